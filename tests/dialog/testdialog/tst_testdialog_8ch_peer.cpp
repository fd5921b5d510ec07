#include <QtTest>

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstring>
#include <functional>
#include <memory>

#include <unistd.h>

#include "common/common.h"
#include "dialog/testdialog/testdialogbase.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modbuspeer.h"
#include "support/networkworkerprobe.h"
#include "support/ptyline.h"
#include "support/testdialogharness.h"
#include "support/udpdevicesim.h"

// Each eight-channel module window, opened through the test-window table and wired to a
// worker as the main window wires it, polls a libmodbus peer: over Modbus TCP through the
// network worker after a simulated scan, and over Modbus RTU through the serial worker on
// a pty pair. It shows the peer's values, switches the peer's coil and sets its holding
// register on the user's input, and ends with the warning once the peer falls silent.

namespace {

constexpr int kWait = 10000;
constexpr int kModbusPort = 1502;
// The address the table opens serial windows with (TestDialogHarness: 1).
constexpr int kSerialUnit = 1;

// The one simulated Ethernet module, under the MAC the harness opens windows with.
SimDevice ethernetModule()
{
    SimDevice d;
    std::memcpy(d.mac, "\x00\x1A\x2B\x3C\x4D\x5E", 6);
    d.unitId = 9;
    d.modbusPort = kModbusPort;
    return d;
}

// A second module whose Modbus TCP side is a peer of the test's own (OwnTcpPeer).
constexpr int kOwnPeerPort = 1602;
const QString kOwnPeerMac = QStringLiteral("00:1A:2B:3C:4D:5F");
SimDevice ownPeerModule()
{
    SimDevice d = ethernetModule();
    d.mac[5] = 0x5F;
    d.unitId = 4;
    d.modbusPort = kOwnPeerPort;
    return d;
}

// A Modbus TCP device of the test's own, well-behaved or broken:
//  - Split: each reply in two TCP segments, the six bytes of the MBAP header, then the
//    rest 5 ms later; register r holds 100 + r, every coil and input is off;
//  - OtherUnit: the same replies, whole, but from unit id + 1;
//  - NeverCompletes: only the first eight bytes of each reply;
//  - EndlessLength: each reply declares an MBAP length of 0xFFFF and goes on with junk;
//  - StreamsJunk: junk every 10 ms from the connection on, whatever it is asked.
// Junk bytes are 0x10 or more, so that no two of them read as an MBAP length a frame
// could have.
class OwnTcpPeer : public QObject
{
public:
    enum Behaviour { Split, OtherUnit, NeverCompletes, EndlessLength, StreamsJunk };

    explicit OwnTcpPeer(Behaviour behaviour)
        : mBehaviour(behaviour)
    {
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                socket->setParent(this);
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                if (mBehaviour == StreamsJunk) {
                    QTimer *stream = new QTimer(socket);
                    connect(stream, &QTimer::timeout, socket, [this, socket] { socket->write(junk(64)); });
                    stream->start(10);
                }
            }
        });
    }
    bool listen() { return mServer.listen(QHostAddress::LocalHost, kOwnPeerPort); }
    int replies = 0;

private:
    QByteArray junk(int size)
    {
        QByteArray bytes;
        for (int i = 0; i < size; ++i) {
            mJunkSeed = mJunkSeed * 1103515245u + 12345u;
            bytes.append(char(0x10 + (mJunkSeed >> 16) % 0xF0));
        }
        return bytes;
    }

    QByteArray replyTo(const QByteArray &request)
    {
        const quint8 function = quint8(request.at(7));
        const int start = quint8(request.at(8)) << 8 | quint8(request.at(9));
        const int count = quint8(request.at(10)) << 8 | quint8(request.at(11));
        QByteArray pdu(1, char(function));
        if (function <= 0x02) {
            pdu.append(char((count + 7) / 8)).append(QByteArray((count + 7) / 8, '\0'));
        } else if (function <= 0x04) {
            pdu.append(char(2 * count));
            for (int r = start; r < start + count; ++r)
                pdu.append(char((100 + r) >> 8)).append(char((100 + r) & 0xFF));
        } else {
            pdu = request.mid(7); // write echo
        }
        const int length = 1 + pdu.size();
        const char unit = char(quint8(request.at(6)) + (mBehaviour == OtherUnit ? 1 : 0));
        QByteArray reply = request.left(4);
        return reply.append(char(length >> 8)).append(char(length & 0xFF)).append(unit).append(pdu);
    }

    void answer(QTcpSocket *socket)
    {
        mRequests[socket] += socket->readAll();
        QByteArray &in = mRequests[socket];
        while (in.size() >= 12) {
            const QByteArray request = in.left(12);
            in.remove(0, 12);
            const QByteArray reply = replyTo(request);
            switch (mBehaviour) {
            case Split: {
                socket->write(reply.left(6));
                socket->flush();
                const QByteArray rest = reply.mid(6);
                QTimer::singleShot(5, socket, [socket, rest] {
                    socket->write(rest);
                    socket->flush();
                });
                break;
            }
            case OtherUnit:
                socket->write(reply);
                break;
            case NeverCompletes:
                socket->write(reply.left(8));
                break;
            case EndlessLength:
                socket->write(reply.left(4) + QByteArray::fromHex("FFFF") + reply.mid(6, 3) + junk(40));
                break;
            case StreamsJunk:
                break;
            }
            ++replies;
        }
    }

    const Behaviour mBehaviour;
    quint32 mJunkSeed = 1;
    QTcpServer mServer;
    QHash<QTcpSocket *, QByteArray> mRequests;
};

// A Modbus RTU device of the test's own on a pty, broken in one way: each read is
// answered with a reply whose CRC is wrong, or from another unit, or with junk only.
class BrokenRtuPeer : public QObject
{
public:
    enum Behaviour { BadCrc, OtherUnit, Junk };

    explicit BrokenRtuPeer(Behaviour behaviour)
        : mBehaviour(behaviour)
        , mNotifier(mLine.masterFd(), QSocketNotifier::Read)
    {
        connect(&mNotifier, &QSocketNotifier::activated, this, [this] { answer(); });
    }
    bool isValid() const { return mLine.isValid(); }
    QString path() const { return mLine.path(); }
    int replies = 0;

private:
    void answer()
    {
        char chunk[256];
        const ssize_t n = read(mLine.masterFd(), chunk, sizeof chunk);
        if (n <= 0)
            return;
        mIn.append(chunk, int(n));
        while (mIn.size() >= 8) {
            const QByteArray request = mIn.left(8);
            mIn.remove(0, 8);
            const int count = quint8(request.at(4)) << 8 | quint8(request.at(5));
            const quint8 unit = quint8(request.at(0)) + (mBehaviour == OtherUnit ? 1 : 0);
            QByteArray reply = QByteArray(1, char(unit)).append(request.at(1)).append(char(2 * count));
            for (int r = 0; r < count; ++r)
                reply.append(char(0)).append(char(100 + r));
            reply = rtuWithCrc(reply);
            if (mBehaviour == BadCrc)
                reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x5A);
            if (mBehaviour == Junk)
                reply = QByteArray::fromHex("13 37 C0 FF EE 55 AA 00 42");
            if (write(mLine.masterFd(), reply.constData(), size_t(reply.size())) == reply.size())
                ++replies;
        }
    }

    const Behaviour mBehaviour;
    PtyLine mLine;
    QSocketNotifier mNotifier;
    QByteArray mIn;
};

// The window wired to its worker as the main window wires it.
void wireToWorker(QDialog *window, QObject *worker, bool ethernet)
{
    QObject::connect(window, SIGNAL(startTestConnectSignal(QString)), worker,
                     ethernet ? SLOT(startTcpConnect(QString)) : SLOT(startTestConnect(QString)));
    QObject::connect(
        worker, ethernet ? SIGNAL(tcpConnectStatusSignal(QString)) : SIGNAL(serialTestConnectStatusSignal(QString)),
        window, SLOT(showConnectStatus(QString)));
    QObject::connect(window, SIGNAL(sendModbusCmdSignal(QByteArray)), worker, SLOT(sendModbusCmd(QByteArray)));
    QObject::connect(worker, SIGNAL(reveModbusResultSignal(QByteArray)), window, SLOT(reveModbusCmd(QByteArray)));
}

void clearPeer(ModbusPeer &peer)
{
    for (int a = 0; a < 32; ++a) {
        peer.setCoil(a, false);
        peer.setDiscreteInput(a, false);
        peer.setInputRegister(a, 0);
        peer.setHoldingRegister(a, 0);
    }
}

void presetRegisters(const QStringList &entries, const std::function<void(int, quint16)> &set)
{
    for (const QString &entry : entries)
        set(entry.section('=', 0, 0).toInt(), quint16(entry.section('=', 1).toInt(nullptr, 0)));
}

} // namespace

class TestEightChannelTestDialogPeer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pollsPeer_data();
    void pollsPeer();
    void splitTcpReplyShown();
    void brokenPeerEndsTest_data();
    void brokenPeerEndsTest();

private:
    MessageBoxRecorder mBoxes;
    UdpDeviceSim *mSim = nullptr;
    CNetworkThread *mNetworkWorker = nullptr;
    NetworkWorkerProbe *mProbe = nullptr;
    SocatPtyPair *mLine = nullptr;
    CSerialThread *mSerialWorker = nullptr;
    ModbusPeer mTcpPeer;
    ModbusPeer mRtuPeer;
};

void TestEightChannelTestDialogPeer::initTestCase()
{
    mSim = new UdpDeviceSim;
    QVERIFY(mSim->start());
    mSim->devices.append(ethernetModule());
    mSim->devices.append(ownPeerModule());
    mNetworkWorker = new CNetworkThread;
    mProbe = new NetworkWorkerProbe(mNetworkWorker);
    QVERIFY(mProbe->bind());
    QVERIFY(mProbe->scan(2));
    QVERIFY(mTcpPeer.startTcp(kModbusPort));

    mLine = new SocatPtyPair;
    QVERIFY(mLine->isValid());
    QVERIFY(mRtuPeer.startRtu(mLine->pathB().toStdString(), 9600, 'N', 1, kSerialUnit));
    mSerialWorker = new CSerialThread;
    bool opened = false;
    connect(mSerialWorker, &CSerialThread::connectStatusSignal, this, [&opened](bool status) { opened = status; });
    QVERIFY(QMetaObject::invokeMethod(mSerialWorker, "startSerialConnect", Qt::QueuedConnection,
                                      Q_ARG(QString, mLine->pathA() + ";9600;NONE;1bit")));
    QTRY_VERIFY_WITH_TIMEOUT(opened, kWait);
    disconnect(mSerialWorker, &CSerialThread::connectStatusSignal, this, nullptr);
}

void TestEightChannelTestDialogPeer::cleanupTestCase()
{
    finishWorkerThread(mNetworkWorker);
    finishWorkerThread(mSerialWorker);
    mTcpPeer.stop();
    mRtuPeer.stop();
    delete mLine;
    delete mProbe;
    delete mSim;
}

void TestEightChannelTestDialogPeer::pollsPeer_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("bits");       // "c" coils, "d" discrete inputs, by address: "c0 c5 d7"
    QTest::addColumn<QStringList>("inputs");  // input registers "reg=value"
    QTest::addColumn<QStringList>("holding"); // holding registers "reg=value"
    QTest::addColumn<QStringList>("shown");   // "label=text", "label:lamp=colour", "label:switch=on"

    struct Row {
        const char *type, *bits;
        QStringList inputs, holding, shown;
    };
    const QList<Row> rows{
        {"8ADI", "", {"0=27648", "7=65535"}, {}, {"ADI0=27648", "ADI7=65535"}},
        {"8AQ", "", {}, {"0=100", "7=27648"}, {"AQ0=100", "AQ7=27648"}},
        {"8ADI4AQ", "", {"3=13824"}, {"3=7"}, {"ADI3=13824", "AQ3=7"}},
        {"8DI8DO", "c0 c5 d7", {}, {}, {"DOUT0:switch=on", "DOUT5:switch=on", "DOUT3:switch=off", "DIN7:lamp=green"}},
        {"8NTC", "", {"0=0xFF38", "7=253", "9=2", "16=0"}, {}, {"NTC0=-200", "NTC7=253", "NTC0:lamp=red", "NTC7:lamp=green"}},
        {"8PT100", "", {"1=1234", "10=1", "11=2"}, {}, {"PT1=1234", "PT1:lamp=gray", "PT2:lamp=red"}},
        {"8NTC8ADI", "", {"0=0xFF9C", "8=0xFF38", "15=27648", "17=2"}, {}, {"NTC0=-100", "ADI0=65336", "ADI7=27648", "NTC0:lamp=red"}},
        {"8NTC4AQ", "", {"2=250", "11=2"}, {"2=13824"}, {"NTC2=250", "NTC2:lamp=red", "AQ2=13824"}},
        {"8DI8DO8ADI4AQ", "c1 d0", {"0=27648"}, {"0=42"}, {"DOUT1:switch=on", "DIN0:lamp=green", "ADI0=27648", "AQ0=42"}},
        {"8DI8DO8NTC4AQ", "c7 d6", {"0=0xFF9C", "16=2"}, {"3=5"}, {"DOUT7:switch=on", "DIN6:lamp=green", "NTC0=-100", "NTC7:lamp=red", "AQ3=5"}},
        {"8DI8DO8NTC4ADI", "c2 d1", {"0=0xFF38", "11=27648", "13=2"}, {}, {"DOUT2:switch=on", "DIN1:lamp=green", "NTC0=-200", "ADI3=27648", "NTC0:lamp=red"}},
    };
    for (const Row &row : rows) {
        for (int status : {int(UDP_CONNECTED), int(SERIAL_CONNECTED)}) {
            QTest::addRow("%s %s", row.type, status == UDP_CONNECTED ? "tcp" : "rtu")
                << QString(row.type) << status << QString(row.bits) << row.inputs << row.holding << row.shown;
        }
    }
}

void TestEightChannelTestDialogPeer::pollsPeer()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QString, bits);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, holding);
    QFETCH(QStringList, shown);
    mBoxes.boxes.clear();

    const bool ethernet = connectStatus == UDP_CONNECTED;
    ModbusPeer &peer = ethernet ? mTcpPeer : mRtuPeer;
    clearPeer(peer);
    peer.setSilent(false);
    for (const QString &bit : bits.split(' ', Qt::SkipEmptyParts)) {
        if (bit.startsWith('c'))
            peer.setCoil(bit.mid(1).toInt(), true);
        else
            peer.setDiscreteInput(bit.mid(1).toInt(), true);
    }
    presetRegisters(inputs, [&peer](int reg, quint16 value) { peer.setInputRegister(reg, value); });
    presetRegisters(holding, [&peer](int reg, quint16 value) { peer.setHoldingRegister(reg, value); });

    TestDialogHarness h(type, connectStatus);
    QDialog *window = h.window.get();
    QObject *worker = ethernet ? static_cast<QObject *>(mNetworkWorker) : mSerialWorker;
    wireToWorker(window, worker, ethernet);
    h.showActive();
    QVERIFY(QMetaObject::invokeMethod(window, "startConnect", Q_ARG(QString, ethernet ? QString("00:1A:2B:3C:4D:5E")
                                                                                      : QString("9600,N,8,1"))));

    // The peer's values on screen.
    for (const QString &entry : shown) {
        const QString target = entry.section('=', 0, 0), name = target.section(':', 0, 0);
        auto current = [&] {
            if (target.endsWith(":lamp"))
                return h.lamp(name);
            if (target.endsWith(":switch"))
                return h.switchState(name);
            return h.text(name);
        };
        QTRY_COMPARE_WITH_TIMEOUT(current(), entry.section('=', 1), kWait);
    }
    // The unit id: the one the network worker reported, or the row's address.
    QCOMPARE(quint8(h.sent.first().first().toByteArray().at(ethernet ? 6 : 0)),
             quint8(ethernet ? ethernetModule().unitId : kSerialUnit));

    // The user switches DOUT3 on: the peer's coil follows, and the switch once read back.
    if (h.label("DOUT3")) {
        h.press("DOUT3");
        QTRY_VERIFY_WITH_TIMEOUT(peer.coil(3), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(h.switchState("DOUT3"), QString("on"), kWait);
    }
    // The user enters a value in AQ1: the peer's holding register takes it.
    if (h.label("AQ1")) {
        h.enter("AQ1", "12345");
        QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(1), quint16(12345), kWait);
    }
    QVERIFY(mBoxes.boxes.isEmpty());

    // A silent peer ends the test after the third missed reply.
    peer.setSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(mBoxes.texts(), QStringList{"Modbus通信失败，请检查通信配置！"}, kWait);
    QVERIFY(!window->isVisible());
    QVERIFY(!qobject_cast<CTestDialogBase *>(window)->poller()->isPolling());
}

// A device whose replies come in two TCP segments: the window joins them and shows the
// values, and the test runs on without a warning.
void TestEightChannelTestDialogPeer::splitTcpReplyShown()
{
    mBoxes.boxes.clear();
    OwnTcpPeer peer(OwnTcpPeer::Split);
    QVERIFY(peer.listen());

    TestDialogHarness h("8ADI", UDP_CONNECTED);
    QDialog *window = h.window.get();
    wireToWorker(window, mNetworkWorker, true);
    h.showActive();
    QVERIFY(QMetaObject::invokeMethod(window, "startConnect", Q_ARG(QString, kOwnPeerMac)));

    QTRY_COMPARE_WITH_TIMEOUT(h.text("ADI0"), QString("100"), kWait);
    QCOMPARE(h.text("ADI7"), QString("107"));
    QCOMPARE(quint8(h.sent.first().first().toByteArray().at(6)), ownPeerModule().unitId);
    // The worker handed each reply on in two pieces, header first.
    const QStringList chunks = mProbe->monitorLines(QColor("#ff0000"));
    QVERIFY(chunks.contains("AB CD 00 00 00 13"));
    // Many replies later the window still polls and has warned of nothing.
    QTRY_VERIFY_WITH_TIMEOUT(peer.replies >= 10, kWait);
    QVERIFY(window->isVisible());
    QVERIFY(mBoxes.boxes.isEmpty());
    window->close();
}

void TestEightChannelTestDialogPeer::brokenPeerEndsTest_data()
{
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<int>("behaviour"); // OwnTcpPeer's or BrokenRtuPeer's
    QTest::newRow("tcp streams junk") << true << int(OwnTcpPeer::StreamsJunk);
    QTest::newRow("tcp MBAP length FFFF, then junk") << true << int(OwnTcpPeer::EndlessLength);
    QTest::newRow("tcp reply never completes") << true << int(OwnTcpPeer::NeverCompletes);
    QTest::newRow("tcp another unit answers") << true << int(OwnTcpPeer::OtherUnit);
    QTest::newRow("rtu bad CRC") << false << int(BrokenRtuPeer::BadCrc);
    QTest::newRow("rtu another unit answers") << false << int(BrokenRtuPeer::OtherUnit);
    QTest::newRow("rtu junk") << false << int(BrokenRtuPeer::Junk);
}

// A device that sends bytes but never an intact reply of its own is no answering device:
// through the real worker, the window ends the test with its usual warning after the
// third missed reply, as for a silent one, and shows nothing it received.
void TestEightChannelTestDialogPeer::brokenPeerEndsTest()
{
    QFETCH(bool, ethernet);
    QFETCH(int, behaviour);
    mBoxes.boxes.clear();

    std::unique_ptr<OwnTcpPeer> tcpPeer;
    std::unique_ptr<BrokenRtuPeer> rtuPeer;
    std::unique_ptr<CSerialThread, void (*)(QObject *)> serialWorker{nullptr, finishWorkerThread};
    QObject *worker = mNetworkWorker;
    if (ethernet) {
        tcpPeer.reset(new OwnTcpPeer(static_cast<OwnTcpPeer::Behaviour>(behaviour)));
        QVERIFY(tcpPeer->listen());
    } else {
        rtuPeer.reset(new BrokenRtuPeer(static_cast<BrokenRtuPeer::Behaviour>(behaviour)));
        QVERIFY(rtuPeer->isValid());
        serialWorker.reset(new CSerialThread);
        QSignalSpy opened(serialWorker.get(), SIGNAL(connectStatusSignal(bool)));
        QVERIFY(QMetaObject::invokeMethod(serialWorker.get(), "startSerialConnect", Qt::QueuedConnection,
                                          Q_ARG(QString, rtuPeer->path() + ";9600;NONE;1bit")));
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, kWait);
        QVERIFY(opened.at(0).at(0).toBool());
        worker = serialWorker.get();
    }
    QSignalSpy received(worker, SIGNAL(reveModbusResultSignal(QByteArray)));

    TestDialogHarness h("8ADI", ethernet ? UDP_CONNECTED : SERIAL_CONNECTED);
    QDialog *window = h.window.get();
    wireToWorker(window, worker, ethernet);
    h.showActive();
    QVERIFY(QMetaObject::invokeMethod(window, "startConnect",
                                      Q_ARG(QString, ethernet ? kOwnPeerMac : QString("9600,N,8,1"))));

    QTRY_COMPARE_WITH_TIMEOUT(mBoxes.texts(), QStringList{"Modbus通信失败，请检查通信配置！"}, kWait);
    QVERIFY(!window->isVisible());
    QVERIFY(!qobject_cast<CTestDialogBase *>(window)->poller()->isPolling());
    QCOMPARE(h.sent.count(), 3);
    // Bytes came back all along: every request was answered in its broken way.
    if (rtuPeer) {
        QCOMPARE(rtuPeer->replies, 3);
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 3, kWait);
    } else {
        QVERIFY(!received.isEmpty());
    }
    QCOMPARE(h.text("ADI0"), QString());
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestEightChannelTestDialogPeer)
#include "tst_testdialog_8ch_peer.moc"
