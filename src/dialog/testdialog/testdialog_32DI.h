#ifndef TESTDIALOG_32DI_H
#define TESTDIALOG_32DI_H

#include "dialog/testdialog/testdialogdigital.h"

// Test window of the 32DI module: 32 digital inputs, four channels a row.
class CTestDialog_32DI : public CDigitalTestDialog
{
    Q_OBJECT
public:
    CTestDialog_32DI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_32DI(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_32DI_H
