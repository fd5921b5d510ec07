/*
 * Declares the analog test window for 12 thermistors and six signed currents, opened by devMac or
 * modbusID.
 */
#ifndef TESTDIALOG_12NTC6ADI_H
#define TESTDIALOG_12NTC6ADI_H

#include "dialog/testdialog/testdialoganalog.h"

class CTestDialog_12NTC6ADI : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_12NTC6ADI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_12NTC6ADI(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_12NTC6ADI_H
