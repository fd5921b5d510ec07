/*
 * Turns a channel mix into a working test window. The constructors that take a mix first derive
 * the poll settings for the base class, then build() creates the panels, arranges them and hands
 * the read set to setupWindow(). Replies come back through the decoders stored in that read set,
 * which fill the widgets. Panels and reads come from the same mix, so its register count must
 * cover each channel it declares.
 */
#include "dialog/testdialog/testdialoganalog.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

CAnalogTestDialog::CAnalogTestDialog(const QString &devMac, const AnalogChannelMix_t &mix, QWidget *parent)
    : CTestDialogBase(devMac, pollSettings(mix), parent)
{
    build(mix);
}

CAnalogTestDialog::CAnalogTestDialog(int modbusID, const AnalogChannelMix_t &mix, QWidget *parent)
    : CTestDialogBase(modbusID, pollSettings(mix), parent)
{
    build(mix);
}

CAnalogTestDialog::CAnalogTestDialog(const QString &devMac, const ModbusPollSettings_t &settings,
                                     QWidget *parent)
    : CTestDialogBase(devMac, settings, parent)
{
}

CAnalogTestDialog::CAnalogTestDialog(int modbusID, const ModbusPollSettings_t &settings, QWidget *parent)
    : CTestDialogBase(modbusID, settings, parent)
{
}

// Static because the constructors call it while preparing the base class, before there is an
// object to use.
ModbusPollSettings_t CAnalogTestDialog::pollSettings(const AnalogChannelMix_t &mix)
{
    ModbusPollSettings_t settings;
    settings.rtuReplyLength = mix.rtuReplyLength;
    settings.keepQueuedWrites = mix.keepQueuedWrites;
    return settings;
}

CAnalogTestDialog::AnalogPanels_t CAnalogTestDialog::createAnalogPanels(const AnalogChannelMix_t &mix)
{
    AnalogPanels_t panels;
    // The header decides for both texts: a mix that sets temperatureHeader must set
    // temperaturePrefix too, or the channel labels lose their prefix.
    if (mix.temperatures > 0) {
        panels.temperatures =
            mix.temperatureHeader
                ? createTemperaturePanel(mix.temperatures, 2, QString::fromUtf8(mix.temperatureHeader),
                                         QString::fromUtf8(mix.temperaturePrefix))
                : createTemperaturePanel(mix.temperatures, 2);
    }
    if (mix.currents > 0)
        panels.currents = createCurrentPanel(mix.currents, mix.currentPairsPerRow);
    if (mix.outputs > 0)
        panels.outputs = createOutputPanel(mix.outputs, 2, mix.outputButtonHeader);
    if (mix.inputRegisters > 0)
        panels.valueSwitch = createValueSwitch();
    return panels;
}

QVector<ModbusRead_t> CAnalogTestDialog::analogReads(const AnalogChannelMix_t &mix)
{
    QVector<ModbusRead_t> reads;
    if (mix.inputRegisters > 0) {
        // The decoder runs long after this call returns, so it captures its own copy of the mix; a
        // reference would dangle.
        reads.append({MODBUS_READ_INPUT_REGISTERS, 0, quint16(mix.inputRegisters),
                      [this, mix](const QByteArray &reply) { showInputs(mix, reply); }});
    }
    if (mix.outputs > 0) {
        reads.append({MODBUS_READ_HOLDING_REGISTERS, 0, quint16(mix.outputs),
                      [this](const QByteArray &reply) { showOutputs(reply, 0); }});
    }
    return reads;
}

void CAnalogTestDialog::build(const AnalogChannelMix_t &mix)
{
    QWidget *content = new QWidget;
    const AnalogPanels_t panels = createAnalogPanels(mix);

    if (panels.temperatures && panels.currents) {
        // Thermistors and currents side by side under the switch.
        QGridLayout *layout = new QGridLayout(content);
        layout->addWidget(panels.valueSwitch, 0, 0);
        layout->addWidget(panels.temperatures, 1, 0);
        layout->addWidget(panels.currents, 1, 1);
        if (panels.outputs)
            layout->addWidget(panels.outputs, 2, 0, 1, 2);
    } else {
        QVBoxLayout *layout = new QVBoxLayout(content);
        // The list order is the order from top to bottom. Kinds the mix lacks are null and
        // skipped; the cast gives the list elements one common type.
        for (QWidget *part : {static_cast<QWidget *>(panels.valueSwitch), panels.temperatures, panels.currents,
                              panels.outputs}) {
            if (part)
                layout->addWidget(part);
        }
    }

    // Inputs first, then the read-back of the outputs.
    setupWindow(content, analogReads(mix));
}

// The read starts at register 0, so register numbers from the mix are used directly as positions
// in the reply. For the 8NTC mix, temperatures come from 0-7 and states from 9-16.
void CAnalogTestDialog::showInputs(const AnalogChannelMix_t &mix, const QByteArray &reply)
{
    // Registers between the currents and the sensor states are not shown.
    if (mix.temperatures > 0) {
        showTemperatures(reply, 0);
        showTemperatureStatus(reply, mix.temperatureStatusFirst);
    }
    if (mix.currents > 0)
        showCurrents(reply, mix.currentFirst, mix.signedCurrents);
}
