#ifndef TESTDIALOG_8DI8DO8NTC4ADI_H
#define TESTDIALOG_8DI8DO8NTC4ADI_H

#include "dialog/testdialog/testdialogmixed.h"

// Test window of the 8DI8DO8NTC4ADI module: eight digital inputs and outputs, eight thermistor
// inputs, four 0-20 mA inputs.
class CTestDialog_8DI8DO8NTC4ADI : public CMixedTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8DI8DO8NTC4ADI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8DI8DO8NTC4ADI(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_8DI8DO8NTC4ADI_H
