/*
 * Window class for four thermistors and two analog outputs; the base class builds, polls and
 * decodes it.
 */
#ifndef TESTDIALOG_4NTC2AQ_H
#define TESTDIALOG_4NTC2AQ_H

#include "dialog/testdialog/testdialoganalog.h"

class CTestDialog_4NTC2AQ : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_4NTC2AQ(QString devMac, QWidget *parent = nullptr);
    CTestDialog_4NTC2AQ(int modbusID, QWidget *parent = nullptr);
};

#endif // TESTDIALOG_4NTC2AQ_H
