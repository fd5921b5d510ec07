#include "dialog/testdialog/testdialog_8NTC8ADI.h"

namespace {
// Thermistors NTC0-NTC7 in input registers 0-7, unsigned currents ADI0-ADI7 in 8-15,
// register 16 unused, sensor states in 17-24.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 25;
    mix.temperatures = 8;
    mix.temperatureStatusFirst = 17;
    mix.currents = 8;
    mix.currentFirst = 8;
    mix.rtuReplyLength = RtuReplyLength::AtLeast;
    mix.keepQueuedWrites = true;
    return mix;
}
} // namespace

CTestDialog_8NTC8ADI::CTestDialog_8NTC8ADI(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8NTC8ADI::CTestDialog_8NTC8ADI(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
