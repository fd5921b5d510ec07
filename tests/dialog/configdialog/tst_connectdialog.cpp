/*
 * Drives a CConnectDialog through its own widgets, found by object name, and checks the signals it
 * emits, its texts and its enabled states. The usual path is a click on a connect button, a start
 * signal caught by Recorder, and then a call to processConnectStatus() in which the test plays the
 * part of whoever opens the port; the answer leads to a state signal and a hidden dialog, or to a
 * warning box. Dialogs built as already connected cover the opposite path, a stop signal followed
 * by state 0. The extra serial ports are static state of the dialog class, so they are set before
 * a dialog is built and emptied after each test.
 */
#include <QtTest>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTabWidget>

#include "common/common.h"
#include "common/resources.h"
#include "component/combobox/combobox.h"
#include "dialog/configdialog/connectdialog.h"
#include "support/messageboxrecorder.h"
#include "support/ptyline.h"

namespace {
// The tests record the start signal and answer it themselves, so no device has to exist under this
// name.
const QString TEST_PORT = QStringLiteral("/dev/ttyQVTEST0");
// Positions in the dialog's QTabWidget; build() ties them to the tab titles.
const int ETHERNET_TAB = 0;
const int SERIAL_TAB = 1;

// Never returns null: qFatal() ends the program when nothing matches, so callers may dereference
// the result at once. A widget of the right name but another class also counts as not found,
// because findChild() filters by T.
template <typename T>
T *part(QWidget &dialog, const QString &name)
{
    T *widget = dialog.findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// Also finds boxes of a class derived from QComboBox. A test that needs members of CComboBox
// itself asks part<CComboBox>() instead.
QComboBox *combo(QWidget &dialog, const char *name)
{
    return part<QComboBox>(dialog, QString::fromLatin1(name));
}

// The box of a port that does not open: modal, without parent.
QStringList connectWarning(const QString &text)
{
    // The order of the four strings matters, since whole lists are compared with what
    // MessageBoxRecorder::shown() returns.
    return {QStringLiteral("警  告"), text, QStringLiteral("/image/warning.png"), QStringLiteral("modal")};
}

// The boxes that are disabled together while a serial connection stands and enabled together once
// it ends.
QStringList serialCombos()
{
    return {"m_serialComCBox", "m_serialBaudCBox", "m_serialCrcCBox", "m_serialStopCBox"};
}

// The adapter items as the dialog builds them, with the start text each sends: its
// address, the port and its interface's name.
QList<QPair<QString, QString>> adapterItems()
{
    QList<QPair<QString, QString>> items;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : iface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                items.append({"[" + iface.humanReadableName() + "]" + entry.ip().toString(),
                              entry.ip().toString() + ":6000:" + iface.name()});
    return items;
}

// What the dialog emits, in order.
class Recorder : public QObject
{
    Q_OBJECT
public:
    explicit Recorder(CConnectDialog *dialog)
    {
        // These connections are matched by text at run time: a signature that differs from the
        // dialog's gives just a warning, and the event would then be missing from the list. Sender
        // and receiver live in one thread, so an event is recorded before the emitting call
        // returns.
        connect(dialog, SIGNAL(connectStateChangedSignal(int, QString)), this, SLOT(state(int, QString)));
        connect(dialog, SIGNAL(startUdpConnectSignal(QString)), this, SLOT(startUdp(QString)));
        connect(dialog, SIGNAL(stopUdpConnectSignal()), this, SLOT(stopUdp()));
        connect(dialog, SIGNAL(startSerialConnectSignal(QString)), this, SLOT(startSerial(QString)));
        connect(dialog, SIGNAL(stopSerialConnectSignal()), this, SLOT(stopSerial()));
    }
    // One list for all signals, so a comparison checks their relative order as well as their
    // content. Tests clear it between phases.
    QStringList events;
public slots:
    // An empty info still leaves the blank after the number, hence the expected text "state 0 " on
    // disconnecting.
    void state(int state, QString info) { events << QStringLiteral("state %1 %2").arg(state).arg(info); }
    void startUdp(QString info) { events << "start udp " + info; }
    void stopUdp() { events << QStringLiteral("stop udp"); }
    void startSerial(QString info) { events << "start serial " + info; }
    void stopSerial() { events << QStringLiteral("stop serial"); }
};
} // namespace

// QtTest runs the private slots in the order declared. A slot ending in _data supplies the rows
// for the slot of the same name, and init() and cleanup() run around each row.
class TestConnectDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void build();
    void adapterItems();
    void presets_data();
    void presets();
    void presetAdapter();
    void ethernetOpen_data();
    void ethernetOpen();
    void ethernetDisconnect();
    void serialOpen_data();
    void serialOpen();
    void serialDisconnect_data();
    void serialDisconnect();
    void noPortDoesNothing();
    void portListRefilledOnPress();
    void longPortName();
};

void TestConnectDialog::init()
{
    // Has to happen before the test body builds its dialog, which fills its port list while being
    // constructed.
    CConnectDialog::setExtraSerialPorts({TEST_PORT});
}

// Runs after a failed check too, so the ports that portListRefilledOnPress() and longPortName()
// set don't reach the next test.
void TestConnectDialog::cleanup()
{
    CConnectDialog::setExtraSerialPorts({});
}

void TestConnectDialog::build()
{
    CConnectDialog dialog(NONE_CONNECTED, QString());
    QCOMPARE(part<QLabel>(dialog, "mTitleLabel")->text(), QStringLiteral("设备连接"));
    QCOMPARE(dialog.width(), 384);
    // Equal limits mean that the width is fixed and the user can't resize it.
    QCOMPARE(dialog.minimumWidth(), dialog.maximumWidth());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QTabWidget *tabs = dialog.findChild<QTabWidget *>();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(ETHERNET_TAB), QStringLiteral("以太网"));
    QCOMPARE(tabs->tabText(SERIAL_TAB), QStringLiteral("串口"));
    // With nothing connected the serial tab comes first, so the Ethernet tests have to switch tabs
    // themselves.
    QCOMPARE(tabs->currentIndex(), SERIAL_TAB);
    QVERIFY(tabs->isTabEnabled(ETHERNET_TAB) && tabs->isTabEnabled(SERIAL_TAB));

    QComboBox *baud = combo(dialog, "m_serialBaudCBox");
    QStringList bauds;
    for (int i = 0; i < baud->count(); ++i)
        bauds << baud->itemText(i);
    // The last entry is a text rather than a rate; it goes into the start text unchanged, as a row
    // of serialOpen_data() checks.
    QCOMPARE(bauds, (QStringList{"2400", "4800", "9600", "19200", "38400", "57600", "115200", "自动扫描"}));
    QCOMPARE(baud->currentText(), QStringLiteral("9600"));
    QCOMPARE(combo(dialog, "m_serialCrcCBox")->count(), 3);
    QCOMPARE(combo(dialog, "m_serialCrcCBox")->currentText(), QStringLiteral("NONE"));
    QCOMPARE(combo(dialog, "m_serialStopCBox")->count(), 2);
    QCOMPARE(combo(dialog, "m_serialStopCBox")->currentText(), QStringLiteral("1bit"));
    // The extra port comes after the system's, as name, five blanks and no description.
    QComboBox *ports = combo(dialog, "m_serialComCBox");
    // The blanks belong to the item text alone. The start text carries the bare name, see
    // serialOpen().
    QCOMPARE(ports->itemText(ports->count() - 1), TEST_PORT + "     ");
    QCOMPARE(part<QPushButton>(dialog, "m_ethernetConnectBtn")->text(), QStringLiteral("开启连接"));
    QCOMPARE(part<QPushButton>(dialog, "m_serialConnectBtn")->text(), QStringLiteral("开启连接"));
}

void TestConnectDialog::adapterItems()
{
    MessageBoxRecorder boxes;
    CConnectDialog dialog(NONE_CONNECTED, QString());
    // The leading :: is needed: inside the class the plain name means this test slot, which hides
    // the helper function.
    const QList<QPair<QString, QString>> expected = ::adapterItems();
    QComboBox *adapters = combo(dialog, "m_nwkAdapterComCBox");
    QCOMPARE(adapters->count(), expected.size());
    QVERIFY(!expected.isEmpty()); // at least the loopback interface
    // Each item sends its own address.
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(adapters->itemText(i), expected.at(i).first);
        // A new recorder for each pass starts with an empty list, and the previous one was
        // disconnected when it was destroyed.
        Recorder recorder(&dialog);
        adapters->setCurrentIndex(i);
        dialog.ethernetConnect();
        QCOMPARE(recorder.events, QStringList{"start udp " + expected.at(i).second});
        // Without this the next ethernetConnect() would meet a dialog still waiting for its
        // answer. A failure also raises the warning box, which is why a MessageBoxRecorder is in
        // scope.
        dialog.processConnectStatus(false); // back to not connected
    }
}

void TestConnectDialog::presets_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("info");
    // Empty: the port list stays as listed, first item current.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stop");
    // Presets count only when the text splits into exactly four fields. "COM3;2400;ODD;2bit;x" has
    // five, so the baud rate stays at the default 9600 instead of becoming 2400, and the port list
    // is left alone.
    QTest::newRow("serial, four fields") << int(SERIAL_CONNECTED) << "COM3;自动扫描;NONE;1bit" << "COM3" << "自动扫描" << "NONE" << "1bit";
    QTest::newRow("serial, other fields") << int(SERIAL_CONNECTED) << "ttyUSB0;115200;EVEN;2bit" << "ttyUSB0" << "115200" << "EVEN" << "2bit";
    QTest::newRow("serial, no presets") << int(SERIAL_CONNECTED) << "COM3;9600" << QString() << "9600" << "NONE" << "1bit";
    QTest::newRow("serial, five fields") << int(SERIAL_CONNECTED) << "COM3;2400;ODD;2bit;x" << QString() << "9600" << "NONE" << "1bit";
}

void TestConnectDialog::presets()
{
    QFETCH(int, state);
    QFETCH(QString, info);
    QFETCH(QString, port);
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QFETCH(QString, stop);
    CConnectDialog dialog(state, info);
    QTabWidget *tabs = dialog.findChild<QTabWidget *>();
    QCOMPARE(tabs->currentIndex(), SERIAL_TAB);
    // While one kind of connection stands, the tab of the other kind is locked.
    QVERIFY(!tabs->isTabEnabled(ETHERNET_TAB));
    QComboBox *ports = combo(dialog, "m_serialComCBox");
    if (port.isEmpty()) {
        QCOMPARE(ports->currentIndex(), 0);
        QCOMPARE(ports->itemText(ports->count() - 1), TEST_PORT + "     ");
    } else {
        // A preset port replaces the whole list, so a port that this machine doesn't have can
        // still be shown. Its text has no trailing blanks.
        QCOMPARE(ports->count(), 1);
        QCOMPARE(ports->currentText(), port);
    }
    QCOMPARE(combo(dialog, "m_serialBaudCBox")->currentText(), baud);
    QCOMPARE(combo(dialog, "m_serialCrcCBox")->currentText(), parity);
    QCOMPARE(combo(dialog, "m_serialStopCBox")->currentText(), stop);
    // The lock follows from the state alone: it holds for the rows whose presets were not taken
    // too.
    for (const QString &name : serialCombos())
        QVERIFY2(!part<QComboBox>(dialog, name)->isEnabled(), qPrintable(name));
    QCOMPARE(part<QPushButton>(dialog, "m_serialConnectBtn")->text(), QStringLiteral("断开连接"));
}

void TestConnectDialog::presetAdapter()
{
    const QList<QPair<QString, QString>> items = ::adapterItems();
    QVERIFY(!items.isEmpty());
    // The last item is used because, with two or more adapters, it differs from the first one,
    // which is what an unmatched text leaves selected.
    for (const QString &info : {items.last().first, QStringLiteral("[gone]10.9.8.7")}) {
        CConnectDialog dialog(UDP_CONNECTED, info);
        QTabWidget *tabs = dialog.findChild<QTabWidget *>();
        QCOMPARE(tabs->currentIndex(), ETHERNET_TAB);
        QVERIFY(!tabs->isTabEnabled(SERIAL_TAB));
        QComboBox *adapters = combo(dialog, "m_nwkAdapterComCBox");
        // A text that names no present adapter leaves the first item selected.
        QCOMPARE(adapters->currentText(), info.startsWith("[gone]") ? items.first().first : info);
        QVERIFY(!adapters->isEnabled());
        QCOMPARE(part<QPushButton>(dialog, "m_ethernetConnectBtn")->text(), QStringLiteral("断开连接"));
    }
}

void TestConnectDialog::ethernetOpen_data()
{
    // The answer given to processConnectStatus() after the click.
    QTest::addColumn<bool>("bound");
    QTest::newRow("bound") << true;
    QTest::newRow("port taken") << false;
}

void TestConnectDialog::ethernetOpen()
{
    QFETCH(bool, bound);
    const QList<QPair<QString, QString>> items = ::adapterItems();
    MessageBoxRecorder boxes;
    CConnectDialog dialog(NONE_CONNECTED, QString());
    Recorder recorder(&dialog);
    // Shown first, so that the later visibility checks can tell a dialog that closed itself from
    // one that never opened.
    dialog.show();
    QTabWidget *tabs = dialog.findChild<QTabWidget *>();
    tabs->setCurrentIndex(ETHERNET_TAB);
    QPushButton *button = part<QPushButton>(dialog, "m_ethernetConnectBtn");
    QComboBox *adapters = combo(dialog, "m_nwkAdapterComCBox");
    // Valid as an index because the dialog lists the same items in the same order as the helper.
    adapters->setCurrentIndex(items.size() - 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(recorder.events, QStringList{"start udp " + items.last().second});
    QCOMPARE(button->text(), QStringLiteral("正在连接..."));
    // What follows must show the events caused by the answer alone, without the start signal.
    recorder.events.clear();

    dialog.processConnectStatus(bound);
    if (bound) {
        QCOMPARE(recorder.events, QStringList{"state 1 " + items.last().first});
        QCOMPARE(button->text(), QStringLiteral("断开连接"));
        QVERIFY(!tabs->isTabEnabled(SERIAL_TAB));
        QVERIFY(!adapters->isEnabled());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(boxes.shown(), QList<QStringList>());
        return;
    }
    // A failure is told to the user by the box alone; no state signal goes out, and the dialog
    // stays open for another try.
    QCOMPARE(recorder.events, QStringList());
    QCOMPARE(button->text(), QStringLiteral("开启连接"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(boxes.shown(), QList<QStringList>{connectWarning("UDP端口打开失败，请检查网络配置！")});
    // A second press starts again rather than disconnecting.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(recorder.events, QStringList{"start udp " + items.last().second});
}

void TestConnectDialog::ethernetDisconnect()
{
    // Starts from a connection made elsewhere. At least one IPv4 address is required, because
    // first() may not be called on an empty list.
    CConnectDialog dialog(UDP_CONNECTED, ::adapterItems().first().first);
    Recorder recorder(&dialog);
    dialog.show();
    // Disconnecting needs no answer: the stop signal, the state signal and the hiding all happen
    // within this click.
    QTest::mouseClick(part<QPushButton>(dialog, "m_ethernetConnectBtn"), Qt::LeftButton);
    // The text reported with state 0 is empty: the dialog opened nothing itself.
    QCOMPARE(recorder.events, (QStringList{"stop udp", "state 0 "}));
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.findChild<QTabWidget *>()->isTabEnabled(SERIAL_TAB));
    QVERIFY(combo(dialog, "m_nwkAdapterComCBox")->isEnabled());
}

void TestConnectDialog::serialOpen_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("opened");
    // The last column is the answer to the start signal; the other three are chosen in the boxes
    // and expected back in the text.
    QTest::newRow("defaults") << "9600" << "NONE" << "1bit" << true;
    QTest::newRow("115200 even 2 stop bits") << "115200" << "EVEN" << "2bit" << true;
    QTest::newRow("all rates, odd") << "自动扫描" << "ODD" << "1bit" << true;
    QTest::newRow("port fails") << "2400" << "NONE" << "1bit" << false;
}

void TestConnectDialog::serialOpen()
{
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QFETCH(QString, stop);
    QFETCH(bool, opened);
    MessageBoxRecorder boxes;
    CConnectDialog dialog(NONE_CONNECTED, QString());
    Recorder recorder(&dialog);
    dialog.show();
    QComboBox *ports = combo(dialog, "m_serialComCBox");
    // The extra port is the last item, whatever ports the system itself has.
    ports->setCurrentIndex(ports->count() - 1);
    // On a box that isn't editable this selects the item with that text; a text not in the list
    // would leave the selection as it was.
    combo(dialog, "m_serialBaudCBox")->setCurrentText(baud);
    combo(dialog, "m_serialCrcCBox")->setCurrentText(parity);
    combo(dialog, "m_serialStopCBox")->setCurrentText(stop);
    QPushButton *button = part<QPushButton>(dialog, "m_serialConnectBtn");
    QTest::mouseClick(button, Qt::LeftButton);
    // The second row, for example, gives "/dev/ttyQVTEST0;115200;EVEN;2bit". It is the four-field
    // form that the constructor reads as presets, and the start signal and state 2 both carry it.
    const QString info = QStringList{TEST_PORT, baud, parity, stop}.join(';');
    QCOMPARE(recorder.events, QStringList{"start serial " + info});
    QCOMPARE(button->text(), QStringLiteral("正在连接..."));
    recorder.events.clear();

    dialog.processConnectStatus(opened);
    if (opened) {
        QCOMPARE(recorder.events, QStringList{"state 2 " + info});
        QCOMPARE(button->text(), QStringLiteral("断开连接"));
        QVERIFY(!dialog.findChild<QTabWidget *>()->isTabEnabled(ETHERNET_TAB));
        for (const QString &name : serialCombos())
            QVERIFY2(!part<QComboBox>(dialog, name)->isEnabled(), qPrintable(name));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(boxes.shown(), QList<QStringList>());
        return;
    }
    QCOMPARE(recorder.events, QStringList());
    QCOMPARE(button->text(), QStringLiteral("开启连接"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(boxes.shown(), QList<QStringList>{connectWarning("串口打开失败，请检查串口配置！")});
    // Still not connected: the next press starts again, and a late success is the serial one.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(recorder.events, QStringList{"start serial " + info});
    dialog.processConnectStatus(true);
    // Just the last event is compared, since the second start signal is still in front of it.
    QCOMPARE(recorder.events.last(), "state 2 " + info);
}

void TestConnectDialog::serialDisconnect_data()
{
    QTest::addColumn<QString>("info");
    QTest::newRow("four fields") << "COM3;9600;NONE;1bit";
    // No presets can be read from this text, yet the given state says connected, so the button
    // must still disconnect.
    QTest::newRow("text without presets") << "garbage";
}

void TestConnectDialog::serialDisconnect()
{
    QFETCH(QString, info);
    CConnectDialog dialog(SERIAL_CONNECTED, info);
    Recorder recorder(&dialog);
    dialog.show();
    QTest::mouseClick(part<QPushButton>(dialog, "m_serialConnectBtn"), Qt::LeftButton);
    QCOMPARE(recorder.events, (QStringList{"stop serial", "state 0 "}));
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.findChild<QTabWidget *>()->isTabEnabled(ETHERNET_TAB));
    for (const QString &name : serialCombos())
        QVERIFY2(part<QComboBox>(dialog, name)->isEnabled(), qPrintable(name));
}

void TestConnectDialog::noPortDoesNothing()
{
    CConnectDialog dialog(NONE_CONNECTED, QString());
    Recorder recorder(&dialog);
    dialog.show();
    // Leaves no current item. The click below must then neither emit a start signal nor put the
    // button into its connecting text.
    combo(dialog, "m_serialComCBox")->clear();
    QPushButton *button = part<QPushButton>(dialog, "m_serialConnectBtn");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(recorder.events, QStringList());
    QCOMPARE(button->text(), QStringLiteral("开启连接"));
    QVERIFY(dialog.isVisible());
}

void TestConnectDialog::portListRefilledOnPress()
{
    CConnectDialog dialog(NONE_CONNECTED, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox *ports = combo(dialog, "m_serialComCBox");
    // The number of system ports differs between machines, so the result is checked relative to
    // this count.
    const int before = ports->count();
    // The open dialog doesn't change yet; the press on the box makes it read the ports again.
    CConnectDialog::setExtraSerialPorts({TEST_PORT, QStringLiteral("/dev/ttyQVTEST1")});
    QTest::mouseClick(ports, Qt::LeftButton);
    QCOMPARE(ports->count(), before + 1);
    QCOMPARE(ports->itemText(ports->count() - 1), QStringLiteral("/dev/ttyQVTEST1     "));
    QCOMPARE(ports->currentIndex(), 0);
    // The click also opened the popup, which is closed before the dialog goes out of scope.
    ports->hidePopup();
}

// A port under a long stable name (a pty behind a by-id style link): the user opens
// the list, reads every name whole, picks the long one and connects with it.
void TestConnectDialog::longPortName()
{
    PtyLine pty;
    QVERIFY(pty.isValid());
    // Short, as /dev is: the name is as long as a real one.
    QTemporaryDir dir(QStringLiteral("/tmp/qv-XXXXXX"));
    // Both directory levels must exist, or creating the link would fail.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("serial/by-id")));
    const QString longName = dir.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    QVERIFY(QFile::link(pty.path(), longName));
    // Replaces the list set by init(), so TEST_PORT is not offered here. The name and its link
    // stand as two separate items.
    CConnectDialog::setExtraSerialPorts({pty.path(), longName});

    // Styled as the program is, in a desktop's usual 9 point font.
    const QFont appFont = QApplication::font();
    QFont desktopFont = appFont;
    desktopFont.setPointSize(9);
    QApplication::setFont(desktopFont);
    qApp->setStyleSheet(readStyleSheet());
    // Font and style sheet belong to the whole application, so they are put back even when a
    // failed check returns early. Declared before the dialog, the guard runs after the dialog has
    // been destroyed.
    const auto unstyle = qScopeGuard([appFont] {
        qApp->setStyleSheet(QString());
        QApplication::setFont(appFont);
    });
    CConnectDialog dialog(NONE_CONNECTED, QString());
    Recorder recorder(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    CComboBox *ports = part<CComboBox>(dialog, "m_serialComCBox");

    QTest::mouseClick(ports, Qt::LeftButton);
    QAbstractItemView *list = ports->view();
    QTRY_VERIFY(list->isVisible());
    // Lets events run a little longer after the popup appears, before its rectangles are measured.
    QTest::qWait(100);
    const QFontMetrics metrics = list->fontMetrics();
    for (int i = 0; i < ports->count(); ++i) {
        const QString name = ports->itemText(i).trimmed();
        // The part of the item the list shows: room for the whole text and the
        // item's margins, so nothing is cut or elided.
        const QRect item = list->visualRect(list->model()->index(i, 0)).intersected(list->viewport()->rect());
        // The 16 pixels are for the margins: a name 300 pixels wide needs a visible item of at
        // least 316. The trailing blanks were trimmed and don't count.
        QVERIFY2(item.width() >= metrics.horizontalAdvance(name) + 16,
                 qPrintable(QStringLiteral("%1: %2 px for %3 px of text")
                                .arg(name).arg(item.width()).arg(metrics.horizontalAdvance(name))));
    }

    // The item text ends in blanks, so an exact match on the name would find nothing and return
    // -1.
    const int longIndex = ports->findText(longName, Qt::MatchStartsWith);
    QVERIFY(longIndex >= 0);
    // A combo box popup ignores a mouse release that comes within the double-click interval after
    // the press that opened it. Without the wait this click might pick nothing.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // visualRect() is in viewport coordinates, so the click must go to the viewport and not to the
    // list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(longIndex, 0)).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(ports->currentIndex(), longIndex);

    // The face keeps the start and the distinguishing end of the name, and fits.
    const QString shown = ports->shownText();
    QVERIFY2(shown.startsWith(QStringLiteral("/tmp/qv-")) && shown.endsWith(QStringLiteral("if00-port0")),
             qPrintable(shown));
    // The two checked pieces have 8 and 10 characters, 18 together, so at least two more must
    // stand between them.
    QVERIFY2(shown.size() >= 20, qPrintable(shown));
    QVERIFY(ports->fontMetrics().horizontalAdvance(shown) < ports->width());

    // What is shortened is the face only: the connection takes the whole name.
    QTest::mouseClick(part<QPushButton>(dialog, "m_serialConnectBtn"), Qt::LeftButton);
    // The other three fields are the defaults, as nothing else was chosen.
    QCOMPARE(recorder.events, QStringList{"start serial " + longName + ";9600;NONE;1bit"});
}

#include "support/testmain.h"
// The moc output included next is needed because Recorder and TestConnectDialog declare Q_OBJECT
// in a source file.
QUILLVANE_TEST_MAIN(TestConnectDialog)
#include "tst_connectdialog.moc"
