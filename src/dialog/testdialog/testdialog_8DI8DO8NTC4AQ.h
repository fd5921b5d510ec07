#ifndef TESTDIALOG_8DI8DO8NTC4AQ_H
#define TESTDIALOG_8DI8DO8NTC4AQ_H

#include "dialog/testdialog/testdialogmixed.h"

// Test window of the 8DI8DO8NTC4AQ module: eight digital inputs and outputs, eight thermistor
// inputs, four analog outputs.
class CTestDialog_8DI8DO8NTC4AQ : public CMixedTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8DI8DO8NTC4AQ(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8DI8DO8NTC4AQ(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_8DI8DO8NTC4AQ_H
