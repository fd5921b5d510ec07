#ifndef TESTDIALOG_TRELM_DR08_H
#define TESTDIALOG_TRELM_DR08_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_DT08.h"

// Page of the DR08 sub-module: 8 relay outputs. The same page as DT08's under its own code.
class CTestDialog_Trelm_DR08 : public CTestDialog_Trelm_DT08
{
    Q_OBJECT
public:
    using CTestDialog_Trelm_DT08::CTestDialog_Trelm_DT08;
};

#endif // TESTDIALOG_TRELM_DR08_H
