/*
 * Declares the analog test window for four current inputs and two outputs, opened by devMac or
 * modbusID.
 */
#ifndef TESTDIALOG_4ADI2AQ_H
#define TESTDIALOG_4ADI2AQ_H

#include "dialog/testdialog/testdialoganalog.h"

class CTestDialog_4ADI2AQ : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_4ADI2AQ(QString devMac, QWidget *parent = nullptr);
    CTestDialog_4ADI2AQ(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_4ADI2AQ_H
