#ifndef TESTDIALOG_16DI16DO_H
#define TESTDIALOG_16DI16DO_H

#include "dialog/testdialog/testdialogdigital.h"

// Test window of the 16DI16DO module: 16 digital inputs and 16 digital outputs.
class CTestDialog_16DI16DO : public CDigitalTestDialog
{
    Q_OBJECT
public:
    CTestDialog_16DI16DO(QString devMac, QWidget *parent = nullptr);
    CTestDialog_16DI16DO(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_16DI16DO_H
