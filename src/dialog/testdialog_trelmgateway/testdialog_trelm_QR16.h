#ifndef TESTDIALOG_TRELM_QR16_H
#define TESTDIALOG_TRELM_QR16_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_QT16.h"

// Page of the QR16 sub-module: 16 relay outputs. The same page as QT16's under its own code.
class CTestDialog_Trelm_QR16 : public CTestDialog_Trelm_QT16
{
    Q_OBJECT
public:
    using CTestDialog_Trelm_QT16::CTestDialog_Trelm_QT16;
};

#endif // TESTDIALOG_TRELM_QR16_H
