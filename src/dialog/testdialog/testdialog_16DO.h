#ifndef TESTDIALOG_16DO_H
#define TESTDIALOG_16DO_H

#include "dialog/testdialog/testdialogdigital.h"

// Test window of the 16DO module: 16 digital outputs.
class CTestDialog_16DO : public CDigitalTestDialog
{
    Q_OBJECT
public:
    CTestDialog_16DO(QString devMac, QWidget *parent = nullptr);
    CTestDialog_16DO(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_16DO_H
