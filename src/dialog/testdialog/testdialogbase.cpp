/*
 * Provides the frame, panels and temperature decoding that the module test windows share. Both
 * protected constructors delegate to a private one, which builds the title bar and an empty body
 * and connects the poller's failure signals. A subclass then creates its panels and calls
 * setupWindow() last, which inserts the content and hands over the read set. Polling reacts to the
 * connect status, and replies reach the widgets through the decoders in the read set. Panel
 * methods and decoders share the widget arrays of the channel panel, where position equals channel
 * number.
 */
#include "dialog/testdialog/testdialogbase.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/common.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/channelpanel/channelwidgets.h"
#include "dialog/configdialog/dialogframe.h"

const char *const CTestDialogBase::kAnalogPanel = "TestDialogSubWindow";
const char *const CTestDialogBase::kDigitalPanel = "Window";

// Leaves mSerialUnitId at -1, by which setupWindow() recognises an Ethernet window.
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
    // Runs after the delegated constructor, which left the field at -1. The mask keeps the low
    // byte, so the value is 0-255 and counts as a serial address in setupWindow(); 17 stays 17,
    // while 257 becomes 1.
    mSerialUnitId = modbusID & 0xFF;
}

CTestDialogBase::CTestDialogBase(const QString &title, int connectStatus,
                                 const ModbusPollSettings_t &settings, QWidget *parent, const QSize &size)
    : CChannelPanel(connectStatus, settings, 0, 0, parent)
    , mConnectStatus(connectStatus)
{
    mTitleBar = newDialogTitleBar(title);
    mCenterWidget = new QWidget;
    QVBoxLayout *centerLayout = new QVBoxLayout(mCenterWidget);
    centerLayout->setSpacing(0);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    layOutDialogFrame(this, mTitleBar, mCenterWidget);
    setFixedSize(size);
    // The window opens with the focus on itself: an output field given the focus would
    // not show its read-back, and a switch would take a stray Space. Tab goes on from here.
    setFocus();

    // Connected here, before any subclass code runs, so a failure reported at any later point
    // finds its handler.
    connect(poller(), &CModbusPoller::connectFailedSignal, this, &CTestDialogBase::onConnectFailed);
    connect(poller(), &CModbusPoller::modeErrorSignal, this, &CTestDialogBase::onModeError);
}

CTestDialogBase::~CTestDialogBase() = default;

void CTestDialogBase::setupWindow(QWidget *content, const QVector<ModbusRead_t> &readSet)
{
    // The layout makes the body the parent of the content, so the content is deleted along with
    // the window.
    mCenterWidget->layout()->addWidget(content);
    // The read set has to be in place before the unit id is given below, since a serial window
    // readies its first reads at that point.
    poller()->setReadSet(readSet);
    // A serial window knows its unit from the start and holds its first read set ready;
    // an Ethernet window learns it from the connect status.
    if (mSerialUnitId >= 0)
        poller()->setUnitId(quint8(mSerialUnitId));
}

// QDialog sends accept() and reject() through done(), so this one override covers them. Polling
// stops before the base call, which hides the window and announces the result.
void CTestDialogBase::done(int result)
{
    // Whatever ends the window, no further request leaves it.
    poller()->stopPolling();
    QDialog::done(result);
}

// The poller judges the text; the two failure cases come back as signals to onConnectFailed() and
// onModeError().
void CTestDialogBase::showConnectStatus(QString statusInfo)
{
    poller()->showConnectStatus(statusInfo);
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

// Looks the text up at run time in this class's translation context, so default headers and
// prefixes can be passed untranslated. A text without a translation comes back unchanged. The
// UTF-8 buffer is a temporary that lasts until tr() has returned.
QString CTestDialogBase::translated(const QString &text)
{
    return tr(text.toUtf8().constData());
}

QWidget *CTestDialogBase::createPanel(const QString &header, const char *objectName, QGridLayout *grid)
{
    QLabel *title = new QLabel(header);
    title->setObjectName(QStringLiteral("TestDialogSubTitle"));
    title->setMaximumHeight(25);
    return createPanel(title, objectName, grid);
}

// The panel takes over both the header and the grid through its layout. It has no parent itself
// yet, so the caller must place it in a layout.
QWidget *CTestDialogBase::createPanel(QWidget *header, const char *objectName, QGridLayout *grid)
{
    QWidget *panel = new QWidget;
    panel->setObjectName(QLatin1String(objectName));
    QVBoxLayout *layout = new QVBoxLayout(panel);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(header);
    layout->addLayout(grid);
    return panel;
}

QWidget *CTestDialogBase::createLampPanel(int count, int pairsPerRow)
{
    return createPanel(tr("  数字量输入"), kDigitalPanel, createLampGrid(count, pairsPerRow, tr("DIN")));
}

QWidget *CTestDialogBase::createSwitchPanel(int count, int pairsPerRow)
{
    return createPanel(tr("  数字量输出"), kDigitalPanel, createSwitchGrid(count, pairsPerRow, tr("DOUT")));
}

QWidget *CTestDialogBase::createCurrentPanel(int count, int pairsPerRow, const QString &header,
                                             const QString &prefix)
{
    QGridLayout *grid = new QGridLayout;
    // Fields are created in ascending channel order because showing the values relies on position:
    // eight channels with prefix ADI give ADI0 to ADI7.
    for (int k = 0; k < count; ++k)
        addChannelCell(grid, k, pairsPerRow, QStringLiteral("%1%2").arg(translated(prefix)).arg(k),
                       createInputField());
    return createPanel(translated(header), kAnalogPanel, grid);
}

QWidget *CTestDialogBase::createTemperaturePanel(int count, int pairsPerRow, const QString &header,
                                                 const QString &prefix)
{
    QGridLayout *grid = new QGridLayout;
    for (int k = 0; k < count; ++k) {
        CValueStatusLabel *label = createTemperatureLabel();
        label->setMinimumSize(100, 22);
        addChannelCell(grid, k, pairsPerRow, QStringLiteral("%1%2").arg(translated(prefix)).arg(k),
                       label);
    }
    // Each channel takes two grid columns, name and value, so two pairs per row means stretching
    // columns 0 to 3 equally.
    for (int column = 0; column < 2 * pairsPerRow; ++column)
        grid->setColumnStretch(column, 3);
    return createPanel(translated(header), kAnalogPanel, grid);
}

QWidget *CTestDialogBase::createOutputPanel(int count, int pairsPerRow, bool buttonHeader, const QString &header,
                                            const QString &prefix)
{
    QGridLayout *grid = new QGridLayout;
    for (int k = 0; k < count; ++k)
        addChannelCell(grid, k, pairsPerRow, QStringLiteral("%1%2").arg(translated(prefix)).arg(k),
                       createOutputEdit());
    if (!buttonHeader)
        return createPanel(translated(header), kAnalogPanel, grid);
    // Same text, drawn as a flat button with its own look; clicking it does nothing.
    QPushButton *button = new QPushButton(translated(header));
    button->setFlat(true);
    // A header, not a control: Tab passes it by.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMaximumHeight(25);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{border-style: none;background-color: #626264;color: white; text-align: left;}"));
    return createPanel(button, kAnalogPanel, grid);
}

// The switch is read once per reply, so all labels of one pass use the same form. Registers hold
// ten times the temperature: 253 stands for 25.3 degrees, and the signed read lets values below
// zero through.
void CTestDialogBase::showTemperatures(const QByteArray &reply, int firstReg)
{
    const bool actual = showActualValues();
    // The number of labels sets how many registers are used, so the read must cover firstReg plus
    // that count; without labels nothing happens.
    for (int k = 0; k < m_pNTC.size(); ++k) {
        const int raw = modbusSignedRegister(reply, firstReg + k);
        m_pNTC.at(k)->setValue(actual ? temperatureText(raw) : QString::number(raw));
    }
}

void CTestDialogBase::showTemperatureStatus(const QByteArray &reply, int firstReg)
{
    // Label k takes its state from firstReg + k: with 9 as the first register, label 0 uses
    // register 9 and label 7 uses 16.
    for (int k = 0; k < m_pNTC.size(); ++k)
        m_pNTC.at(k)->setStatus(modbusRegister(reply, firstReg + k));
}
