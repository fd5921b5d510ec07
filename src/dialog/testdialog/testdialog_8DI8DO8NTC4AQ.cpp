#include "dialog/testdialog/testdialog_8DI8DO8NTC4AQ.h"

#include "dialog/testdialog/testdialog_8NTC.h"

namespace {
// Coils and discrete inputs 0-7; the 8NTC's register block; outputs AQ0-AQ3 in holding
// registers 0-3.
MixedChannelMix_t channelMix()
{
    MixedChannelMix_t mix{8, 8, channelMix_8NTC()};
    mix.analog.outputs = 4;
    return mix;
}
} // namespace

CTestDialog_8DI8DO8NTC4AQ::CTestDialog_8DI8DO8NTC4AQ(QString devMac, QWidget *parent)
    : CMixedTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8DI8DO8NTC4AQ::CTestDialog_8DI8DO8NTC4AQ(int modbusID, QWidget *parent)
    : CMixedTestDialog(modbusID, channelMix(), parent)
{
}
