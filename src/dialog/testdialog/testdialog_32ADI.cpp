#include "dialog/testdialog/testdialog_32ADI.h"

namespace {
// 32 current inputs ADI0-ADI31 in input registers 0-31, unsigned, four to a row.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 32;
    mix.currents = 32;
    mix.currentPairsPerRow = 4;
    return mix;
}
} // namespace

CTestDialog_32ADI::CTestDialog_32ADI(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_32ADI::CTestDialog_32ADI(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
