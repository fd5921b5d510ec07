#include "dialog/testdialog/testdialogbase.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/common.h"
#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/titlebar/titlebar.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/testdialog/testdialogwidgets.h"

namespace {

// Title and close button only; a double click does not maximise.
const int kTitleBarPolicy = CTitleBar::MENU_BTN_HIDE | CTitleBar::MIN_BTN_HIDE | CTitleBar::MAX_BTN_HIDE
                            | CTitleBar::ICON_HIDE | CTitleBar::FORBID_WIN_MAX;

} // namespace

const char *const CTestDialogBase::kAnalogPanel = "TestDialogSubWindow";
const char *const CTestDialogBase::kDigitalPanel = "Window";

CTestDialogBase::CTestDialogBase(const QString &devMac, const ModbusPollSettings_t &settings,
                                 QWidget *parent, const QSize &size)
    : CTestDialogBase(QStringLiteral("%1 %2").arg(tr("测试设备 "), devMac), UDP_CONNECTED, settings,
                      parent, size)
{
}

CTestDialogBase::CTestDialogBase(int modbusID, const ModbusPollSettings_t &settings, QWidget *parent,
                                 const QSize &size)
    : CTestDialogBase(QStringLiteral("%1 ID:%2").arg(tr("测试设备 ")).arg(modbusID), SERIAL_CONNECTED,
                      settings, parent, size)
{
    mSerialUnitId = modbusID & 0xFF;
}

CTestDialogBase::CTestDialogBase(const QString &title, int connectStatus,
                                 const ModbusPollSettings_t &settings, QWidget *parent, const QSize &size)
    : QDialog(parent)
    , mConnectStatus(connectStatus)
{
    mTitleBar = new CTitleBar(title, QString(), nullptr);
    mTitleBar->setShowPolicy(kTitleBarPolicy);
    mTitleBar->setMinimumSize(10, 10);
    mTitleBar->setFixedHeight(30);

    mCenterWidget = new QWidget;
    mCenterWidget->setObjectName(QStringLiteral("Window"));
    QVBoxLayout *centerLayout = new QVBoxLayout(mCenterWidget);
    centerLayout->setSpacing(0);
    centerLayout->setContentsMargins(0, 0, 0, 0);

    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mTitleBar);
    layout->addWidget(mCenterWidget);

    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);

    mPoller = new CModbusPoller(connectStatus, settings, this);
    connect(mPoller, SIGNAL(sendModbusCmdSignal(QByteArray)), this, SIGNAL(sendModbusCmdSignal(QByteArray)));
    connect(mPoller, SIGNAL(monitorInfoSignal(QString, QColor)), this, SIGNAL(monitorInfoSignal(QString, QColor)));
    connect(mPoller, SIGNAL(connectFailedSignal()), this, SLOT(onConnectFailed()));
    connect(mPoller, SIGNAL(modeErrorSignal()), this, SLOT(onModeError()));
    connect(mPoller, SIGNAL(communicationLostSignal(QString)), this, SLOT(onCommunicationLost(QString)));
}

CTestDialogBase::~CTestDialogBase() = default;

void CTestDialogBase::setupWindow(QWidget *content, const QVector<ModbusRead_t> &readSet)
{
    mCenterWidget->layout()->addWidget(content);
    mPoller->setReadSet(readSet);
    // A serial window knows its unit from the start and holds its first read set ready;
    // an Ethernet window learns it from the connect status.
    if (mSerialUnitId >= 0)
        mPoller->setUnitId(quint8(mSerialUnitId));
}

void CTestDialogBase::startConnect(QString devMac)
{
    emit startTestConnectSignal(devMac);
}

void CTestDialogBase::done(int result)
{
    // Whatever ends the window, no further request leaves it.
    mPoller->stopPolling();
    QDialog::done(result);
}

void CTestDialogBase::showConnectStatus(QString statusInfo)
{
    mPoller->showConnectStatus(statusInfo);
}

void CTestDialogBase::reveModbusCmd(QByteArray cmd)
{
    mPoller->reveModbusCmd(cmd);
}

void CTestDialogBase::sendModbusCmd()
{
    mPoller->sendModbusCmd();
}

void CTestDialogBase::reveTimeout()
{
    mPoller->reveTimeout();
}

void CTestDialogBase::onConnectFailed()
{
    endWithMessage(QStringLiteral("警  告"), QStringLiteral("Modbus连接失败，请检查通信配置！"),
                   programFilePath(QStringLiteral("/image/warning.png")));
}

void CTestDialogBase::onModeError()
{
    endWithMessage(QStringLiteral("提示"), QStringLiteral("所选设备ModbusTCP通信为客户端模式，无法进行测试！"),
                   programFilePath(QStringLiteral("/img/warning.png")));
}

void CTestDialogBase::onCommunicationLost(QString message)
{
    endWithMessage(QStringLiteral("警  告"), message, programFilePath(QStringLiteral("/image/warning.png")));
}

void CTestDialogBase::endWithMessage(const QString &title, const QString &text, const QString &iconFile)
{
    CMessageBoxDialog::showMessageBox(title, text, iconFile, true, nullptr);
    close();
}

void CTestDialogBase::onValueSwitchBtn(bool state)
{
    if (m_pValueSwitchBtn)
        m_pValueSwitchBtn->setText(state ? tr("切换采集值") : tr("切换实际值"));
}

void CTestDialogBase::changeDoutState(bool state)
{
    const int channel = mSwitchButton.indexOf(qobject_cast<CSwitchButton *>(sender()));
    if (channel < 0)
        return;
    // Refused while the unit id is unknown (Ethernet, before the connect status): the
    // write would go to no known unit. The switch shows the coil as read either way.
    mPoller->writeCoil(quint16(channel), state);
}

void CTestDialogBase::changeAqValue()
{
    // A module's outputs are holding registers from 0.
    writeOutputField(mPoller, m_pAQ, sender(), 0);
}

QString CTestDialogBase::translated(const QString &text)
{
    return tr(text.toUtf8().constData());
}

QWidget *CTestDialogBase::createPanel(const QString &header, const char *objectName, QGridLayout **grid)
{
    QWidget *panel = new QWidget;
    panel->setObjectName(QLatin1String(objectName));
    QVBoxLayout *layout = new QVBoxLayout(panel);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    QLabel *title = new QLabel(header);
    title->setObjectName(QStringLiteral("TestDialogSubTitle"));
    title->setMaximumHeight(25);
    layout->addWidget(title);
    *grid = new QGridLayout;
    layout->addLayout(*grid);
    return panel;
}

QWidget *CTestDialogBase::createLampPanel(int count, int pairsPerRow)
{
    QGridLayout *grid = nullptr;
    QWidget *panel = createPanel(tr("  数字量输入"), kDigitalPanel, &grid);
    for (int k = 0; k < count; ++k) {
        CCircleLight *lamp = new CCircleLight;
        mCircleLight.append(lamp);
        addLampSwitchCell(grid, k, pairsPerRow, tr("DIN%1").arg(k), lamp);
    }
    return panel;
}

QWidget *CTestDialogBase::createSwitchPanel(int count, int pairsPerRow)
{
    QGridLayout *grid = nullptr;
    QWidget *panel = createPanel(tr("  数字量输出"), kDigitalPanel, &grid);
    for (int k = 0; k < count; ++k) {
        CSwitchButton *button = new CSwitchButton;
        button->setText(tr("关"), tr("开"));
        connect(button, SIGNAL(checkedChanged(bool)), this, SLOT(changeDoutState(bool)));
        mSwitchButton.append(button);
        addLampSwitchCell(grid, k, pairsPerRow, tr("DOUT%1").arg(k), button);
    }
    return panel;
}

QWidget *CTestDialogBase::createCurrentPanel(int count, int pairsPerRow, const QString &header,
                                             const QString &prefix)
{
    QGridLayout *grid = nullptr;
    QWidget *panel = createPanel(translated(header), kAnalogPanel, &grid);
    for (int k = 0; k < count; ++k) {
        QLineEdit *field = createValueField(true);
        m_pADI.append(field);
        addChannelCell(grid, k, pairsPerRow, QStringLiteral("%1%2").arg(translated(prefix)).arg(k),
                       field);
    }
    return panel;
}

QWidget *CTestDialogBase::createTemperaturePanel(int count, int pairsPerRow, const QString &header,
                                                 const QString &prefix)
{
    QGridLayout *grid = nullptr;
    QWidget *panel = createPanel(translated(header), kAnalogPanel, &grid);
    for (int k = 0; k < count; ++k) {
        CValueStatusLabel *label = new CValueStatusLabel;
        label->setMinimumSize(100, 22);
        m_pNTC.append(label);
        addChannelCell(grid, k, pairsPerRow, QStringLiteral("%1%2").arg(translated(prefix)).arg(k),
                       label);
    }
    for (int column = 0; column < 2 * pairsPerRow; ++column)
        grid->setColumnStretch(column, 3);
    return panel;
}

QWidget *CTestDialogBase::createOutputPanel(int count, int pairsPerRow, bool buttonHeader, const QString &header,
                                            const QString &prefix)
{
    QGridLayout *grid = nullptr;
    const QString headerText = translated(header);
    QWidget *panel = createPanel(headerText, kAnalogPanel, &grid);
    if (buttonHeader) {
        // Same text, drawn as a flat button with its own look; clicking it does nothing.
        QLayout *layout = panel->layout();
        QLayoutItem *item = layout->takeAt(0);
        delete item->widget();
        delete item;
        QPushButton *button = new QPushButton(headerText);
        button->setFlat(true);
        button->setMaximumHeight(25);
        button->setStyleSheet(QStringLiteral(
            "QPushButton{border-style: none;background-color: #626264;color: white; text-align: left;}"));
        static_cast<QVBoxLayout *>(layout)->insertWidget(0, button);
    }
    for (int k = 0; k < count; ++k) {
        QLineEdit *edit = createOutputField();
        connect(edit, SIGNAL(editingFinished()), this, SLOT(changeAqValue()));
        m_pAQ.append(edit);
        addChannelCell(grid, k, pairsPerRow, QStringLiteral("%1%2").arg(translated(prefix)).arg(k),
                       edit);
    }
    return panel;
}

QRadioButton *CTestDialogBase::createValueSwitch()
{
    m_pValueSwitchBtn = new QRadioButton(tr("切换实际值"));
    // Alone in its parent, so each click turns it on or off.
    m_pValueSwitchBtn->setAutoExclusive(false);
    connect(m_pValueSwitchBtn, SIGNAL(toggled(bool)), this, SLOT(onValueSwitchBtn(bool)));
    return m_pValueSwitchBtn;
}

ModbusRead_t CTestDialogBase::switchRead()
{
    return {MODBUS_READ_COILS, 0, quint16(mSwitchButton.size()),
            [this](const QByteArray &data) { showSwitches(data); }};
}

ModbusRead_t CTestDialogBase::lampRead()
{
    return {MODBUS_READ_DISCRETE_INPUTS, 0, quint16(mCircleLight.size()),
            [this](const QByteArray &data) { showLamps(data); }};
}

void CTestDialogBase::showSwitches(const QByteArray &data)
{
    for (int k = 0; k < mSwitchButton.size(); ++k)
        mSwitchButton.at(k)->setChecked(modbusBit(data, k));
}

void CTestDialogBase::showLamps(const QByteArray &data)
{
    for (int k = 0; k < mCircleLight.size(); ++k)
        mCircleLight.at(k)->setLightColor(modbusBit(data, k) ? CCircleLight::green : CCircleLight::gray);
}

bool CTestDialogBase::showActualValues() const
{
    return m_pValueSwitchBtn && m_pValueSwitchBtn->isChecked();
}

void CTestDialogBase::showCurrents(const QByteArray &data, int firstReg, bool signedValues)
{
    const bool actual = showActualValues();
    for (int k = 0; k < m_pADI.size(); ++k) {
        const int raw = signedValues ? int(modbusSignedRegister(data, firstReg + k))
                                     : int(modbusRegister(data, firstReg + k));
        m_pADI.at(k)->setText(actual ? analogCurrentText(raw) : QString::number(raw));
    }
}

void CTestDialogBase::showTemperatures(const QByteArray &data, int firstReg)
{
    const bool actual = showActualValues();
    for (int k = 0; k < m_pNTC.size(); ++k) {
        const int raw = modbusSignedRegister(data, firstReg + k);
        m_pNTC.at(k)->setValue(actual ? temperatureText(raw) : QString::number(raw));
    }
}

void CTestDialogBase::showTemperatureStatus(const QByteArray &data, int firstReg)
{
    for (int k = 0; k < m_pNTC.size(); ++k)
        m_pNTC.at(k)->setStatus(modbusRegister(data, firstReg + k));
}

void CTestDialogBase::showOutputs(const QByteArray &data, int firstReg)
{
    showOutputFields(m_pAQ, data, firstReg);
}
