#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QTableWidget>
#include <QTextEdit>

#include <cstring>
#include <iterator>
#include <functional>

#include "common/common.h"
#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/titlebar/titlebar.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/testdialog/testdialogbase.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/modbuspeer.h"
#include "support/ptyline.h"
#include "support/testdialogview.h"
#include "support/udpdevicesim.h"

// The test button of a device row opens the window of the row's type, wired to the
// worker of the current transport and to the monitor pane, and releases it once closed.
namespace {

const QString kLostText = QStringLiteral("Modbus通信失败，请检查通信配置！");
const QString kLostNetworkText = QStringLiteral("Modbus通信失败，请检查网络配置！");

struct Box {
    QString title, text, icon;
};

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

// Module type codes of the digital modules' Ethernet variants.
struct DigitalType {
    const char *designation;
    quint8 ethernetCode;
    int inputs;
    int outputs;
    QString lostText;
};

const DigitalType kDigitalTypes[] = {
    {"16DI", DEV_16DI_E, 16, 0, kLostText},
    {"32DI", DEV_32DI_E, 32, 0, kLostText},
    {"16DO", DEV_16DO_E, 0, 16, kLostNetworkText},
    {"32DO", DEV_32DO_E, 0, 32, kLostNetworkText},
    {"16DI16DO", DEV_16DI16D0_E, 16, 16, kLostText},
    {"16DI8DO", DEV_16DI8DO_E, 16, 8, kLostText},
};

namespace {
const int kFirstPeerPort = 1502;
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
    void ethernetWindowPollsPeer_data();
    void ethernetWindowPollsPeer();
    void serialWindowPollsPeer_data();
    void serialWindowPollsPeer();

private:
    QTableWidget *table() const { return mWindow->findChild<QTableWidget *>(); }
    // Clicks the row's test button. If a test window opens, body runs on it inside its
    // modal run, and the window is closed afterwards unless it closed itself. Returns the
    // class of the window that opened, or nothing.
    QString clickTest(int row, const std::function<void(CTestDialogBase *)> &body);
    int rowOfType(const QString &typeText) const;
    // Scans the simulated modules into the table as Ethernet rows.
    bool scanEthernetRows(int count);
    // Opens the row's window, checks it shows the peer's inputs and coils, switches
    // coils of the peer, then silences the peer and expects the time-out warning.
    void pollPeer(const DigitalType &type, int row, quint8 unit, ModbusPeer *peer);

    CMainWindow *mWindow = nullptr;
    UdpDeviceSim *mSim = nullptr;
    QList<Box> mBoxes;
};

void TestTestDispatch::initTestCase()
{
    mWindow = new CMainWindow;
    mSim = new UdpDeviceSim;
    QVERIFY(mSim->start());
    for (const DigitalType &type : kDigitalTypes) {
        SimDevice d;
        std::memcpy(d.mac, "\x00\x0A\x1B\x2C\x3D\x00", 6);
        d.mac[5] = quint8(&type - kDigitalTypes + 1);
        d.type = type.ethernetCode;
        d.unitId = quint8(&type - kDigitalTypes + 1);
        d.modbusPort = quint16(kFirstPeerPort + (&type - kDigitalTypes));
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
    mBoxes.clear();
    CMessageBoxDialog::setHook([this](const QString &title, const QString &text, const QString &icon, bool) {
        mBoxes.append({title, text, icon});
        return 0;
    });
}

void TestTestDispatch::cleanup()
{
    CMessageBoxDialog::setHook({});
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

bool TestTestDispatch::scanEthernetRows(int count)
{
    CNetworkThread *worker = mWindow->networkThread();
    QSignalSpy bound(worker, SIGNAL(udpConnectStatusSignal(bool)));
    QMetaObject::invokeMethod(worker, "startUdpConnect", Q_ARG(QString, "127.0.0.1:6000"));
    if ((bound.isEmpty() && !bound.wait(20000)) || !bound.last().at(0).toBool())
        return false;
    mWindow->showConnectState(UDP_CONNECTED, "127.0.0.1");
    mWindow->clearDeviceList();
    QMetaObject::invokeMethod(worker, "startDeviceScan", Q_ARG(QString, "255.255.255.255;5000"));
    QElapsedTimer clock;
    clock.start();
    while (table()->rowCount() < count && clock.elapsed() < 30000)
        QTest::qWait(50);
    QMetaObject::invokeMethod(worker, "stopDeviceScan");
    return table()->rowCount() == count;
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

void TestTestDispatch::ethernetWindowPollsPeer_data()
{
    QTest::addColumn<int>("index");
    for (const DigitalType &type : kDigitalTypes)
        QTest::newRow(type.designation) << int(&type - kDigitalTypes);
}

void TestTestDispatch::ethernetWindowPollsPeer()
{
    QFETCH(int, index);
    const DigitalType &type = kDigitalTypes[index];
    if (rowOfType(QString(type.designation) + "_E") < 0 || table()->rowCount() != int(std::size(kDigitalTypes)))
        QVERIFY2(scanEthernetRows(int(std::size(kDigitalTypes))),
                 qPrintable(QString("%1 rows").arg(table()->rowCount())));
    const int row = rowOfType(QString(type.designation) + "_E");
    QVERIFY(row >= 0);

    ModbusPeer peer;
    QVERIFY(peer.startTcp(kFirstPeerPort + index));
    pollPeer(type, row, quint8(index + 1), &peer);
    if (QTest::currentTestFailed())
        return;

    // Every request went to the monitor pane.
    const QString monitor = mWindow->findChild<QTextEdit *>()->toPlainText();
    const auto readLine = [&](int function, int count) {
        return QString("AB CD 00 00 00 06 %1 %2 00 00 00 %3")
            .arg(index + 1, 2, 16, QLatin1Char('0'))
            .arg(function, 2, 16, QLatin1Char('0'))
            .arg(count, 2, 16, QLatin1Char('0'))
            .toUpper();
    };
    if (type.outputs)
        QVERIFY2(monitor.contains(readLine(1, type.outputs)), qPrintable(monitor.right(400)));
    if (type.inputs)
        QVERIFY2(monitor.contains(readLine(2, type.inputs)), qPrintable(monitor.right(400)));
    peer.stop();
}

void TestTestDispatch::serialWindowPollsPeer_data()
{
    ethernetWindowPollsPeer_data();
}

void TestTestDispatch::serialWindowPollsPeer()
{
    QFETCH(int, index);
    const DigitalType &type = kDigitalTypes[index];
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
    mWindow->insertSerialDeviceList(QString("9;19200,E,8,1;%1_S;1.0.5;node;1;3").arg(type.designation));
    mWindow->showConnectState(SERIAL_CONNECTED, pair.pathA());

    QSignalSpy testConnect(worker, SIGNAL(serialTestConnectStatusSignal(QString)));
    pollPeer(type, 0, 9, &peer);
    // The row's line parameters went to the worker, which reopened the port with them.
    QCOMPARE(testConnect.count(), 1);
    QCOMPARE(testConnect.at(0).at(0).toString(), QString("success"));

    QMetaObject::invokeMethod(worker, "stopSerialConnect");
    QTRY_COMPARE_WITH_TIMEOUT(deviceHandleCount(pair.pathA()), 0, 10000);
    peer.stop();
}

void TestTestDispatch::pollPeer(const DigitalType &type, int row, quint8 unit, ModbusPeer *peer)
{
    // Inputs 0, 3 and the last one active; coils 1 and the last one on.
    QString lamps(type.inputs, '.'), switches(type.outputs, '0');
    for (int k : {0, 3, type.inputs - 1}) {
        if (k >= 0 && k < type.inputs) {
            peer->setDiscreteInput(k, true);
            lamps[k] = 'G';
        }
    }
    for (int k : {1, type.outputs - 1}) {
        if (k >= 0 && k < type.outputs) {
            peer->setCoil(k, true);
            switches[k] = '1';
        }
    }

    const QString opened = clickTest(row, [&](CTestDialogBase *w) {
        QTRY_COMPARE_WITH_TIMEOUT(lampPattern(w), lamps, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(switchPattern(w), switches, 10000);
        // Requests carry the unit id of the row (serial) or of the worker's report.
        QCOMPARE(w->poller()->unitId(), unit);
        if (type.outputs > 0) {
            QVERIFY(!peer->coil(2));
            QTest::mouseClick(w->switches().at(2), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(peer->coil(2), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(w->switches().at(2)->isChecked(), 10000);
            QTest::mouseClick(w->switches().at(1), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!peer->coil(1), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!w->switches().at(1)->isChecked(), 10000);
        }
        QCOMPARE(mBoxes.size(), 0);
        // A silent peer: the third missed reply ends the window with its warning.
        peer->setSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    });
    QCOMPARE(opened, QString("CTestDialog_") + type.designation);
    QCOMPARE(mBoxes.size(), 1);
    QCOMPARE(mBoxes.at(0).title, QString("警  告"));
    QCOMPARE(mBoxes.at(0).text, type.lostText);
    QCOMPARE(mBoxes.at(0).icon, QCoreApplication::applicationDirPath() + "/image/warning.png");
}

QTEST_MAIN(TestTestDispatch)
#include "tst_testdispatch.moc"
