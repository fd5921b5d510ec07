#include "dialog/testdialog/testdialog_4NTC2AQ.h"

namespace {
// Thermistors NTC0-NTC3 in input registers 0-3, register 4 unused, sensor states
// in 5-8; outputs AQ0-AQ1 in holding registers 0-1.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 9;
    mix.temperatures = 4;
    mix.temperatureStatusFirst = 5;
    mix.outputs = 2;
    return mix;
}
} // namespace

CTestDialog_4NTC2AQ::CTestDialog_4NTC2AQ(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_4NTC2AQ::CTestDialog_4NTC2AQ(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
