#include <QtTest>

#include <QButtonGroup>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTextCodec>

#include <cstring>

#include "common/common.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "mainwindow.h"
#include "monitorview.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/mainwindowscan.h"
#include "support/messageboxrecorder.h"
#include "support/modaldialog.h"
#include "support/networkworkerprobe.h"
#ifndef Q_OS_WIN
#include "support/serialdevicesim.h"
#endif
#include "support/udpdevicesim.h"

// The main window with its own network worker on the real port 6000, scanning
// simulated modules on port 5000, inside a network namespace of the test's own.
namespace {

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool showsPicture(const QIcon &icon, const char *relative)
{
    const QIcon expected(QCoreApplication::applicationDirPath() + QLatin1String(relative));
    return !icon.isNull() && iconImage(icon) == iconImage(expected);
}

SimDevice device(const char *mac, quint8 type, quint16 version, const QString &name)
{
    SimDevice d;
    std::memcpy(d.mac, mac, 6);
    d.type = type;
    d.version = version;
    d.name = QTextCodec::codecForName("GB2312")->fromUnicode(name);
    return d;
}

} // namespace

class TestMainWindowNetwork : public QObject
{
    Q_OBJECT
public slots:
    void openUrl(const QUrl &url) { mOpenedUrls << url; }

private slots:
    void scanBlinkAndMonitor();
#ifndef Q_OS_WIN // the serial side is a pty, which the Windows build under wine cannot open
    void rowOfOtherTransportRefused_data();
    void rowOfOtherTransportRefused();
    void clickedButtonsRowIsCurrent_data();
    void clickedButtonsRowIsCurrent();
#endif
    void manyDevicesOneBroadcast_data();
    void manyDevicesOneBroadcast();

private:
    QList<QUrl> mOpenedUrls;
};

void TestMainWindowNetwork::scanBlinkAndMonitor()
{
    int boxes = 0;
    CMessageBoxDialog::setHook([&](const QString &, const QString &, const QString &, bool) {
        ++boxes;
        return 0;
    });

    UdpDeviceSim sim;
    QVERIFY(sim.start());
    SimDevice a = device("\x00\x0A\x1B\x2C\x3D\x4E", 102, 0x0843, QStringLiteral("一号站"));
    a.watchdog = true;
    SimDevice b = device("\x02\x00\x00\x00\x00\x07", 0, 0x1000, QStringLiteral("线;二"));
    b.locked = true;
    b.blinking = true;
    b.ip[3] = 7;
    sim.devices = {a, b};

    CMainWindow window;
    QTableWidget *table = window.findChild<QTableWidget *>();
    CMonitorView *monitor = window.findChild<CMonitorView *>();
    QButtonGroup *lights = window.findChild<QButtonGroup *>(QStringLiteral("mLightBtnGroup"));
    {
        NetworkWorkerProbe probe(window.networkThread());
        QVERIFY(probe.bind());
        window.showConnectState(UDP_CONNECTED, QStringLiteral("127.0.0.1"));
        QVERIFY(probe.scan(2));
    }

    // Rows in the order of the announcements, with texts and icons from the replies.
    QTRY_COMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 13);
    const auto texts = [table](int row) {
        QStringList out;
        for (int c = 0; c <= 5; ++c)
            out << table->item(row, c)->text();
        return out;
    };
    const auto button = [table](int row, int column) {
        return table->cellWidget(row, column)->findChild<QPushButton *>();
    };
    const int rowA = texts(0).at(0) == UdpDeviceSim::macText(a) ? 0 : 1;
    const int rowB = 1 - rowA;
    QCOMPARE(texts(rowA), (QStringList{"00:0A:1B:2C:3D:4E", "127.0.0.1", "16DI_E", "1.2.3", "一号站", " 已启用 "}));
    QCOMPARE(texts(rowB), (QStringList{"02:00:00:00:00:07", "127.0.0.7", "16DI8DO_E", "2.0.0", "线;二", " 未启用 "}));
    QVERIFY(showsPicture(button(rowA, 6)->icon(), "/img/lightDown.png"));
    QVERIFY(showsPicture(button(rowA, 7)->icon(), "/img/unlock.png"));
    QVERIFY(showsPicture(button(rowB, 6)->icon(), "/img/lightUp.png"));
    QVERIFY(showsPicture(button(rowB, 7)->icon(), "/img/lock.png"));
    QCOMPARE(window.devLockStateList().value(rowB), true);
    QCOMPARE(window.devLockStateList().value(rowA), false);

    // The blink button toggles the module's LED; the icon follows the module's answer.
    button(rowA, 6)->click();
    QTRY_VERIFY(showsPicture(button(rowA, 6)->icon(), "/img/lightUp.png"));
    QVERIFY(sim.devices[0].blinking);
    QCOMPARE(lights->button(rowA), static_cast<QAbstractButton *>(button(rowA, 6)));
    button(rowB, 6)->click();
    QTRY_VERIFY(showsPicture(button(rowB, 6)->icon(), "/img/lightDown.png"));
    QVERIFY(!sim.devices[1].blinking);
    button(rowA, 6)->click();
    QTRY_VERIFY(showsPicture(button(rowA, 6)->icon(), "/img/lightDown.png"));
    QCOMPARE(boxes, 0);

    // Every frame in the monitor pane: each request red, in the order the modules got
    // them; each reply blue (two scan replies per scan request, one per blink).
    const int scans = std::count_if(sim.requests.begin(), sim.requests.end(),
                                    [](const QByteArray &r) { return quint8(r[3]) == 0; });
    QCOMPARE(sim.requests.size(), scans + 3);
    QStringList expectedRed;
    for (const QByteArray &request : sim.requests)
        expectedRed << byteArrayToHexString(request);
    QStringList red, blue;
    const QRegularExpression line(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}-> (.*)$"));
    QTRY_COMPARE_WITH_TIMEOUT([&] {
        red.clear();
        blue.clear();
        for (int n = 0; n < monitor->lineCount(); ++n) {
            const QRegularExpressionMatch m = line.match(monitor->lineText(n));
            if (!m.hasMatch())
                continue;
            const QColor color = monitor->lineColor(n);
            (color == QColor(QStringLiteral("#ff0000")) ? red : blue) << m.captured(1);
        }
        return blue.size();
    }(), 2 * scans + 3, 10000);
    QCOMPARE(red, expectedRed);
    const QString blinkOnA = byteArrayToHexString(UdpDeviceSim::frame(0x82, QByteArray("\x00\x0A\x1B\x2C\x3D\x4E\x01", 7)));
    const QString blinkOffB = byteArrayToHexString(UdpDeviceSim::frame(0x82, QByteArray("\x02\x00\x00\x00\x00\x07\x00", 7)));
    const QString blinkOffA = byteArrayToHexString(UdpDeviceSim::frame(0x82, QByteArray("\x00\x0A\x1B\x2C\x3D\x4E\x00", 7)));
    // Replies by command byte (after "49 4F" and LEN): 80 scan, 82 blink.
    const auto withCode = [&blue](const char *code) {
        QStringList out;
        for (const QString &reply : blue)
            if (reply.mid(9, 2) == QLatin1String(code))
                out << reply;
        return out;
    };
    QCOMPARE(withCode("82"), (QStringList{blinkOnA, blinkOffB, blinkOffA}));
    QCOMPARE(withCode("80").size(), 2 * scans);
    finishWorkerThread(window.networkThread());
    finishWorkerThread(window.serialThread());
    CMessageBoxDialog::setHook({});
}

#ifndef Q_OS_WIN
namespace {

// Opens the serial worker's port on the simulator's line at 9600 baud, as the connect
// dialog does, and shows the serial connection.
bool connectSerial(CMainWindow *window, const QString &path)
{
    QSignalSpy status(window->serialThread(), SIGNAL(connectStatusSignal(bool)));
    QMetaObject::invokeMethod(window->serialThread(), "startSerialConnect",
                              Q_ARG(QString, path + QStringLiteral(";9600;NONE;1bit")));
    if ((status.isEmpty() && !status.wait(10000)) || !status.last().at(0).toBool())
        return false;
    window->showConnectState(SERIAL_CONNECTED, path);
    return true;
}

void disconnectSerial(CMainWindow *window)
{
    QMetaObject::invokeMethod(window->serialThread(), "stopSerialConnect", Qt::BlockingQueuedConnection);
    window->showConnectState(NONE_CONNECTED, QString());
}

void disconnectEthernet(CMainWindow *window)
{
    QMetaObject::invokeMethod(window->networkThread(), "stopUdpConnect", Qt::BlockingQueuedConnection);
    window->showConnectState(NONE_CONNECTED, QString());
}

// Empties the table and scans addresses 1 to count over the serial line, as the search
// dialog does.
bool scanSerialRows(CMainWindow *window, int count = 1)
{
    window->clearDeviceList();
    QMetaObject::invokeMethod(window->serialThread(), "startDeviceScan",
                              Q_ARG(QString, QStringLiteral("1;%1").arg(count)));
    QTableWidget *table = window->findChild<QTableWidget *>();
    return QTest::qWaitFor([table, count] { return table->rowCount() == count; }, 10000);
}

} // namespace

void TestMainWindowNetwork::rowOfOtherTransportRefused_data()
{
    // Row buttons that reach a device, by column, and the manual button's column.
    QTest::addColumn<bool>("ethernetRows");
    QTest::addColumn<QList<int>>("deviceColumns");
    QTest::addColumn<int>("manualColumn");
    QTest::addColumn<QString>("typeText");
    QTest::newRow("ethernet rows, serial connected")
        << true << QList<int>{6, 7, 8, 9, 10, 11} << 12 << QStringLiteral("16DI_E");
    QTest::newRow("serial rows, ethernet connected") << false << QList<int>{5, 6, 7} << 8 << QStringLiteral("16DI_S");
}

// After a reconnect over the other transport the rows of the earlier scan stay, but
// their device buttons say why they cannot act and send nothing over either line;
// both workers still hold a device at the row's index. The manual button still works.
void TestMainWindowNetwork::rowOfOtherTransportRefused()
{
    QFETCH(bool, ethernetRows);
    QFETCH(QList<int>, deviceColumns);
    QFETCH(int, manualColumn);
    QFETCH(QString, typeText);

    UdpDeviceSim udpSim;
    QVERIFY(udpSim.start());
    udpSim.devices = {device("\x02\x00\x00\x00\x00\x05", DEV_16DI_E, 0x0100, QStringLiteral("网口站"))};
    SimSerialDevice serialDevice;
    serialDevice.address = 1;
    serialDevice.type = DEV_16DI_S;
    serialDevice.name = "rs485";
    SerialDeviceSim serialSim({serialDevice});
    QVERIFY(serialSim.isValid());
    MessageBoxRecorder boxes;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    mOpenedUrls.clear();

    CMainWindow window;
    QTableWidget *table = window.findChild<QTableWidget *>();
    if (ethernetRows) {
        QVERIFY(connectSerial(&window, serialSim.path()));
        QVERIFY(scanSerialRows(&window));
        disconnectSerial(&window);
        QVERIFY(scanEthernetRows(&window, 1, 10000));
        disconnectEthernet(&window);
        QVERIFY(connectSerial(&window, serialSim.path()));
    } else {
        QVERIFY(scanEthernetRows(&window, 1, 10000));
        disconnectEthernet(&window);
        QVERIFY(connectSerial(&window, serialSim.path()));
        QVERIFY(scanSerialRows(&window));
        disconnectSerial(&window);
        NetworkWorkerProbe probe(window.networkThread());
        QVERIFY(probe.bind());
        window.showConnectState(UDP_CONNECTED, QStringLiteral("127.0.0.1"));
    }
    QCOMPARE(table->item(0, 2)->text(), typeText);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    const int udpRequests = udpSim.requests.size();
    const int serialRequests = serialSim.requestCount();
    QVERIFY(udpRequests > 0 && serialRequests > 0);

    // A dialog that opens anyway is noted and closed, so the test does not hang in it.
    DialogCloser dialogs;

    const QStringList refusal = {QStringLiteral("提示"),
                                 QStringLiteral("该设备不属于当前连接方式，请重新连接后再操作！"),
                                 QStringLiteral("/img/warning.png"), QStringLiteral("modal")};
    QList<QStringList> expectedBoxes;
    for (int column : deviceColumns) {
        // The user scrolls a column out of sight into view before clicking in it.
        table->scrollTo(table->model()->index(0, column));
        QPushButton *button = table->cellWidget(0, column)->findChild<QPushButton *>();
        QTRY_VERIFY(button->isVisible()
                    && table->viewport()->rect().contains(button->mapTo(table->viewport(), button->rect().center())));
        QTest::mouseClick(button, Qt::LeftButton);
        expectedBoxes << refusal;
    }
    QTest::qWait(500);
    QCOMPARE(udpSim.requests.size(), udpRequests);
    QCOMPARE(serialSim.requestCount(), serialRequests);
    QCOMPARE(dialogs.opened, QStringList());
    QCOMPARE(boxes.shown(), expectedBoxes);

    boxes.boxes.clear();
    table->scrollTo(table->model()->index(0, manualColumn));
    QTest::qWait(50);
    QTest::mouseClick(table->cellWidget(0, manualColumn)->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(boxes.shown(), QList<QStringList>());
    QCOMPARE(mOpenedUrls, QList<QUrl>{QUrl::fromLocalFile(programFilePath(QStringLiteral("/doc/") + typeText))});

    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    finishWorkerThread(window.networkThread());
    finishWorkerThread(window.serialThread());
}

void TestMainWindowNetwork::clickedButtonsRowIsCurrent_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("rowMenu"); // Shift+F10 and the menu's manual entry, else Enter
    QTest::newRow("ethernet, Enter") << false << false;
    QTest::newRow("ethernet, row menu") << false << true;
    QTest::newRow("serial, Enter") << true << false;
    QTest::newRow("serial, row menu") << true << true;
}

// Rows from a scan, row 0 selected with the mouse, then a button of row 2 clicked, in
// each button column in turn: the keys that follow act on row 2. Each row is a module
// of its own type, so its test window and its manual tell the rows apart.
void TestMainWindowNetwork::clickedButtonsRowIsCurrent()
{
    QFETCH(bool, serial);
    QFETCH(bool, rowMenu);

    UdpDeviceSim udpSim;
    QVERIFY(udpSim.start());
    udpSim.devices = {device("\x02\x00\x00\x00\x00\x01", DEV_16DI_E, 0x0100, QStringLiteral("一")),
                      device("\x02\x00\x00\x00\x00\x02", DEV_16DO_E, 0x0100, QStringLiteral("二")),
                      device("\x02\x00\x00\x00\x00\x03", DEV_32DI_E, 0x0100, QStringLiteral("三"))};
    // An Ethernet test window that cannot connect closes at once; this one connects and
    // stays open until it is closed.
    QTcpServer modbusPort;
    QVERIFY(modbusPort.listen(QHostAddress::LocalHost));
    for (SimDevice &d : udpSim.devices)
        d.modbusPort = modbusPort.serverPort();
    QList<SimSerialDevice> serialDevices;
    for (int type : {DEV_16DI_S, DEV_16DO_S, DEV_32DI_S}) {
        SimSerialDevice d;
        d.address = serialDevices.size() + 1;
        d.type = type;
        d.name = "node";
        serialDevices << d;
    }
    SerialDeviceSim serialSim(serialDevices);
    QVERIFY(serialSim.isValid());
    MessageBoxRecorder boxes;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");

    CMainWindow window;
    QTableWidget *table = window.findChild<QTableWidget *>();
    if (serial) {
        QVERIFY(connectSerial(&window, serialSim.path()));
        QVERIFY(scanSerialRows(&window, 3));
    } else {
        QVERIFY(scanEthernetRows(&window, 3, 10000));
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString type2 = table->item(2, 2)->text();
    QVERIFY(table->item(0, 2)->text() != type2);
    const auto clickButton = [table](int row, int column) {
        table->scrollTo(table->model()->index(row, column));
        QPushButton *button = table->cellWidget(row, column)->findChild<QPushButton *>();
        QTRY_VERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // The row menu's last entry (the manual), chosen with the keys once it is open.
    QTimer chooser;
    connect(&chooser, &QTimer::timeout, [&chooser] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        chooser.stop();
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });

    // Each dialog a click or a key opens is noted and closed.
    DialogCloser dialogs;
    clickButton(2, serial ? int(SERIAL_COL_TEST) : int(NWK_COL_TEST));
    const QStringList row2Window = dialogs.opened;
    QCOMPARE(row2Window.size(), 1);

    for (int column = serial ? int(SERIAL_COL_LIGHT) : int(NWK_COL_LIGHT); column < table->columnCount(); ++column) {
        const QString where = table->horizontalHeaderItem(column)->text();
        const QRect row0 = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row0.center());
        QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), 0);
        clickButton(2, column);
        dialogs.opened.clear();
        mOpenedUrls.clear();
        // Keys go where the window's keyboard focus is now: the table, for the arrows too.
        QWidget *focus = window.focusWidget();
        QVERIFY2(focus == table, qPrintable(where));
        if (rowMenu) {
            chooser.start(10);
            QTest::keyClick(focus, Qt::Key_F10, Qt::ShiftModifier);
            QVERIFY2(!chooser.isActive(), qPrintable(where));
            QCOMPARE(mOpenedUrls, QList<QUrl>{QUrl::fromLocalFile(programFilePath(QStringLiteral("/doc/") + type2))});
        } else {
            QTest::keyClick(focus, Qt::Key_Return);
            QVERIFY2(dialogs.opened == row2Window, qPrintable(where + ": " + dialogs.opened.join(QLatin1Char('|'))));
        }
    }

    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    finishWorkerThread(window.networkThread());
    finishWorkerThread(window.serialThread());
}
#endif // Q_OS_WIN

void TestMainWindowNetwork::manyDevicesOneBroadcast_data()
{
    QTest::addColumn<int>("junk"); // malformed datagrams right behind the replies
    QTest::newRow("400 devices") << 0;
    QTest::newRow("400 devices and 10,000 malformed datagrams") << 10000;
}

// 400 modules answer one broadcast scan request at once: every one gets its row, and
// every datagram, malformed ones included, gets its monitor line.
void TestMainWindowNetwork::manyDevicesOneBroadcast()
{
    QFETCH(int, junk);
    UdpDeviceSim sim;
    QVERIFY(sim.start());
    QSet<QString> macs;
    for (int i = 0; i < 400; ++i) {
        const char mac[6] = {'\x02', '\x10', '\x20', '\x30', char(i >> 8), char(i & 0xFF)};
        sim.devices << device(mac, 102, 0x0843, QStringLiteral("站%1").arg(i));
        macs << UdpDeviceSim::macText(sim.devices.last());
    }

    CMainWindow window;
    QTableWidget *table = window.findChild<QTableWidget *>();
    NetworkWorkerProbe probe(window.networkThread());
    QVERIFY(probe.bind());
    window.showConnectState(UDP_CONNECTED, QStringLiteral("127.0.0.1"));
    QCOMPARE(UdpDeviceSim::socketDrops(6000), 0);
    probe.call("startDeviceScan", QStringLiteral("255.255.255.255;5000"));
    // The first request is answered by all 400 at once; it stays the only one answered.
    QTRY_COMPARE_WITH_TIMEOUT(sim.requests.size(), 1, 5000);
    sim.setFaults(UdpDeviceSim::Silence);
    probe.call("stopDeviceScan");
    QByteArray malformed = UdpDeviceSim::frame(0x80, QByteArray(39, 'x'));
    malformed[malformed.size() - 3] = char(malformed.at(malformed.size() - 3) + 1); // SUM one off
    malformed += QByteArray(160, '\x55');
    for (int i = 0; i < junk; ++i)
        sim.sendRaw(malformed);

    // Every datagram the worker got is on the monitor. How many of a burst that size the
    // system can hold at once is its own business; the worker's speed is measured by
    // bench_udpreceive.
    const QColor received(QStringLiteral("#0000ff"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.monitorLines(received).size() + UdpDeviceSim::socketDrops(6000),
                              400 + junk, 30000);
    qInfo("datagrams the system dropped: %lld", UdpDeviceSim::socketDrops(6000));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 400, 30000);
    QSet<QString> listed;
    for (int row = 0; row < table->rowCount(); ++row)
        listed << table->item(row, 0)->text();
    QCOMPARE(listed, macs);
    finishWorkerThread(window.networkThread());
    finishWorkerThread(window.serialThread());
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestMainWindowNetwork)
#include "tst_mainwindow_network.moc"
