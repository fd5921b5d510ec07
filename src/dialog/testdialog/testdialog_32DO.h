#ifndef TESTDIALOG_32DO_H
#define TESTDIALOG_32DO_H

#include "dialog/testdialog/testdialogdigital.h"

// Test window of the 32DO module: 32 digital outputs, four channels a row.
class CTestDialog_32DO : public CDigitalTestDialog
{
    Q_OBJECT
public:
    CTestDialog_32DO(QString devMac, QWidget *parent = nullptr);
    CTestDialog_32DO(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_32DO_H
