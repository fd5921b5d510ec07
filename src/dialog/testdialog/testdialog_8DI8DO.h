#ifndef TESTDIALOG_8DI8DO_H
#define TESTDIALOG_8DI8DO_H

#include "dialog/testdialog/testdialogdigital.h"

// Test window of the 8DI8DO module: eight digital inputs, eight digital outputs.
class CTestDialog_8DI8DO : public CDigitalTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8DI8DO(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8DI8DO(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_8DI8DO_H
