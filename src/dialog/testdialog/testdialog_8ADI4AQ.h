#ifndef TESTDIALOG_8ADI4AQ_H
#define TESTDIALOG_8ADI4AQ_H

#include "dialog/testdialog/testdialoganalog.h"

// Test window of the 8ADI4AQ module: eight 0-20 mA inputs, four analog outputs.
class CTestDialog_8ADI4AQ : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8ADI4AQ(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8ADI4AQ(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_8ADI4AQ_H
