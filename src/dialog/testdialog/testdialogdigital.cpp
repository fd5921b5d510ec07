/*
 * Turns a digital channel mix into a polled window. The constructors pass pollSettings() to the
 * base class, which needs it before the body runs, then build() makes the panels and hands them to
 * setupWindow() with their reads.
 */
#include "dialog/testdialog/testdialogdigital.h"

#include <QGridLayout>
#include <QVBoxLayout>

CDigitalTestDialog::CDigitalTestDialog(const QString &devMac, const DigitalChannelMix_t &mix, QWidget *parent)
    : CTestDialogBase(devMac, pollSettings(mix), parent)
{
    build(mix);
}

CDigitalTestDialog::CDigitalTestDialog(int modbusID, const DigitalChannelMix_t &mix, QWidget *parent)
    : CTestDialogBase(modbusID, pollSettings(mix), parent)
{
    build(mix);
}

ModbusPollSettings_t CDigitalTestDialog::pollSettings(const DigitalChannelMix_t &mix)
{
    ModbusPollSettings_t settings;
    settings.rtuReplyLength = mix.rtuReplyLength;
    settings.keepQueuedWrites = mix.keepQueuedWrites;
    // A null text leaves the default of ModbusPollSettings_t in place.
    if (mix.lostMessage)
        settings.lostMessage = QString::fromUtf8(mix.lostMessage);
    return settings;
}

void CDigitalTestDialog::build(const DigitalChannelMix_t &mix)
{
    QWidget *content = new QWidget;
    // A missing panel stays null, and that null later selects both the layout and the reads, so a
    // 16-input, 0-output mix gets one panel and one lamp read.
    QWidget *inputs = mix.inputs > 0 ? createLampPanel(mix.inputs, mix.pairsPerRow) : nullptr;
    QWidget *outputs = mix.outputs > 0 ? createSwitchPanel(mix.outputs, mix.pairsPerRow) : nullptr;
    if (inputs && outputs) {
        QGridLayout *layout = new QGridLayout(content);
        layout->addWidget(inputs, 0, 0);
        layout->addWidget(outputs, 0, 1);
    } else {
        QVBoxLayout *layout = new QVBoxLayout(content);
        layout->addWidget(inputs ? inputs : outputs);
    }

    // Coils first, then inputs.
    QVector<ModbusRead_t> reads;
    if (outputs)
        reads.append(switchRead());
    if (inputs)
        reads.append(lampRead());
    setupWindow(content, reads);
}
