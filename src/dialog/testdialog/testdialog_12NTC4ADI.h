/*
 * Declares the analog test window for 12 thermistors and four signed currents, opened by devMac or
 * modbusID.
 */
#ifndef TESTDIALOG_12NTC4ADI_H
#define TESTDIALOG_12NTC4ADI_H

#include "dialog/testdialog/testdialoganalog.h"

class CTestDialog_12NTC4ADI : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_12NTC4ADI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_12NTC4ADI(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_12NTC4ADI_H
