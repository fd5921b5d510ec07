/*
 * Implements the page that the gateway's sub-modules share, driven by a channel mix and four start
 * addresses. The constructor builds a panel for each kind of channel present, then gives the
 * poller one read for each kind; polling begins with startTest() and ends with stopTest(). Replies
 * go straight to the page's widgets, indexed from the page's own first channel. Pages can be
 * chained: nextStartAddresses() gives the addresses where the following sub-module begins.
 */
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "component/valuestatuslabel/valuestatuslabel.h"

namespace {

// Temperature registers that stand for a sensor fault instead of a reading.
const int kFaultLow = -32000;
// Its meaning depends on the sensor: a short for NTC and RTD, a break for a thermocouple.
const int kFaultHigh = 32000;

// "%1" is the first address of a panel, "%2" its last, each at least four digits.
QString rangeText(const char *rangeTemplate, int first, int count)
{
    // The last address is inclusive, hence the - 1: first 8 and count 8 turn "1%1 - 1%2" into
    // "10008 - 10015".
    return QString::fromLatin1(rangeTemplate)
        .arg(first, 4, 10, QLatin1Char('0'))
        .arg(first + count - 1, 4, 10, QLatin1Char('0'));
}

// Between an analog channel's label and its widget, on every analog page alike (left
// unset, a cell would take it from its grid, and a grid whose two spacings differ
// gives none: the label touched its field).
const int kAnalogCellSpacing = 30;

// Label and widget of an analog channel as one cell of its grid.
void addAnalogCell(QGridLayout *grid, int row, int column, const QString &label, QWidget *widget)
{
    QHBoxLayout *cell = new QHBoxLayout;
    cell->setSpacing(kAnalogCellSpacing);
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

// Returns the body without a parent and its layout through the out parameter; the body gets its
// parent when initWindow() adds it to the page's layout.
QWidget *createBody(const char *objectName, QVBoxLayout **layout)
{
    QWidget *body = new QWidget;
    body->setObjectName(QLatin1String(objectName));
    *layout = new QVBoxLayout(body);
    (*layout)->setSpacing(0);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return body;
}

// Works on the raw register, before any scaling. A thermocouple has one fault code, so -32000
// counts as normal there, while NTC and RTD tell a break from a short.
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

// Called while the base class is being constructed, before mMix and mModbusStartAddr exist, so it
// must not use the page's members.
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
    : CChannelPanel(SERIAL_CONNECTED, pollSettings(), modbusStartAddr.doutStartAddr, modbusStartAddr.aoutStartAddr,
                    parent)
    , mMix(mix)
    , mModbusStartAddr(modbusStartAddr)
{
    // The order matters: the widgets come before readSet(), whose lampRead() and switchRead()
    // calls pass only a start address, and the read set must be in place before setUnitId() queues
    // it.
    initWindow();
    poller()->setReadSet(readSet());
    // Queues the read set once; nothing leaves before startTest.
    poller()->setUnitId(quint8(modbusID & 0xFF));
}

CTestDialog_Trelm_Device::~CTestDialog_Trelm_Device() = default;

// Each address space advances by its own count. With both digital starts at 16, a page of 8 inputs
// and 8 outputs returns 24 for both and leaves the analog starts unchanged.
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
    // The texts follow creation order: digital inputs, digital outputs, analog inputs, analog
    // outputs, leaving out absent kinds.
    QStringList texts;
    for (const QLabel *header : mHeaders)
        texts << header->text();
    return texts;
}

void CTestDialog_Trelm_Device::startTest(QString info)
{
    Q_UNUSED(info);
    poller()->startPolling();
}

void CTestDialog_Trelm_Device::stopTest()
{
    poller()->stopPolling();
}

void CTestDialog_Trelm_Device::showConnectStatus(QString statusInfo)
{
    Q_UNUSED(statusInfo);
}

void CTestDialog_Trelm_Device::keyPressEvent(QKeyEvent *event)
{
    // QDialog closes on Escape, which would hide a page embedded in another window. Ignoring the
    // event passes it to the parent instead; a page without a parent still closes.
    if (event->key() == Qt::Key_Escape && parentWidget()) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Panels ----

void CTestDialog_Trelm_Device::initWindow()
{
    // Digital inputs and outputs share one body, while each analog direction has its own. Kinds
    // with a zero count add nothing.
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
    // Only the kind is translated; the range is appended afterwards so that the changing addresses
    // do not become part of the translation key.
    QLabel *header = new QLabel(tr(kind) + range);
    header->setFixedHeight(25);
    header->setObjectName(QStringLiteral("TestDialogSubTitle"));
    layout->addWidget(header);
    // Kept for headerTexts() only; the label belongs to the widget that holds the layout.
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
        layout->addLayout(createLampGrid(mMix.digitalInputs, mMix.pairsPerRow, tr("DI")));
    }
    if (mMix.digitalOutputs > 0) {
        addHeader(layout, "  数字量输出  ",
                  rangeText(mMix.blankBeforeOutputRange ? " [ DQ:0%1-0%2 ]" : "[ DQ:0%1-0%2 ]",
                            mModbusStartAddr.doutStartAddr, mMix.digitalOutputs));
        layout->addLayout(createSwitchGrid(mMix.digitalOutputs, mMix.pairsPerRow, tr("DQ")));
    }
    return body;
}

QWidget *CTestDialog_Trelm_Device::createAnalogInputBody()
{
    // These are the values for current inputs; the other kinds replace both the heading and the
    // label stem below.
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

    layout->addWidget(createValueSwitch());

    QGridLayout *grid = new QGridLayout;
    // Inputs are packed closely only when an output panel must fit on the same page.
    setAnalogGridSpacing(grid, mMix.analogOutputs > 0);
    // Channels fill two columns row by row, so channel 5 lands in row 2, column 1.
    for (int i = 0; i < mMix.analogInputs; ++i) {
        QWidget *widget;
        if (mMix.analogInputKind == TrelmAnalogInput::Current)
            widget = createInputField();
        else
            widget = createTemperatureLabel();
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
    // Outputs use grid columns 0 and 2, leaving column 1 empty; output 3 lands in row 1, column 2.
    for (int i = 0; i < mMix.analogOutputs; ++i)
        addAnalogCell(grid, i / 2, (i % 2) * 2, QStringLiteral("%1%2").arg(tr("AQ")).arg(i), createOutputEdit());
    layout->addLayout(grid);
    return body;
}

// ---- Reads and decoding ----

QVector<ModbusRead_t> CTestDialog_Trelm_Device::readSet()
{
    // Inputs before their outputs, digital before analog.
    QVector<ModbusRead_t> reads;
    if (mMix.digitalInputs > 0)
        reads.append(lampRead(mModbusStartAddr.dinStartAddr));
    if (mMix.digitalOutputs > 0)
        reads.append(switchRead(mModbusStartAddr.doutStartAddr));
    // Start and count cover exactly this page, so even with a start address of 8, channel 0 is
    // register 0 of the reply.
    if (mMix.analogInputs > 0)
        reads.append({MODBUS_READ_INPUT_REGISTERS, quint16(mModbusStartAddr.ainStartAddr), quint16(mMix.analogInputs),
                      [this](const QByteArray &reply) {
                          // Every reply holds this page's channels only, from its first one.
                          showCurrents(reply, 0, true);
                          // Both decoders run whatever the input kind; this one does nothing when
                          // m_pNTC is empty.
                          showTemperatures(reply);
                      }});
    if (mMix.analogOutputs > 0)
        reads.append({MODBUS_READ_HOLDING_REGISTERS, quint16(mModbusStartAddr.aoutStartAddr),
                      quint16(mMix.analogOutputs), [this](const QByteArray &reply) { showOutputs(reply, 0); }});
    return reads;
}

void CTestDialog_Trelm_Device::showTemperatures(const QByteArray &reply)
{
    // Read once, so all labels filled from one reply use the same display mode.
    const bool actual = showActualValues();
    for (int i = 0; i < m_pNTC.size(); ++i) {
        // Label i takes register i, so m_pNTC must stay in channel order. The sign matters: a
        // register holding 33536 unsigned is -32000, the low fault code.
        const int raw = modbusSignedRegister(reply, i);
        CValueStatusLabel *label = m_pNTC.at(i);
        // Registers hold tenths of a degree: raw 235 shows as "23.50" in actual mode and "235" in
        // raw mode. The status below uses raw, so it is the same in both modes.
        label->setValue(actual ? QString::number(raw / 10.0, 'f', 2) : QString::number(raw));
        label->setStatus(temperatureStatus(mMix.analogInputKind, raw));
    }
}
