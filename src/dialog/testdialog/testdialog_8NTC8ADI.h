#ifndef TESTDIALOG_8NTC8ADI_H
#define TESTDIALOG_8NTC8ADI_H

#include "dialog/testdialog/testdialoganalog.h"

// Test window of the 8NTC8ADI module: eight thermistor inputs, eight 0-20 mA inputs.
class CTestDialog_8NTC8ADI : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8NTC8ADI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8NTC8ADI(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_8NTC8ADI_H
