#include "dialog/testdialog/testdialog_12NTC4ADI.h"

namespace {
// Thermistors NTC0-NTC11 in input registers 0-11, signed currents ADI0-ADI3 in
// 12-15, register 16 unused, sensor states in 17-28.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 29;
    mix.temperatures = 12;
    mix.temperatureStatusFirst = 17;
    mix.currents = 4;
    mix.currentFirst = 12;
    mix.signedCurrents = true;
    return mix;
}
} // namespace

CTestDialog_12NTC4ADI::CTestDialog_12NTC4ADI(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_12NTC4ADI::CTestDialog_12NTC4ADI(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
