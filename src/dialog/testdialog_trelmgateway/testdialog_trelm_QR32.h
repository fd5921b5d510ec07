#ifndef TESTDIALOG_TRELM_QR32_H
#define TESTDIALOG_TRELM_QR32_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_QT32.h"

// Page of the QR32 sub-module: 32 relay outputs. The same page as QT32's under its own code.
class CTestDialog_Trelm_QR32 : public CTestDialog_Trelm_QT32
{
    Q_OBJECT
public:
    using CTestDialog_Trelm_QT32::CTestDialog_Trelm_QT32;
};

#endif // TESTDIALOG_TRELM_QR32_H
