/*
 * Opens the analog window for eight current inputs and four outputs. It copies the 8ADI mix and
 * sets the output count, so register changes there carry over.
 */
#include "dialog/testdialog/testdialog_8ADI4AQ.h"

#include "dialog/testdialog/testdialog_8ADI.h"

namespace {
// The 8ADI's inputs; outputs AQ0-AQ3 in holding registers 0-3.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix = channelMix_8ADI();
    mix.outputs = 4;
    return mix;
}
} // namespace

CTestDialog_8ADI4AQ::CTestDialog_8ADI4AQ(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8ADI4AQ::CTestDialog_8ADI4AQ(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
