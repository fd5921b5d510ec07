#ifndef TESTDIALOG_8PT100_H
#define TESTDIALOG_8PT100_H

#include "dialog/testdialog/testdialoganalog.h"

// Test window of the 8PT100 module: eight resistance thermometer inputs.
class CTestDialog_8PT100 : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8PT100(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8PT100(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_8PT100_H
