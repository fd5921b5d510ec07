/*
 * Configures the shared analog test dialog for 16 current inputs, one input register each; both
 * constructors pass the same channel mix, so the two ways of opening it cannot drift apart.
 */
#include "dialog/testdialog/testdialog_16ADI.h"

namespace {
// 16 current inputs ADI0-ADI15 in input registers 0-15, unsigned.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 16;
    mix.currents = 16;
    return mix;
}
} // namespace

CTestDialog_16ADI::CTestDialog_16ADI(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_16ADI::CTestDialog_16ADI(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
