#ifndef TESTDIALOG_8NTC4AQ_H
#define TESTDIALOG_8NTC4AQ_H

#include "dialog/testdialog/testdialoganalog.h"

// Test window of the 8NTC4AQ module: eight thermistor inputs, four analog outputs.
class CTestDialog_8NTC4AQ : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8NTC4AQ(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8NTC4AQ(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_8NTC4AQ_H
