#ifndef TESTDIALOG_8NTC_H
#define TESTDIALOG_8NTC_H

#include "dialog/testdialog/testdialoganalog.h"

// Test window of the 8NTC module: eight thermistor inputs.
class CTestDialog_8NTC : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8NTC(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8NTC(int modbusID, QWidget *parent = nullptr);
};

// The 8NTC's block of 17 input registers, which the other eight-thermistor modules
// share: temperatures of channels 0-7 in registers 0-7, register 8 unused, sensor
// states in 9-16.
AnalogChannelMix_t channelMix_8NTC();

#endif // TESTDIALOG_8NTC_H
