#ifndef TESTDIALOG_TRELM_DR32_H
#define TESTDIALOG_TRELM_DR32_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_DT32.h"

// Page of the DR32 sub-module: 16 digital inputs and 16 relay outputs. The same page as DT32's under its own code.
class CTestDialog_Trelm_DR32 : public CTestDialog_Trelm_DT32
{
    Q_OBJECT
public:
    using CTestDialog_Trelm_DT32::CTestDialog_Trelm_DT32;
};

#endif // TESTDIALOG_TRELM_DR32_H
