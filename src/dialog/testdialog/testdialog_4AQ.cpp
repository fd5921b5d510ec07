/*
 * Configures the shared analog test dialog for four outputs; both constructors pass the same
 * channel mix, which sets no input counts and turns on outputButtonHeader.
 */
#include "dialog/testdialog/testdialog_4AQ.h"

namespace {
// Outputs AQ0-AQ3 in holding registers 0-3; no inputs.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix;
    mix.outputs = 4;
    mix.outputButtonHeader = true;
    return mix;
}
} // namespace

CTestDialog_4AQ::CTestDialog_4AQ(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_4AQ::CTestDialog_4AQ(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
