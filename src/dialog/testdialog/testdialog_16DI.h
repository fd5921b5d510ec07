#ifndef TESTDIALOG_16DI_H
#define TESTDIALOG_16DI_H

#include "dialog/testdialog/testdialogdigital.h"

// Test window of the 16DI module: 16 digital inputs.
class CTestDialog_16DI : public CDigitalTestDialog
{
    Q_OBJECT
public:
    CTestDialog_16DI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_16DI(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_16DI_H
