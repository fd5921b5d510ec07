/*
 * Opens the 8NTC window under other texts. Header and prefix are set together because
 * createAnalogPanels() looks at the header alone to decide whether to use both; registers stay the
 * same.
 */
#include "dialog/testdialog/testdialog_8PT100.h"

#include "dialog/testdialog/testdialog_8NTC.h"

namespace {
// The 8NTC's register block under resistance thermometer texts.
AnalogChannelMix_t channelMix()
{
    AnalogChannelMix_t mix = channelMix_8NTC();
    mix.temperatureHeader = "  PT100采集值，单位°C，显示值=10*实际值";
    mix.temperaturePrefix = "PT";
    return mix;
}
} // namespace

CTestDialog_8PT100::CTestDialog_8PT100(QString devMac, QWidget *parent)
    : CAnalogTestDialog(devMac, channelMix(), parent)
{
}

CTestDialog_8PT100::CTestDialog_8PT100(int modbusID, QWidget *parent)
    : CAnalogTestDialog(modbusID, channelMix(), parent)
{
}
