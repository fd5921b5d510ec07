/*
 * Drives CSerialThread over pseudo-terminals and checks, entry by entry, what it reports and what
 * it sends. A test puts a SerialDeviceSim, or a ModbusPeer behind a socat pair, at the far end and
 * calls the worker's slots through WorkerProbe. The worker's signals come back through the test's
 * event loop into one text log, so the order across different signals is checked too. Calls return
 * before the slot has run: a test has to wait on the log before it compares, and to empty it with
 * take before the next step.
 */
#include <QtTest>

#include <sys/resource.h>

#include "common/common.h"
#include "subthread/serialthread/serialprotocol.h"
#include "subthread/serialthread/serialthread.h"
#include "support/modbuspeer.h"
#include "support/ptyline.h"
#include "support/serialdevicesim.h"

namespace {

constexpr int kLongWait = 20000;

QString red(const QByteArray &frame)
{
    return QStringLiteral("monitor #ff0000 ") + byteArrayToHexString(frame);
}

QString blue(const QByteArray &bytes)
{
    return QStringLiteral("monitor #0000ff ") + byteArrayToHexString(bytes);
}

// sum is the number of requests the whole scan will send and count the number sent so far;
// WorkerProbe::scan takes the two being equal as the end.
QString progress(int sum, int count, int rate, int id)
{
    return QStringLiteral("progress %1;%2;扫描波特率：%3bps, 扫描ID：%4").arg(sum).arg(count).arg(rate).arg(id);
}

// The scan reply a simulated device sends, built here from its settings.
QByteArray scanReply(const SimSerialDevice &d)
{
    // Has to match byte for byte what SerialDeviceSim sends: 8 bytes of settings and 22 of name,
    // so LEN is 33. A name over 22 bytes would break that size.
    QByteArray data;
    data.append(char(d.type)).append(char(d.version >> 8)).append(char(d.version & 0xFF));
    data.append(char(d.led)).append(char(d.baudCode)).append(char(d.parityCode)).append(char(d.stopCode));
    data.append(char(d.filter)).append(d.name).append(QByteArray(22 - d.name.size(), '\0'));
    return SerialDeviceSim::frame(d.address, 0x80, data);
}

SimSerialDevice simDevice(int address, int baudCode, int type = 103)
{
    SimSerialDevice device;
    device.address = address;
    device.baudCode = baudCode;
    device.type = type;
    return device;
}

// The CRC of Modbus RTU: start at 0xFFFF and, for each bit, shift right and XOR with 0xA001 when a
// 1 falls out. The quint8 cast keeps a byte of 0x80 or more from being sign-extended into the
// upper half of crc.
quint16 crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// The CRC goes low byte first, unlike the register values inside the frame. 01 03 00 00 00 01
// gives 0x0A84 and so ends in 84 0A.
QByteArray withCrc(const QByteArray &bytes)
{
    const quint16 crc = crc16(bytes);
    return bytes + char(crc & 0xFF) + char(crc >> 8);
}

} // namespace

// Owns a worker in its own thread, as the main window does, and writes down every
// signal it sends, in the order they arrive in this thread.
class WorkerProbe : public QObject
{
    Q_OBJECT
public:
    // The probe lives in the test's thread and the worker's signals come from another, so each
    // delivery is queued: entries reach the log only while the event loop runs, that is inside
    // qWait, qWaitFor or the QTRY macros. The signatures are text matched at run time, so a
    // renamed signal shows as a warning and missing entries, not as a compile error.
    WorkerProbe()
        : worker(new CSerialThread)
    {
        connect(worker, SIGNAL(monitorInfoSignal(QString, QColor)), this, SLOT(monitor(QString, QColor)));
        connect(worker, SIGNAL(connectStatusSignal(bool)), this, SLOT(connectStatus(bool)));
        connect(worker, SIGNAL(scanProgressInfoSignal(QString)), this, SLOT(scanProgress(QString)));
        connect(worker, SIGNAL(serialReveTimeoutSignal()), this, SLOT(timeout()));
        connect(worker, SIGNAL(findNewDeviceSignal(QString)), this, SLOT(found(QString)));
        connect(worker, SIGNAL(blinkLightStateSignal(int, bool)), this, SLOT(blink(int, bool)));
        connect(worker, SIGNAL(serialWriteParaResultSignal(int, QString)), this, SLOT(written(int, QString)));
        connect(worker, SIGNAL(serialTestConnectStatusSignal(QString)), this, SLOT(testConnect(QString)));
        connect(worker, SIGNAL(reveModbusResultSignal(QByteArray)), this, SLOT(modbus(QByteArray)));
        connect(worker, SIGNAL(serialPortLostSignal()), this, SLOT(lost()));
    }
    // Where a test declares its line first, the probe is destroyed before it and the worker is
    // finished while the line still exists. lostPeerClosesPort has it the other way round.
    ~WorkerProbe() override { finishWorkerThread(worker); }

    // Queues a slot call and returns at once; calls run in the order made. Qt copies the arguments
    // before invokeMethod returns, so temporaries in Q_ARG will do. A slot name or argument type
    // that does not match makes it return false; QVERIFY then records the failure but leaves only
    // this helper, and the test goes on.
    template <typename... Args>
    void call(const char *slot, Args... args)
    {
        QVERIFY(QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection, args...));
    }

    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }

    // Opens the worker's port on a line and waits for the answer.
    bool connectLine(const QString &path, const QString &baud = QStringLiteral("9600"),
                     const QString &parity = QStringLiteral("NONE"), const QString &stop = QStringLiteral("1bit"))
    {
        // Needs an empty log: an older entry would end the wait at once and fail the comparison
        // below.
        call("startSerialConnect", Q_ARG(QString, QStringList({path, baud, parity, stop}).join(QLatin1Char(';'))));
        const bool answered = QTest::qWaitFor([this] { return !log.isEmpty(); }, kLongWait);
        return answered && take() == QStringList{QStringLiteral("connect true")};
    }

    // Runs a scan to its last progress report and returns everything it produced.
    QStringList scan(const QString &range, int sum)
    {
        call("startDeviceScan", Q_ARG(QString, range));
        // The second semicolon matters, as the search is by substring: the text that ends a scan
        // on a lost line, such as 3;3, has none. This entry comes with the last request, before
        // any reply to it.
        const QString last = QStringLiteral("progress %1;%1;").arg(sum);
        if (QTest::qWaitFor([&] { return !log.filter(last).isEmpty(); }, kLongWait))
            QTest::qWait(400); // the last reply, if any, is handled 100 ms after it ends
        // After a wait that ran out this returns what did arrive, so the caller's comparison fails
        // and shows it.
        return take();
    }

    CSerialThread *worker;
    // One entry per signal, written and read only in the test's thread, so it needs no lock.
    QStringList log;

private slots:
    void monitor(QString info, QColor color) { log << QStringLiteral("monitor %1 %2").arg(color.name(), info); }
    void connectStatus(bool status) { log << QStringLiteral("connect %1").arg(status ? "true" : "false"); }
    void scanProgress(QString info) { log << QStringLiteral("progress ") + info; }
    void timeout() { log << QStringLiteral("timeout"); }
    void found(QString devInfo) { log << QStringLiteral("found ") + devInfo; }
    void blink(int index, bool state) { log << QStringLiteral("blink %1 %2").arg(index).arg(state ? "true" : "false"); }
    void written(int index, QString result) { log << QStringLiteral("write %1 %2").arg(index).arg(result); }
    void testConnect(QString status) { log << QStringLiteral("test ") + status; }
    void modbus(QByteArray data) { log << QStringLiteral("modbus ") + byteArrayToHexString(data); }
    void lost() { log << QStringLiteral("lost"); }
};

class TestSerialThread : public QObject
{
    Q_OBJECT
private slots:
    void lineSettings_data();
    void lineSettings();
    void scanAtOneRate_data();
    void scanAtOneRate();
    void scanAtAllRates();
    void blinkToggles();
    void writeBasicSettings_data();
    void writeBasicSettings();
    void missingReplyTimesOut_data();
    void missingReplyTimesOut();
    void faultyReplies_data();
    void faultyReplies();
    void replyInPiecesIsOneBuffer();
    void noiseKeepsBufferBounded();
    void disconnectClosesPort();
    void lostPeerClosesPort();
    void lostLineEndsScan_data();
    void lostLineEndsScan();
    void outOfRangeInputsIgnored();
    void modbusRoundTrip_data();
    void modbusRoundTrip();
    void modbusUnknownUnitUnanswered();
};

void TestSerialThread::lineSettings_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("stop");
    // The connect text spells parity and stop bits as words, the test text uses letters and
    // digits. A rate that is no number in the list, the all-rates entry included, still connects
    // and opens the port at 1200.
    QTest::newRow("connect 9600 even 2") << "connect" << "9600;EVEN;2bit" << "connect true" << 9600 << 2;
    QTest::newRow("connect 115200 odd 1") << "connect" << "115200;ODD;1bit" << "connect true" << 115200 << 1;
    QTest::newRow("connect all rates") << "connect" << "自动扫描;NONE;1bit" << "connect true" << 1200 << 1;
    QTest::newRow("connect unknown rate") << "connect" << "1234;NONE;1bit" << "connect true" << 1200 << 1;
    QTest::newRow("test 9600,E,8,2") << "test" << "9600,E,8,2" << "test success" << 9600 << 2;
    QTest::newRow("test 19200,O,8,1") << "test" << "19200,O,8,1" << "test success" << 19200 << 1;
    QTest::newRow("test 4800,N,8,1") << "test" << "4800,N,8,1" << "test success" << 4800 << 1;
    // An unknown parity letter, 7 data bits and 3 stop bits are not refused: the line ends up with
    // 8 data bits and one stop bit.
    QTest::newRow("test odd letters") << "test" << "2400,X,7,3" << "test success" << 2400 << 1;
}

// The rate, data bits and stop bits the worker sets reach the line. (A Linux pty
// keeps no parity: its driver clears the parity flag whatever is asked.)
void TestSerialThread::lineSettings()
{
    QFETCH(QString, slot);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(int, baud);
    QFETCH(int, stop);

    SerialDeviceSim sim({});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    if (slot == QLatin1String("connect")) {
        probe.call("startSerialConnect", Q_ARG(QString, sim.path() + ';' + text));
    } else {
        // No test row uses 38400, so the rate read from the line below must come from
        // startTestConnect.
        QVERIFY(probe.connectLine(sim.path(), QStringLiteral("38400")));
        probe.call("startTestConnect", Q_ARG(QString, text));
    }
    QTRY_COMPARE_WITH_TIMEOUT(probe.log, QStringList{result}, kLongWait);
    const PtyLine &line = sim.line();
    QCOMPARE(line.baudRate(), baud);
    QCOMPARE(line.dataBits(), 8);
    QCOMPARE(line.stopBits(), stop);
}

void TestSerialThread::scanAtOneRate_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QList<int>>("found"); // addresses answering at this rate, in order
    QTest::newRow("9600") << "9600" << 9600 << QList<int>{1, 3};
    QTest::newRow("19200") << "19200" << 19200 << QList<int>{2};
}

void TestSerialThread::scanAtOneRate()
{
    QFETCH(QString, baud);
    QFETCH(int, rate);
    QFETCH(QList<int>, found);

    // Devices 1 and 3 listen at 9600 and device 2 at 19200, so each row finds only those of its
    // own rate. Nobody has address 4, and 5 lies just past the range.
    SimSerialDevice a = simDevice(1, 2, 103);
    a.version = (1 << 11) | (2 << 5) | 3;
    a.name = QByteArray::fromHex("cae4c8ebc4a3bfe9"); // 输入模块
    a.filter = 1;
    SimSerialDevice b = simDevice(2, 3, 101);
    b.version = 2 << 11;
    b.parityCode = 1;
    b.stopCode = 1;
    b.led = 1;
    b.filter = 3;
    b.name = "B";
    SimSerialDevice c = simDevice(3, 2, 201);
    c.name = "GW";
    const SimSerialDevice d = simDevice(5, 2); // outside the range
    const QMap<int, SimSerialDevice> byAddress{{1, a}, {2, b}, {3, c}};
    const QMap<int, QString> lines{
        {1, QStringLiteral("found 1;9600,N,8,1;16DI_S;1.2.3;输入模块;0;1")},
        {2, QStringLiteral("found 2;19200,E,8,2;8DI8DO_S;2.0.0;B;1;3")},
        {3, QStringLiteral("found 3;9600,N,8,1;TRELM_GW_S;0.0.0;GW;0;0")},
    };

    SerialDeviceSim sim({a, b, c, d});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path(), baud));

    QStringList expected;
    for (int id = 1; id <= 4; ++id) {
        // The order within a step is the request, the progress count and then, if a device
        // answers, its row followed by the raw bytes. The next request goes out only after that,
        // or the entries would interleave.
        expected << red(serialScanRequest(quint8(id))) << progress(4, id, rate, id);
        if (found.contains(id))
            expected << lines.value(id) << blue(scanReply(byAddress.value(id)));
    }
    QCOMPARE(probe.scan(QStringLiteral("1;4"), 4), expected);

    const QList<SimRequest> heard = sim.requests();
    QCOMPARE(heard.size(), 4);
    for (int i = 0; i < heard.size(); ++i) {
        QCOMPARE(heard.at(i).frame, serialScanRequest(quint8(i + 1)));
        QCOMPARE(heard.at(i).baudRate, rate);
    }
    // The scan is over: its timer is gone and nothing more goes out.
    QTest::qWait(1100);
    QCOMPARE(probe.log, QStringList());
    QCOMPARE(sim.requestCount(), 4);
}

void TestSerialThread::scanAtAllRates()
{
    // The same address at two rates: the first answer makes the row.
    SimSerialDevice at19200 = simDevice(7, 3, 12);
    at19200.name = "ntc";
    const SimSerialDevice at57600 = simDevice(7, 5, 36);
    SerialDeviceSim sim({at19200, at57600});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path(), QStringLiteral("自动扫描")));
    QCOMPARE(sim.line().baudRate(), 1200);

    // One address at seven rates makes a sum of 7, and count runs on across the passes. 1200, the
    // rate the port opens at, is not among them, so the first pass already has to change the line.
    const QList<int> rates{2400, 4800, 9600, 19200, 38400, 57600, 115200};
    QStringList expected;
    for (int pass = 0; pass < rates.size(); ++pass) {
        expected << red(serialScanRequest(7)) << progress(7, pass + 1, rates.at(pass), 7);
        if (rates.at(pass) == 19200)
            expected << QStringLiteral("found 7;19200,N,8,1;12NTC4ADI_S;0.0.0;ntc;0;0") << blue(scanReply(at19200));
        if (rates.at(pass) == 57600)
            expected << blue(scanReply(at57600)); // known address: no second row
    }
    QCOMPARE(probe.scan(QStringLiteral("7;7"), 7), expected);

    // Each pass really ran the line at its rate.
    const QList<SimRequest> heard = sim.requests();
    QCOMPARE(heard.size(), rates.size());
    for (int pass = 0; pass < rates.size(); ++pass)
        QCOMPARE(heard.at(pass).baudRate, rates.at(pass));
}

void TestSerialThread::blinkToggles()
{
    SerialDeviceSim sim({simDevice(4, 2)});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    // The device listens at 9600, so a scan at 38400 finds nothing. The second connect comes while
    // the port is open, with no stopSerialConnect between, and still has to bring the new rate
    // into effect.
    QVERIFY(probe.connectLine(sim.path(), QStringLiteral("38400")));
    QCOMPARE(probe.scan(QStringLiteral("4;4"), 1).filter(QStringLiteral("found")).size(), 0); // wrong rate
    QVERIFY(probe.connectLine(sim.path()));
    QCOMPARE(probe.scan(QStringLiteral("4;4"), 1).filter(QStringLiteral("found 4;")).size(), 1);

    // The two literals join before fromHex reads them, so the break inside the byte 07 does not
    // matter. SUM is 4 + 2 + 1 = 7 for on and 4 + 2 + 0 = 6 for off.
    const QByteArray on = QByteArray::fromHex("494f040402010" "70d0a");
    const QByteArray off = QByteArray::fromHex("494f04040200060d0a");
    // The call gives a row, counted from 0 in the list of found devices, and the line settings to
    // reach it with, but no state. The worker asks for the opposite of the state it holds: the
    // scan reply said off, so this call sends 1, and the same call after the confirmed answer
    // sends 0.
    probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.log.size(), 3, kLongWait);
    QCOMPARE(probe.take(), QStringList({red(on), "blink 0 true", blue(SerialDeviceSim::frame(4, 0x82, "\x01"))}));
    QCOMPARE(sim.devices().at(0).led, 1);

    probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.log.size(), 3, kLongWait);
    // QByteArray(1, 0) is one zero byte. A string literal would end at the zero and give a frame
    // without a flag.
    QCOMPARE(probe.take(),
             QStringList({red(off), "blink 0 false", blue(SerialDeviceSim::frame(4, 0x82, QByteArray(1, 0)))}));
    QCOMPARE(sim.devices().at(0).led, 0);

    // The answers stopped the reply timer.
    QTest::qWait(1300);
    QCOMPARE(probe.log, QStringList());
}

void TestSerialThread::writeBasicSettings_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("rowPara"); // the row's parameter text after the write
    QTest::addColumn<int>("blinkId");
    QTest::addColumn<int>("blinkRate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("nameBytes"); // GB2312
    const QByteArray chinese = QByteArray::fromHex("d0c2c3fbb3c6");
    // A confirmed write changes how the device is reached, so the worker's row has to take over
    // the new address; a refused one must leave it at 4. The blink at the end tells the two cases
    // apart by ID and rate.
    QTest::newRow("confirmed: the device moves")
        << false << "success" << "19200,E,8,2" << 9 << 19200 << QStringLiteral("新名称") << chinese;
    QTest::newRow("refused: the device stays")
        << true << "failed" << "9600,N,8,1" << 4 << 9600 << QStringLiteral("新名称") << chinese;
    // A name the device reported with ";" in it is written back whole.
    QTest::newRow("name holding ;")
        << false << "success" << "19200,E,8,2" << 9 << 19200 << QStringLiteral("line;7") << QByteArray("line;7");
}

void TestSerialThread::writeBasicSettings()
{
    QFETCH(bool, refuse);
    QFETCH(QString, result);
    QFETCH(QString, rowPara);
    QFETCH(int, blinkId);
    QFETCH(int, blinkRate);
    QFETCH(QString, name);
    QFETCH(QByteArray, nameBytes);

    SimSerialDevice device = simDevice(4, 2);
    device.refuseWrite = refuse;
    SerialDeviceSim sim({device});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path()));
    QCOMPARE(probe.scan(QStringLiteral("4;4"), 1).filter(QStringLiteral("found 4;")).size(), 1);

    // Address 9, 19200 baud, even parity, two stop bits, filter 2.
    const QByteArray request = SerialDeviceSim::frame(
        4, 6, QByteArray::fromHex("0903010102") + nameBytes + QByteArray(22 - nameBytes.size(), '\0'));
    QCOMPARE(request.size(), 35);
    // The text holds the present address and line settings, the new address, the codes for baud,
    // parity and stop bits, the filter, and the name with a closing semicolon. The name runs from
    // the seventh semicolon to the last one, which is how line;7 stays whole.
    probe.call("sendWriteDevBasicCmd", Q_ARG(QString, "4;9600,N,8,1;9;3;1;1;2;" + name + ";"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.log.size(), 3, kLongWait);
    QCOMPARE(probe.take(), QStringList({red(request), "write 0 " + result,
                                        blue(SerialDeviceSim::frame(4, 0x86, QByteArray(1, refuse ? 1 : 0)))}));
    QCOMPARE(sim.requests().last().frame, request);
    QCOMPARE(sim.devices().at(0).address, blinkId);

    // The row now carries the parameters it shows; the blink must find the device.
    probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, rowPara));
    QTRY_COMPARE_WITH_TIMEOUT(probe.log.size(), 3, kLongWait);
    // The rate comes from the row text passed in, but the ID only from the worker's own list, so a
    // list not updated by the write would show here.
    const QByteArray blink = SerialDeviceSim::frame(blinkId, 2, QByteArray(1, 1));
    QCOMPARE(probe.take(),
             QStringList({red(blink), "blink 0 true", blue(SerialDeviceSim::frame(blinkId, 0x82, QByteArray(1, 1)))}));
    QCOMPARE(sim.requests().last().frame, blink);
    QCOMPARE(sim.requests().last().baudRate, blinkRate);
}

void TestSerialThread::missingReplyTimesOut_data()
{
    QTest::addColumn<QString>("slot");
    QTest::newRow("blink") << "sendBlinkLightCmd";
    QTest::newRow("write") << "sendWriteDevBasicCmd";
}

void TestSerialThread::missingReplyTimesOut()
{
    QFETCH(QString, slot);
    SerialDeviceSim sim({simDevice(4, 2)});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path()));
    QCOMPARE(probe.scan(QStringLiteral("4;4"), 1).filter(QStringLiteral("found 4;")).size(), 1);

    // The fault is set after the scan, because the scan needs an answer to create row 0.
    sim.setFault(SerialDeviceSim::Silence);
    QElapsedTimer clock;
    clock.start();
    if (slot == QLatin1String("sendBlinkLightCmd"))
        probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1"));
    else
        probe.call("sendWriteDevBasicCmd", Q_ARG(QString, "4;9600,N,8,1;5;2;2;0;0;x;"));
    QTRY_VERIFY_WITH_TIMEOUT(probe.log.contains("timeout"), kLongWait);
    // A coarse timer may fire up to 5% early.
    QVERIFY(clock.elapsed() >= 950);
    QTest::qWait(1500);
    // The extra 1.5 s would let a repeating timer of about a second fire again; one entry shows
    // that it fires once per request.
    QCOMPARE(probe.log.filter("timeout").size(), 1);
    QCOMPARE(probe.log.size(), 2); // the request's monitor line and the time-out
}

void TestSerialThread::faultyReplies_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("heard"); // what the line brings back, empty for nothing
    QTest::addColumn<bool>("asModbus");

    const QByteArray reply = scanReply(simDevice(1, 2));
    QByteArray badSum = reply;
    // The reply is 38 bytes long, so SUM sits at index 35, just ahead of CR LF.
    badSum[35] = char(badSum.at(35) + 1);
    QTest::newRow("bad checksum") << int(SerialDeviceSim::BadChecksum) << badSum << false;
    QTest::newRow("short frame, LEN 33")
        << int(SerialDeviceSim::ShortFrame) << QByteArray::fromHex("494f21018081") + "\r\n" << false;
    // The gap is shorter than the silence that ends a buffer, so both frames arrive as one of 76
    // bytes, too long for its LEN, and are dropped together.
    QTest::newRow("two frames 30 ms apart") << int(SerialDeviceSim::TwoFrames) << reply + reply << false;
    // With three bytes ahead the buffer does not begin with 49 4F. It is handed on as Modbus, and
    // the good frame inside it is not searched for.
    QTest::newRow("noise ahead") << int(SerialDeviceSim::Noise) << QByteArray::fromHex("ff0055") + reply << true;
    QTest::newRow("silence") << int(SerialDeviceSim::Silence) << QByteArray() << false;
}

void TestSerialThread::faultyReplies()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, heard);
    QFETCH(bool, asModbus);

    SerialDeviceSim sim({simDevice(1, 2)});
    QVERIFY(sim.isValid());
    sim.setFault(SerialDeviceSim::Fault(fault));
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path()));

    // A dropped buffer leaves only its blue entry. A scan step without an answer adds nothing, not
    // even a time-out.
    QStringList expected{red(serialScanRequest(1)), progress(1, 1, 9600, 1)};
    if (asModbus)
        expected << QStringLiteral("modbus ") + byteArrayToHexString(heard);
    if (!heard.isEmpty())
        expected << blue(heard);
    QCOMPARE(probe.scan(QStringLiteral("1;1"), 1), expected);

    // Nothing was taken for a device, and the worker goes on as before.
    sim.setFault(SerialDeviceSim::NoFault);
    QCOMPARE(probe.scan(QStringLiteral("1;1"), 1),
             QStringList({red(serialScanRequest(1)), progress(1, 1, 9600, 1),
                          QStringLiteral("found 1;9600,N,8,1;16DI_S;0.0.0;;0;0"), blue(scanReply(simDevice(1, 2)))}));
}

void TestSerialThread::replyInPiecesIsOneBuffer()
{
    SerialDeviceSim sim({});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path()));
    // The 13 bytes go out as 5 and 8, with a gap shorter than the silence that ends a buffer.
    // Taken as two buffers they would give four log entries instead of two.
    const QByteArray reply = withCrc(QByteArray::fromHex("010308000a000b000c000d"));
    sim.inject(reply.left(5));
    QTest::qWait(20);
    sim.inject(reply.mid(5));
    QTRY_COMPARE_WITH_TIMEOUT(probe.log.size(), 2, kLongWait);
    QCOMPARE(probe.take(), QStringList({"modbus " + byteArrayToHexString(reply), blue(reply)}));
}

// Ten seconds of line noise without a silence: the receive buffer never holds more than
// the longest frame the program accepts plus the byte that proves it none, every noise
// byte still shows on the monitor, and a frame sent once the line is quiet is parsed at
// once.
void TestSerialThread::noiseKeepsBufferBounded()
{
    SerialDeviceSim sim({});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path(), QStringLiteral("115200")));

    QByteArray noise;
    quint32 seed = 12345;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        // 230 bytes every 20 ms are 11500 a second; 115200 baud at ten bits per byte carries
        // 11520.
        QByteArray burst(230, Qt::Uninitialized); // about 115200 baud
        for (char &byte : burst) {
            // The fixed start value repeats the same byte sequence in each run. Unsigned overflow
            // wraps by definition, and bits 16 to 23 are used because the lowest bits of such a
            // generator repeat after a few steps.
            seed = seed * 1103515245u + 12345u;
            byte = char(seed >> 16);
        }
        sim.inject(burst);
        noise += burst;
        QTest::qWait(20);
    }
    // Taken before the 150 ms pause, so the one-second limit below includes it. The pause lets the
    // last noise be closed off as a buffer of its own; without it the reply would be appended to
    // the noise and not be recognised.
    const qint64 quietAt = clock.elapsed();
    QTest::qWait(150);
    const QByteArray reply = scanReply(simDevice(7, 6));
    sim.inject(reply);
    QTRY_VERIFY_WITH_TIMEOUT(!probe.log.filter("found 7;").isEmpty(), kLongWait);
    QVERIFY2(clock.elapsed() - quietAt < 1000, qPrintable(QString::number(clock.elapsed() - quietAt)));

    QByteArray shown;
    int largest = 0;
    const QString prefix = QStringLiteral("monitor #0000ff ");
    for (const QString &line : probe.take()) {
        if (!line.startsWith(prefix))
            continue;
        const QByteArray bytes = QByteArray::fromHex(line.mid(prefix.size()).toLatin1());
        largest = qMax(largest, bytes.size());
        shown += bytes;
    }
    // Equality checks both sides: no buffer passed the limit, and the noise did drive one up to
    // it.
    QCOMPARE(largest, SERIAL_FRAME_MAX_SIZE + 1);
    QCOMPARE(shown.size(), noise.size() + reply.size());
    QVERIFY(shown == noise + reply);
}

void TestSerialThread::disconnectClosesPort()
{
    SerialDeviceSim sim({simDevice(4, 2)});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path()));
    QCOMPARE(probe.scan(QStringLiteral("4;4"), 1).filter(QStringLiteral("found 4;")).size(), 1);
    const int simHandles = deviceHandleCount(sim.path()) - 1; // the simulator keeps its own
    QCOMPARE(simHandles, 1);

    probe.call("stopSerialConnect");
    // The stop puts nothing in the log that a test could wait for, so the number of open handles
    // on the path is the sign that the port is shut.
    QTRY_COMPARE_WITH_TIMEOUT(deviceHandleCount(sim.path()), simHandles, kLongWait);

    // Until the next connect nothing reopens the port, sends or receives.
    const int heardBefore = sim.requestCount();
    probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1"));
    probe.call("sendWriteDevBasicCmd", Q_ARG(QString, "4;9600,N,8,1;5;2;2;0;0;x;"));
    probe.call("sendModbusCmd", Q_ARG(QByteArray, serialScanRequest(4)));
    probe.call("startTestConnect", Q_ARG(QString, "9600,N,8,1"));
    sim.inject(withCrc(QByteArray::fromHex("01030200ff")));
    QTest::qWait(1500);
    // Of the four calls only startTestConnect answers. The blink and the write start no reply
    // timer on a closed port, or a time-out would stand here after 1.5 s.
    QCOMPARE(probe.take(), QStringList{"test failed"});
    QCOMPARE(sim.requestCount(), heardBefore);
    QCOMPARE(deviceHandleCount(sim.path()), simHandles);

    // A new connect brings the line back; the device list is still there.
    QVERIFY(probe.connectLine(sim.path()));
    probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1"));
    QTRY_VERIFY2_WITH_TIMEOUT(probe.log.contains("blink 0 true"), qPrintable(probe.log.join('\n')), kLongWait);
}

void TestSerialThread::lostPeerClosesPort()
{
    WorkerProbe probe;
    {
        // The block ends the life of the first line while the probe lives on, so the same worker
        // has to take up a second line below.
        SerialDeviceSim sim({simDevice(1, 2)});
        QVERIFY(sim.isValid());
        const QString path = sim.path();
        QVERIFY(probe.connectLine(path));
        QCOMPARE(probe.scan(QStringLiteral("1;1"), 1).filter(QStringLiteral("found 1;")).size(), 1);
        QCOMPARE(deviceHandleCount(path), 2); // the simulator's and the worker's

        // A blink goes out and the line goes before its answer: the loss is reported
        // once, and the reply timer does not add a time-out on top of it.
        sim.setFault(SerialDeviceSim::Silence);
        probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1"));
        QTRY_COMPARE_WITH_TIMEOUT(probe.log.size(), 1, kLongWait);
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        sim.unplug();
        // unplug gives up the simulator's handle as well, so the count goes to 0 here and not to 1
        // as after a plain disconnect.
        QTRY_COMPARE_WITH_TIMEOUT(deviceHandleCount(path), 0, kLongWait);
        // With the port shut the worker is idle, not turning over an endless stream of
        // read errors.
        QTest::qWait(1500);
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        // User plus system time of the whole process, all threads together, in microseconds. The
        // tv_usec differences may be negative and the sum still holds: from 1.9 s to 2.1 s it is
        // 1000000 - 800000 = 200000.
        const qint64 busyUs = (after.ru_utime.tv_sec - before.ru_utime.tv_sec) * 1000000LL
                              + (after.ru_utime.tv_usec - before.ru_utime.tv_usec)
                              + (after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1000000LL
                              + (after.ru_stime.tv_usec - before.ru_stime.tv_usec);
        QVERIFY2(busyUs < 500000, qPrintable(QStringLiteral("%1 us of CPU").arg(busyUs)));
        QCOMPARE(probe.take(), QStringList({red(SerialDeviceSim::frame(1, 2, QByteArray(1, 1))), "lost"}));

        // Shut until the next connect: nothing reopens the vanished path.
        probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1"));
        probe.call("startTestConnect", Q_ARG(QString, "9600,N,8,1"));
        QTRY_COMPARE_WITH_TIMEOUT(probe.log, QStringList{"test failed"}, kLongWait);
        // connectLine below needs the log empty.
        probe.take();
    }

    // The worker serves the next line as before.
    SerialDeviceSim sim({simDevice(1, 2)});
    QVERIFY(sim.isValid());
    QVERIFY(probe.connectLine(sim.path()));
    QCOMPARE(probe.scan(QStringLiteral("1;1"), 1).filter(QStringLiteral("found 1;")).size(), 1);
}

void TestSerialThread::lostLineEndsScan_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<int>("sum");
    QTest::addColumn<int>("rate"); // of the first request
    // Three addresses make 3 requests at one rate and 3 * 7 = 21 at all rates.
    QTest::newRow("one rate") << "9600" << 3 << 9600;
    QTest::newRow("all rates") << "自动扫描" << 21 << 2400;
}

void TestSerialThread::lostLineEndsScan()
{
    QFETCH(QString, baud);
    QFETCH(int, sum);
    QFETCH(int, rate);
    SerialDeviceSim sim({});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path(), baud));

    probe.call("startDeviceScan", Q_ARG(QString, "1;3"));
    QTRY_VERIFY_WITH_TIMEOUT(!probe.log.isEmpty(), kLongWait);
    // The line goes away after the first request: the scan ends with the short progress
    // text the search dialog closes on, then the loss; nothing more is sent or counted.
    sim.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(probe.log.contains("lost"), kLongWait);
    QTest::qWait(2000); // four more steps of the scan timer
    // The closing text gives the sum as the count too, though only one request went out, and it
    // has to come before the loss.
    QCOMPARE(probe.take(), QStringList({red(serialScanRequest(1)), progress(sum, 1, rate, 1),
                                        QStringLiteral("progress %1;%1").arg(sum), "lost"}));
}

void TestSerialThread::outOfRangeInputsIgnored()
{
    SerialDeviceSim sim({simDevice(4, 2)});
    QVERIFY(sim.isValid());
    WorkerProbe probe;
    QVERIFY(probe.connectLine(sim.path()));
    QCOMPARE(probe.scan(QStringLiteral("4;4"), 1).filter(QStringLiteral("found 4;")).size(), 1);

    // Each is ignored; the two that always answer say they failed.
    probe.call("sendBlinkLightCmd", Q_ARG(int, 1), Q_ARG(QString, "9600,N,8,1"));
    probe.call("sendBlinkLightCmd", Q_ARG(int, -1), Q_ARG(QString, "9600,N,8,1"));
    probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1")); // the one valid call
    // Queued calls run in order, so once the valid blink is answered the two before it have been
    // handled as well.
    QTRY_VERIFY_WITH_TIMEOUT(probe.log.contains("blink 0 true"), kLongWait);
    QCOMPARE(sim.requests().last().frame, SerialDeviceSim::frame(4, 2, QByteArray(1, 1)));
    probe.take();
    const int heardBefore = sim.requestCount();

    // The first four texts lack fields, the last of them only the name and its closing semicolon.
    // Then one value is wrong in each: present address 0, new address 0 and 256, baud code 7,
    // parity 3, stop 2, and an address that is no number. Codes that wrap when a device reports
    // them are refused when they are to be written.
    for (const char *text : {"", "4", "4;9600,N,8,1;9", "4;9600,N,8,1;9;3;1;1;2", "0;9600,N,8,1;9;3;1;1;2;n;",
                             "4;9600,N,8,1;0;3;1;1;2;n;", "4;9600,N,8,1;256;3;1;1;2;n;", "4;9600,N,8,1;9;7;1;1;2;n;",
                             "4;9600,N,8,1;9;3;3;1;2;n;", "4;9600,N,8,1;9;3;1;2;2;n;", "4;9600,N,8,1;x;3;1;1;2;n;"})
        probe.call("sendWriteDevBasicCmd", Q_ARG(QString, QString::fromUtf8(text)));
    probe.call("startTestConnect", Q_ARG(QString, "9600,N,8"));
    // Three fields instead of four. The refused connect leaves the open port as it was, since the
    // scan further down works without a new one.
    probe.call("startSerialConnect", Q_ARG(QString, sim.path() + ";9600;NONE"));
    // In turn: reversed, from 0, past 255, no number, empty, one bound only, negative. None of
    // them sends a request or reports progress.
    for (const char *range : {"5;3", "0;2", "1;256", "abc", "", "7", "-1;3"})
        probe.call("startDeviceScan", Q_ARG(QString, QString::fromUtf8(range)));
    QTest::qWait(1500);
    QCOMPARE(probe.take(), QStringList({"test failed", "connect false"}));
    QCOMPARE(sim.requestCount(), heardBefore);

    // The worker still works; the bad scans emptied its list as the dialog empties the table.
    probe.call("sendBlinkLightCmd", Q_ARG(int, 0), Q_ARG(QString, "9600,N,8,1"));
    QCOMPARE(probe.scan(QStringLiteral("4;4"), 1).filter(QStringLiteral("found 4;")).size(), 1);
    // The one extra request is the scan's. The blink queued before it found no row 0 and sent
    // nothing.
    QCOMPARE(sim.requestCount(), heardBefore + 1);
}

void TestSerialThread::modbusRoundTrip_data()
{
    QTest::addColumn<QByteArray>("request"); // without CRC
    QTest::addColumn<QByteArray>("reply");   // without CRC
    // Coils are packed eight to a byte, lowest first: 0, 2 and 3 give 0x0D, and coil 9 is bit 1 of
    // the second byte, 0x02.
    QTest::newRow("01 read coils") << QByteArray::fromHex("01010000000a") << QByteArray::fromHex("0101020d02");
    QTest::newRow("02 read inputs") << QByteArray::fromHex("010200000008") << QByteArray::fromHex("01020102");
    QTest::newRow("03 read holding") << QByteArray::fromHex("010300000003")
                                     << QByteArray::fromHex("010306123400" "01abcd");
    QTest::newRow("04 read input registers") << QByteArray::fromHex("010400040001") << QByteArray::fromHex("0104026c00");
    QTest::newRow("05 write coil") << QByteArray::fromHex("01050005ff00") << QByteArray::fromHex("01050005ff00");
    QTest::newRow("06 write register") << QByteArray::fromHex("010600070102") << QByteArray::fromHex("010600070102");
    // The answer repeats the start and the count but not the values. The registers are 10 and 11,
    // so 11 receives the second value, 2.
    QTest::newRow("16 write registers") << QByteArray::fromHex("0110000a00020400010002")
                                        << QByteArray::fromHex("0110000a0002");
}

void TestSerialThread::modbusRoundTrip()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    // Declared first and so destroyed last, after the worker and the peer that hold its two ends.
    SocatPtyPair pair;
    QVERIFY(pair.isValid());
    ModbusPeer peer;
    for (int coil : {0, 2, 3, 9})
        peer.setCoil(coil, true);
    peer.setDiscreteInput(1, true);
    peer.setHoldingRegister(0, 0x1234);
    peer.setHoldingRegister(1, 0x0001);
    peer.setHoldingRegister(2, 0xABCD);
    peer.setInputRegister(4, 27648);
    QVERIFY(peer.startRtu(pair.pathB().toStdString(), 9600, 'N', 1, 1));

    WorkerProbe probe;
    QVERIFY(probe.connectLine(pair.pathA()));
    probe.call("startTestConnect", Q_ARG(QString, "9600,N,8,1"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.log, QStringList{"test success"}, kLongWait);
    probe.take();

    probe.call("sendModbusCmd", Q_ARG(QByteArray, withCrc(request)));
    QTRY_COMPARE_WITH_TIMEOUT(probe.log.size(), 2, kLongWait);
    // One whole reply, delivered before its monitor line; the request is not reported.
    const QByteArray expected = withCrc(reply);
    QCOMPARE(probe.take(), QStringList({"modbus " + byteArrayToHexString(expected), blue(expected)}));
    // The wait is longer than the silence that ends a buffer, so the second half of a reply split
    // in two would show up here.
    QTest::qWait(300);
    QCOMPARE(probe.log, QStringList());
    // For writes the peer's own memory is read as well, because the echoed answer alone does not
    // prove that the value was stored.
    if (request.at(1) == 0x05)
        QVERIFY(peer.coil(5));
    if (request.at(1) == 0x06)
        QCOMPARE(peer.holdingRegister(7), quint16(0x0102));
    if (request.at(1) == 0x10)
        QCOMPARE(peer.holdingRegister(11), quint16(2));
}

void TestSerialThread::modbusUnknownUnitUnanswered()
{
    SocatPtyPair pair;
    QVERIFY(pair.isValid());
    ModbusPeer peer;
    peer.setHoldingRegister(0, 0x0102);
    QVERIFY(peer.startRtu(pair.pathB().toStdString(), 9600, 'N', 1, 1));
    WorkerProbe probe;
    QVERIFY(probe.connectLine(pair.pathA()));

    // The peer is unit 1, so nobody answers for unit 9. The log has to stay empty: unlike a blink
    // or a write, an unanswered Modbus request reports no time-out.
    probe.call("sendModbusCmd", Q_ARG(QByteArray, withCrc(QByteArray::fromHex("090300000001"))));
    QTest::qWait(1500);
    QCOMPARE(probe.log, QStringList());

    // The same request to the peer's own unit is answered.
    const QByteArray expected = withCrc(QByteArray::fromHex("0103020102"));
    probe.call("sendModbusCmd", Q_ARG(QByteArray, withCrc(QByteArray::fromHex("010300000001"))));
    QTRY_COMPARE_WITH_TIMEOUT(probe.log, QStringList({"modbus " + byteArrayToHexString(expected), blue(expected)}),
                              kLongWait);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestSerialThread)
#include "tst_serialthread.moc"
