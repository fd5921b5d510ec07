#include "dialog/testdialog/testdialog_12NTC6ADI.h"

namespace {
// Thermistors NTC0-NTC11 in input registers 0-11, signed currents ADI0-ADI5 in
// 12-17, register 18 unused, sensor states in 19-30.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 31;
    mix.temperatures = 12;
    mix.temperatureStatusFirst = 19;
    mix.currents = 6;
    mix.currentFirst = 12;
    mix.signedCurrents = true;
    return mix;
}
} // namespace

CTestDialog_12NTC6ADI::CTestDialog_12NTC6ADI(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_12NTC6ADI::CTestDialog_12NTC6ADI(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
