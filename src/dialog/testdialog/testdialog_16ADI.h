/*
 * Declares the analog test window for 16 current inputs, opened by either devMac or modbusID.
 */
#ifndef TESTDIALOG_16ADI_H
#define TESTDIALOG_16ADI_H

#include "dialog/testdialog/testdialoganalog.h"

class CTestDialog_16ADI : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_16ADI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_16ADI(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_16ADI_H
