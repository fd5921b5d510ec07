#ifndef TESTDIALOG_16DI8DO_H
#define TESTDIALOG_16DI8DO_H

#include "dialog/testdialog/testdialogdigital.h"

// Test window of the 16DI8DO module: 16 digital inputs and 8 digital outputs.
class CTestDialog_16DI8DO : public CDigitalTestDialog
{
    Q_OBJECT
public:
    CTestDialog_16DI8DO(QString devMac, QWidget *parent = nullptr);
    CTestDialog_16DI8DO(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_16DI8DO_H
