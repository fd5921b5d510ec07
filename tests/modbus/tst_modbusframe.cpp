/*
 * Checks the frame functions of both Modbus transports against fixed bytes: the CRC, the requests
 * built, the replies accepted, the joining of TCP segments, and the reading of registers, bits and
 * value texts. No socket, timer or polling engine takes part; a case calls a function and compares
 * what it returns. Most cases are table rows: a slot ending in _data fills the table, and the slot
 * it is named after runs once per row. Request frames and value texts are computed while the table
 * is filled, so their test slots just compare two finished values.
 */
#include <QtTest>

#include "modbus/modbusframe.h"

// QTest keeps column values as QVariant, so addColumn and QFETCH need these two enums declared as
// metatypes.
Q_DECLARE_METATYPE(ModbusTransport)
Q_DECLARE_METATYPE(RtuReplyLength)

namespace {

// Hex text to bytes; blanks are skipped.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// An RTU frame: the given bytes followed by their CRC, low byte first.
QByteArray rtu(const char *text)
{
    QByteArray frame = hex(text);
    const quint16 crc = serialCalulatCrc(frame);
    // A CRC of 0xC9F1 goes out as F1 C9, unlike addresses and values, which go high byte first.
    return frame.append(char(crc & 0xFF)).append(char(crc >> 8));
}

// Four registers holding 1, 2, 27648 and 65535, hence the byte count 8 in the replies built around
// them.
const char *const kEightData = "0001 0002 6C00 FFFF";

} // namespace

class TestModbusFrame : public QObject
{
    Q_OBJECT
private slots:
    void crc_data();
    void crc();
    void requestFrames_data();
    void requestFrames();
    void replyAcceptance_data();
    void replyAcceptance();
    void tcpSegmentsJoined_data();
    void tcpSegmentsJoined();
    void replyKindByFunction();
    void registersAndBits();
    void valueTexts_data();
    void valueTexts();
};

void TestModbusFrame::crc_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    // With no bytes to work on, the CRC keeps its start value.
    QTest::newRow("nothing") << QByteArray() << 0xFFFF;
    QTest::newRow("read input registers") << hex("010400000004") << 0xC9F1;
    QTest::newRow("read holding registers") << hex("010300000002") << 0x0BC4;
    // Running the CRC over a frame and its own CRC, low byte first, leaves 0, so a receiver can
    // check a whole frame in one pass.
    QTest::newRow("intact frame, crc included") << hex("01 04 00 00 00 04 F1 C9") << 0;
    // This is the empty frame followed by its CRC 0xFFFF. A zero result alone therefore does not
    // prove that there is a unit or a function to read; the length has to be checked as well.
    QTest::newRow("FF FF is a frame of its own") << hex("FFFF") << 0;
}

void TestModbusFrame::crc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(int(serialCalulatCrc(bytes)), crc);
}

void TestModbusFrame::requestFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    const auto T = ModbusTransport::Tcp;
    const auto R = ModbusTransport::Rtu;

    // Arguments are transport, unit, function, first address and count. The CRC bytes F1 C9 are
    // the 0xC9F1 that crc_data expects for the same six bytes.
    QTest::newRow("rtu read input registers") << buildReadRequest(R, 1, 0x04, 0, 4) << hex("010400000004F1C9");
    QTest::newRow("rtu read holding registers") << buildReadRequest(R, 1, 0x03, 0, 2) << hex("010300000002C40B");
    QTest::newRow("rtu read coils") << buildReadRequest(R, 1, 0x01, 0, 8) << hex("0101000000083DCC");
    QTest::newRow("rtu read inputs") << buildReadRequest(R, 1, 0x02, 0, 16) << hex("01020000001079C6");
    QTest::newRow("rtu read from 16") << buildReadRequest(R, 1, 0x03, 0x10, 0x2D) << hex("01030010002D8412");
    // An address with a non-zero high byte shows the byte order: 0x0100 must come out as 01 00,
    // not 00 01.
    QTest::newRow("rtu read from 0x0100") << buildReadRequest(R, 1, 0x04, 0x100, 0x23) << hex("010401000023B02F");
    QTest::newRow("rtu read coils from 8") << buildReadRequest(R, 1, 0x01, 8, 16) << hex("010100080010BC04");
    // A coil is switched on with the value FF 00 and off with 00 00, after the two bytes of its
    // address.
    QTest::newRow("rtu coil on") << buildWriteCoilRequest(R, 1, 3, true) << hex("01050003FF007C3A");
    QTest::newRow("rtu coil off") << buildWriteCoilRequest(R, 1, 3, false) << hex("0105000300003DCA");
    QTest::newRow("rtu register 1") << buildWriteRegisterRequest(R, 1, 1, 27648) << hex("010600016C00F50A");
    QTest::newRow("rtu register 0") << buildWriteRegisterRequest(R, 1, 0, 27648) << hex("010600006C00A4CA");
    QTest::newRow("rtu control word") << buildWriteRegisterRequest(R, 1, 0x10, 0x1040) << hex("01 06 00 10 10 40 84 3F");
    // Function 0x10 carries the first register 0x0014, the register count 2, the byte count 4, and
    // then 500 as 00 00 01 F4, high word first.
    QTest::newRow("rtu two registers 500")
        << buildWriteDoubleRegisterRequest(R, 1, 0x14, 500) << hex("01 10 00 14 00 02 04 00 00 01 F4 F3 47");
    QTest::newRow("rtu two registers 1000")
        << buildWriteDoubleRegisterRequest(R, 1, 0x1A, 1000) << hex("01 10 00 1A 00 02 04 00 00 03 E8 72 62");

    // Over TCP six bytes precede the unit: AB CD, a zero protocol id, and the length 6 for the
    // unit and a five-byte PDU. No CRC follows.
    QTest::newRow("tcp read input registers") << buildReadRequest(T, 1, 0x04, 0, 9) << hex("AB CD 00 00 00 06 01 04 00 00 00 09");
    QTest::newRow("tcp read coils") << buildReadRequest(T, 1, 0x01, 0, 8) << hex("ABCD00000006010100000008");
    QTest::newRow("tcp read inputs, unit 255") << buildReadRequest(T, 255, 0x02, 0, 32) << hex("ABCD00000006FF0200000020");
    QTest::newRow("tcp coil on") << buildWriteCoilRequest(T, 1, 3, true) << hex("AB CD 00 00 00 06 01 05 00 03 FF 00");
    QTest::newRow("tcp coil 0x0102 off") << buildWriteCoilRequest(T, 247, 0x102, false) << hex("ABCD00000006F70501020000");
    QTest::newRow("tcp register") << buildWriteRegisterRequest(T, 1, 1, 27648) << hex("AB CD 00 00 00 06 01 06 00 01 6C 00");
    // The length field counts what follows it, here unit and an 11-byte PDU.
    QTest::newRow("tcp two registers")
        << buildWriteDoubleRegisterRequest(T, 1, 0x14, 500) << hex("AB CD 00 00 00 0B 01 10 00 14 00 02 04 00 00 01 F4");
}

void TestModbusFrame::requestFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing hex text rather than raw bytes makes a failure show both frames in readable form.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void TestModbusFrame::replyAcceptance_data()
{
    QTest::addColumn<ModbusTransport>("transport");
    QTest::addColumn<RtuReplyLength>("rule");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("byteCount");
    QTest::addColumn<QByteArray>("data"); // empty: not accepted
    const auto T = ModbusTransport::Tcp;
    const auto R = ModbusTransport::Rtu;
    const auto X = RtuReplyLength::Exact;
    const auto L = RtuReplyLength::AtLeast;
    const QByteArray data = hex(kEightData);
    // The length 0x000B counts unit, function, byte count and eight data bytes, so the whole reply
    // has 6 + 11 = 17 bytes.
    const QByteArray tcpOk = hex("ABCD0000000B010408") + data;
    const QByteArray rtuOk = rtu("010408 0001 0002 6C00 FFFF");
    const QByteArray none;

    QTest::newRow("tcp accepted") << T << X << tcpOk << 1 << 4 << 8 << data;
    // The transaction, protocol and length fields all differ from those of the request, yet the
    // reply is accepted: the total size, unit, function and byte count decide.
    QTest::newRow("tcp header not compared") << T << X << hex("123400010000010408") + data << 1 << 4 << 8 << data;
    QTest::newRow("tcp one short") << T << X << tcpOk.left(16) << 1 << 4 << 8 << none;
    QTest::newRow("tcp one long") << T << X << tcpOk + hex("00") << 1 << 4 << 8 << none;
    QTest::newRow("tcp wrong unit") << T << X << tcpOk << 2 << 4 << 8 << none;
    QTest::newRow("tcp wrong function") << T << X << tcpOk << 1 << 3 << 8 << none;
    // The size fits eight data bytes but the count byte says 6, so the two have to agree.
    QTest::newRow("tcp wrong byte count") << T << X << hex("ABCD0000000B010406") + data << 1 << 4 << 8 << none;
    // Nine bytes is also the size of a reply without data, so the size check alone would let this
    // through; function 0x84 is not 0x04.
    QTest::newRow("tcp exception") << T << X << hex("ABCD00000003018402") << 1 << 4 << 0 << none;
    // Twelve bytes is the size of a coil read with three data bytes, which is why byte count 3 is
    // asked for: the function byte 05 has to refuse it.
    QTest::newRow("tcp coil write echo") << T << X << hex("AB CD 00 00 00 06 01 05 00 03 FF 00") << 1 << 1 << 3 << none;
    QTest::newRow("tcp two replies in one chunk") << T << X << tcpOk + tcpOk << 1 << 4 << 8 << none;
    QTest::newRow("tcp empty chunk") << T << X << QByteArray() << 1 << 4 << 8 << none;
    QTest::newRow("tcp header only") << T << X << hex("ABCD00000006") << 1 << 4 << 0 << none;
    QTest::newRow("tcp coils, one data byte") << T << X << hex("ABCD0000000401010105") << 1 << 1 << 1 << hex("05");

    QTest::newRow("rtu accepted") << R << X << rtuOk << 1 << 4 << 8 << data;
    QTest::newRow("rtu accepted, at-least rule") << R << L << rtuOk << 1 << 4 << 8 << data;
    // Byte 5 is the high byte of the second register. The change is made on a copy because later
    // rows still use rtuOk, and the old CRC no longer fits.
    QTest::newRow("rtu bad crc") << R << X << QByteArray(rtuOk).replace(5, 1, "\x07") << 1 << 4 << 8 << none;
    QTest::newRow("rtu wrong unit") << R << X << rtuOk << 2 << 4 << 8 << none;
    QTest::newRow("rtu wrong function") << R << X << rtuOk << 1 << 3 << 8 << none;
    QTest::newRow("rtu wrong byte count") << R << X << rtuOk << 1 << 4 << 6 << none;
    QTest::newRow("rtu exception") << R << X << rtu("018402") << 1 << 4 << 8 << none;
    // With a valid CRC and 5 + 3 = 8 bytes, this echo has the size of a three-byte coil read; the
    // function tells them apart.
    QTest::newRow("rtu coil write echo") << R << X << hex("01050003FF007C3A") << 1 << 1 << 3 << none;
    // Ten bytes with a matching CRC, where byte count 8 needs 5 + 8 = 13. The at-least rule
    // relaxes the upper bound, not the lower one.
    QTest::newRow("rtu short, own crc") << R << L << rtu("0104080001000200") << 1 << 4 << 8 << none;
    QTest::newRow("rtu long, own crc, exact") << R << X << rtu("010408000100026C00FFFF00") << 1 << 4 << 8 << none;
    // The frame has 14 bytes instead of 13. The eight announced data bytes are returned, and the
    // extra 00 is left out.
    QTest::newRow("rtu long, own crc, at least")
        << R << L << rtu("010408000100026C00FFFF00") << 1 << 4 << 8 << data;
    // After the first frame the CRC stands at 0, not at its start value 0xFFFF, so running on
    // through the second frame does not end at 0.
    QTest::newRow("rtu two replies in one chunk") << R << L << rtuOk + rtuOk << 1 << 4 << 8 << none;
    // Unit and function are chosen to equal the two bytes and the CRC comes out at 0, so the
    // minimum length of five bytes is what refuses it.
    QTest::newRow("rtu FF FF") << R << L << hex("FFFF") << 255 << 255 << 0 << none;
    QTest::newRow("rtu FF FF, reading") << R << X << hex("FFFF") << 255 << 4 << 8 << none;
    QTest::newRow("rtu unit and crc only") << R << L << rtu("01") << 1 << 4 << 0 << none;
    // Four bytes in all: the third is already part of the CRC and must not be taken for a byte
    // count.
    QTest::newRow("rtu function, no byte count") << R << L << rtu("0104") << 1 << 4 << 0 << none;
    QTest::newRow("rtu empty chunk") << R << X << QByteArray() << 1 << 4 << 8 << none;
    QTest::newRow("rtu one byte") << R << X << hex("01") << 1 << 4 << 8 << none;
    QTest::newRow("rtu coils, one data byte") << R << X << rtu("01010105") << 1 << 1 << 1 << hex("05");
}

void TestModbusFrame::replyAcceptance()
{
    QFETCH(ModbusTransport, transport);
    QFETCH(RtuReplyLength, rule);
    QFETCH(QByteArray, reply);
    QFETCH(int, unit);
    QFETCH(int, function);
    QFETCH(int, byteCount);
    QFETCH(QByteArray, data);

    const std::optional<QByteArray> got =
        acceptModbusReply(transport, rule, reply, quint8(unit), {quint8(function), byteCount});
    // An empty data column means refusal, so a row cannot describe an accepted reply that carries
    // no data.
    QCOMPARE(got.has_value(), !data.isEmpty());
    if (got)
        QCOMPARE(got->toHex(' '), data.toHex(' '));
}

// Equal byte counts are told apart by the function code, and the first kind wins.
// Chunks as the socket delivers them, "|" between them; what goes to the checks after
// each one ("-" while the reply waits for its rest).
void TestModbusFrame::tcpSegmentsJoined_data()
{
    QTest::addColumn<QString>("chunks");
    QTest::addColumn<QString>("checked");
    const QString reply = "ABCD0000000B 01 04 08 00010002 6C00FFFF"; // 17 bytes
    QTest::newRow("whole") << reply << reply;
    // The first six bytes give the length 11, so the function knows that 17 bytes are due and
    // holds the six back.
    QTest::newRow("header, then the rest")
        << "ABCD0000000B|01 04 08 00010002 6C00FFFF" << "-|" + reply;
    // After four bytes the length is not in yet; after eight it is, and nine bytes are still due.
    QTest::newRow("split inside the length")
        << "ABCD0000|000B0104|0800010002 6C00FFFF" << "-|-|" + reply;
    QTest::newRow("three pieces, then the next reply whole")
        << "ABCD0000000B01|0408000100|026C00FFFF|" + reply << "-|-|" + reply + "|" + reply;
    // The chunk already exceeds the first frame's 17 bytes and is handed on uncut;
    // replyAcceptance_data has the row that refuses such a pair.
    QTest::newRow("two replies in one chunk go on as one")
        << reply + reply << reply + reply;
    QTest::newRow("reply with a byte behind it goes on as one") << reply + "00" << reply + "00";
    // Eight bytes wait when a complete 17-byte reply arrives. Joined they would be 25, more than
    // the begun frame announced, so the old eight are dropped.
    QTest::newRow("rest never came: the next reply starts afresh")
        << "ABCD0000000B0104|" + reply << "-|" + reply;
    // The empty text between the bars is an empty chunk. It gives an empty result, not the waiting
    // state, and clears what was pending.
    QTest::newRow("connection closed drops a begun reply")
        << "ABCD0000000B0104||" + reply << "-||" + reply;
    // Waiting for 65535 more bytes would swallow the replies that follow, so the chunk goes on at
    // once for the checks to refuse.
    QTest::newRow("length no frame has is not waited for")
        << "ABCD0000FFFF0104" << "ABCD0000FFFF0104";
    QTest::newRow("exception reply") << "ABCD00000003 01 84 02" << "ABCD00000003 01 84 02";
}

void TestModbusFrame::tcpSegmentsJoined()
{
    QFETCH(QString, chunks);
    QFETCH(QString, checked);
    // The bytes held back live here, with the caller, and have to be passed in again with each
    // chunk of the same connection.
    QByteArray pending;
    QStringList out;
    for (const QString &chunk : chunks.split('|')) {
        const std::optional<QByteArray> whole = joinModbusTcpSegments(&pending, QByteArray::fromHex(chunk.toLatin1()));
        out << (whole ? QString::fromLatin1(whole->toHex().toUpper()) : QStringLiteral("-"));
        // 260 bytes is the largest Modbus TCP frame, so no more than that is ever worth holding.
        QVERIFY(pending.size() <= 260);
    }
    QStringList expected;
    // Expected texts take the same route through bytes as the results, so blanks do not matter.
    // The dash is kept apart because fromHex would turn it into nothing, the same as a closed
    // connection.
    for (const QString &e : checked.split('|'))
        expected << (e == "-" ? e : QString::fromLatin1(QByteArray::fromHex(e.toLatin1()).toHex().toUpper()));
    QCOMPARE(out, expected);
}

// The result is the index of the matching kind, -1 for none. Function 0x02 with two bytes gives 1
// and function 0x01 gives 0, while function 0x03 is not offered and gives -1.
void TestModbusFrame::replyKindByFunction()
{
    const QVector<ModbusReplyKind_t> kinds = {{0x01, 2}, {0x02, 2}, {0x04, 8}};
    QByteArray data;
    QCOMPARE(matchModbusReply(ModbusTransport::Tcp, RtuReplyLength::Exact, hex("AB CD 00 00 00 05 01 02 02 01 80"),
                              1, kinds, &data), 1);
    QCOMPARE(data, hex("0180"));
    QCOMPARE(matchModbusReply(ModbusTransport::Rtu, RtuReplyLength::Exact, rtu("0101020300"), 1, kinds, &data), 0);
    QCOMPARE(data, hex("0300"));
    QCOMPARE(matchModbusReply(ModbusTransport::Rtu, RtuReplyLength::Exact, rtu("0103020300"), 1, kinds, &data), -1);
}

void TestModbusFrame::registersAndBits()
{
    const QByteArray data = hex("FF97 0000 6C00 FFFF FFFF FE0C");
    // 0xFF97 is 65431 unsigned and 65431 - 65536 = -105 signed.
    QCOMPARE(modbusRegister(data, 0), quint16(0xFF97));
    QCOMPARE(modbusSignedRegister(data, 0), qint16(-105));
    QCOMPARE(modbusRegister(data, 2), quint16(27648));
    QCOMPARE(modbusRegister(data, 3), quint16(65535));
    QCOMPARE(modbusSignedRegister(data, 3), qint16(-1));
    // The index counts registers, not pairs: registers 4 and 5 form 0xFFFFFE0C, high word first,
    // which is -500.
    QCOMPARE(modbusSignedDoubleRegister(data, 4), qint32(-500));
    QCOMPARE(modbusSignedDoubleRegister(hex("0012D687"), 0), qint32(1234567));
    // Beyond the data: nothing is read.
    QCOMPARE(modbusRegister(data, 6), quint16(0));
    // Register 5 is the last one, so its second half is missing; the result is 0 rather than a
    // value made of one half.
    QCOMPARE(modbusSignedDoubleRegister(data, 5), qint32(0));
    QCOMPARE(modbusRegister(data, -1), quint16(0));

    // Channel 0 is the lowest bit of the first byte. 0x80 in the second byte is channel 15, and 05
    // in the fifth gives channels 32 and 34. The loop runs past the 40 bits present, and channels
    // 40 to 47 must read as off.
    const QByteArray bits = hex("01800000 05");
    QVector<int> on;
    for (int channel = 0; channel < 48; ++channel)
        if (modbusBit(bits, channel))
            on.append(channel);
    QCOMPARE(on, QVector<int>({0, 15, 32, 34}));
    QVERIFY(!modbusBit(hex("FF"), 8));
    QVERIFY(!modbusBit(hex("FF"), -1));
}

void TestModbusFrame::valueTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The current is value * 20 / 27648 with two decimals, so 5530 gives 4.0003, shown as 4.00.
    // Values above 27648 go on along the same line: 30000 gives 21.70.
    QTest::newRow("full scale") << analogCurrentText(27648) << "20.00";
    QTest::newRow("half scale") << analogCurrentText(13824) << "10.00";
    QTest::newRow("4 mA") << analogCurrentText(5530) << "4.00";
    QTest::newRow("zero") << analogCurrentText(0) << "0.00";
    QTest::newRow("above scale, unclamped") << analogCurrentText(30000) << "21.70";
    QTest::newRow("unsigned 65535") << analogCurrentText(65535) << "47.41";
    // Temperatures come in tenths of a degree, signed, and keep one decimal even at zero.
    QTest::newRow("below zero degrees") << temperatureText(-105) << "-10.5";
    QTest::newRow("room") << temperatureText(253) << "25.3";
    QTest::newRow("zero degrees") << temperatureText(0) << "0.0";
}

void TestModbusFrame::valueTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

#include "support/testmain.h"
QUILLVANE_TEST_APPLESS_MAIN(TestModbusFrame)
#include "tst_modbusframe.moc"
