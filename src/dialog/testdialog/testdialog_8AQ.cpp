/*
 * Opens the analog window with outputs alone. The mix leaves inputRegisters at 0, so no raw/actual
 * switch is created and the holding registers are the only read.
 */
#include "dialog/testdialog/testdialog_8AQ.h"

namespace {
// Outputs AQ0-AQ7 in holding registers 0-7; no inputs.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.outputs = 8;
    mix.outputButtonHeader = true;
    mix.rtuReplyLength = RtuReplyLength::AtLeast;
    mix.keepQueuedWrites = true;
    return mix;
}
} // namespace

CTestDialog_8AQ::CTestDialog_8AQ(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8AQ::CTestDialog_8AQ(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
