/*
 * Drives CNetworkThread over real UDP against three simulated modules and checks the frames it
 * sends, the results it reports and the lines it puts on the monitor. A test usually fills the
 * worker's device list with a scan, sets faults or device flags on the simulator, and then calls a
 * worker slot by name through the probe. The simulator records what arrived, while the probe
 * collects the worker's signals. Faults are set after the scan wherever the scan itself needs
 * clean replies. Fixed waits after a result show that no second result, late time-out or extra
 * request follows.
 */
#include <QtTest>

#include <QNetworkInterface>
#include <QTextCodec>

#include <cstring>

#include "common/common.h"
#include "subthread/networkthread/networkthread.h"
#include "support/networkworkerprobe.h"
#include "support/udpdevicesim.h"

// The worker against simulated modules on the real ports 6000 and 5000, inside a
// network namespace of the test's own.
namespace {

// The monitor colour tells the direction: the worker's own requests are looked up in red, received
// datagrams in blue.
const QColor kRed(QStringLiteral("#ff0000"));
const QColor kBlue(QStringLiteral("#0000ff"));
// Frames start with 49 4F, then a length byte, the command code, the data, a checksum and 0D 0A.
// The length counts command, data and checksum, so a scan request, which has no data, has length
// 02, command 00 and checksum 00.
const QString kScanFrame = QStringLiteral("49 4F 02 00 00 0D 0A");

const QString kMacA = QStringLiteral("00:0A:1B:2C:3D:4E");
// The expected scan text is MAC, IP, type name, version, station name and four flags. The three
// lines between them cover a known type with a Chinese name, an unknown type with an overlong
// name, and an empty name with every flag set.
const QString kLineA = QStringLiteral("00:0A:1B:2C:3D:4E;127.0.0.1;16DI_E;1.2.3;一号站;1;0;0;1");
const QString kLineB = QStringLiteral("C8:F0:0D:00:00:01;127.0.0.1;未知设备;2.0.0;ABCDEFGHIJKLMNOPQRSTU;0;1;1;0");
const QString kLineC = QStringLiteral("02:00:00:00:00:03;127.0.0.1;16DI8DO_E;31.63.31;;1;1;1;1");

SimDevice deviceA()
{
    SimDevice d;
    // The length is spelled out because the address begins with a zero byte, which would end a C
    // string at once.
    std::memcpy(d.mac, "\x00\x0A\x1B\x2C\x3D\x4E", 6);
    d.type = 102;
    // The version word splits into 5, 6 and 5 bits: 0x0843 is 00001 000010 00011, shown as 1.2.3.
    // In the same way 0x1000 of device B gives 2.0.0, and 0xFFFF of device C gives the largest
    // value, 31.63.31.
    d.version = 0x0843;
    d.watchdog = true;
    d.unitId = 5;
    d.modbusPort = 1502;
    // Names travel as GB2312, two bytes for each Chinese character, so this one takes six bytes on
    // the wire and must be decoded again to match kLineA.
    d.name = QTextCodec::codecForName("GB2312")->fromUnicode(QStringLiteral("一号站"));
    // Comes back in decimal when the basic settings are read: 0x8005 is 32773.
    d.watchdogWord = 0x8005;
    return d;
}

SimDevice deviceB()
{
    SimDevice d;
    std::memcpy(d.mac, "\xC8\xF0\x0D\x00\x00\x01", 6);
    // A type code with no name of its own. The scan line then carries the text for an unknown
    // device instead of dropping the module.
    d.type = 35;
    d.version = 0x1000;
    d.locked = true;
    d.blinking = true;
    d.serverMode = false;
    d.unitId = 7;
    d.modbusPort = 1503;
    // This name has 22 letters, but kLineB ends at U, the 21st. The name field in the basic
    // settings frame is 22 bytes wide, which leaves 21 for text and one for the closing NUL.
    d.name = "ABCDEFGHIJKLMNOPQRSTUV";
    return d;
}

SimDevice deviceC()
{
    SimDevice d;
    std::memcpy(d.mac, "\x02\x00\x00\x00\x00\x03", 6);
    d.type = 0;
    d.version = 0xFFFF;
    d.locked = d.watchdog = d.blinking = true;
    d.unitId = 9;
    return d;
}

// Turns raw frames into spaced hex, so a whole sequence can be compared in one step and a mismatch
// is readable in the test log.
QStringList hexList(const QList<QByteArray> &frames)
{
    QStringList list;
    for (const QByteArray &frame : frames)
        list << byteArrayToHexString(frame);
    return list;
}

} // namespace

// QtTest calls init() and cleanup() around every test function and again for each row of its data
// table, so no device list, fault or recorded signal carries over from one row to the next.
class TestNetworkThread : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scanAnnouncesEachDeviceOnce_data();
    void scanAnnouncesEachDeviceOnce();
    void scanSendsTenRequests();
    void stoppedScanSendsNoMore();
    void scanEmptiesDeviceListAtOnce();
    void requestsAndResults_data();
    void requestsAndResults();
    void blinkAsksForTheOppositeOfTheLastState();
    void missingReplyTimesOutOnce_data();
    void missingReplyTimesOutOnce();
    void badRepliesAreDropped_data();
    void badRepliesAreDropped();
    void strayAndDuplicateRepliesDoNoHarm_data();
    void strayAndDuplicateRepliesDoNoHarm();
    void readMqttWithoutAPackTimesOut_data();
    void readMqttWithoutAPackTimesOut();
    void otherDevicesRepliesAreNotTaken_data();
    void otherDevicesRepliesAreNotTaken();
    void unreadableReplyOfTheDeviceAskedOnly_data();
    void unreadableReplyOfTheDeviceAskedOnly();
    void nothingIsSentWhileUnbound();
    void adapterWithoutInterfaceIsRefused();
    void adapterNamedByItsInterface();
    void unusableInputsAreIgnored_data();
    void unusableInputsAreIgnored();

private:
    // Requests of one command code that reached the modules.
    QList<QByteArray> requestsWithCode(quint8 cmd) const;

    // All three objects live for one test row: init() creates them and cleanup() ends them. The
    // devices list of the simulator may be changed in the middle of a test to alter how a module
    // behaves.
    UdpDeviceSim *mSim = nullptr;
    CNetworkThread *mWorker = nullptr;
    NetworkWorkerProbe *mProbe = nullptr;
};

// The simulator has to be listening before the worker is bound, and the order of the devices
// matters: after a scan, indexes 0, 1 and 2 in the worker's list stand for A, B and C. Blink
// requests name a device by that index, the other commands by its MAC.
void TestNetworkThread::init()
{
    mSim = new UdpDeviceSim;
    QVERIFY(mSim->start());
    mSim->devices = {deviceA(), deviceB(), deviceC()};
    mWorker = new CNetworkThread;
    mProbe = new NetworkWorkerProbe(mWorker);
    QVERIFY(mProbe->bind());
}

void TestNetworkThread::cleanup()
{
    // The worker is finished first, while the probe attached to it and the simulator it talks to
    // still exist. It is handed to finishWorkerThread() and not deleted here.
    finishWorkerThread(mWorker);
    delete mProbe;
    delete mSim;
}

QList<QByteArray> TestNetworkThread::requestsWithCode(quint8 cmd) const
{
    QList<QByteArray> list;
    for (const QByteArray &request : mSim->requests) {
        // The command code is the fourth byte, so shorter datagrams are passed over. The cast
        // keeps codes from 0x80 up comparable, since a plain char may be negative.
        if (request.size() > 3 && quint8(request[3]) == cmd)
            list << request;
    }
    return list;
}

void TestNetworkThread::scanAnnouncesEachDeviceOnce_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("broadcast") << "255.255.255.255;5000";
    QTest::newRow("one address") << "127.0.0.1;5000";
}

void TestNetworkThread::scanAnnouncesEachDeviceOnce()
{
    QFETCH(QString, target);
    // With every reply doubled, a device is heard six times in three requests and must still be
    // announced once.
    mSim->setFaults(UdpDeviceSim::Duplicate); // every reply twice
    mProbe->call("startDeviceScan", target);
    // Three rounds are enough to show that a device already listed stays silent in later rounds. A
    // fourth request may still leave before the stop takes effect, so the checks below ask for at
    // least three red lines and work out the blue count from the requests that really arrived.
    QTRY_COMPARE_WITH_TIMEOUT(mSim->requests.size(), 3, 10000);
    mProbe->call("stopDeviceScan");
    QTRY_COMPARE_WITH_TIMEOUT(mProbe->found.size(), 3, 5000);
    QTest::qWait(300); // the duplicates of the last request's replies
    QCOMPARE(mProbe->found.size(), 3);
    QCOMPARE(mProbe->found.at(0).at(0).toString(), kLineA);
    QCOMPARE(mProbe->found.at(1).at(0).toString(), kLineB);
    QCOMPARE(mProbe->found.at(2).at(0).toString(), kLineC);
    for (const QByteArray &request : mSim->requests)
        QCOMPARE(byteArrayToHexString(request), kScanFrame);
    // Each request on the monitor in red, each of the 3 x 3 x 2 replies in blue.
    QVERIFY(mProbe->monitorLines(kRed).size() >= 3);
    for (const QString &line : mProbe->monitorLines(kRed))
        QCOMPARE(line, kScanFrame);
    // Each request brings 3 devices x 2 copies = 6 replies, so three requests give 18 blue lines.
    // Duplicates are not announced again, but the monitor still shows them.
    QTRY_COMPARE(mProbe->monitorLines(kBlue).size(), mSim->requests.size() * 6);
    QCOMPARE(mProbe->timeouts.size(), 0);
}

void TestNetworkThread::scanSendsTenRequests()
{
    mProbe->call("startDeviceScan", QStringLiteral("255.255.255.255;5000"));
    QTRY_COMPARE_WITH_TIMEOUT(mSim->requests.size(), 10, 20000);
    // An eleventh request would arrive within this wait if the scan went on. The device count,
    // still three, shows that ten rounds did not announce any device twice.
    QTest::qWait(1500); // the scan has ended by itself
    QCOMPARE(mSim->requests.size(), 10);
    QCOMPARE(mProbe->found.size(), 3);
}

void TestNetworkThread::stoppedScanSendsNoMore()
{
    mProbe->call("startDeviceScan", QStringLiteral("255.255.255.255;5000"));
    QTRY_COMPARE_WITH_TIMEOUT(mSim->requests.size(), 2, 10000);
    mProbe->call("stopDeviceScan");
    // Far fewer than the ten requests of a full scan have gone out, so a stop that did not work
    // would show here as a third request.
    QTest::qWait(1500);
    QCOMPARE(mSim->requests.size(), 2);
}

void TestNetworkThread::scanEmptiesDeviceListAtOnce()
{
    QVERIFY(mProbe->scan(3));
    mSim->requests.clear();
    // The table is emptied when the scan starts; a row button pressed before the first
    // request must not reach a device of the old list.
    SimDevice newcomer = deviceC();
    // A new last byte in the MAC makes this a device the worker has not seen, although all its
    // other values are those of device C.
    newcomer.mac[5] = 0x77;
    mSim->devices = {newcomer};
    mProbe->call("startDeviceScan", QStringLiteral("255.255.255.255;5000"));
    // Indexes 2 and 0 were both valid in the old list. Neither may lead to a request now, because
    // the new scan has emptied that list and the newcomer has not answered yet.
    mProbe->call("sendBlinkLightCmd", 2);
    mProbe->call("sendBlinkLightCmd", 0);
    // The probe still holds the three announcements of the first scan, so the newcomer is the
    // fourth.
    QTRY_COMPARE_WITH_TIMEOUT(mProbe->found.size(), 4, 10000);
    mProbe->call("stopDeviceScan");
    QCOMPARE(mProbe->found.last().at(0).toString().left(17), QStringLiteral("02:00:00:00:00:77"));
    QVERIFY(requestsWithCode(UDP_BLINK_LIGHT_CMD).isEmpty());

    // Index 0 is now the newcomer.
    mProbe->call("sendBlinkLightCmd", 0);
    QTRY_COMPARE_WITH_TIMEOUT(mProbe->blink.size(), 1, 5000);
    QCOMPARE(requestsWithCode(UDP_BLINK_LIGHT_CMD).size(), 1);
    // In a blink request the MAC follows the two start bytes, the length and the command code,
    // which puts it at offset 4.
    QCOMPARE(requestsWithCode(UDP_BLINK_LIGHT_CMD).at(0).mid(4, 6), QByteArray("\x02\x00\x00\x00\x00\x77", 6));
    // The newcomer reported itself as blinking, so the first blink request asks for off and the
    // result carries false. The absence of time-outs below also shows that the two ignored calls
    // did not start a wait.
    QCOMPARE(mProbe->blink.at(0), (QVariantList{0, false}));
    QCOMPARE(mProbe->timeouts.size(), 0);
}

void TestNetworkThread::requestsAndResults_data()
{
    // Slot and signal are kept as text so that one test body can serve every command. The argument
    // is a QVariant because blinking takes an int index while the other slots take a string.
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariant>("argument");
    // Makes the modules refuse writes and, for MQTT, refuse pack 2. The row for a wrong unlock
    // code leaves it false, because there the code itself leads to the failure.
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<QString>("secret"); // hex of bytes no monitor line may show

    // After the MAC come port, broker, client id, user, password, publish topic and subscribe
    // topic. They go out in six packs numbered 0 to 5, with the port and the broker sharing pack
    // 0. Numbers are sent low byte first, so 1883, which is 0x075B, appears as 5B 07.
    const QString mqtt = kMacA + ";1883;broker.local;dev-01;user;s3cret;up/topic;down/topic";
    const QStringList mqttFrames = {
        "49 4F 18 0A 00 00 0A 1B 2C 3D 4E 5B 07 62 72 6F 6B 65 72 2E 6C 6F 63 61 6C 00 06 0D 0A",
        "49 4F 10 0A 01 00 0A 1B 2C 3D 4E 64 65 76 2D 30 31 00 B4 0D 0A",
        "49 4F 0E 0A 02 00 0A 1B 2C 3D 4E 75 73 65 72 00 A7 0D 0A",
        "49 4F 10 0A 03 00 0A 1B 2C 3D 4E 73 33 63 72 65 74 00 3D 0D 0A",
        "49 4F 12 0A 04 00 0A 1B 2C 3D 4E 75 70 2F 74 6F 70 69 63 00 1D 0D 0A",
        "49 4F 14 0A 05 00 0A 1B 2C 3D 4E 64 6F 77 6E 2F 74 6F 70 69 63 00 F1 0D 0A"};
    // The eleven fields become one frame of fixed size. The four addresses take 16 bytes, the word
    // 32778 (0x800A) goes out as 0A 80, and the name is filled up with zeros to 22 bytes. With
    // command, pack byte, MAC, four closing bytes and checksum that makes 53, the length 35 in
    // hex.
    const QString basic = kMacA + ";192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;32778;二号站;3;0;1;2";
    const QString basicFrame =
        "49 4F 35 06 00 00 0A 1B 2C 3D 4E C0 A8 01 14 FF FF FF 00 C0 A8 01 01 08 08 08 08 0A 80 "
        "B6 FE BA C5 D5 BE 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 00 01 02 3C 0D 0A";
    // The two ports are sent low byte first, 502 as F6 01 and 1602 as 42 06, and the address
    // follows as text with a closing NUL. Unlike the basic and MQTT writes, this frame has no pack
    // byte before the MAC.
    const QString modbus = kMacA + ";9;1;502;1602;10.0.0.9";
    const QString modbusFrame =
        "49 4F 17 08 00 0A 1B 2C 3D 4E 09 01 F6 01 42 06 31 30 2E 30 2E 30 2E 39 00 B1 0D 0A";
    const QByteArray lockSignal = SIGNAL(returnLockSignal(int, QString));
    const QByteArray writeSignal = SIGNAL(nwkWriteParaResultSignal(int, QString));
    const QByteArray readSignal = SIGNAL(nwkReadParaResultSignal(QString));

    // The checksum is the low byte of the sum from the command code to the last data byte, without
    // the length. Here 02 + DC for the MAC + 01 gives DF.
    QTest::newRow("blink on") << QByteArray("sendBlinkLightCmd") << QVariant(0) << false
                              << QStringList{"49 4F 09 02 00 0A 1B 2C 3D 4E 01 DF 0D 0A"}
                              << QByteArray(SIGNAL(blinkLightStateSignal(int, bool))) << QVariantList{0, true}
                              << QString();
    // Device B said in its scan reply that it was blinking, so the request carries 00. Its sum is
    // 0x1C8, of which only C8 is sent.
    QTest::newRow("blink off, device blinking") << QByteArray("sendBlinkLightCmd") << QVariant(1) << false
                                                << QStringList{"49 4F 09 02 C8 F0 0D 00 00 01 00 C8 0D 0A"}
                                                << QByteArray(SIGNAL(blinkLightStateSignal(int, bool)))
                                                << QVariantList{1, false} << QString();
    // The middle field picks the command: 1 sends code 04 to lock, 0 sends code 03 to unlock. The
    // lock code goes out as four ASCII digits, which is why it is listed as a secret in hex.
    QTest::newRow("lock") << QByteArray("sendDevLockCmd") << QVariant(kMacA + ";1;0000") << false
                          << QStringList{"49 4F 0C 04 00 0A 1B 2C 3D 4E 30 30 30 30 A0 0D 0A"} << lockSignal
                          << QVariantList{0, "lock;sucess"} << "30 30 30 30";
    QTest::newRow("lock refused") << QByteArray("sendDevLockCmd") << QVariant(kMacA + ";1;0000") << true
                                  << QStringList{"49 4F 0C 04 00 0A 1B 2C 3D 4E 30 30 30 30 A0 0D 0A"}
                                  << lockSignal << QVariantList{0, "lock;failed"} << "30 30 30 30";
    QTest::newRow("unlock") << QByteArray("sendDevLockCmd") << QVariant(kMacA + ";0;0000") << false
                            << QStringList{"49 4F 0C 03 00 0A 1B 2C 3D 4E 30 30 30 30 9F 0D 0A"} << lockSignal
                            << QVariantList{0, "unlock;sucess"} << "30 30 30 30";
    QTest::newRow("unlock, wrong code") << QByteArray("sendDevLockCmd") << QVariant(kMacA + ";0;9999") << false
                                        << QStringList{"49 4F 0C 03 00 0A 1B 2C 3D 4E 39 39 39 39 C3 0D 0A"}
                                        << lockSignal << QVariantList{0, "unlock;failed"} << "39 39 39 39";
    // A read result has a separator after every field, the last one included, so the expected text
    // ends with a semicolon.
    QTest::newRow("read basic") << QByteArray("sendReadDevBasicCmd") << QVariant(kMacA) << false
                                << QStringList{"49 4F 08 05 00 0A 1B 2C 3D 4E E1 0D 0A"} << readSignal
                                << QVariantList{"127.0.0.1;255.0.0.0;127.0.0.254;9.9.9.9;32773;一号站;3;0;1;2;"}
                                << QString();
    QTest::newRow("write basic") << QByteArray("sendWriteDevBasicCmd") << QVariant(basic) << false
                                 << QStringList{basicFrame} << writeSignal << QVariantList{0, "success"}
                                 << QString();
    QTest::newRow("write basic refused") << QByteArray("sendWriteDevBasicCmd") << QVariant(basic) << true
                                         << QStringList{basicFrame} << writeSignal << QVariantList{0, "failed"}
                                         << QString();
    QTest::newRow("read modbus") << QByteArray("sendReadDevModbusCmd") << QVariant(kMacA) << false
                                 << QStringList{"49 4F 08 07 00 0A 1B 2C 3D 4E E3 0D 0A"} << readSignal
                                 << QVariantList{"5;1;502;1502;192.168.1.100;"} << QString();
    QTest::newRow("write modbus") << QByteArray("sendWriteDevModbusCmd") << QVariant(modbus) << false
                                  << QStringList{modbusFrame} << writeSignal << QVariantList{0, "success"}
                                  << QString();
    QTest::newRow("write modbus refused") << QByteArray("sendWriteDevModbusCmd") << QVariant(modbus) << true
                                          << QStringList{modbusFrame} << writeSignal
                                          << QVariantList{0, "failed"} << QString();
    // One request brings the settings back in several packs, which the worker joins into a single
    // result. The password pa55 arrives in clear in one of them, so here the masking of received
    // lines is checked.
    QTest::newRow("read mqtt") << QByteArray("sendReadDevMqttCmd") << QVariant(kMacA) << false
                               << QStringList{"49 4F 08 09 00 0A 1B 2C 3D 4E E5 0D 0A"} << readSignal
                               << QVariantList{"1883;mqtt.example;client-7;admin;pa55;pub/t;sub/t;"}
                               << "70 61 35 35";
    QTest::newRow("write mqtt") << QByteArray("sendWriteDevMqttCmd") << QVariant(mqtt) << false << mqttFrames
                                << writeSignal << QVariantList{0, "success"} << "73 33 63 72 65 74";
    // Packs go out one after another, each waiting for the answer to the one before. A refusal of
    // pack 2 therefore leaves three frames sent, packs 0 to 2, and packs 3 to 5 must not follow.
    QTest::newRow("write mqtt, pack 2 refused") << QByteArray("sendWriteDevMqttCmd") << QVariant(mqtt) << true
                                                << QStringList(mqttFrames.mid(0, 3)) << writeSignal
                                                << QVariantList{0, "failed"} << "73 33 63 72 65 74";
}

void TestNetworkThread::requestsAndResults()
{
    QFETCH(QByteArray, slot);
    QFETCH(QVariant, argument);
    QFETCH(bool, refuse);
    QFETCH(QStringList, frames);
    QFETCH(QByteArray, result);
    QFETCH(QVariantList, expected);
    QFETCH(QString, secret);

    // The scan comes before the refusals are set and the records cleared, so that the devices are
    // known and only frames of the tested command are counted.
    QVERIFY(mProbe->scan(3));
    for (SimDevice &device : mSim->devices) {
        device.refuseWrites = refuse;
        // Here -1 means that no pack is refused.
        device.refuseMqttPack = refuse ? 2 : -1;
    }
    mSim->requests.clear();
    mProbe->monitor.clear();
    // The spy listens to the probe and not to the worker. The signal is given as text, which is
    // what lets the data row choose it.
    QSignalSpy spy(mProbe, result.constData());
    mProbe->call(slot.constData(), argument);

    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.at(0), expected);
    // The module must get the true bytes, secrets included. Only the monitor text hides them, so
    // masking must not touch the buffer that is sent.
    QCOMPARE(hexList(mSim->requests), frames);
    // Every request in red; its reply (or replies) in blue; a secret never in clear.
    QCOMPARE(mProbe->monitorLines(kRed).size(), frames.size());
    QVERIFY(!mProbe->monitorLines(kBlue).isEmpty());
    if (!secret.isEmpty()) {
        for (const QList<QVariant> &line : mProbe->monitor)
            QVERIFY2(!line.at(0).toString().contains(secret), qPrintable(line.at(0).toString()));
    }
    // The reply stopped the time-out, and nothing more comes.
    QTest::qWait(1300);
    QCOMPARE(mProbe->timeouts.size(), 0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(mSim->requests.size(), frames.size());
}

void TestNetworkThread::blinkAsksForTheOppositeOfTheLastState()
{
    QVERIFY(mProbe->scan(3));
    // Three rounds are needed to tell a toggle from a fixed value: the worker must remember the
    // state after each answer and ask for on, off and on again.
    for (int round = 0; round < 3; ++round) {
        mProbe->call("sendBlinkLightCmd", 0);
        QTRY_COMPARE_WITH_TIMEOUT(mProbe->blink.size(), round + 1, 5000);
    }
    const QList<QByteArray> requests = requestsWithCode(UDP_BLINK_LIGHT_CMD);
    QCOMPARE(requests.size(), 3);
    // Offset 10 holds the wanted state: two start bytes, length and command, then six bytes of
    // MAC.
    QCOMPARE(int(requests.at(0).at(10)), 1);
    QCOMPARE(int(requests.at(1).at(10)), 0);
    QCOMPARE(int(requests.at(2).at(10)), 1);
    QCOMPARE(mProbe->blink.at(1), (QVariantList{0, false}));
    QCOMPARE(mProbe->blink.at(2), (QVariantList{0, true}));
}

void TestNetworkThread::missingReplyTimesOutOnce_data()
{
    QTest::addColumn<int>("faults");
    QTest::newRow("silence") << int(UdpDeviceSim::Silence);
    // A stray datagram is not an answer, so it must neither stop the time-out nor produce a second
    // one.
    QTest::newRow("silence, a stray datagram instead") << int(UdpDeviceSim::Silence | UdpDeviceSim::Stray);
}

void TestNetworkThread::missingReplyTimesOutOnce()
{
    QFETCH(int, faults);
    QVERIFY(mProbe->scan(3));
    // Set only now, because a silent simulator would leave the scan without devices and the blink
    // call without a target.
    mSim->setFaults(faults);
    mProbe->call("sendBlinkLightCmd", 0);
    QVERIFY(mProbe->timeouts.wait(5000));
    // Gives a repeated time-out the chance to show itself: one unanswered request is reported
    // once.
    QTest::qWait(1500);
    QCOMPARE(mProbe->timeouts.size(), 1);
    QCOMPARE(mProbe->blink.size(), 0);
}

void TestNetworkThread::badRepliesAreDropped_data()
{
    QTest::addColumn<int>("faults");
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("unreadable"); // reported as such; else as no reply

    const QByteArray modbus = "sendReadDevModbusCmd";
    const QByteArray readSignal = SIGNAL(nwkReadParaResultSignal(QString));
    const QByteArray writeSignal = SIGNAL(nwkWriteParaResultSignal(int, QString));
    // A settings reply that came but cannot be read is told from silence; one damaged on
    // the way (its checksum fails) is not an answer.
    const struct {
        const char *name;
        int fault;
        // True when the worker has to report that a reply came but could not be read. False when
        // the reply is discarded and the request ends in the ordinary time-out.
        bool unreadable;
    } faults[] = {{"checksum", UdpDeviceSim::BadChecksum, false},
                  {"LEN short of length", UdpDeviceSim::LenMismatch, true},
                  {"LEN 0", UdpDeviceSim::LenZero, true},
                  {"LEN 1", UdpDeviceSim::LenOne, true},
                  {"LEN too large", UdpDeviceSim::LenTooLarge, true},
                  {"four bytes", UdpDeviceSim::Truncated, true},
                  {"address without NUL", UdpDeviceSim::ShortData, true}};
    for (const auto &f : faults)
        QTest::newRow(f.name) << f.fault << modbus << QVariant(kMacA) << readSignal << f.unreadable;
    // Replies of fixed size and replies made of texts fail in different ways: the basic settings
    // are too short as a whole, while the texts below lack the NUL that ends them.
    QTest::newRow("read basic one byte short")
        << int(UdpDeviceSim::ShortData) << QByteArray("sendReadDevBasicCmd") << QVariant(kMacA) << readSignal << true;
    QTest::newRow("mqtt texts without NUL")
        << int(UdpDeviceSim::ShortData) << QByteArray("sendReadDevMqttCmd") << QVariant(kMacA) << readSignal << true;
    QTest::newRow("write modbus, LEN too large")
        << int(UdpDeviceSim::LenTooLarge) << QByteArray("sendWriteDevModbusCmd")
        << QVariant(kMacA + ";9;1;502;1602;10.0.0.9") << writeSignal << true;
    QTest::newRow("write mqtt, state without a place")
        << int(UdpDeviceSim::ShortData) << QByteArray("sendWriteDevMqttCmd")
        << QVariant(kMacA + ";1883;b;c;u;p;pub;sub") << writeSignal << true;
    // Blink and lock have no report for an unreadable reply. A damaged one counts as no answer, so
    // these two rows expect the time-out even for faults that the settings commands report.
    QTest::newRow("blink without flag") << int(UdpDeviceSim::ShortData) << QByteArray("sendBlinkLightCmd")
                                        << QVariant(0) << QByteArray(SIGNAL(blinkLightStateSignal(int, bool))) << false;
    QTest::newRow("lock, LEN too large") << int(UdpDeviceSim::LenTooLarge) << QByteArray("sendDevLockCmd")
                                         << QVariant(kMacA + ";1;1234")
                                         << QByteArray(SIGNAL(returnLockSignal(int, QString))) << false;
}

void TestNetworkThread::badRepliesAreDropped()
{
    QFETCH(int, faults);
    QFETCH(QByteArray, slot);
    QFETCH(QVariant, argument);
    QFETCH(QByteArray, result);
    QFETCH(bool, unreadable);

    QVERIFY(mProbe->scan(3));
    QSignalSpy spy(mProbe, result.constData());
    // Kept as a lambda so that exactly the same request can be repeated once the simulator answers
    // properly.
    const auto request = [&] { mProbe->call(slot.constData(), argument); };

    mSim->setFaults(faults);
    request();
    if (unreadable) {
        // The unreadable reply ends the wait, so the user gets one message for the request and not
        // two.
        QVERIFY(mProbe->unreadable.wait(5000));
        QTest::qWait(1300); // and no time-out on top of it
        QCOMPARE(mProbe->timeouts.size(), 0);
        QCOMPARE(mProbe->unreadable.size(), 1);
    } else {
        QVERIFY(mProbe->timeouts.wait(5000));
        QCOMPARE(mProbe->unreadable.size(), 0);
    }
    QCOMPARE(spy.size(), 0);
    // Whatever the worker makes of a reply, its bytes still reach the monitor.
    QVERIFY(!mProbe->monitorLines(kBlue).isEmpty());

    // The worker goes on as before.
    mSim->setFaults(UdpDeviceSim::NoFault);
    request();
    QVERIFY(spy.wait(5000));
    QTest::qWait(100);
    // These counts include the first half of the test. They must stand where that half left them,
    // which shows that the good answer added neither a time-out nor another report.
    QCOMPARE(mProbe->timeouts.size(), unreadable ? 0 : 1);
    QCOMPARE(mProbe->unreadable.size(), unreadable ? 1 : 0);
}

void TestNetworkThread::strayAndDuplicateRepliesDoNoHarm_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<int>("requests");

    const QByteArray readSignal = SIGNAL(nwkReadParaResultSignal(QString));
    const QByteArray writeSignal = SIGNAL(nwkWriteParaResultSignal(int, QString));
    QTest::newRow("read modbus") << QByteArray("sendReadDevModbusCmd") << kMacA << readSignal
                                 << QVariantList{"5;1;502;1502;192.168.1.100;"} << 1;
    QTest::newRow("read mqtt") << QByteArray("sendReadDevMqttCmd") << kMacA << readSignal
                               << QVariantList{"1883;mqtt.example;client-7;admin;pa55;pub/t;sub/t;"} << 1;
    QTest::newRow("write basic") << QByteArray("sendWriteDevBasicCmd")
                                 << kMacA + ";10.0.0.2;255.0.0.0;10.0.0.1;8.8.8.8;0;n;3;0;1;2" << writeSignal
                                 << QVariantList{0, "success"} << 1;
    // Each pack goes once, though each answer comes twice.
    QTest::newRow("write mqtt") << QByteArray("sendWriteDevMqttCmd") << kMacA + ";1883;b;c;u;p;pub;sub" << writeSignal
                                << QVariantList{0, "success"} << 6;
}

// Every reply twice (a switch or a bridge may do so), with junk before each: every
// request is answered once, as if each reply had come once.
void TestNetworkThread::strayAndDuplicateRepliesDoNoHarm()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, argument);
    QFETCH(QByteArray, result);
    QFETCH(QVariantList, expected);
    QFETCH(int, requests);

    QVERIFY(mProbe->scan(3));
    // Both faults together test two things at once: the junk in front must not end the wait, and
    // the second copy, which arrives when the request is already settled, must not give a second
    // result.
    mSim->setFaults(UdpDeviceSim::Stray | UdpDeviceSim::Duplicate);
    mSim->requests.clear();
    QSignalSpy spy(mProbe, result.constData());
    mProbe->call(slot.constData(), argument);
    QVERIFY(spy.wait(5000));
    QTest::qWait(1300);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), expected);
    QCOMPARE(mSim->requests.size(), requests);
    QCOMPARE(mProbe->timeouts.size(), 0);
    QCOMPARE(mProbe->unreadable.size(), 0);
}

void TestNetworkThread::readMqttWithoutAPackTimesOut_data()
{
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("faults");
    // The row with pack 5 matters because everything before it is in when the last one fails to
    // come, and the row with pack 0 because the read then begins with a later pack.
    QTest::newRow("pack 3") << 3 << int(UdpDeviceSim::NoFault);
    QTest::newRow("pack 0, every pack twice") << 0 << int(UdpDeviceSim::Duplicate);
    QTest::newRow("pack 5, every pack twice") << 5 << int(UdpDeviceSim::Duplicate);
}

// A read that cannot complete ends with the time-out, even while packs already in keep
// coming again.
void TestNetworkThread::readMqttWithoutAPackTimesOut()
{
    QFETCH(int, skipped);
    QFETCH(int, faults);
    QVERIFY(mProbe->scan(3));
    mSim->devices[0].skipMqttPack = skipped;
    mSim->setFaults(faults);
    mProbe->monitor.clear();
    mProbe->call("sendReadDevMqttCmd", kMacA);
    // Five of the six packs arrive, or ten datagrams when each is doubled. This is checked before
    // the loop below, because the packs sent there also add blue lines.
    QTRY_COMPARE_WITH_TIMEOUT(mProbe->monitorLines(kBlue).size(), faults ? 10 : 5, 5000);
    QElapsedTimer clock;
    clock.start();
    // A pack already in, sent again every 100 ms.
    const QByteArray pack1 = UdpDeviceSim::frame(0x89, QByteArray(1, 1) + QByteArray("\x00\x0A\x1B\x2C\x3D\x4E", 6)
                                                           + "client-7" + QByteArray(1, 0));
    while (mProbe->timeouts.isEmpty() && clock.elapsed() < 3000) {
        mSim->sendRaw(pack1);
        mProbe->timeouts.wait(100);
    }
    QCOMPARE(mProbe->timeouts.size(), 1);
    // If a repeated pack restarted the time-out, sending one every 100 ms would hold it off until
    // the loop gives up at 3000 ms. Ending below 2000 ms shows that only progress may prolong the
    // wait.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(mProbe->readResult.size(), 0);

    // The next read, complete, still gives its result.
    mSim->devices[0].skipMqttPack = -1;
    // Five packs of the failed read had already come in. A full and correct result now shows that
    // the broken read does not block or spoil the next one.
    mProbe->call("sendReadDevMqttCmd", kMacA);
    QVERIFY(mProbe->readResult.wait(5000));
    QCOMPARE(mProbe->readResult.at(0).at(0).toString(),
             QStringLiteral("1883;mqtt.example;client-7;admin;pa55;pub/t;sub/t;"));
}

void TestNetworkThread::otherDevicesRepliesAreNotTaken_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("argument");
    // Selects which of the probe's two result spies the test watches.
    QTest::addColumn<bool>("write");
    QTest::addColumn<QVariantList>("expected"); // device A's own answer

    QTest::newRow("read basic") << QByteArray("sendReadDevBasicCmd") << kMacA << false
                                << QVariantList{"127.0.0.1;255.0.0.0;127.0.0.254;9.9.9.9;32773;一号站;3;0;1;2;"};
    QTest::newRow("read modbus") << QByteArray("sendReadDevModbusCmd") << kMacA << false
                                 << QVariantList{"5;1;502;1502;192.168.1.100;"};
    QTest::newRow("read mqtt") << QByteArray("sendReadDevMqttCmd") << kMacA << false
                               << QVariantList{"1883;mqtt.example;client-7;admin;pa55;pub/t;sub/t;"};
    QTest::newRow("write basic") << QByteArray("sendWriteDevBasicCmd")
                                 << kMacA + ";10.0.0.2;255.0.0.0;10.0.0.1;8.8.8.8;0;n;3;0;1;2" << true
                                 << QVariantList{0, "success"};
    QTest::newRow("write modbus") << QByteArray("sendWriteDevModbusCmd") << kMacA + ";9;1;502;1602;10.0.0.9" << true
                                  << QVariantList{0, "success"};
    QTest::newRow("write mqtt") << QByteArray("sendWriteDevMqttCmd") << kMacA + ";1883;b;c;u;p;pub;sub" << true
                                << QVariantList{0, "success"};
}

// Device B answers every request for device A first, under its own MAC, with its own
// values and refusing every write. Only A's answer is taken; with A silent, nothing is
// and the missing answer is reported.
void TestNetworkThread::otherDevicesRepliesAreNotTaken()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, argument);
    QFETCH(bool, write);
    QFETCH(QVariantList, expected);

    QVERIFY(mProbe->scan(3));
    // A reference into the simulator's own list, so the changes below take effect at once. The
    // list must not be replaced or resized while it is in use.
    SimDevice &impostor = mSim->devices[1];
    impostor.answersFor = QByteArray("\x00\x0A\x1B\x2C\x3D\x4E", 6);
    impostor.refuseWrites = true;
    // The very first MQTT pack is refused. If the worker took B's answer, the write would end as
    // failed, which is how a mix-up becomes visible.
    impostor.refuseMqttPack = 0;
    QSignalSpy &spy = write ? mProbe->writeResult : mProbe->readResult;

    mProbe->call(slot.constData(), argument);
    QVERIFY(spy.wait(5000));
    QTest::qWait(1300);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), expected);
    QCOMPARE(mProbe->timeouts.size(), 0);

    // With A silent, the only replies are B's, and they are well formed. They must leave the wait
    // running, so the request ends in a time-out and not in a result.
    mSim->devices[0].mute = true;
    spy.clear();
    mProbe->monitor.clear();
    mProbe->call(slot.constData(), argument);
    QVERIFY(mProbe->timeouts.wait(5000));
    QTest::qWait(300);
    QCOMPARE(spy.size(), 0);
    QVERIFY(!mProbe->monitorLines(kBlue).isEmpty()); // B's replies, shown
    // A readable reply from the wrong device is simply not for this request, so it is not reported
    // as unreadable either.
    QCOMPARE(mProbe->unreadable.size(), 0);
}

void TestNetworkThread::unreadableReplyOfTheDeviceAskedOnly_data()
{
    QTest::addColumn<QByteArray>("ip");       // device A's address, as its scan reply gave it
    QTest::addColumn<QByteArray>("datagram"); // sent from 127.0.0.1 while A's basic settings are awaited
    QTest::addColumn<bool>("taken");

    const QByteArray local("\x7F\x00\x00\x01", 4);
    const QByteArray elsewhere("\x7F\x00\x00\x02", 4);
    // Start bytes, length and the reply code 0x85, and then nothing. With no MAC to go by, only
    // the sender's address can tell whose reply this is.
    const QByteArray cut("\x49\x4F\x35\x85", 4);
    // A sound frame whose data ends right after the MAC.
    const auto endingAfter = [](const char *mac) {
        return UdpDeviceSim::frame(0x85, QByteArray(1, '\0') + QByteArray(mac, 6) + QByteArray(4, '\0'));
    };
    // The four rows give the rule for deciding who sent a broken reply: if it holds a MAC, the MAC
    // decides, even against the address; if it was cut before the MAC, the sender's address is
    // compared with the one learned in the scan.
    QTest::newRow("cut before its MAC, from A's address") << local << cut << true;
    QTest::newRow("cut before its MAC, from another address") << elsewhere << cut << false;
    QTest::newRow("short, with A's MAC") << elsewhere << endingAfter("\x00\x0A\x1B\x2C\x3D\x4E") << true;
    QTest::newRow("short, with B's MAC") << local << endingAfter("\xC8\xF0\x0D\x00\x00\x01") << false;
}

// An unreadable reply ends the wait only when it comes from the device asked; another
// device's is shown on the monitor, and the wait and its time-out go on.
void TestNetworkThread::unreadableReplyOfTheDeviceAskedOnly()
{
    QFETCH(QByteArray, ip);
    QFETCH(QByteArray, datagram);
    QFETCH(bool, taken);
    // Must be set before the scan, since the worker learns the address from the scan reply. The
    // datagram itself always comes from the loopback address, so only the rows with the local
    // address match.
    std::memcpy(mSim->devices[0].ip, ip.constData(), 4);
    QVERIFY(mProbe->scan(3));
    mSim->devices[0].mute = true;
    mProbe->call("sendReadDevBasicCmd", kMacA);
    // The datagram may be sent only once the request is out. Earlier, no wait would be running and
    // the worker would have nothing to match it against.
    QTRY_COMPARE(requestsWithCode(UDP_READ_BASIC_CMD).size(), 1);
    mProbe->monitor.clear();
    mSim->sendRaw(datagram);
    if (taken) {
        QVERIFY(mProbe->unreadable.wait(3000));
        QTest::qWait(1300);
        QCOMPARE(mProbe->timeouts.size(), 0);
    } else {
        QVERIFY(mProbe->timeouts.wait(3000));
        QCOMPARE(mProbe->unreadable.size(), 0);
    }
    // Exactly one line, in both outcomes: the muted device adds no reply of its own, and a
    // rejected datagram is still shown.
    QCOMPARE(mProbe->monitorLines(kBlue), QStringList{byteArrayToHexString(datagram)});
    QCOMPARE(mProbe->readResult.size(), 0);
}

void TestNetworkThread::nothingIsSentWhileUnbound()
{
    QVERIFY(mProbe->scan(3));
    // Closes the port but keeps the worker running, so the calls below reach its slots without a
    // socket to send through.
    mProbe->call("stopUdpConnect");
    mSim->requests.clear();
    mProbe->monitor.clear();
    mProbe->call("sendBlinkLightCmd", 0);
    mProbe->call("sendReadDevBasicCmd", kMacA);
    mProbe->call("startDeviceScan", QStringLiteral("255.255.255.255;5000"));
    // The user still learns that nothing answered.
    QVERIFY(mProbe->timeouts.wait(5000));
    QTest::qWait(700);
    QVERIFY(mSim->requests.isEmpty());
    // The monitor shows what was really sent. Requests that could not leave must not appear there
    // as if they had.
    QVERIFY(mProbe->monitor.isEmpty());

    // Bound again, the scan above has emptied the list: scan anew, then blink.
    QVERIFY(mProbe->bind());
    QVERIFY(mProbe->scan(3));
    mProbe->call("sendBlinkLightCmd", 0);
    QVERIFY(mProbe->blink.wait(5000));
    QCOMPARE(requestsWithCode(UDP_BLINK_LIGHT_CMD).size(), 1);
}

// The adapter chosen in the connect dialog was unplugged before the connect: the
// connect fails (the dialog's "UDP端口打开失败" box) rather than leaving a port open
// through which nothing can be sent.
void TestNetworkThread::adapterWithoutInterfaceIsRefused()
{
    // This address comes from a range reserved for documentation, so no adapter should carry it.
    // An empty address is refused in the same way.
    QVERIFY(!mProbe->bind(QStringLiteral("192.0.2.1")));
    QVERIFY(!mProbe->bind(QString()));
    mSim->requests.clear();
    // init() had already bound the worker once. The calls show that a refused connect does not
    // leave that earlier port in use.
    mProbe->call("sendBlinkLightCmd", 0);
    mProbe->call("startDeviceScan", QStringLiteral("255.255.255.255;5000"));
    QTest::qWait(1200);
    QVERIFY(mSim->requests.isEmpty());
    QVERIFY(mProbe->monitor.isEmpty());

    // A refused connect is not final: with a usable address the same worker binds and scans again.
    QVERIFY(mProbe->bind());
    QVERIFY(mProbe->scan(3));
}

// The connect text names the interface by its system name (as the connect dialog gives
// it): the address is taken only on that interface.
void TestNetworkThread::adapterNamedByItsInterface()
{
    QString loopback;
    // The system name of the loopback interface differs between platforms, so it is looked up by
    // its address.
    for (const QNetworkInterface &candidate : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : candidate.addressEntries()) {
            if (entry.ip() == QHostAddress(QHostAddress::LocalHost))
                loopback = candidate.name();
        }
    }
    QVERIFY(!loopback.isEmpty());
    // The address exists, but not on an interface of that name. Accepting it here would mean that
    // the name is ignored.
    QVERIFY(!mProbe->bind(QStringLiteral("127.0.0.1"), QStringLiteral("qv-none")));
    QVERIFY(mProbe->bind(QStringLiteral("127.0.0.1"), loopback));
    QVERIFY(mProbe->scan(3));
}

void TestNetworkThread::unusableInputsAreIgnored_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariant>("argument");

    // Nine fields, ten with the MAC, where a complete basic write has eleven.
    const QString basicTail = ";192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;0;name;3;0;1";
    QTest::newRow("blink, negative index") << QByteArray("sendBlinkLightCmd") << QVariant(-1);
    // After a scan of three devices the valid indexes are 0 to 2, so 3 is the first one past the
    // end.
    QTest::newRow("blink, index past the list") << QByteArray("sendBlinkLightCmd") << QVariant(3);
    QTest::newRow("lock code of three") << QByteArray("sendDevLockCmd") << QVariant(kMacA + ";1;123");
    QTest::newRow("lock without code") << QByteArray("sendDevLockCmd") << QVariant(kMacA + ";1");
    QTest::newRow("empty lock text") << QByteArray("sendDevLockCmd") << QVariant(QString());
    QTest::newRow("read with a short MAC") << QByteArray("sendReadDevBasicCmd") << QVariant("00:0A");
    QTest::newRow("basic, ten fields") << QByteArray("sendWriteDevBasicCmd") << QVariant(kMacA + basicTail);
    QTest::newRow("modbus, five fields") << QByteArray("sendWriteDevModbusCmd") << QVariant(kMacA + ";1;1;502;503");
    // The length is a single byte, so a frame can count at most 255. With 300 characters this one
    // would need 315, and a length cut to one byte would describe a different frame.
    QTest::newRow("modbus address too long") << QByteArray("sendWriteDevModbusCmd")
                                             << QVariant(kMacA + ";1;1;502;503;" + QString(300, 'a'));
    QTest::newRow("mqtt, seven fields") << QByteArray("sendWriteDevMqttCmd")
                                        << QVariant(kMacA + ";1883;b;c;u;p;pub");
    // The limit applies to each pack: command, pack number, MAC, NUL and checksum add 10 to the
    // 260 characters, which makes 270.
    QTest::newRow("mqtt topic too long") << QByteArray("sendWriteDevMqttCmd")
                                         << QVariant(kMacA + ";1883;b;c;u;p;pub;" + QString(260, 's'));
    QTest::newRow("scan without port") << QByteArray("startDeviceScan") << QVariant("255.255.255.255");
    QTest::newRow("test connect, short MAC") << QByteArray("startTcpConnect") << QVariant("00:0A:1B");
    // A well-formed MAC is not enough for the connection test: it must also belong to a device in
    // the list.
    QTest::newRow("test connect, unknown MAC") << QByteArray("startTcpConnect") << QVariant("11:22:33:44:55:66");
}

void TestNetworkThread::unusableInputsAreIgnored()
{
    QFETCH(QByteArray, slot);
    QFETCH(QVariant, argument);
    QVERIFY(mProbe->scan(3));
    mSim->requests.clear();
    mProbe->monitor.clear();
    mProbe->call(slot.constData(), argument);
    // Long enough for a time-out to appear. Ignored input must not start a wait, or the user would
    // be told that a module failed to answer a request that was never sent.
    QTest::qWait(1500);
    QVERIFY(mSim->requests.isEmpty());
    QVERIFY(mProbe->monitor.isEmpty());
    QCOMPARE(mProbe->timeouts.size(), 0);
    QCOMPARE(mProbe->tcpStatus.size(), 0);

    // Still at work.
    mProbe->call("sendBlinkLightCmd", 0);
    QVERIFY(mProbe->blink.wait(5000));
}

#include "support/testmain.h"
// Q_OBJECT is used in a source file here, so the moc output has to be included at the end, after
// the class is complete.
QUILLVANE_TEST_GUILESS_MAIN(TestNetworkThread)
#include "tst_networkthread.moc"
