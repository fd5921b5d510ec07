#include "dialog/testdialog/testdialog_8DI8DO8ADI4AQ.h"

#include "dialog/testdialog/testdialog_8ADI.h"

namespace {
// Coils and discrete inputs 0-7; the 8ADI's inputs; outputs AQ0-AQ3 in holding
// registers 0-3.
MixedChannelMix_t channelMix()
{
    MixedChannelMix_t mix{8, 8, channelMix_8ADI()};
    mix.analog.outputs = 4;
    return mix;
}
} // namespace

CTestDialog_8DI8DO8ADI4AQ::CTestDialog_8DI8DO8ADI4AQ(QString devMac, QWidget *parent)
    : CMixedTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8DI8DO8ADI4AQ::CTestDialog_8DI8DO8ADI4AQ(int modbusID, QWidget *parent)
    : CMixedTestDialog(modbusID, channelMix(), parent)
{
}
