#include "dialog/testdialog/testdialog_8DI8DO8NTC4ADI.h"

namespace {
// Coils and discrete inputs 0-7; thermistors NTC0-NTC7 in input registers 0-7,
// unsigned currents ADI0-ADI3 in 8-11, register 12 unused, sensor states in 13-20.
MixedChannelMix_t channelMix()
{
    MixedChannelMix_t mix;
    mix.digitalInputs = 8;
    mix.digitalOutputs = 8;
    mix.analog.inputRegisters = 21;
    mix.analog.temperatures = 8;
    mix.analog.temperatureStatusFirst = 13;
    mix.analog.currents = 4;
    mix.analog.currentFirst = 8;
    mix.analog.rtuReplyLength = RtuReplyLength::AtLeast;
    mix.analog.keepQueuedWrites = true;
    return mix;
}
} // namespace

CTestDialog_8DI8DO8NTC4ADI::CTestDialog_8DI8DO8NTC4ADI(QString devMac, QWidget *parent)
    : CMixedTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8DI8DO8NTC4ADI::CTestDialog_8DI8DO8NTC4ADI(int modbusID, QWidget *parent)
    : CMixedTestDialog(modbusID, channelMix(), parent)
{
}
