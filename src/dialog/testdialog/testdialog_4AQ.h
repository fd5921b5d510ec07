/*
 * Declares the analog test window for four outputs and no inputs, opened by devMac or modbusID.
 */
#ifndef TESTDIALOG_4AQ_H
#define TESTDIALOG_4AQ_H

#include "dialog/testdialog/testdialoganalog.h"

class CTestDialog_4AQ : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_4AQ(QString devMac, QWidget *parent = nullptr);
    CTestDialog_4AQ(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_4AQ_H
