#ifndef TESTDIALOG_8AQ_H
#define TESTDIALOG_8AQ_H

#include "dialog/testdialog/testdialoganalog.h"

// Test window of the 8AQ module: eight analog outputs.
class CTestDialog_8AQ : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8AQ(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8AQ(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_8AQ_H
