/*
 * Describes eight 0-20 mA inputs to the shared analog window. Windows with further channels start
 * from the same mix, so edits here reach them too.
 */
#include "dialog/testdialog/testdialog_8ADI.h"

AnalogChannelMix_t channelMix_8ADI()
{
    AnalogChannelMix_t mix;
    mix.inputRegisters = 8;
    mix.currents = 8;
    mix.rtuReplyLength = RtuReplyLength::AtLeast;
    mix.keepQueuedWrites = true;
    return mix;
}

CTestDialog_8ADI::CTestDialog_8ADI(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix_8ADI(), parent)
{
}

CTestDialog_8ADI::CTestDialog_8ADI(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix_8ADI(), parent)
{
}
