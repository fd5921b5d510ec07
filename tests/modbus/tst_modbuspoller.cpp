/*
 * Drives the polling engine over both transports and checks what it sends, queues, decodes and
 * signals. Most tests use a FakeWindow, which gives the engine two reads and records its signals,
 * and play the outside world by hand: a connect status starts polling, sendModbusCmd stands for a
 * tick, reveTimeout for a missed reply and reveModbusCmd for received bytes. The unit id has to be
 * known before a request can be built, by setUnitId on serial and from the status text on
 * Ethernet. The last tests let the real timers run, and the final one talks to a peer over a
 * socket.
 */
#include <QtTest>
#include <QTcpSocket>

#include "common/common.h"
#include "modbus/modbuspoller.h"
#include "support/modbuspeer.h"

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray tcpReply(quint8 unit, quint8 function, const QByteArray &data)
{
    QByteArray reply = hex("AB CD 00 00");
    // The MBAP length covers unit, function and byte count besides the data: 3 + 8 = 11 for
    // kDataA.
    const int length = 3 + data.size();
    reply.append(char(length >> 8)).append(char(length & 0xFF));
    return reply.append(char(unit)).append(char(function)).append(char(data.size())).append(data);
}

// Takes ready-made bytes, so it can also frame exception replies and frames whose length does not
// fit their byte count.
QByteArray rtuFrame(const QByteArray &bytes)
{
    QByteArray frame = bytes;
    const quint16 crc = serialCalulatCrc(frame);
    return frame.append(char(crc & 0xFF)).append(char(crc >> 8));
}

QByteArray rtuReply(quint8 unit, quint8 function, const QByteArray &data)
{
    return rtuFrame(QByteArray(1, char(unit)).append(char(function)).append(char(data.size())).append(data));
}

// Lets one table row describe the same answer for both transports.
QByteArray reply(int connectStatus, quint8 unit, quint8 function, const QByteArray &data)
{
    return connectStatus == UDP_CONNECTED ? tcpReply(unit, function, data) : rtuReply(unit, function, data);
}

// Answers to read A and read B differ in length as well as in function, eight bytes against four,
// so a mix-up of the two cannot pass unnoticed.
const QByteArray kDataA = hex("0001 0002 6C00 FFFF");
const QByteArray kDataB = hex("3600 0000");

// A window as the engine sees it: read A (4 input registers), read B (2 holding
// registers), what it decoded, and every signal the engine gave it.
struct FakeWindow {
    // The spies are attached before the read set is given and before polling starts, so the frame
    // that goes out at the start is recorded too.
    explicit FakeWindow(int status, const ModbusPollSettings_t &settings = ModbusPollSettings_t())
        : connectStatus(status)
        , poller(status, settings)
        , sent(&poller, SIGNAL(sendModbusCmdSignal(QByteArray)))
        , monitor(&poller, SIGNAL(monitorInfoSignal(QString, QColor)))
        , connectFailed(&poller, SIGNAL(connectFailedSignal()))
        , modeError(&poller, SIGNAL(modeErrorSignal()))
        , started(&poller, SIGNAL(pollingStartedSignal()))
        , lost(&poller, SIGNAL(communicationLostSignal(QString)))
    {
        // An entry holds function, first address, count and the handler for the data bytes. The
        // handlers prefix their text with A or B, so decoded shows which read was answered and in
        // what order. They capture this, so the object has to stay where it was built.
        poller.setReadSet({
            {0x04, 0, 4, [this](const QByteArray &data) { decoded << "A " + data.toHex(' ').toUpper(); }},
            {0x03, 0, 2, [this](const QByteArray &data) { decoded << "B " + data.toHex(' ').toUpper(); }},
        });
    }
    // The expected requests come from the same builders the engine's frames are compared with; the
    // bytes themselves are checked in the frame tests.
    QByteArray frameA(quint8 unit) const { return buildReadRequest(transport(), unit, 0x04, 0, 4); }
    QByteArray frameB(quint8 unit) const { return buildReadRequest(transport(), unit, 0x03, 0, 2); }
    ModbusTransport transport() const { return modbusTransportOf(connectStatus); }
    // The first index picks the emission, the second the signal's argument.
    QByteArray sentFrame(int i) const { return sent.at(i).at(0).toByteArray(); }
    QList<QByteArray> pending() const { return poller.pendingFrames(); }
    // Serial windows know their unit at construction, Ethernet ones from the status.
    void startAsUnit1()
    {
        if (connectStatus == UDP_CONNECTED) {
            poller.showConnectStatus("1");
        } else {
            // The unit has to be set before the status, because showConnectStatus sends the first
            // read at once.
            poller.setUnitId(1);
            poller.showConnectStatus("success");
        }
    }

    // Members are constructed in this order, not in that of the initialiser list: the poller has
    // to exist before the spies connect to it, and the spies are destroyed before it.
    int connectStatus;
    CModbusPoller poller;
    QStringList decoded;
    QSignalSpy sent, monitor, connectFailed, modeError, started, lost;
};

void addTransportColumn()
{
    QTest::addColumn<int>("connectStatus");
}

// Gives a test that needs nothing but the transport its two runs, one over TCP framing and one
// over RTU.
void addTransportRows()
{
    addTransportColumn();
    QTest::newRow("ethernet") << int(UDP_CONNECTED);
    QTest::newRow("serial") << int(SERIAL_CONNECTED);
}

} // namespace

// Each test builds its own engine, so no queue, miss count or unit id carries over from one slot
// or row to the next.
class TestModbusPoller : public QObject
{
    Q_OBJECT
private slots:
    void readSetAlternatesAndQueueNeverRunsDry_data();
    void readSetAlternatesAndQueueNeverRunsDry();
    void connectStatus_data();
    void connectStatus();
    void writePolicies_data();
    void writePolicies();
    void writeWithoutUnitIdIsRefused();
    void serialWriteBeforeStatusWaitsItsTurn();
    void replies_data();
    void replies();
    void tcpReplyInSegments_data();
    void tcpReplyInSegments();
    void missedReplies_data();
    void missedReplies();
    void firstReplyAfterWriteDropped();
    void stopKeepsQueueAndMissCount();
    void leftPageSendsItsWrites();
    void timersEndSilentTest();
    void timersKeepAnsweredTestAlive();
    void endToEndOverTcpPeer();
};

void TestModbusPoller::readSetAlternatesAndQueueNeverRunsDry_data()
{
    addTransportRows();
}

// The start sends one frame and five ticks send five more, so six are expected, with A at even and
// B at odd positions. No event loop runs in between, so the engine's timers cannot add a frame.
void TestModbusPoller::readSetAlternatesAndQueueNeverRunsDry()
{
    QFETCH(int, connectStatus);
    FakeWindow w(connectStatus);
    w.startAsUnit1();
    for (int tick = 0; tick < 5; ++tick) {
        // Checked before each tick: sending must have refilled the queue, or polling would come to
        // a halt.
        QVERIFY(!w.pending().isEmpty());
        w.poller.sendModbusCmd();
    }
    QCOMPARE(w.sent.count(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(w.sentFrame(i), i % 2 ? w.frameB(1) : w.frameA(1));
        // A sent frame is also reported to the monitor as hex text in red, in step with the send
        // signal.
        QCOMPARE(w.monitor.at(i).at(0).toString(), byteArrayToHexString(w.sentFrame(i)));
        QCOMPARE(w.monitor.at(i).at(1).value<QColor>(), QColor("#ff0000"));
    }
    // At most one frame more than a read set waits between ticks.
    QVERIFY(w.pending().size() <= 3);
}

void TestModbusPoller::connectStatus_data()
{
    addTransportColumn();
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("unit");          // of the first frame; -1: nothing sent
    QTest::addColumn<QString>("outcome");
    QTest::newRow("ethernet unit 1") << int(UDP_CONNECTED) << "1" << 1 << "started";
    QTest::newRow("ethernet unit 247") << int(UDP_CONNECTED) << "247" << 247 << "started";
    // 300 is 0x12C, and its low byte 0x2C is 44.
    QTest::newRow("ethernet, low 8 bits") << int(UDP_CONNECTED) << "300" << 44 << "started";
    QTest::newRow("ethernet failed connect") << int(UDP_CONNECTED) << "failed connect" << -1 << "failed";
    QTest::newRow("ethernet mode error") << int(UDP_CONNECTED) << "mode error" << -1 << "mode";
    QTest::newRow("serial success") << int(SERIAL_CONNECTED) << "success" << 5 << "started";
    // The serial status text does not decide whether polling starts, and the unit 5 comes from
    // setUnitId, not from the text.
    QTest::newRow("serial failed still polls") << int(SERIAL_CONNECTED) << "failed" << 5 << "started";
}

void TestModbusPoller::connectStatus()
{
    QFETCH(int, connectStatus);
    QFETCH(QString, status);
    QFETCH(int, unit);
    QFETCH(QString, outcome);

    FakeWindow w(connectStatus);
    // An Ethernet window gets no unit here; it has to take it from the status under test.
    if (connectStatus == SERIAL_CONNECTED)
        w.poller.setUnitId(5);
    w.poller.showConnectStatus(status);

    // The three outcomes exclude each other: a row expects one of the signals once and the other
    // two not at all.
    QCOMPARE(w.started.count(), outcome == "started" ? 1 : 0);
    QCOMPARE(w.connectFailed.count(), outcome == "failed" ? 1 : 0);
    QCOMPARE(w.modeError.count(), outcome == "mode" ? 1 : 0);
    QCOMPARE(w.poller.isPolling(), outcome == "started");
    if (unit < 0) {
        QCOMPARE(w.sent.count(), 0);
        QVERIFY(w.pending().isEmpty());
    } else {
        QCOMPARE(w.sent.count(), 1); // at once, before the first tick
        QCOMPARE(w.sentFrame(0), w.frameA(quint8(unit)));
    }
    w.poller.stopPolling();
}

void TestModbusPoller::writePolicies_data()
{
    addTransportColumn();
    QTest::addColumn<QString>("write");
    // Two transports times three kinds of write make six rows, named like "ethernet coil".
    for (int status : {int(UDP_CONNECTED), int(SERIAL_CONNECTED)}) {
        const char *name = status == UDP_CONNECTED ? "ethernet" : "serial";
        for (const char *write : {"coil", "register", "two registers"})
            QTest::addRow("%s %s", name, write) << status << QString(write);
    }
}

// Coil and register writes enter the queue in different ways. A coil write joins the end and lets
// the reads before it go out; a register write takes the front and replaces them. In both cases a
// read set follows, so the effect of the write is read back and the queue does not run empty.
void TestModbusPoller::writePolicies()
{
    QFETCH(int, connectStatus);
    QFETCH(QString, write);
    FakeWindow w(connectStatus);
    w.startAsUnit1();
    const QByteArray a = w.frameA(1), b = w.frameB(1);
    // Read A left at the start, and these three frames remain as the common starting point for the
    // writes below.
    QCOMPARE(w.pending(), QList<QByteArray>({b, a, b}));

    QByteArray frame;
    if (write == "coil") {
        QVERIFY(w.poller.writeCoil(3, true));
        frame = buildWriteCoilRequest(w.transport(), 1, 3, true);
        // Behind what is pending, one read set behind it.
        QCOMPARE(w.pending(), QList<QByteArray>({b, a, b, frame, a, b}));
    } else {
        if (write == "register") {
            QVERIFY(w.poller.writeRegister(1, 27648));
            frame = buildWriteRegisterRequest(w.transport(), 1, 1, 27648);
        } else {
            QVERIFY(w.poller.writeDoubleRegister(0x14, 500));
            frame = buildWriteDoubleRegisterRequest(w.transport(), 1, 0x14, 500);
        }
        // Next out, the pending reads dropped, one fresh read set behind it.
        QCOMPARE(w.pending(), QList<QByteArray>({frame, a, b}));
        // Frame 0 was the read sent at the start, so the write is frame 1, the first to leave on
        // the next tick.
        w.poller.sendModbusCmd();
        QCOMPARE(w.sentFrame(1), frame);
    }
    QCOMPARE(w.sent.count(), write == "coil" ? 1 : 2); // never sent from the write itself
    w.poller.stopPolling();
}

// An Ethernet window learns its unit from the connect status: a write asked for before
// has nowhere to go and is not queued, so nothing reaches unit 0 or a stale unit.
void TestModbusPoller::writeWithoutUnitIdIsRefused()
{
    // Before any status the unit id reads 0, so callers have to go by hasUnitId or by the false
    // that a write returns.
    FakeWindow w(UDP_CONNECTED);
    QVERIFY(!w.poller.hasUnitId());
    QCOMPARE(w.poller.unitId(), quint8(0));
    QVERIFY(!w.poller.writeCoil(3, true));
    QVERIFY(!w.poller.writeRegister(1, 100));
    QVERIFY(!w.poller.writeDoubleRegister(0x14, 500));
    QVERIFY(w.pending().isEmpty());

    // A failed connect brings no unit either, so writes go on being refused.
    w.poller.showConnectStatus("failed connect");
    QVERIFY(!w.poller.writeCoil(3, true));
    QVERIFY(w.pending().isEmpty());
    QCOMPARE(w.sent.count(), 0);

    // Once the status brings unit 7, the queue holds reads alone: the refused write was dropped,
    // not kept for later.
    FakeWindow late(UDP_CONNECTED);
    QVERIFY(!late.poller.writeCoil(3, true));
    late.poller.showConnectStatus("7");
    QCOMPARE(late.sentFrame(0), late.frameA(7));
    QCOMPARE(late.pending(), QList<QByteArray>({late.frameB(7), late.frameA(7), late.frameB(7)}));
    late.poller.stopPolling();
}

// A serial window knows its unit from the start: its writes wait in the queue.
void TestModbusPoller::serialWriteBeforeStatusWaitsItsTurn()
{
    FakeWindow coil(SERIAL_CONNECTED);
    coil.poller.setUnitId(9);
    // The write is queued behind the first read set. The status sends A, the first tick B and the
    // second tick the coil.
    QVERIFY(coil.poller.writeCoil(2, true));
    coil.poller.showConnectStatus("success");
    coil.poller.sendModbusCmd();
    coil.poller.sendModbusCmd();
    QCOMPARE(coil.sentFrame(0), coil.frameA(9));
    QCOMPARE(coil.sentFrame(1), coil.frameB(9));
    QCOMPARE(coil.sentFrame(2), buildWriteCoilRequest(ModbusTransport::Rtu, 9, 2, true));
    coil.poller.stopPolling();

    FakeWindow reg(SERIAL_CONNECTED);
    reg.poller.setUnitId(9);
    // A register write goes to the front even before polling has started, so it leaves ahead of
    // the first read.
    QVERIFY(reg.poller.writeRegister(0, 27648));
    reg.poller.showConnectStatus("success");
    QCOMPARE(reg.sentFrame(0), buildWriteRegisterRequest(ModbusTransport::Rtu, 9, 0, 27648));
    reg.poller.stopPolling();
}

void TestModbusPoller::replies_data()
{
    addTransportColumn();
    QTest::addColumn<bool>("atLeast"); // RTU length rule of the window
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<bool>("answer"); // the addressed device's own frame
    QTest::addColumn<QString>("decoded");
    for (int s : {int(UDP_CONNECTED), int(SERIAL_CONNECTED)}) {
        const char *t = s == UDP_CONNECTED ? "tcp" : "rtu";
        QTest::addRow("%s read A", t) << s << false << reply(s, 1, 0x04, kDataA) << true << "A 00 01 00 02 6C 00 FF FF";
        QTest::addRow("%s read B", t) << s << false << reply(s, 1, 0x03, kDataB) << true << "B 36 00 00 00";
        QTest::addRow("%s other unit", t) << s << false << reply(s, 2, 0x04, kDataA) << false << "";
        // Unit and framing are right, so the device has answered, but function 0x03 is expected
        // with four data bytes and eight came. The miss count is cleared and nothing is decoded.
        QTest::addRow("%s B's function, A's count", t) << s << false << reply(s, 1, 0x03, kDataA) << true << "";
        // An exception carries the function with its top bit set, 0x84 for 0x04. It shows that the
        // device is alive although it brings no data.
        const QByteArray exception = s == UDP_CONNECTED ? hex("AB CD 00 00 00 03 01 84 02") : rtuFrame(hex("01 84 02"));
        QTest::addRow("%s exception", t) << s << false << exception << true << "";
        QTest::addRow("%s empty chunk", t) << s << false << QByteArray() << false << "";
    }
    // Two complete frames of the device in one chunk count as an answer, but the pair has the size
    // of neither read and is not decoded.
    const QByteArray twoB = tcpReply(1, 0x03, kDataB) + tcpReply(1, 0x03, kDataB);
    QTest::newRow("tcp two replies") << int(UDP_CONNECTED) << true << twoB << true << "";
    // Bytes five and six read as the length 0xEE00, more than a frame can have, so the chunk is
    // not held back for a rest.
    QTest::newRow("tcp junk") << int(UDP_CONNECTED) << false << hex("13 37 C0 FF EE 00 42 42 42 42 42 42") << false
                              << "";
    // Behind the impossible length the bytes look like an answer to read A. They must neither
    // count as one nor be kept waiting for 65535 bytes.
    QTest::newRow("tcp length FFFF, then junk")
        << int(UDP_CONNECTED) << false << hex("AB CD 00 00 FF FF 01 04 08 00 01 00 02 6C 00 FF FF 55") << false << "";
    // A length of 1 covers the unit id alone, so the bytes behind it do not belong to the frame
    // and cannot serve as its function.
    QTest::newRow("tcp length short of a function code")
        << int(UDP_CONNECTED) << false << hex("AB CD 00 00 00 01 01 04 08") << false << "";
    // Unlike two complete replies, a complete one followed by two bytes of another does not count
    // as an answer.
    QTest::newRow("tcp reply, then a begun one")
        << int(UDP_CONNECTED) << false << tcpReply(1, 0x03, kDataB) + hex("AB CD") << false << "";
    // On serial nothing marks where the first frame ends, and the CRC over both together does not
    // come out at 0, so the pair is no answer even under the at-least rule.
    const QByteArray twoRtuB = rtuReply(1, 0x03, kDataB) + rtuReply(1, 0x03, kDataB);
    QTest::newRow("rtu two replies") << int(SERIAL_CONNECTED) << true << twoRtuB << false << "";
    // The echo of a register write is a valid frame of unit 1 and matches none of the reads.
    const QByteArray echo = hex("01 06 00 01 6C 00 F5 0A");
    QTest::newRow("rtu write echo") << int(SERIAL_CONNECTED) << false << echo << true << "";
    // The first data byte changes from 36 to 37 while the CRC stays as it was.
    QTest::newRow("rtu bad crc") << int(SERIAL_CONNECTED) << false << rtuReply(1, 0x03, kDataB).replace(3, 1, "\x37")
                                 << false << "";
    QTest::newRow("rtu junk") << int(SERIAL_CONNECTED) << false << hex("13 37 C0 FF EE 00 42 42") << false << "";
    // The CRC over these two bytes is 0, so it is their length that keeps them from counting as an
    // answer.
    QTest::newRow("rtu FF FF") << int(SERIAL_CONNECTED) << true << hex("FF FF") << false << "";
    // Byte count 4 is followed by five bytes, under a CRC that covers all of them. Both rules take
    // it as an answer; the at-least rule also decodes the first four data bytes.
    const QByteArray longB = rtuFrame(hex("01 03 04 36 00 00 00 AA"));
    QTest::newRow("rtu long, exact rule") << int(SERIAL_CONNECTED) << false << longB << true << "";
    QTest::newRow("rtu long, at-least rule") << int(SERIAL_CONNECTED) << true << longB << true << "B 36 00 00 00";
}

// Only a frame of the addressed device is an answer: it stops the reply timer and starts
// the count of missed replies over, whether or not it is decoded; anything else leaves
// both as they are, so the request is missed when the timer runs out.
void TestModbusPoller::replies()
{
    QFETCH(int, connectStatus);
    QFETCH(bool, atLeast);
    QFETCH(QByteArray, chunk);
    QFETCH(bool, answer);
    QFETCH(QString, decoded);

    ModbusPollSettings_t settings;
    settings.rtuReplyLength = atLeast ? RtuReplyLength::AtLeast : RtuReplyLength::Exact;
    FakeWindow w(connectStatus, settings);
    w.startAsUnit1();
    // Two misses are one short of the three that end a test under the default settings, so the
    // count is non-zero while polling goes on.
    w.poller.reveTimeout();
    w.poller.reveTimeout();
    QCOMPARE(w.poller.missCount(), 2);
    // The read sent at the start is still open, which gives the chunk something to answer.
    QVERIFY(w.poller.replyPending());

    w.poller.reveModbusCmd(chunk);
    QCOMPARE(w.poller.missCount(), answer ? 0 : 2);
    QCOMPARE(w.poller.replyPending(), !answer);
    QCOMPARE(w.decoded, decoded.isEmpty() ? QStringList() : QStringList(decoded));
    w.poller.stopPolling();
}

void TestModbusPoller::tcpReplyInSegments_data()
{
    QTest::addColumn<QList<int>>("cuts"); // where the reply is cut into segments
    // Cuts are byte offsets into the 17-byte reply to read A: 6 leaves the header in the first
    // segment and 11 bytes for the second.
    QTest::newRow("header, then the rest") << QList<int>{6};
    // Five bytes hold the high byte of the length but not the low one, so the size of the frame is
    // not known yet.
    QTest::newRow("inside the MBAP length") << QList<int>{5};
    QTest::newRow("after the unit id") << QList<int>{7};
    // Segments of 2, 7 and 8 bytes: the first ends before the length, the second just before the
    // data.
    QTest::newRow("three segments") << QList<int>{2, 9};
    QTest::newRow("one byte, then the rest") << QList<int>{1};
}

// A reply that comes in segments is an answer once its last segment is in, and is
// decoded then; the segments before leave the reply timer running.
void TestModbusPoller::tcpReplyInSegments()
{
    QFETCH(QList<int>, cuts);
    FakeWindow w(UDP_CONNECTED);
    w.startAsUnit1();
    // One miss beforehand makes it visible if a partial segment were to reset the count.
    w.poller.reveTimeout();
    const QByteArray whole = tcpReply(1, 0x04, kDataA);
    int from = 0;
    for (int cut : cuts) {
        w.poller.reveModbusCmd(whole.mid(from, cut - from));
        QCOMPARE(w.decoded, QStringList());
        QCOMPARE(w.poller.missCount(), 1);
        QVERIFY(w.poller.replyPending());
        from = cut;
    }
    // The last segment completes the frame; decoding, the reset of the count and the stop of the
    // reply timer happen in this one call.
    w.poller.reveModbusCmd(whole.mid(from));
    QCOMPARE(w.poller.missCount(), 0);
    QVERIFY(!w.poller.replyPending());
    QCOMPARE(w.decoded, QStringList{"A 00 01 00 02 6C 00 FF FF"});
    // The next reply, whole, is read on its own.
    w.poller.reveModbusCmd(tcpReply(1, 0x03, kDataB));
    QCOMPARE(w.decoded, (QStringList{"A 00 01 00 02 6C 00 FF FF", "B 36 00 00 00"}));
    w.poller.stopPolling();
}

void TestModbusPoller::missedReplies_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("message");
    // The limit and the message come from the settings, so the engine has to pass on the window's
    // own text.
    QTest::newRow("window") << 3 << "Modbus通信失败，请检查通信配置！";
    QTest::newRow("gateway page") << 7 << "Modbus通信失败，请检查网络配置！";
}

void TestModbusPoller::missedReplies()
{
    QFETCH(int, limit);
    QFETCH(QString, message);
    ModbusPollSettings_t settings;
    settings.missLimit = limit;
    settings.lostMessage = message;
    FakeWindow w(SERIAL_CONNECTED, settings);
    w.startAsUnit1();

    // One miss fewer than the limit, 2 of 3 or 6 of 7, must not end the test.
    for (int i = 1; i < limit; ++i)
        w.poller.reveTimeout();
    QCOMPARE(w.lost.count(), 0);
    w.poller.reveModbusCmd(rtuFrame(hex("01 84 02"))); // an exception reply starts the count again
    // Again one miss short of the limit. Had junk or an empty chunk cleared the count, the single
    // time-out after this loop would not reach the limit.
    for (int i = 1; i < limit; ++i) {
        w.poller.reveTimeout();
        w.poller.reveModbusCmd(hex("13 37 C0 FF EE")); // junk does not
        w.poller.reveModbusCmd(QByteArray());
    }
    QCOMPARE(w.lost.count(), 0);
    QVERIFY(w.poller.isPolling());

    // The miss that reaches the limit reports the loss once, stops polling and clears the count
    // for the next start.
    w.poller.reveTimeout();
    QCOMPARE(w.lost.count(), 1);
    QCOMPARE(w.lost.at(0).at(0).toString(), message);
    QVERIFY(!w.poller.isPolling());
    QCOMPARE(w.poller.missCount(), 0);
}

// The weighing window's rule: the first reply that passes the envelope after a write is
// dropped, whatever it answers; damaged chunks do not use it up.
void TestModbusPoller::firstReplyAfterWriteDropped()
{
    ModbusPollSettings_t settings;
    settings.rtuReplyLength = RtuReplyLength::AtLeast;
    settings.dropFirstReplyAfterWrite = true;
    FakeWindow w(SERIAL_CONNECTED, settings);
    w.startAsUnit1();
    // The rule is armed by the write call: no tick follows, so the write is still queued when the
    // replies below arrive.
    QVERIFY(w.poller.writeRegister(16, 1));
    w.poller.reveModbusCmd(rtuReply(1, 0x04, kDataA).replace(3, 1, "\x01")); // bad CRC
    w.poller.reveModbusCmd(rtuReply(2, 0x04, kDataA));               // other unit
    w.poller.reveModbusCmd(rtuReply(1, 0x04, kDataA));               // dropped
    QVERIFY(w.decoded.isEmpty());
    // The same reply a second time is decoded, so the rule costs one reply per write here.
    w.poller.reveModbusCmd(rtuReply(1, 0x04, kDataA));
    QCOMPARE(w.decoded, QStringList({"A 00 01 00 02 6C 00 FF FF"}));

    FakeWindow plain(SERIAL_CONNECTED); // without the rule nothing is dropped
    plain.startAsUnit1();
    QVERIFY(plain.poller.writeRegister(1, 1));
    plain.poller.reveModbusCmd(rtuReply(1, 0x04, kDataA));
    QCOMPARE(plain.decoded.size(), 1);
    w.poller.stopPolling();
    plain.poller.stopPolling();
}

// A gateway page is started and stopped by its gateway window, not by a connect status.
void TestModbusPoller::stopKeepsQueueAndMissCount()
{
    ModbusPollSettings_t settings;
    settings.missLimit = 7;
    CModbusPoller page(SERIAL_CONNECTED, settings);
    QSignalSpy sent(&page, SIGNAL(sendModbusCmdSignal(QByteArray)));
    // No reply is fed in during this test, so the read needs no handler.
    page.setReadSet({{0x01, 8, 16, nullptr}});
    // Setting the unit already fills the queue, before polling starts.
    page.setUnitId(1);
    const QByteArray read = hex("01 01 00 08 00 10 BC 04");
    QCOMPARE(QList<QByteArray>(page.pendingFrames()), QList<QByteArray>({read}));

    // Starting sends the read and puts another in its place, so the queue looks the same before
    // and after.
    page.startPolling();
    QCOMPARE(sent.count(), 1);
    QCOMPARE(QList<QByteArray>(page.pendingFrames()), QList<QByteArray>({read}));
    page.stopPolling();
    QVERIFY(!page.isPolling());
    // A reply time-out after the stop still counts as a miss.
    page.reveTimeout();
    // A write is accepted while the page is stopped. It is channel 3 of a block that starts at
    // coil 8, hence coil 11 in the frame.
    QVERIFY(page.writeCoil(8 + 3, true));
    const QByteArray write = buildWriteCoilRequest(ModbusTransport::Rtu, 1, 11, true);
    QCOMPARE(QList<QByteArray>(page.pendingFrames()), QList<QByteArray>({read, write, read}));

    page.startPolling();
    QCOMPARE(page.missCount(), 1); // misses add up across stop and start
    QCOMPARE(sent.count(), 2);
    // The second start sent the read at the head of the queue, so the write kept from the pause is
    // next.
    page.sendModbusCmd();
    QCOMPARE(sent.at(2).at(0).toByteArray(), write);
    page.stopPolling();
}

// A page that is left sends the writes it still holds, one request on the shared line at
// a time and ahead of the next page's reads; its reads stay queued. Stopped again (the
// gateway window closes), it sends nothing more.
void TestModbusPoller::leftPageSendsItsWrites()
{
    ModbusPollSettings_t settings;
    settings.missLimit = 7;
    settings.keepQueuedWrites = true;
    // Declared before the two pollers, so it outlives them; both keep working with its address.
    CModbusLine line;
    CModbusPoller left(SERIAL_CONNECTED, settings), next(SERIAL_CONNECTED, settings);
    QList<QByteArray> sent;
    for (CModbusPoller *poller : {&left, &next}) {
        poller->setLine(&line);
        // Both pages write into one list, so it shows the order of frames on the shared line and
        // not just that within a page.
        QObject::connect(poller, &CModbusPoller::sendModbusCmdSignal, [&sent](QByteArray frame) { sent << frame; });
    }
    left.setReadSet({{0x01, 0, 8, nullptr}});
    next.setReadSet({{0x02, 0, 8, nullptr}});
    left.setUnitId(1);
    next.setUnitId(1);
    const QByteArray leftRead = buildReadRequest(ModbusTransport::Rtu, 1, 0x01, 0, 8);
    const QByteArray nextRead = buildReadRequest(ModbusTransport::Rtu, 1, 0x02, 0, 8);
    const QByteArray coil = buildWriteCoilRequest(ModbusTransport::Rtu, 1, 3, true);
    const QByteArray reg = buildWriteRegisterRequest(ModbusTransport::Rtu, 1, 0, 777);

    // This sends the left page's read and occupies the line until the answer comes; the two writes
    // can do no more than queue.
    left.startPolling();
    QVERIFY(left.writeCoil(3, true));
    // With keepQueuedWrites set, the register write does not push out the coil write: both leave
    // later, in the order they were asked for.
    QVERIFY(left.writeRegister(0, 777));
    left.stopPolling();
    // Has to come after stopPolling, since a stop ends the sending of queued writes, as the second
    // half shows.
    left.sendQueuedWrites();
    // The next page starts while the line is taken, so its first read waits as well, behind the
    // writes of the left page.
    next.startPolling();
    QCOMPARE(sent, QList<QByteArray>{leftRead}); // its answer is still awaited
    // The answer goes to the page that asked, although it is stopped. It frees the line, and the
    // first write leaves at once without a tick.
    left.reveModbusCmd(rtuReply(1, 0x01, hex("00")));
    QCOMPARE(sent, (QList<QByteArray>{leftRead, coil}));
    left.reveModbusCmd(coil); // the echo
    QCOMPARE(sent, (QList<QByteArray>{leftRead, coil, reg}));
    // With its last write answered, the left page gives up the line and the next page's read goes
    // out.
    left.reveModbusCmd(reg); // the echo
    QCOMPARE(sent, (QList<QByteArray>{leftRead, coil, reg, nextRead}));
    // Queued writes are looked up by address: 3 is the coil, 0 the register.
    QVERIFY(!left.isWriteQueued(3) && !left.isWriteQueued(0));
    QVERIFY(QList<QByteArray>(left.pendingFrames()).contains(leftRead));
    next.stopPolling();
    // The read already sent still holds the line after the stop; its answer frees it, so that the
    // second half starts with a free line.
    next.reveModbusCmd(rtuReply(1, 0x02, hex("00")));

    // Left with a write, then the whole window closes before the line is free.
    sent.clear();
    left.startPolling();
    QVERIFY(left.writeRegister(1, 5));
    left.stopPolling();
    left.sendQueuedWrites();
    // This second stop withdraws the sending asked for just before, while the write itself stays
    // in the queue.
    left.stopPolling();
    left.reveModbusCmd(rtuReply(1, 0x01, hex("00")));
    QCOMPARE(sent, QList<QByteArray>{leftRead});
    QVERIFY(left.isWriteQueued(1));
}

// Real timers: a silent device gets three requests, 300 ms apart, and the third reply
// time-out ends the test; nothing is sent afterwards.
void TestModbusPoller::timersEndSilentTest()
{
    // No replies are fed in, so the frames are A, B and A again, and frame 2 is read A.
    FakeWindow w(SERIAL_CONNECTED);
    w.startAsUnit1();
    QVERIFY(w.lost.wait(10000));
    QCOMPARE(w.sent.count(), 3);
    QCOMPARE(w.sentFrame(2), w.frameA(1));
    // One second is longer than three sending intervals, so a timer left running would show up as
    // a fourth frame.
    QTest::qWait(1000);
    QCOMPARE(w.sent.count(), 3);
    QCOMPARE(w.lost.count(), 1);
}

// Real timers: a device that answers every request keeps the test going.
void TestModbusPoller::timersKeepAnsweredTestAlive()
{
    FakeWindow w(UDP_CONNECTED);
    // Connected before the start, because the first read goes out from within startAsUnit1.
    QObject::connect(&w.poller, &CModbusPoller::sendModbusCmdSignal, &w.poller, [&w](QByteArray frame) {
        const bool isA = frame == w.frameA(1);
        const QByteArray answer = reply(UDP_CONNECTED, 1, isA ? 0x04 : 0x03, isA ? kDataA : kDataB);
        // The answer comes 20 ms later and not from inside the send signal, as it would from a
        // device. With the poller as context, an answer still due is discarded when the poller is
        // destroyed.
        QTimer::singleShot(20, &w.poller, [&w, answer] { w.poller.reveModbusCmd(answer); });
    });
    w.startAsUnit1();
    // Eight frames are well past the three misses that would have ended the test had the answers
    // not counted.
    QTRY_VERIFY_WITH_TIMEOUT(w.sent.count() >= 8, 20000);
    QCOMPARE(w.lost.count(), 0);
    // Up to two of the eight or more answers may still be on their way when the wait ends.
    QVERIFY(w.decoded.count() >= 6);
    QVERIFY(w.decoded.contains("A 00 01 00 02 6C 00 FF FF"));
    QVERIFY(w.decoded.contains("B 36 00 00 00"));
    w.poller.stopPolling();
}

// The engine's frames over a real socket to an independent Modbus peer, whose answers
// are accepted and decoded, and whose registers and coils follow the writes.
void TestModbusPoller::endToEndOverTcpPeer()
{
    // The port is fixed, so it has to be free on the machine that runs the test.
    const int port = 1502;
    ModbusPeer peer;
    QVERIFY(peer.startTcp(port));
    for (int r = 0; r < 4; ++r)
        peer.setInputRegister(r, quint16(1000 * (r + 1)));
    // Replaces the 4000 set by the loop; 0xFF97 has to arrive as -105, which shows that the sign
    // survives the whole way.
    peer.setInputRegister(3, 0xFF97);
    peer.setDiscreteInput(0, true);
    peer.setDiscreteInput(15, true);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(socket.waitForConnected(5000));

    CModbusPoller poller(UDP_CONNECTED);
    // The handlers write here by reference. inputs and outputs start empty, so a later match shows
    // that a reply was really decoded.
    QVector<int> inputs, outputs;
    QVector<bool> lamps(16), coils(8);
    // The four reads use four functions, and their replies carry 8, 4, 1 and 2 data bytes, so each
    // finds its own handler.
    poller.setReadSet({
        {0x04, 0, 4, [&](const QByteArray &d) {
             // Each reply replaces the values; without this the list would grow with each round
             // and never match again.
             inputs.clear();
             for (int r = 0; r < 4; ++r)
                 inputs << modbusSignedRegister(d, r);
         }},
        {0x03, 0, 2, [&](const QByteArray &d) { outputs = {modbusRegister(d, 0), modbusRegister(d, 1)}; }},
        {0x01, 0, 8, [&](const QByteArray &d) { for (int c = 0; c < 8; ++c) coils[c] = modbusBit(d, c); }},
        {0x02, 0, 16, [&](const QByteArray &d) { for (int c = 0; c < 16; ++c) lamps[c] = modbusBit(d, c); }},
    });
    QSignalSpy lost(&poller, SIGNAL(communicationLostSignal(QString)));
    // Both connections are made before the status is given, since that sends the first read
    // immediately.
    QObject::connect(&poller, &CModbusPoller::sendModbusCmdSignal, &socket,
                     [&socket](QByteArray frame) { socket.write(frame); });
    // readAll hands over whatever has arrived, which may be part of a reply; joining the parts is
    // left to the engine.
    QObject::connect(&socket, &QTcpSocket::readyRead, &poller,
                     [&socket, &poller] { poller.reveModbusCmd(socket.readAll()); });

    poller.showConnectStatus("1");
    // The QTRY macros run the event loop while they wait, which drives the timers and the socket.
    QTRY_COMPARE_WITH_TIMEOUT(inputs, QVector<int>({1000, 2000, 3000, -105}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(outputs, QVector<int>({0, 0}), 10000);
    // The lamps start as false, so channels 0 and 15 prove that the reply was read, and channel 1
    // that the bits are not simply all set.
    QTRY_VERIFY_WITH_TIMEOUT(lamps.at(0) && lamps.at(15) && !lamps.at(1), 10000);

    QVERIFY(poller.writeRegister(1, 27648));
    // Checked at the peer first and then through the next read of the holding registers, so both
    // the write and its read-back are covered.
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(1), quint16(27648), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(outputs, QVector<int>({0, 27648}), 10000);

    QVERIFY(poller.writeCoil(3, true));
    QTRY_VERIFY_WITH_TIMEOUT(peer.coil(3), 10000);
    // Coil 2 has to stay off, which would show a channel shifted by one.
    QTRY_VERIFY_WITH_TIMEOUT(coils.at(3) && !coils.at(2), 10000);
    QCOMPARE(lost.count(), 0);
    poller.stopPolling();
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestModbusPoller)
#include "tst_modbuspoller.moc"
