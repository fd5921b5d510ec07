#include "dialog/testdialog/testdialoganalog.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

CAnalogTestDialog::CAnalogTestDialog(const QString &devMac, const AnalogChannelMix_t &mix, QWidget *parent)
    : CTestDialogBase(devMac, ModbusPollSettings_t(), parent)
{
    build(mix);
}

CAnalogTestDialog::CAnalogTestDialog(int modbusID, const AnalogChannelMix_t &mix, QWidget *parent)
    : CTestDialogBase(modbusID, ModbusPollSettings_t(), parent)
{
    build(mix);
}

void CAnalogTestDialog::build(const AnalogChannelMix_t &mix)
{
    QWidget *content = new QWidget;
    QWidget *temperatures = mix.temperatures > 0 ? createTemperaturePanel(mix.temperatures, 2) : nullptr;
    QWidget *currents = mix.currents > 0 ? createCurrentPanel(mix.currents, mix.currentPairsPerRow) : nullptr;
    QWidget *outputs = mix.outputs > 0 ? createOutputPanel(mix.outputs, 2, mix.outputButtonHeader) : nullptr;
    QRadioButton *valueSwitch = mix.inputRegisters > 0 ? createValueSwitch() : nullptr;

    if (temperatures && currents) {
        // Thermistors and currents side by side under the switch.
        QGridLayout *layout = new QGridLayout(content);
        layout->addWidget(valueSwitch, 0, 0);
        layout->addWidget(temperatures, 1, 0);
        layout->addWidget(currents, 1, 1);
        if (outputs)
            layout->addWidget(outputs, 2, 0, 1, 2);
    } else {
        QVBoxLayout *layout = new QVBoxLayout(content);
        for (QWidget *part : {static_cast<QWidget *>(valueSwitch), temperatures, currents, outputs}) {
            if (part)
                layout->addWidget(part);
        }
    }

    // Inputs first, then the read-back of the outputs.
    QVector<ModbusRead_t> reads;
    if (mix.inputRegisters > 0) {
        reads.append({MODBUS_READ_INPUT_REGISTERS, 0, quint16(mix.inputRegisters),
                      [this, mix](const QByteArray &data) { showInputs(mix, data); }});
    }
    if (outputs) {
        reads.append({MODBUS_READ_HOLDING_REGISTERS, 0, quint16(mix.outputs),
                      [this](const QByteArray &data) { showOutputs(data, 0); }});
    }
    setupWindow(content, reads);
}

void CAnalogTestDialog::showInputs(const AnalogChannelMix_t &mix, const QByteArray &data)
{
    // Registers between the currents and the sensor states are not shown.
    if (mix.temperatures > 0) {
        showTemperatures(data, 0);
        showTemperatureStatus(data, mix.temperatureStatusFirst);
    }
    if (mix.currents > 0)
        showCurrents(data, mix.currentFirst, mix.signedCurrents);
}
