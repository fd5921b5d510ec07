/*
 * Builds the window of a module with both digital and analog channels. The constructors give the
 * analog part of the mix to the base class for its poll settings; build() then places the panels
 * in a grid and joins the digital reads with the analog ones.
 */
#include "dialog/testdialog/testdialogmixed.h"

#include <QGridLayout>
#include <QRadioButton>

CMixedTestDialog::CMixedTestDialog(const QString &devMac, const MixedChannelMix_t &mix, QWidget *parent)
    : CAnalogTestDialog(devMac, pollSettings(mix.analog), parent)
{
    build(mix);
}

CMixedTestDialog::CMixedTestDialog(int modbusID, const MixedChannelMix_t &mix, QWidget *parent)
    : CAnalogTestDialog(modbusID, pollSettings(mix.analog), parent)
{
    build(mix);
}

void CMixedTestDialog::build(const MixedChannelMix_t &mix)
{
    QWidget *content = new QWidget;
    QGridLayout *layout = new QGridLayout(content);
    QWidget *inputs = createLampPanel(mix.digitalInputs, 2);
    QWidget *outputs = createSwitchPanel(mix.digitalOutputs, 2);
    const AnalogPanels_t analog = createAnalogPanels(mix.analog);

    if (analog.valueSwitch)
        layout->addWidget(analog.valueSwitch, 0, 0);
    layout->addWidget(inputs, 1, 0);
    layout->addWidget(outputs, 1, 1);
    // The column advances only for panels that exist, so currents and outputs without temperatures
    // take columns 0 and 1, leaving no gap.
    int column = 0;
    for (QWidget *panel : {analog.temperatures, analog.currents, analog.outputs}) {
        if (panel)
            layout->addWidget(panel, 2, column++);
    }

    // Coils, inputs, then the registers.
    QVector<ModbusRead_t> reads{switchRead(), lampRead()};
    reads += analogReads(mix.analog);
    setupWindow(content, reads);
}
