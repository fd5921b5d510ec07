#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/testdialog/testdialogwidgets.h"

namespace {

// Temperature registers that stand for a sensor fault instead of a reading.
const int kFaultLow = -32000;
const int kFaultHigh = 32000;

// "%1" is the first address of a panel, "%2" its last, each at least four digits.
QString rangeText(const char *rangeTemplate, int first, int count)
{
    return QString::fromLatin1(rangeTemplate)
        .arg(first, 4, 10, QLatin1Char('0'))
        .arg(first + count - 1, 4, 10, QLatin1Char('0'));
}

// Label and widget of an analog channel as one cell of its grid.
void addAnalogCell(QGridLayout *grid, int row, int column, const QString &label, QWidget *widget)
{
    QHBoxLayout *cell = new QHBoxLayout;
    cell->addWidget(new QLabel(label));
    cell->addWidget(widget);
    grid->addLayout(cell, row, column, 1, 1, Qt::AlignCenter);
}

// The roomy analog grid of a page with inputs only, the compact one beside outputs.
void setAnalogGridSpacing(QGridLayout *grid, bool compact)
{
    if (compact) {
        grid->setContentsMargins(30, 10, 30, 10);
        grid->setHorizontalSpacing(60);
        grid->setVerticalSpacing(10);
    } else {
        grid->setContentsMargins(30, 30, 30, 30);
        grid->setSpacing(30);
    }
}

QWidget *createBody(const char *objectName, QVBoxLayout **layout)
{
    QWidget *body = new QWidget;
    body->setObjectName(QLatin1String(objectName));
    *layout = new QVBoxLayout(body);
    (*layout)->setSpacing(0);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return body;
}

int temperatureStatus(TrelmAnalogInput kind, int raw)
{
    if (kind == TrelmAnalogInput::Thermocouple)
        return raw == kFaultHigh ? CValueStatusLabel::BREAKCIRCUIT : CValueStatusLabel::NORMALCIRCUIT;
    if (raw == kFaultLow)
        return CValueStatusLabel::BREAKCIRCUIT;
    if (raw == kFaultHigh)
        return CValueStatusLabel::SHORTCIRCUIT;
    return CValueStatusLabel::NORMALCIRCUIT;
}

} // namespace

TrelmChannelMix_t trelmDigitalMix(int inputs, int outputs, int pairsPerRow, bool blankBeforeOutputRange)
{
    TrelmChannelMix_t mix;
    mix.digitalInputs = inputs;
    mix.digitalOutputs = outputs;
    mix.pairsPerRow = pairsPerRow;
    mix.blankBeforeOutputRange = blankBeforeOutputRange;
    return mix;
}

TrelmChannelMix_t trelmAnalogMix(int inputs, TrelmAnalogInput kind, int outputs)
{
    TrelmChannelMix_t mix;
    mix.analogInputs = inputs;
    mix.analogInputKind = kind;
    mix.analogOutputs = outputs;
    return mix;
}

ModbusPollSettings_t CTestDialog_Trelm_Device::pollSettings()
{
    ModbusPollSettings_t settings;
    settings.missLimit = 7;
    settings.lostMessage = QStringLiteral("Modbus通信失败，请检查网络配置！");
    settings.rtuReplyLength = RtuReplyLength::AtLeast;
    // Two outputs set within one cycle both reach the sub-module.
    settings.keepQueuedWrites = true;
    return settings;
}

CTestDialog_Trelm_Device::CTestDialog_Trelm_Device(int modbusID, const ModbusStartAddr_t &modbusStartAddr,
                                                   const TrelmChannelMix_t &mix, QWidget *parent)
    : QDialog(parent)
    , mMix(mix)
    , mModbusStartAddr(modbusStartAddr)
    , mPoller(new CModbusPoller(SERIAL_CONNECTED, pollSettings(), this))
{
    initWindow();
    connect(mPoller, SIGNAL(sendModbusCmdSignal(QByteArray)), this, SIGNAL(sendModbusCmdSignal(QByteArray)));
    connect(mPoller, SIGNAL(monitorInfoSignal(QString, QColor)), this, SIGNAL(monitorInfoSignal(QString, QColor)));
    connect(mPoller, SIGNAL(communicationLostSignal(QString)), this, SLOT(onCommunicationLost(QString)));
    mPoller->setReadSet(readSet());
    // Queues the read set once; nothing leaves before startTest.
    mPoller->setUnitId(quint8(modbusID & 0xFF));
}

CTestDialog_Trelm_Device::~CTestDialog_Trelm_Device()
{
    // A field that still has the focus loses it while the widgets go: that is no entry
    // to write any more.
    for (QLineEdit *edit : qAsConst(m_pAQ))
        disconnect(edit, SIGNAL(editingFinished()), this, SLOT(changeAqValue()));
}

ModbusStartAddr_t CTestDialog_Trelm_Device::nextStartAddresses() const
{
    ModbusStartAddr_t next = mModbusStartAddr;
    next.dinStartAddr += mMix.digitalInputs;
    next.doutStartAddr += mMix.digitalOutputs;
    next.ainStartAddr += mMix.analogInputs;
    next.aoutStartAddr += mMix.analogOutputs;
    return next;
}

QStringList CTestDialog_Trelm_Device::headerTexts() const
{
    QStringList texts;
    for (const QLabel *header : mHeaders)
        texts << header->text();
    return texts;
}

void CTestDialog_Trelm_Device::startTest(QString info)
{
    Q_UNUSED(info);
    mPoller->startPolling();
}

void CTestDialog_Trelm_Device::stopTest()
{
    mPoller->stopPolling();
}

void CTestDialog_Trelm_Device::reveModbusCmd(QByteArray cmd)
{
    mPoller->reveModbusCmd(cmd);
}

void CTestDialog_Trelm_Device::reveTimeout()
{
    mPoller->reveTimeout();
}

void CTestDialog_Trelm_Device::sendModbusCmd()
{
    mPoller->sendModbusCmd();
}

void CTestDialog_Trelm_Device::onCommunicationLost(QString message)
{
    CMessageBoxDialog::showMessageBox(QStringLiteral("警  告"), message,
                                      programFilePath(QStringLiteral("/image/warning.png")), true, nullptr);
    // The gateway window that holds the page ends with it.
    window()->close();
}

void CTestDialog_Trelm_Device::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && parentWidget()) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTestDialog_Trelm_Device::changeDoutState(bool state)
{
    const int output = mSwitchButton.indexOf(qobject_cast<CSwitchButton *>(sender()));
    if (output < 0)
        return;
    mPoller->writeCoil(quint16(mModbusStartAddr.doutStartAddr + output), state);
}

void CTestDialog_Trelm_Device::changeAqValue()
{
    // A sub-module's outputs follow those of the sub-modules listed before it.
    writeOutputField(mPoller, m_pAQ, sender(), mModbusStartAddr.aoutStartAddr);
}

void CTestDialog_Trelm_Device::onValueSwitchBtn(bool state)
{
    m_pValueSwitchBtn->setText(state ? tr("切换采集值") : tr("切换实际值"));
}

// ---- Panels ----

void CTestDialog_Trelm_Device::initWindow()
{
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (mMix.digitalInputs > 0 || mMix.digitalOutputs > 0)
        layout->addWidget(createDigitalBody());
    if (mMix.analogInputs > 0)
        layout->addWidget(createAnalogInputBody());
    if (mMix.analogOutputs > 0)
        layout->addWidget(createAnalogOutputBody());
}

QLabel *CTestDialog_Trelm_Device::addHeader(QVBoxLayout *layout, const char *kind, const QString &range)
{
    QLabel *header = new QLabel(tr(kind) + range);
    header->setFixedHeight(25);
    header->setObjectName(QStringLiteral("TestDialogSubTitle"));
    layout->addWidget(header);
    mHeaders.append(header);
    return header;
}

QWidget *CTestDialog_Trelm_Device::createDigitalBody()
{
    QVBoxLayout *layout = nullptr;
    QWidget *body = createBody("Window", &layout);
    if (mMix.digitalInputs > 0) {
        addHeader(layout, "  数字量输入  ",
                  rangeText("[ DI:1%1 - 1%2 ]", mModbusStartAddr.dinStartAddr, mMix.digitalInputs));
        QGridLayout *grid = new QGridLayout;
        for (int i = 0; i < mMix.digitalInputs; ++i) {
            CCircleLight *lamp = new CCircleLight;
            mCircleLight.append(lamp);
            addLampSwitchCell(grid, i, mMix.pairsPerRow, tr("DI%1").arg(i), lamp);
        }
        layout->addLayout(grid);
    }
    if (mMix.digitalOutputs > 0) {
        addHeader(layout, "  数字量输出  ",
                  rangeText(mMix.blankBeforeOutputRange ? " [ DQ:0%1-0%2 ]" : "[ DQ:0%1-0%2 ]",
                            mModbusStartAddr.doutStartAddr, mMix.digitalOutputs));
        QGridLayout *grid = new QGridLayout;
        for (int i = 0; i < mMix.digitalOutputs; ++i) {
            CSwitchButton *button = new CSwitchButton;
            button->setText(tr("关"), tr("开"));
            connect(button, SIGNAL(checkedChanged(bool)), this, SLOT(changeDoutState(bool)));
            mSwitchButton.append(button);
            addLampSwitchCell(grid, i, mMix.pairsPerRow, tr("DQ%1").arg(i), button);
        }
        layout->addLayout(grid);
    }
    return body;
}

QWidget *CTestDialog_Trelm_Device::createAnalogInputBody()
{
    const char *kind = "  模拟量输入 0~20mA对应0~27648  ";
    const char *stem = "AI";
    switch (mMix.analogInputKind) {
    case TrelmAnalogInput::Current:
        break;
    case TrelmAnalogInput::Ntc:
        kind = "  NTC采集值，单位°C，显示值=10*实际值  ";
        stem = "NTC";
        break;
    case TrelmAnalogInput::Rtd:
        kind = "  RTD采集值，单位°C，显示值=10*实际值  ";
        stem = "RTD";
        break;
    case TrelmAnalogInput::Thermocouple:
        kind = "  TC采集值，单位°C，显示值=10*实际值  ";
        stem = "TC";
        break;
    }

    QVBoxLayout *layout = nullptr;
    QWidget *body = createBody("TestDialogSubWindow", &layout);
    addHeader(layout, kind, rangeText("[ AI:3%1-3%2 ]", mModbusStartAddr.ainStartAddr, mMix.analogInputs));

    m_pValueSwitchBtn = new QRadioButton(tr("切换实际值"));
    // Alone in its parent, so each click turns it on or off.
    m_pValueSwitchBtn->setAutoExclusive(false);
    connect(m_pValueSwitchBtn, SIGNAL(toggled(bool)), this, SLOT(onValueSwitchBtn(bool)));
    layout->addWidget(m_pValueSwitchBtn);

    QGridLayout *grid = new QGridLayout;
    setAnalogGridSpacing(grid, mMix.analogOutputs > 0);
    for (int i = 0; i < mMix.analogInputs; ++i) {
        QWidget *widget;
        if (mMix.analogInputKind == TrelmAnalogInput::Current) {
            QLineEdit *field = createValueField(true);
            m_pADI.append(field);
            widget = field;
        } else {
            CValueStatusLabel *label = new CValueStatusLabel;
            m_pTemperature.append(label);
            widget = label;
        }
        addAnalogCell(grid, i / 2, i % 2, QStringLiteral("%1%2").arg(tr(stem)).arg(i), widget);
    }
    layout->addLayout(grid);
    return body;
}

QWidget *CTestDialog_Trelm_Device::createAnalogOutputBody()
{
    QVBoxLayout *layout = nullptr;
    QWidget *body = createBody("TestDialogSubWindow", &layout);
    addHeader(layout, "  AQ输出值  ",
              rangeText("[ AQ:4%1-4%2 ]", mModbusStartAddr.aoutStartAddr, mMix.analogOutputs));
    QGridLayout *grid = new QGridLayout;
    setAnalogGridSpacing(grid, true);
    for (int i = 0; i < mMix.analogOutputs; ++i) {
        QLineEdit *edit = createOutputField();
        connect(edit, SIGNAL(editingFinished()), this, SLOT(changeAqValue()));
        m_pAQ.append(edit);
        addAnalogCell(grid, i / 2, (i % 2) * 2, QStringLiteral("%1%2").arg(tr("AQ")).arg(i), edit);
    }
    layout->addLayout(grid);
    return body;
}

// ---- Reads and decoding ----

QVector<ModbusRead_t> CTestDialog_Trelm_Device::readSet()
{
    // Inputs before their outputs, digital before analog.
    QVector<ModbusRead_t> reads;
    if (mMix.digitalInputs > 0)
        reads.append({MODBUS_READ_DISCRETE_INPUTS, quint16(mModbusStartAddr.dinStartAddr),
                      quint16(mMix.digitalInputs), [this](const QByteArray &data) { showLamps(data); }});
    if (mMix.digitalOutputs > 0)
        reads.append({MODBUS_READ_COILS, quint16(mModbusStartAddr.doutStartAddr), quint16(mMix.digitalOutputs),
                      [this](const QByteArray &data) { showSwitches(data); }});
    if (mMix.analogInputs > 0)
        reads.append({MODBUS_READ_INPUT_REGISTERS, quint16(mModbusStartAddr.ainStartAddr),
                      quint16(mMix.analogInputs), [this](const QByteArray &data) { showAnalogInputs(data); }});
    if (mMix.analogOutputs > 0)
        reads.append({MODBUS_READ_HOLDING_REGISTERS, quint16(mModbusStartAddr.aoutStartAddr),
                      quint16(mMix.analogOutputs), [this](const QByteArray &data) { showOutputs(data); }});
    return reads;
}

void CTestDialog_Trelm_Device::showLamps(const QByteArray &data)
{
    for (int i = 0; i < mCircleLight.size(); ++i)
        mCircleLight.at(i)->setLightColor(modbusBit(data, i) ? CCircleLight::green : CCircleLight::gray);
}

void CTestDialog_Trelm_Device::showSwitches(const QByteArray &data)
{
    // setChecked does not signal, so a read-back never writes.
    for (int i = 0; i < mSwitchButton.size(); ++i)
        mSwitchButton.at(i)->setChecked(modbusBit(data, i));
}

void CTestDialog_Trelm_Device::showAnalogInputs(const QByteArray &data)
{
    const bool actual = m_pValueSwitchBtn->isChecked();
    for (int i = 0; i < m_pADI.size(); ++i) {
        const int raw = modbusSignedRegister(data, i);
        m_pADI.at(i)->setText(actual ? analogCurrentText(raw) : QString::number(raw));
    }
    for (int i = 0; i < m_pTemperature.size(); ++i) {
        const int raw = modbusSignedRegister(data, i);
        CValueStatusLabel *label = m_pTemperature.at(i);
        label->setValue(actual ? QString::number(raw / 10.0, 'f', 2) : QString::number(raw));
        label->setStatus(temperatureStatus(mMix.analogInputKind, raw));
    }
}

void CTestDialog_Trelm_Device::showOutputs(const QByteArray &data)
{
    // The reply holds this page's outputs only, from its first one.
    showOutputFields(m_pAQ, data, 0);
}
