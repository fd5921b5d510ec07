/*
 * Declares the analog test window for 32 current inputs, opened by either devMac or modbusID.
 */
#ifndef TESTDIALOG_32ADI_H
#define TESTDIALOG_32ADI_H

#include "dialog/testdialog/testdialoganalog.h"

class CTestDialog_32ADI : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_32ADI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_32ADI(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_32ADI_H
