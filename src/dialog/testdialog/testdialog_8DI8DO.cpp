/*
 * Opens the digital test window with eight inputs and eight outputs. Both constructors pass the
 * same mix, so Ethernet and serial windows show the same channels.
 */
#include "dialog/testdialog/testdialog_8DI8DO.h"

namespace {
DigitalChannelMix_t channelMix()
{
    DigitalChannelMix_t mix;
    mix.inputs = 8;
    mix.outputs = 8;
    mix.rtuReplyLength = RtuReplyLength::AtLeast;
    mix.keepQueuedWrites = true;
    return mix;
}
} // namespace

CTestDialog_8DI8DO::CTestDialog_8DI8DO(QString devMac, QWidget *parent)
    : CDigitalTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8DI8DO::CTestDialog_8DI8DO(int modbusID, QWidget *parent)
    : CDigitalTestDialog(modbusID, channelMix(), parent)
{
}
