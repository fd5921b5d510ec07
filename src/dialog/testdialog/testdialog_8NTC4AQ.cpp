/*
 * Opens the analog window for eight thermistors and four outputs. The inputs come from the 8NTC
 * mix; the added output count brings the output panel and its read-back.
 */
#include "dialog/testdialog/testdialog_8NTC4AQ.h"

#include "dialog/testdialog/testdialog_8NTC.h"

namespace {
// The 8NTC's register block; outputs AQ0-AQ3 in holding registers 0-3.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix = channelMix_8NTC();
    mix.outputs = 4;
    return mix;
}
} // namespace

CTestDialog_8NTC4AQ::CTestDialog_8NTC4AQ(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8NTC4AQ::CTestDialog_8NTC4AQ(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
