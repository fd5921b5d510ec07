/*
 * Describes eight thermistors to the shared analog window. The last sensor state sits in register
 * 9 + 7 = 16, which is why the read takes 17 registers.
 */
#include "dialog/testdialog/testdialog_8NTC.h"

AnalogChannelMix_t channelMix_8NTC()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 17;
    mix.temperatures = 8;
    mix.temperatureStatusFirst = 9;
    mix.rtuReplyLength = RtuReplyLength::AtLeast;
    mix.keepQueuedWrites = true;
    return mix;
}

CTestDialog_8NTC::CTestDialog_8NTC(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix_8NTC(), parent)
{
}

CTestDialog_8NTC::CTestDialog_8NTC(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix_8NTC(), parent)
{
}
