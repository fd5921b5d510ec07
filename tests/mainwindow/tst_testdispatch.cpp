#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <cstring>
#include <iterator>
#include <functional>
#include <memory>

#include "common/common.h"
#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/titlebar/titlebar.h"
#include "dialog/testdialog/testdialogbase.h"
#include "mainwindow.h"
#include "monitorview.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/mainwindowscan.h"
#include "support/messageboxrecorder.h"
#include "support/modbuspeer.h"
#include "support/ptyline.h"
#include "support/testdialogview.h"
#include "support/udpdevicesim.h"

// The test button of a device row opens the window of the row's type, wired to the
// worker of the current transport and to the monitor pane, and releases it once closed.
namespace {

const QString kLostText = QStringLiteral("Modbus通信失败，请检查通信配置！");
const QString kLostNetworkText = QStringLiteral("Modbus通信失败，请检查网络配置！");

QString titleOf(const CTestDialogBase *w)
{
    const CTitleBar *bar = w->findChild<CTitleBar *>();
    for (QLabel *label : bar->findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("测试设备")))
            return label->text();
    }
    return QString();
}

} // namespace

// The simulated network: one module of each type with a test window, module i with
// unit id i + 1 and its Modbus TCP server at port kFirstPeerPort + i.
struct Module {
    const char *designation;
    quint8 ethernetCode;
};

const Module kModules[] = {
    {"16DI", DEV_16DI_E},         {"32DI", DEV_32DI_E},           {"16DO", DEV_16DO_E},
    {"32DO", DEV_32DO_E},         {"16DI16DO", DEV_16DI16D0_E},   {"16DI8DO", DEV_16DI8DO_E},
    {"16ADI", DEV_16ADI_E},       {"32ADI", DEV_32ADI_E},         {"12NTC4ADI", DEV_12NTC4ADI_E},
    {"12NTC6ADI", DEV_12NTC6ADI_E}, {"4AQ", DEV_4AQ_E},           {"4ADI2AQ", DEV_4ADI2AQ_E},
    {"4NTC2AQ", DEV_4NTC2AQ_E},
};
const int kModuleCount = int(std::size(kModules));

namespace {
const int kFirstPeerPort = 1502;

int moduleIndex(const QString &designation)
{
    for (int i = 0; i < kModuleCount; ++i) {
        if (designation == QLatin1String(kModules[i].designation))
            return i;
    }
    return -1;
}

// Presets the peer: "DI<k>" / "CO<k>" set a discrete input / coil, "IR<k>=<v>" /
// "HR<k>=<v>" an input / holding register.
void presetPeer(ModbusPeer *peer, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString kind = entry.left(2);
        const int address = entry.mid(2).section('=', 0, 0).toInt();
        const quint16 value = quint16(entry.section('=', 1).toInt());
        if (kind == "DI")
            peer->setDiscreteInput(address, true);
        else if (kind == "CO")
            peer->setCoil(address, true);
        else if (kind == "IR")
            peer->setInputRegister(address, value);
        else if (kind == "HR")
            peer->setHoldingRegister(address, value);
        else
            QFAIL(qPrintable("unknown preset " + entry));
    }
}

// What the window shows under a name of the data table: "lamps", "switches" and
// "ntcLamps" as patterns, anything else as a value field.
QString shownText(const CTestDialogBase *w, const QString &name)
{
    if (name == "lamps")
        return lampPattern(w);
    if (name == "switches")
        return switchPattern(w);
    if (name == "ntcLamps")
        return temperatureLampPattern(w);
    return fieldText(w, name);
}

} // namespace

class TestTestDispatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rowOpensWindowOfItsReading_data();
    void rowOpensWindowOfItsReading();
    void ethernetWindowPollsPeer_data() { windowPollsPeer_data(); }
    void ethernetWindowPollsPeer();
    void serialWindowPollsPeer_data() { windowPollsPeer_data(); }
    void serialWindowPollsPeer();
    void serialWindowLineLost();

private:
    // One row per module type: what the peer holds and what the window must show.
    void windowPollsPeer_data();
    QTableWidget *table() const { return mWindow->findChild<QTableWidget *>(); }
    // Clicks the row's test button. If a test window opens, body runs on it inside its
    // modal run, and the window is closed afterwards unless it closed itself. Returns the
    // class of the window that opened, or nothing.
    QString clickTest(int row, const std::function<void(CTestDialogBase *)> &body);
    int rowOfType(const QString &typeText) const;
    // Scans the simulated modules into the table as Ethernet rows.
    // For the current data row: presets the peer, opens the row's window, checks it
    // shows what the data row says, switches coils / enters an output value into the
    // peer, then silences the peer and expects the time-out warning.
    void pollPeer(int row, quint8 unit, ModbusPeer *peer);

    CMainWindow *mWindow = nullptr;
    UdpDeviceSim *mSim = nullptr;
    std::unique_ptr<MessageBoxRecorder> mBoxes;
};

void TestTestDispatch::initTestCase()
{
    mWindow = new CMainWindow;
    mSim = new UdpDeviceSim;
    QVERIFY(mSim->start());
    for (int i = 0; i < kModuleCount; ++i) {
        SimDevice d;
        std::memcpy(d.mac, "\x00\x0A\x1B\x2C\x3D\x00", 6);
        d.mac[5] = quint8(i + 1);
        d.type = kModules[i].ethernetCode;
        d.unitId = quint8(i + 1);
        d.modbusPort = quint16(kFirstPeerPort + i);
        mSim->devices.append(d);
    }
}

void TestTestDispatch::cleanupTestCase()
{
    finishWorkerThread(mWindow->networkThread());
    finishWorkerThread(mWindow->serialThread());
    delete mWindow;
    delete mSim;
}

void TestTestDispatch::init()
{
    mBoxes = std::make_unique<MessageBoxRecorder>();
}

void TestTestDispatch::cleanup()
{
    mBoxes.reset();
}

QString TestTestDispatch::clickTest(int row, const std::function<void(CTestDialogBase *)> &body)
{
    QString opened;
    QPointer<CTestDialogBase> window;
    QTimer watcher;
    watcher.setInterval(10);
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (window)
            return;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            CTestDialogBase *candidate = qobject_cast<CTestDialogBase *>(top);
            if (!candidate || !candidate->isVisible())
                continue;
            watcher.stop();
            window = candidate;
            opened = candidate->metaObject()->className();
            body(candidate);
            if (window && window->isVisible())
                window->close();
            return;
        }
    });
    watcher.start();
    mWindow->findChild<QButtonGroup *>("mTestBtnGroup")->button(row)->click();
    watcher.stop();
    // Released once control is back in an event loop.
    for (int wait = 0; window && wait < 500; ++wait)
        QTest::qWait(10);
    return window ? opened + " (not released)" : opened;
}

int TestTestDispatch::rowOfType(const QString &typeText) const
{
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (table()->item(row, 2) && table()->item(row, 2)->text() == typeText)
            return row;
    }
    return -1;
}

void TestTestDispatch::rowOpensWindowOfItsReading_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("line");      // the device-info line of the row
    QTest::addColumn<bool>("serialLine");
    QTest::addColumn<QString>("className"); // empty: nothing opens
    QTest::addColumn<QString>("title");

    const QString mac = "00:1A:2B:3C:4D:5E";
    const auto nwk = [&](const char *type) { return mac + ";192.168.1.10;" + type + ";1.2.3;dev;1;0;1;1"; };
    const auto ser = [](const char *type) { return QString("23;9600,N,8,1;") + type + ";1.0.5;node;1;3"; };
    QTest::newRow("ethernet 16DI8DO") << int(UDP_CONNECTED) << nwk("16DI8DO_E") << false << "CTestDialog_16DI8DO"
                                      << "测试设备  " + mac;
    QTest::newRow("ethernet 32DO") << int(UDP_CONNECTED) << nwk("32DO_E") << false << "CTestDialog_32DO"
                                   << "测试设备  " + mac;
    QTest::newRow("serial 16DI") << int(SERIAL_CONNECTED) << ser("16DI_S") << true << "CTestDialog_16DI"
                                 << "测试设备  ID:23";
    QTest::newRow("serial 16DI16DO") << int(SERIAL_CONNECTED) << ser("16DI16DO_S") << true
                                     << "CTestDialog_16DI16DO" << "测试设备  ID:23";
    // After a disconnect the table keeps its rows; serial rows still open.
    QTest::newRow("disconnected serial row") << int(NONE_CONNECTED) << ser("32DI_S") << true << "CTestDialog_32DI"
                                             << "测试设备  ID:23";
    QTest::newRow("disconnected ethernet row") << int(NONE_CONNECTED) << nwk("16DI_E") << false << QString()
                                               << QString();
    QTest::newRow("serial row, ethernet reading") << int(UDP_CONNECTED) << ser("16DI_S") << true << QString()
                                                  << QString();
    QTest::newRow("ethernet row, serial reading") << int(SERIAL_CONNECTED) << nwk("16DI_E") << false << QString()
                                                  << QString();
    QTest::newRow("unknown device") << int(UDP_CONNECTED) << nwk("未知设备") << false << QString() << QString();
    QTest::newRow("gateway over ethernet") << int(UDP_CONNECTED) << nwk("TRELM_GW_E") << false << QString()
                                           << QString();
}

void TestTestDispatch::rowOpensWindowOfItsReading()
{
    QFETCH(int, connectStatus);
    QFETCH(QString, line);
    QFETCH(bool, serialLine);
    QFETCH(QString, className);
    QFETCH(QString, title);

    mWindow->clearDeviceList();
    if (serialLine)
        mWindow->insertSerialDeviceList(line);
    else
        mWindow->insertNwkDeviceList(line);
    mWindow->showConnectState(connectStatus, "port");

    int windowConnect = -1;
    int unit = -1;
    QString windowTitle;
    const QString opened = clickTest(0, [&](CTestDialogBase *w) {
        windowConnect = w->connectStatus();
        windowTitle = titleOf(w);
        unit = w->poller()->hasUnitId() ? w->poller()->unitId() : -1;
    });
    QCOMPARE(opened, className);
    if (className.isEmpty())
        return;
    QCOMPARE(windowTitle, title);
    QCOMPARE(windowConnect, connectStatus == UDP_CONNECTED ? int(UDP_CONNECTED) : int(SERIAL_CONNECTED));
    // Serial windows know their unit from the row; Ethernet ones wait for the worker.
    QCOMPARE(unit, serialLine ? 23 : -1);
}

void TestTestDispatch::windowPollsPeer_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QStringList>("presets"); // on the peer, as presetPeer() reads them
    QTest::addColumn<QStringList>("shown");   // "name=text", names as shownText() reads them
    QTest::addColumn<QString>("lostText");    // the warning once the peer falls silent

    // Digital modules: inputs 0, 3 and the last one active; coils 1 and the last one on
    // (coil 2 stays off: the test switches 2 on and 1 off).
    const auto digital = [](const char *designation, int inputs, int outputs, const QString &lostText) {
        QStringList peer;
        QString lamps(inputs, '.'), switches(outputs, '0');
        for (int k : {0, 3, inputs - 1}) {
            if (k >= 0 && k < inputs) {
                peer << QString("DI%1").arg(k);
                lamps[k] = 'G';
            }
        }
        for (int k : {1, outputs - 1}) {
            if (k >= 0 && k < outputs) {
                peer << QString("CO%1").arg(k);
                switches[k] = '1';
            }
        }
        QTest::newRow(designation) << designation << peer << QStringList{"lamps=" + lamps, "switches=" + switches}
                                   << lostText;
    };
    digital("16DI", 16, 0, kLostText);
    digital("32DI", 32, 0, kLostText);
    digital("16DO", 0, 16, kLostNetworkText);
    digital("32DO", 0, 32, kLostNetworkText);
    digital("16DI16DO", 16, 16, kLostText);
    digital("16DI8DO", 16, 8, kLostText);

    // Analog modules: raw values, the first and last register of each read; signed
    // temperatures and (thermistor modules) signed currents; sensor states 0 green,
    // 1 gray, 2 red. Holding register 1 stays for the test's output entry.
    QTest::newRow("16ADI") << "16ADI" << QStringList{"IR0=27648", "IR15=65535"}
                           << QStringList{"ADI0=27648", "ADI15=65535"} << kLostText;
    QTest::newRow("32ADI") << "32ADI" << QStringList{"IR0=1", "IR31=13824"}
                           << QStringList{"ADI0=1", "ADI31=13824"} << kLostText;
    QTest::newRow("12NTC4ADI") << "12NTC4ADI"
                               << QStringList{"IR0=65431", "IR11=253", "IR12=65535", "IR15=27648", "IR17=2", "IR28=1"}
                               << QStringList{"NTC0=-105", "NTC11=253", "ADI0=-1", "ADI3=27648",
                                              "ntcLamps=RGGGGGGGGGG."}
                               << kLostText;
    QTest::newRow("12NTC6ADI") << "12NTC6ADI" << QStringList{"IR0=300", "IR17=5530", "IR30=2"}
                               << QStringList{"NTC0=300", "ADI5=5530", "ntcLamps=GGGGGGGGGGGR"} << kLostText;
    QTest::newRow("4AQ") << "4AQ" << QStringList{"HR0=100", "HR3=27648"} << QStringList{"AQ0=100", "AQ3=27648"}
                         << kLostText;
    QTest::newRow("4ADI2AQ") << "4ADI2AQ" << QStringList{"IR0=65535", "IR3=13824", "HR0=7"}
                             << QStringList{"ADI0=65535", "ADI3=13824", "AQ0=7"} << kLostText;
    QTest::newRow("4NTC2AQ") << "4NTC2AQ" << QStringList{"IR0=65431", "IR3=253", "IR8=2", "HR0=9"}
                             << QStringList{"NTC0=-105", "NTC3=253", "ntcLamps=GGGR", "AQ0=9"} << kLostText;
}

void TestTestDispatch::ethernetWindowPollsPeer()
{
    QFETCH(QString, designation);
    const int index = moduleIndex(designation);
    QVERIFY(index >= 0);
    if (rowOfType(designation + "_E") < 0 || table()->rowCount() != kModuleCount)
        QVERIFY2(scanEthernetRows(mWindow, kModuleCount, 30000), qPrintable(QString("%1 rows").arg(table()->rowCount())));
    const int row = rowOfType(designation + "_E");
    QVERIFY(row >= 0);

    ModbusPeer peer;
    QVERIFY(peer.startTcp(kFirstPeerPort + index));
    pollPeer(row, quint8(index + 1), &peer);
    peer.stop();
}

void TestTestDispatch::serialWindowPollsPeer()
{
    QFETCH(QString, designation);
    // The worker's port is the near end of a pty pair; a libmodbus peer serves unit 9 on
    // the far end. The row is one a serial scan would have listed.
    SocatPtyPair pair;
    QVERIFY(pair.isValid());
    ModbusPeer peer;
    QVERIFY(peer.startRtu(pair.pathB().toStdString(), 19200, 'E', 1, 9));
    CSerialThread *worker = mWindow->serialThread();
    QSignalSpy opened(worker, SIGNAL(connectStatusSignal(bool)));
    QMetaObject::invokeMethod(worker, "startSerialConnect", Q_ARG(QString, pair.pathA() + ";19200;EVEN;1bit"));
    QVERIFY((!opened.isEmpty() || opened.wait(20000)) && opened.last().at(0).toBool());
    mWindow->clearDeviceList();
    mWindow->insertSerialDeviceList(QString("9;19200,E,8,1;%1_S;1.0.5;node;1;3").arg(designation));
    mWindow->showConnectState(SERIAL_CONNECTED, pair.pathA());

    QSignalSpy testConnect(worker, SIGNAL(serialTestConnectStatusSignal(QString)));
    pollPeer(0, 9, &peer);
    // The row's line parameters went to the worker, which reopened the port with them.
    QCOMPARE(testConnect.count(), 1);
    QCOMPARE(testConnect.at(0).at(0).toString(), QString("success"));

    QMetaObject::invokeMethod(worker, "stopSerialConnect");
    QTRY_COMPARE_WITH_TIMEOUT(deviceHandleCount(pair.pathA()), 0, 10000);
    peer.stop();
}

void TestTestDispatch::pollPeer(int row, quint8 unit, ModbusPeer *peer)
{
    QFETCH(QString, designation);
    QFETCH(QStringList, presets);
    QFETCH(QStringList, shown);
    QFETCH(QString, lostText);
    presetPeer(peer, presets);
    if (QTest::currentTestFailed())
        return;

    CMonitorView *monitor = mWindow->findChild<CMonitorView *>();
    const int monitorStart = monitor->toPlainText().size();
    QList<QByteArray> sent;
    const QString opened = clickTest(row, [&](CTestDialogBase *w) {
        QSignalSpy requests(w, SIGNAL(sendModbusCmdSignal(QByteArray)));
        for (const QString &entry : shown)
            QTRY_COMPARE_WITH_TIMEOUT(shownText(w, entry.section('=', 0, 0)), entry.section('=', 1), 10000);
        // Requests carry the unit id of the row (serial) or of the worker's report.
        QCOMPARE(w->poller()->unitId(), unit);
        if (!w->switches().isEmpty()) {
            QVERIFY(!peer->coil(2));
            QTest::mouseClick(w->switches().at(2), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(peer->coil(2), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(w->switches().at(2)->isChecked(), 10000);
            QTest::mouseClick(w->switches().at(1), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!peer->coil(1), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!w->switches().at(1)->isChecked(), 10000);
        }
        if (!w->outputEdits().isEmpty()) {
            // The user enters a value in AQ1: the peer's holding register 1 takes it, and
            // what the peer holds later is read back into the edit.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QLineEdit *aq1 = w->outputEdits().at(1);
            aq1->setFocus();
            QTRY_VERIFY(aq1->hasFocus());
            aq1->clear();
            QTest::keyClicks(aq1, "12345");
            QTest::keyClick(aq1, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(peer->holdingRegister(1), quint16(12345), 10000);
            peer->setHoldingRegister(1, 23456);
            QTRY_COMPARE_WITH_TIMEOUT(aq1->text(), QString("23456"), 10000);
        }
        QCOMPARE(mBoxes->texts(), QStringList());
        // A silent peer: the third missed reply ends the window with its warning.
        peer->setSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
        for (const QList<QVariant> &request : requests)
            sent << request.at(0).toByteArray();
    });
    QCOMPARE(opened, "CTestDialog_" + designation);
    const QList<QStringList> warning{{"警  告", lostText, "/image/warning.png", "modal"}};
    QCOMPARE(mBoxes->shown(), warning);

    // Every request of the window went to the monitor pane.
    QVERIFY(!sent.isEmpty());
    const QString lines = monitor->toPlainText().mid(monitorStart);
    for (const QByteArray &frame : sent)
        QVERIFY2(lines.contains(QString::fromLatin1(frame.toHex(' ').toUpper())), frame.toHex(' ').constData());
}

void TestTestDispatch::serialWindowLineLost()
{
    // A serial test window polls a libmodbus peer over a pty pair; then the adapter goes
    // (the peer stops, socat ends: the near end is hung up and its link removed).
    auto pair = std::make_unique<SocatPtyPair>();
    QVERIFY(pair->isValid());
    const QString path = pair->pathA();
    ModbusPeer peer;
    QVERIFY(peer.startRtu(pair->pathB().toStdString(), 9600, 'N', 1, 9));
    peer.setDiscreteInput(3, true);
    CSerialThread *worker = mWindow->serialThread();
    QSignalSpy opened(worker, SIGNAL(connectStatusSignal(bool)));
    QMetaObject::invokeMethod(worker, "startSerialConnect", Q_ARG(QString, path + ";9600;NONE;1bit"));
    QVERIFY((!opened.isEmpty() || opened.wait(20000)) && opened.last().at(0).toBool());
    mWindow->clearDeviceList();
    mWindow->insertSerialDeviceList(QStringLiteral("9;9600,N,8,1;16DI_S;1.0.5;node;1;3"));
    mWindow->showConnectState(SERIAL_CONNECTED, path + ";9600;NONE;1bit");

    const QString shown = clickTest(0, [&](CTestDialogBase *w) {
        QTRY_COMPARE_WITH_TIMEOUT(lampPattern(w), QStringLiteral("...G............"), 10000);
        peer.stop();
        pair.reset();
        // The window still ends with its own warning, after the main window's.
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    });
    QCOMPARE(shown, QStringLiteral("CTestDialog_16DI"));
    const QList<QStringList> boxes{
        {QStringLiteral("警  告"), QStringLiteral("串口已断开，请检查串口连接！"), "/img/warning.png", "modal"},
        testWindowWarning(kLostText)};
    QCOMPARE(mBoxes->shown(), boxes);
    QCOMPARE(mWindow->connectStatus(), int(NONE_CONNECTED));
    QCOMPARE(deviceHandleCount(path), 0);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestTestDispatch)
#include "tst_testdispatch.moc"
