#ifndef TESTDIALOG_TRELM_DR16_H
#define TESTDIALOG_TRELM_DR16_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_DT16.h"

// Page of the DR16 sub-module: 8 digital inputs and 8 relay outputs. The same page as DT16's under its own code.
class CTestDialog_Trelm_DR16 : public CTestDialog_Trelm_DT16
{
    Q_OBJECT
public:
    using CTestDialog_Trelm_DT16::CTestDialog_Trelm_DT16;
};

#endif // TESTDIALOG_TRELM_DR16_H
