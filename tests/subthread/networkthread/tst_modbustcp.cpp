/*
 * Checks a worker's Modbus TCP connection end to end: a device is named by its MAC, a connection
 * status comes back, request frames go out and the received chunks arrive as signals. QtTest runs
 * init() before each test or data row; it starts simulated UDP modules and two TCP peers, then
 * binds and scans, because startTcpConnect gets nothing but the MAC and the worker has to know the
 * module's port and unit id by then. The tests drive the worker through the probe and judge it by
 * the probe's signal spies and by what the peers counted or stored.
 */
#include <QtTest>

#include <QPointer>
#include <QTcpServer>

#include <cstring>

#include "common/common.h"
#include "subthread/networkthread/networkthread.h"
#include "support/modbuspeer.h"
#include "support/networkworkerprobe.h"
#include "support/udpdevicesim.h"

// The Modbus TCP side of the network worker against libmodbus peers on 127.0.0.1, at
// the ports the simulated modules announce.
namespace {

SimDevice module(quint8 last, quint8 unitId, quint16 port, bool server)
{
    SimDevice d;
    // The literal holds a zero byte, so the six bytes are copied by length and not as a string;
    // the last one is then replaced to tell the modules apart.
    std::memcpy(d.mac, "\x00\x0A\x1B\x2C\x3D\x00", 6);
    d.mac[5] = last;
    d.type = 102;
    d.unitId = unitId;
    d.modbusPort = port;
    d.serverMode = server;
    return d;
}

const QString kMacA = QStringLiteral("00:0A:1B:2C:3D:01"); // unit 5, port 1502
const QString kMacB = QStringLiteral("00:0A:1B:2C:3D:02"); // client mode, port 1503
const QString kMacC = QStringLiteral("00:0A:1B:2C:3D:03"); // unit 9, port 1504
const QString kMacD = QStringLiteral("00:0A:1B:2C:3D:04"); // unit 11, nothing listens on 1599

// Read two holding registers from 0 of the given unit.
QByteArray readHolding(quint8 unit)
{
    // A Modbus TCP frame of 12 bytes: transaction ABCD, protocol 0000, length 0006 (what follows
    // it: unit, function 03, start 0000, count 0002). The transaction number comes back in the
    // answer.
    return QByteArray::fromHex("ABCD00000006") + char(unit) + QByteArray::fromHex("0300000002");
}

} // namespace

// Declared in a .cpp file with Q_OBJECT, so the .moc include at the end has to stay.
class TestModbusTcp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void connectStatus_data();
    void connectStatus();
    void framesComeBackAsThePeersAnswers();
    void reconnectGoesToTheNewDevice();
    void storedPortFollowsTheDevice();
    void peerClosingDeliversAnEmptyArray();
    void shutdownWhileConnectedAndScanning();

private:
    // Collects received chunks until size bytes have come.
    QByteArray receive(int size);

    // Created anew by init() and deleted by cleanup(), while the two peers live as long as the
    // test object and are started and stopped around each test.
    UdpDeviceSim *mSim = nullptr;
    CNetworkThread *mWorker = nullptr;
    NetworkWorkerProbe *mProbe = nullptr;
    ModbusPeer mPeerA;
    ModbusPeer mPeerC;
};

void TestModbusTcp::init()
{
    mSim = new UdpDeviceSim;
    QVERIFY(mSim->start());
    // The order matters: storedPortFollowsTheDevice() changes devices[0] and means kMacA by it.
    mSim->devices = {module(1, 5, 1502, true), module(2, 7, 1503, false), module(3, 9, 1504, true),
                     module(4, 11, 1599, true)};
    QVERIFY(mPeerA.startTcp(1502));
    QVERIFY(mPeerC.startTcp(1504));
    // Different register values in the two peers let a test tell from the answer which one was
    // reached.
    mPeerA.setHoldingRegister(0, 0x1234);
    mPeerA.setHoldingRegister(1, 0x5678);
    mPeerC.setHoldingRegister(0, 0x9ABC);
    mPeerC.setHoldingRegister(1, 0xDEF0);
    mWorker = new CNetworkThread;
    mProbe = new NetworkWorkerProbe(mWorker);
    QVERIFY(mProbe->bind());
    QVERIFY(mProbe->scan(4));
}

void TestModbusTcp::cleanup()
{
    finishWorkerThread(mWorker);
    mWorker = nullptr;
    delete mProbe;
    delete mSim;
    mPeerA.stop();
    mPeerC.stop();
}

// Reads the spy from its first entry on every call, so bytes of earlier answers come again unless
// the caller clears the spy or cuts them off. After about 10 s it returns what it has, possibly
// less than size; the caller's comparison then fails.
QByteArray TestModbusTcp::receive(int size)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    int taken = 0;
    while (bytes.size() < size && clock.elapsed() < 10000) {
        // Wait just when all entries are consumed: QSignalSpy::wait() looks for a new emission and
        // would sit out its time for one already recorded.
        if (taken == mProbe->modbus.size())
            mProbe->modbus.wait(500);
        for (; taken < mProbe->modbus.size(); ++taken)
            bytes += mProbe->modbus.at(taken).at(0).toByteArray();
    }
    return bytes;
}

void TestModbusTcp::connectStatus_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QString>("status");
    // On success the status text is the unit id the module announced, here 5.
    QTest::newRow("server mode") << kMacA << quint16(1502) << "5";
    QTest::newRow("client mode") << kMacB << quint16(1503) << "mode error";
    QTest::newRow("nothing listens") << kMacD << quint16(1599) << "failed connect";
}

void TestModbusTcp::connectStatus()
{
    QFETCH(QString, mac);
    QFETCH(quint16, port);
    QFETCH(QString, status);
    // Watch the port where nothing else listens, to see whether a connection is tried.
    QTcpServer watcher;
    // Port 1502 already belongs to mPeerA, and 1599 must stay closed for the refused connection,
    // which leaves 1503 to watch.
    const bool watching = port != 1502 && port != 1599 && watcher.listen(QHostAddress::LocalHost, port);

    mProbe->call("startTcpConnect", mac);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    QCOMPARE(mProbe->tcpStatus.size(), 1);
    QCOMPARE(mProbe->tcpStatus.at(0).at(0).toString(), status);
    if (watching) {
        // Runs the event loop for a while, so that a connection attempt would have time to show up
        // as pending.
        QTest::qWait(300);
        QVERIFY(!watcher.hasPendingConnections());
    }
}

void TestModbusTcp::framesComeBackAsThePeersAnswers()
{
    mProbe->call("startTcpConnect", kMacA);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    QCOMPARE(mProbe->tcpStatus.at(0).at(0).toString(), QStringLiteral("5"));
    mProbe->monitor.clear();

    mProbe->call("sendModbusCmd", readHolding(5));
    // 13 bytes: the 6 up to the length field, then 7 for unit, function, byte count 04 and two
    // registers of two bytes.
    const QByteArray answer = receive(13);
    QCOMPARE(byteArrayToHexString(answer), QStringLiteral("AB CD 00 00 00 07 05 03 04 12 34 56 78"));
    // Each chunk shown in red; the request itself is the window's to log.
    QStringList shown;
    for (const QList<QVariant> &line : mProbe->monitor) {
        QCOMPARE(line.at(1).value<QColor>(), QColor(QStringLiteral("#ff0000")));
        shown << line.at(0).toString();
    }
    // TCP may split the answer anywhere; joined by blanks, the lines give the same text for one
    // chunk or several.
    QCOMPARE(shown.join(' '), byteArrayToHexString(answer));

    // A write reaches the peer's coil table.
    mProbe->call("sendModbusCmd", QByteArray::fromHex("ABCD000000060505000AFF00"));
    // receive() starts over at the read answer, so 13 + 12 bytes are awaited and the first 13
    // dropped. The peer echoes the write: coil 000A is 10, FF00 means on.
    QCOMPARE(byteArrayToHexString(receive(13 + 12).mid(13)), QStringLiteral("AB CD 00 00 00 06 05 05 00 0A FF 00"));
    QVERIFY(mPeerA.coil(10));
}

void TestModbusTcp::reconnectGoesToTheNewDevice()
{
    // Counts are compared as differences, so requests from before this test do not matter.
    const int countA = mPeerA.requestCount();
    const int countC = mPeerC.requestCount();
    mProbe->call("startTcpConnect", kMacA);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    mProbe->call("sendModbusCmd", readHolding(5));
    QCOMPARE(receive(13).right(4), QByteArray::fromHex("12345678"));

    // The next test window names another device: its frames must go there.
    mProbe->modbus.clear();
    mProbe->call("startTcpConnect", kMacC);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    QCOMPARE(mProbe->tcpStatus.at(1).at(0).toString(), QStringLiteral("9"));
    mProbe->call("sendModbusCmd", readHolding(9));
    const QByteArray answer = receive(13);
    QCOMPARE(answer.right(4), QByteArray::fromHex("9ABCDEF0"));
    // Byte 6, right after the length field, is the unit id.
    QCOMPARE(answer.at(6), char(9));
    QCOMPARE(mPeerA.requestCount() - countA, 1);
    QCOMPARE(mPeerC.requestCount() - countC, 1);
    // Dropping the old connection is not reported to the new window as a closed one.
    QCOMPARE(mProbe->modbus.at(0).at(0).toByteArray().isEmpty(), false);
}

void TestModbusTcp::storedPortFollowsTheDevice()
{
    ModbusPeer moved;
    QVERIFY(moved.startTcp(1602));
    mSim->devices[0].refuseWrites = true;
    // The 6 and the 1602 are what the checks below look for: the status after reconnecting, and
    // the port on which the peer "moved" listens.
    const QString settings = kMacA + ";6;1;502;1602;10.0.0.9";

    // Refused: the module still listens where it did.
    mProbe->call("sendWriteDevModbusCmd", settings);
    QVERIFY(mProbe->writeResult.wait(5000));
    QCOMPARE(mProbe->writeResult.at(0).at(1).toString(), QStringLiteral("failed"));
    mProbe->call("startTcpConnect", kMacA);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    QCOMPARE(mProbe->tcpStatus.at(0).at(0).toString(), QStringLiteral("5"));
    mProbe->call("sendModbusCmd", readHolding(5));
    QCOMPARE(receive(13).right(4), QByteArray::fromHex("12345678"));

    // Accepted: the new port and unit id are used from now on.
    mSim->devices[0].refuseWrites = false;
    mProbe->call("sendWriteDevModbusCmd", settings);
    QVERIFY(mProbe->writeResult.wait(5000));
    QCOMPARE(mProbe->writeResult.at(1).at(1).toString(), QStringLiteral("success"));
    mProbe->call("startTcpConnect", kMacA);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    QCOMPARE(mProbe->tcpStatus.at(1).at(0).toString(), QStringLiteral("6"));
    mProbe->call("sendModbusCmd", readHolding(6));
    // Judged by the peer's count, since receive(13) would be satisfied at once by the first answer
    // still in the spy.
    QTRY_COMPARE_WITH_TIMEOUT(moved.requestCount(), 1, 10000);

    // A read of the settings teaches the worker the port the module reports.
    const int countC = mPeerC.requestCount();
    // 1504 is where mPeerC listens, so a request arriving there shows that the port from the read
    // was used.
    mSim->devices[0].modbusPort = 1504;
    mProbe->call("sendReadDevModbusCmd", kMacA);
    QVERIFY(mProbe->readResult.wait(5000));
    mProbe->call("startTcpConnect", kMacA);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    mProbe->call("sendModbusCmd", readHolding(6));
    QTRY_COMPARE_WITH_TIMEOUT(mPeerC.requestCount() - countC, 1, 10000);
}

void TestModbusTcp::peerClosingDeliversAnEmptyArray()
{
    mProbe->call("startTcpConnect", kMacA);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    mPeerA.stop();
    QVERIFY(mProbe->modbus.wait(10000));
    QCOMPARE(mProbe->modbus.last().at(0).toByteArray(), QByteArray());
}

void TestModbusTcp::shutdownWhileConnectedAndScanning()
{
    mProbe->call("startTcpConnect", kMacA);
    QVERIFY(mProbe->tcpStatus.wait(10000));
    mProbe->call("startDeviceScan", QStringLiteral("255.255.255.255;5000"));
    mProbe->call("sendReadDevBasicCmd", kMacA);
    QTest::qWait(100);
    // A QPointer turns null when its object is destroyed, which shows that the worker was really
    // deleted and not just stopped.
    QPointer<CNetworkThread> worker = mWorker;
    finishWorkerThread(mWorker);
    // cleanup() hands this pointer to finishWorkerThread() again and must not pass the deleted
    // worker.
    mWorker = nullptr;
    QVERIFY(worker.isNull());
}

#include "support/testmain.h"
QUILLVANE_TEST_GUILESS_MAIN(TestModbusTcp)
#include "tst_modbustcp.moc"
