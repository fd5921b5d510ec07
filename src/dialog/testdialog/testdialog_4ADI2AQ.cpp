#include "dialog/testdialog/testdialog_4ADI2AQ.h"

namespace {
// Current inputs ADI0-ADI3 in input registers 0-3, unsigned; outputs AQ0-AQ1 in
// holding registers 0-1.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 4;
    mix.currents = 4;
    mix.outputs = 2;
    return mix;
}
} // namespace

CTestDialog_4ADI2AQ::CTestDialog_4ADI2AQ(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_4ADI2AQ::CTestDialog_4ADI2AQ(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
