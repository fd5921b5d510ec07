/*
 * Opens and closes the program's link to the devices, either UDP on a chosen adapter address or a
 * serial port, with a tab page for each. Pressing a page's button only sends a request and shows
 * the waiting text; processConnectStatus takes the answer and uses m_connectState to tell which
 * page it belongs to. Success locks that page's choices and the other tab, announces the new state
 * with a text describing the link, and closes the dialog. Given that state and text, the
 * constructor builds the dialog again in its connected form.
 */
#include "connectdialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/common.h"
#include "component/combobox/combobox.h"
#include "dialog/configdialog/dialogframe.h"
#include "dialog/configdialog/messageboxdialog.h"

namespace {
// These are also the positions the pages are inserted at, so the Ethernet page has to go in first.
const int ETHERNET_TAB = 0;
const int SERIAL_TAB = 1;
// The UDP port the program speaks from.
const int LOCAL_UDP_PORT = 6000;
// Port items read "<name>     <description>"; the name ends at the first blank.
const QString PORT_ITEM_SEPARATOR = QStringLiteral("     ");

// One list shared by all instances of the dialog; as a function-local static it is created on
// first use and keeps its content after a dialog is gone.
QStringList &extraSerialPorts()
{
    static QStringList ports;
    return ports;
}

// The button of each page: not connected, start request out, connected.
const char *const OPEN_TEXT = "开启连接";
const char *const OPENING_TEXT = "正在连接...";
const char *const CLOSE_TEXT = "断开连接";
} // namespace

CConnectDialog::CConnectDialog(int connect, QString info, QWidget *parent)
    : QDialog(parent)
    , m_connectState(connect)
{
    // Both pages are built before the state is looked at, because the branches below preset and
    // lock their widgets.
    m_tabWidget = new QTabWidget;
    m_tabWidget->insertTab(ETHERNET_TAB, setEthernetConnectWidget(), QStringLiteral("以太网"));
    m_tabWidget->insertTab(SERIAL_TAB, setSerialConnectWidget(), QStringLiteral("串口"));

    if (connect == UDP_CONNECTED) {
        m_tabWidget->setCurrentIndex(ETHERNET_TAB);
        m_tabWidget->setTabEnabled(SERIAL_TAB, false);
        // Stays on the first item when no adapter item carries that text any more.
        m_nwkAdapterComCBox->setCurrentText(info);
        m_nwkAdapterComCBox->setEnabled(false);
        m_ethernetConnectBtn->setText(QString::fromUtf8(CLOSE_TEXT));
    } else if (connect == SERIAL_CONNECTED) {
        m_tabWidget->setCurrentIndex(SERIAL_TAB);
        m_tabWidget->setTabEnabled(ETHERNET_TAB, false);
        // Empty parts are kept so that the count stays at four even when one field is blank. The
        // text has the form serialConnectInfo makes, such as "COM3;9600;NONE;1bit".
        const QStringList fields = info.split(QLatin1Char(';'), Qt::KeepEmptyParts);
        if (fields.size() == 4) {
            // The list is replaced by the connected port alone, so that port is shown whether or
            // not the system still lists it.
            m_serialComCBox->clear();
            m_serialComCBox->addItem(fields.at(0));
            // These combos are not editable, so a text that is not among their items leaves the
            // default selected.
            m_serialBaudCBox->setCurrentText(fields.at(1));
            m_serialCrcCBox->setCurrentText(fields.at(2));
            m_serialStopCBox->setCurrentText(fields.at(3));
        }
        // Disconnecting must stay possible even when the text gave no presets.
        m_serialComCBox->setEnabled(false);
        m_serialBaudCBox->setEnabled(false);
        m_serialCrcCBox->setEnabled(false);
        m_serialStopCBox->setEnabled(false);
        m_serialConnectBtn->setText(QString::fromUtf8(CLOSE_TEXT));
    } else {
        // With no connection both tabs stay enabled and the serial page is in front.
        m_tabWidget->setCurrentIndex(SERIAL_TAB);
    }

    QWidget *body = new QWidget;
    QVBoxLayout *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(2, 2, 2, 2);
    bodyLayout->addWidget(m_tabWidget);
    m_widgetTitle = setDialogFrame(this, QStringLiteral("设备连接"), body, 384);
}

void CConnectDialog::setExtraSerialPorts(const QStringList &portNames)
{
    // Replaces the whole list rather than adding to it. An open dialog shows the change when its
    // port list is next refilled.
    extraSerialPorts() = portNames;
}

QWidget *CConnectDialog::setEthernetConnectWidget()
{
    m_nwkAdapterComCBox = new CComboBox;
    m_nwkAdapterComCBox->setObjectName(QStringLiteral("m_nwkAdapterComCBox"));
    m_ethernetConnectBtn = new QPushButton(QString::fromUtf8(OPEN_TEXT));
    m_ethernetConnectBtn->setObjectName(QStringLiteral("m_ethernetConnectBtn"));

    QGroupBox *group = new QGroupBox;
    QVBoxLayout *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_nwkAdapterComCBox);

    QHBoxLayout *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_ethernetConnectBtn);

    QWidget *page = newTabPage(group, buttonRow);

    // Filled once now, so that an adapter is already selected, and again on each click, so that
    // adapters added while the dialog is open appear.
    updateNwkAdapterList();
    connect(m_nwkAdapterComCBox, &CComboBox::clicked, this, &CConnectDialog::updateNwkAdapterList);
    connect(m_ethernetConnectBtn, &QPushButton::clicked, this, &CConnectDialog::ethernetConnect);
    return page;
}

QWidget *CConnectDialog::setSerialConnectWidget()
{
    m_serialComCBox = new CComboBox;
    m_serialComCBox->setObjectName(QStringLiteral("m_serialComCBox"));
    m_serialBaudCBox = new QComboBox;
    m_serialBaudCBox->setObjectName(QStringLiteral("m_serialBaudCBox"));
    m_serialBaudCBox->addItems({QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                                QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                                QStringLiteral("115200"), QStringLiteral("自动扫描")});
    // The defaults are 9600, NONE and 1bit, given by position, so they have to be adjusted when
    // items are inserted before them.
    m_serialBaudCBox->setCurrentIndex(2);
    m_serialCrcCBox = new QComboBox;
    m_serialCrcCBox->setObjectName(QStringLiteral("m_serialCrcCBox"));
    m_serialCrcCBox->addItems({QStringLiteral("ODD"), QStringLiteral("EVEN"), QStringLiteral("NONE")});
    m_serialCrcCBox->setCurrentIndex(2);
    m_serialStopCBox = new QComboBox;
    m_serialStopCBox->setObjectName(QStringLiteral("m_serialStopCBox"));
    m_serialStopCBox->addItems({QStringLiteral("1bit"), QStringLiteral("2bit")});
    m_serialStopCBox->setCurrentIndex(0);
    m_serialConnectBtn = new QPushButton(QString::fromUtf8(OPEN_TEXT));
    m_serialConnectBtn->setObjectName(QStringLiteral("m_serialConnectBtn"));

    // The combos take the group's whole width, so that a long port name such as
    // /dev/serial/by-id/usb-... stays readable on the port combo's face.
    QGridLayout *grid = new QGridLayout;
    grid->setContentsMargins(20, 0, 20, 0);
    grid->setHorizontalSpacing(30);
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(QStringLiteral("串口号")), 0, 0);
    grid->addWidget(m_serialComCBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("波特率")), 1, 0);
    grid->addWidget(m_serialBaudCBox, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("校验位")), 2, 0);
    grid->addWidget(m_serialCrcCBox, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("停止位")), 3, 0);
    grid->addWidget(m_serialStopCBox, 3, 1);

    QGroupBox *group = new QGroupBox;
    group->setLayout(grid);

    QHBoxLayout *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_serialConnectBtn);

    QWidget *page = newTabPage(group, buttonRow);

    // As on the Ethernet page, one fill now and another on each click, which picks up ports
    // plugged in meanwhile.
    updateSerialComList();
    connect(m_serialComCBox, &CComboBox::clicked, this, &CConnectDialog::updateSerialComList);
    connect(m_serialConnectBtn, &QPushButton::clicked, this, &CConnectDialog::serialConnect);
    return page;
}

void CConnectDialog::updateNwkAdapterList()
{
    // The combo and the two lists run in parallel: item i, address i and interface name i belong
    // together, and ethernetConnect relies on that. They must be cleared and filled together.
    m_nwkAdapterComCBox->clear();
    m_nwkAdapterList.clear();
    m_nwkAdapterNames.clear();
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            // Skipped before anything is appended, so the three stay the same length. An adapter
            // with two IPv4 addresses gets two items, and one without any gets none.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString address = entry.ip().toString();
            m_nwkAdapterList.append(address);
            // The system's own name: the human-readable one can be renamed by the user.
            m_nwkAdapterNames.append(iface.name());
            m_nwkAdapterComCBox->addItem(QLatin1Char('[') + iface.humanReadableName() + QLatin1Char(']') + address);
        }
    }
}

void CConnectDialog::updateSerialComList()
{
    m_serialComCBox->clear();
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        m_serialComCBox->addItem(port.portName() + PORT_ITEM_SEPARATOR + port.description());
    // The separator is added even without a description, because serialConnect takes a text
    // without a blank as no port.
    for (const QString &name : extraSerialPorts())
        m_serialComCBox->addItem(name + PORT_ITEM_SEPARATOR);
    // Port names such as /dev/serial/by-id/usb-... are long: the list shows them whole.
    m_serialComCBox->fitPopupToItems();
}

QString CConnectDialog::serialConnectInfo() const
{
    // "COM3     USB Serial" gives "COM3". Splitting an empty text with its empty parts kept still
    // yields one part, so at(0) always exists. A port name must not contain a blank itself.
    const QString portName = m_serialComCBox->currentText().split(QLatin1Char(' '), Qt::KeepEmptyParts).at(0);
    return QStringLiteral("%1;%2;%3;%4")
        .arg(portName, m_serialBaudCBox->currentText(), m_serialCrcCBox->currentText(),
             m_serialStopCBox->currentText());
}

// One button for both directions, told apart by m_connectState. The state turns to UDP only after
// the start signal is out, so the answer has to come after this method returns, as with a queued
// connection; one delivered during the emit would be taken for a serial answer.
void CConnectDialog::ethernetConnect()
{
    if (m_connectState == UDP_CONNECTED) {
        // The state and the widgets are back to unconnected before the signals go out, so a
        // receiver that looks at the dialog finds it consistent.
        m_connectState = NONE_CONNECTED;
        m_ethernetConnectBtn->setText(QString::fromUtf8(OPEN_TEXT));
        m_tabWidget->setTabEnabled(SERIAL_TAB, true);
        m_nwkAdapterComCBox->setEnabled(true);
        emit stopUdpConnectSignal();
        emit connectStateChangedSignal(NONE_CONNECTED, m_connectInfo);
        close();
        return;
    }
    // The index is -1 when no adapter has an IPv4 address; the press then does nothing and the
    // button keeps its text.
    const int index = m_nwkAdapterComCBox->currentIndex();
    if (index < 0 || index >= m_nwkAdapterList.size())
        return;
    m_ethernetConnectBtn->setText(QString::fromUtf8(OPENING_TEXT));
    // The interface's name after the port: one address may be on two adapters.
    emit startUdpConnectSignal(m_nwkAdapterList.at(index) + QLatin1Char(':') + QString::number(LOCAL_UDP_PORT)
                               + QLatin1Char(':') + m_nwkAdapterNames.at(index));
    // From here on the next status answer is the UDP one.
    m_connectState = UDP_CONNECTED;
}

void CConnectDialog::serialConnect()
{
    // Unlike the Ethernet page, the state is not changed when a start is requested. It becomes
    // SERIAL_CONNECTED only in processConnectStatus, after a successful answer.
    if (m_connectState == SERIAL_CONNECTED) {
        m_connectState = NONE_CONNECTED;
        m_serialConnectBtn->setText(QString::fromUtf8(OPEN_TEXT));
        m_tabWidget->setTabEnabled(ETHERNET_TAB, true);
        m_serialComCBox->setEnabled(true);
        m_serialBaudCBox->setEnabled(true);
        m_serialCrcCBox->setEnabled(true);
        m_serialStopCBox->setEnabled(true);
        emit stopSerialConnectSignal();
        emit connectStateChangedSignal(NONE_CONNECTED, m_connectInfo);
        close();
        return;
    }
    // A listed port always carries the separator: "COM3" with its five blanks splits into six
    // parts. An empty combo gives a single part, and no request is sent.
    if (m_serialComCBox->currentText().split(QLatin1Char(' '), Qt::KeepEmptyParts).size() <= 1)
        return;
    m_serialConnectBtn->setText(QString::fromUtf8(OPENING_TEXT));
    emit startSerialConnectSignal(serialConnectInfo());
}

void CConnectDialog::processConnectStatus(bool connectResult)
{
    const QString warningIcon = programFilePath(QStringLiteral("/image/warning.png"));
    // The UDP state is set as soon as a UDP start is requested, so it marks the answer as the
    // Ethernet page's. An answer in any other state is handled as the serial one.
    if (m_connectState == UDP_CONNECTED) {
        if (connectResult) {
            m_ethernetConnectBtn->setText(QString::fromUtf8(CLOSE_TEXT));
            m_tabWidget->setTabEnabled(SERIAL_TAB, false);
            m_nwkAdapterComCBox->setEnabled(false);
            // The whole item text is kept, brackets and address included, because the constructor
            // finds the adapter again by that same text.
            m_connectInfo = m_nwkAdapterComCBox->currentText();
            emit connectStateChangedSignal(UDP_CONNECTED, m_connectInfo);
            close();
        } else {
            m_ethernetConnectBtn->setText(QString::fromUtf8(OPEN_TEXT));
            // Undoes the early change made by ethernetConnect. Without this the next press would
            // disconnect instead of trying again, and a serial answer would be taken for a UDP
            // one.
            m_connectState = NONE_CONNECTED;
            CMessageBoxDialog::showMessageBox(QStringLiteral("警  告"), QStringLiteral("UDP端口打开失败，请检查网络配置！"),
                                              warningIcon, true, nullptr);
        }
        return;
    }
    if (connectResult) {
        m_serialConnectBtn->setText(QString::fromUtf8(CLOSE_TEXT));
        m_tabWidget->setTabEnabled(ETHERNET_TAB, false);
        m_serialComCBox->setEnabled(false);
        m_serialBaudCBox->setEnabled(false);
        m_serialCrcCBox->setEnabled(false);
        m_serialStopCBox->setEnabled(false);
        m_connectState = SERIAL_CONNECTED;
        // Disabled combos still return their current text, so reading them after the lock gives
        // the settings the connection was asked with.
        m_connectInfo = serialConnectInfo();
        emit connectStateChangedSignal(SERIAL_CONNECTED, m_connectInfo);
        close();
    } else {
        // Only the button text has to go back: neither the state nor the combos were changed by
        // the request, so the user can correct the settings and try again.
        m_serialConnectBtn->setText(QString::fromUtf8(OPEN_TEXT));
        CMessageBoxDialog::showMessageBox(QStringLiteral("警  告"), QStringLiteral("串口打开失败，请检查串口配置！"),
                                          warningIcon, true, nullptr);
    }
}
