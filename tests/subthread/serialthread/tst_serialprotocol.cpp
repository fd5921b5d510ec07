/*
 * Checks the byte-level rules of the serial protocol with no port or thread involved: how requests
 * are framed, how settings and names become bytes or text, and how a received buffer is sorted
 * into a device reply, Modbus data or a reject. In the table-driven tests a _data function lists
 * inputs with expected results and its partner runs once per row. record and scanData give the two
 * forms of a device, the struct and its bytes on the line. Parser input is mostly wrapped by
 * SerialDeviceSim::frame, while the request tests compare with bytes spelt out by hand.
 */
#include <QtTest>

#include "subthread/serialthread/serialprotocol.h"
#include "support/serialdevicesim.h"

// Test tables carry their values through QVariant, so a type of the program's own must be declared
// as a metatype before addColumn and QFETCH accept it. Without these lines the tables with such
// columns do not compile.
Q_DECLARE_METATYPE(SERIAL_BUF_TYPE)
Q_DECLARE_METATYPE(SerialDevice_t)

namespace {

SerialDevice_t record(int id, int baud, int parity, int stop, int type, int version, const QByteArray &name,
                      int blink, int filter)
{
    SerialDevice_t device;
    device.modbusrtuID = quint8(id);
    device.serialBaud = quint8(baud);
    device.serialParity = quint8(parity);
    device.serialStopbit = quint8(stop);
    device.devType = quint8(type);
    device.devVersion = quint16(version);
    std::copy(name.cbegin(), name.cbegin() + qMin(name.size(), 22), std::begin(device.devName));
    device.blinkFlag = quint8(blink);
    device.filterCoefficient = quint8(filter);
    return device;
}

// The 30 data bytes of a scan reply after ID and CMD.
QByteArray scanData(int type, int version, int led, int baud, int parity, int stop, int filter, const QByteArray &name)
{
    QByteArray data;
    data.append(char(type)).append(char(version >> 8)).append(char(version & 0xFF));
    data.append(char(led)).append(char(baud)).append(char(parity)).append(char(stop)).append(char(filter));
    // The name takes exactly 22 bytes, cut or filled up with zeros, so the data is 8 + 22 = 30
    // bytes whatever its length. The qMin keeps the padding count from going negative for a longer
    // name.
    data.append(name.left(22)).append(QByteArray(22 - qMin(22, name.size()), '\0'));
    return data;
}

const QByteArray kGbName = QByteArray::fromHex("cae4c8ebc4a3bfe9"); // 输入模块

} // namespace

// Qt Test runs these slots in the order declared and first calls the slot of the same name with
// _data, if there is one, to fill the table. sameIdSearch has no such partner and runs once.
class TestSerialProtocol : public QObject
{
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void requests_data();
    void requests();
    void nameField_data();
    void nameField();
    void deviceInfoLine_data();
    void deviceInfoLine();
    void typeText_data();
    void typeText();
    void sameIdSearch();
    void sortBuffer_data();
    void sortBuffer();
};

void TestSerialProtocol::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("sum");
    // A length of zero or below must give 0 although the buffer holds 01 02; a sum that ignored
    // len would show as 3.
    QTest::newRow("nothing") << QByteArray::fromHex("0102") << 0 << 0;
    QTest::newRow("negative length") << QByteArray::fromHex("0102") << -3 << 0;
    QTest::newRow("part of the buffer") << QByteArray::fromHex("010203") << 2 << 3;
    QTest::newRow("wraps to 8 bits") << QByteArray::fromHex("ff0203") << 3 << 4;
}

void TestSerialProtocol::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, len);
    QFETCH(int, sum);
    QCOMPARE(int(serialCalulatSum(reinterpret_cast<unsigned char *>(bytes.data()), len)), sum);
}

void TestSerialProtocol::requests_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    // A frame is 49 4F, LEN, ID, CMD, data, SUM, 0D 0A. LEN counts from ID through SUM, and SUM
    // adds the bytes from ID up to itself, modulo 256. For id 17 that makes LEN 3 and SUM 0x11 + 0
    // = 0x11.
    QTest::newRow("scan 17") << serialScanRequest(17) << QByteArray::fromHex("494f031100110d0a");
    QTest::newRow("scan 255") << serialScanRequest(255) << QByteArray::fromHex("494f03ff00ff0d0a");
    QTest::newRow("blink on") << serialBlinkRequest(3, 1) << QByteArray::fromHex("494f0403020106" "0d0a");
    // 0xFF + 0x02 + 0x00 = 0x101, of which the SUM byte keeps 01.
    QTest::newRow("blink off, sum wraps") << serialBlinkRequest(255, 0) << QByteArray::fromHex("494f04ff020001" "0d0a");

    SerialDevice_t settings;
    settings.modbusrtuID = 9;
    settings.serialBaud = 3;
    settings.serialParity = 1;
    settings.serialStopbit = 1;
    settings.filterCoefficient = 2;
    const QByteArray name = serialDevNameField(QStringLiteral("AB"));
    std::copy(name.cbegin(), name.cend(), std::begin(settings.devName));
    // The first argument is the address the device has now and becomes the ID; the struct holds
    // the new address, 9, which leads the data. The baud, parity, stop and filter values and the
    // 22 name bytes follow. LEN is 2 + 5 + 22 + 1 = 30, or 0x1E, and SUM is 4 + 6 + 9 + 3 + 1 + 1
    // + 2 + 0x41 + 0x42 = 157, or 0x9D.
    QTest::newRow("write basic") << serialWriteBasicRequest(4, settings)
                                 << QByteArray::fromHex("494f1e0406090301010241420000000000000000000000000000000000000000"
                                                        "9d0d0a");
}

void TestSerialProtocol::requests()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

// The field has 22 bytes, yet text fills at most 20 of them, so at least two zeros close it. The
// limit counts GB2312 bytes and not characters: thirteen Chinese characters make 26 bytes, and the
// first ten stay.
void TestSerialProtocol::nameField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("empty") << QString() << QByteArray(22, '\0');
    QTest::newRow("chinese") << QStringLiteral("输入模块") << kGbName + QByteArray(14, '\0');
    QTest::newRow("25 bytes cut to 20") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")
                                        << QByteArray("ABCDEFGHIJKLMNOPQRST") + QByteArray(2, '\0');
    QTest::newRow("26 chinese bytes cut to 20")
        << QStringLiteral("一二三四五六七八九十百千万")
        << QByteArray::fromHex("d2bbb6fec8fdcbc4cee5c1f9c6dfb0cbbec5caae") + QByteArray(2, '\0');
    // A cut never leaves the lead byte of a character the 20 bytes cannot hold whole.
    QTest::newRow("letter and ten chinese, the tenth left out")
        << QStringLiteral("A一二三四五六七八九十")
        << QByteArray::fromHex("41d2bbb6fec8fdcbc4cee5c1f9c6dfb0cbbec5") + QByteArray(3, '\0');
    QTest::newRow("nineteen letters and a chinese")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRS一") << QByteArray("ABCDEFGHIJKLMNOPQRS") + QByteArray(3, '\0');
    QTest::newRow("ten chinese and a letter")
        << QStringLiteral("一二三四五六七八九十A")
        << QByteArray::fromHex("d2bbb6fec8fdcbc4cee5c1f9c6dfb0cbbec5caae") + QByteArray(2, '\0');
}

void TestSerialProtocol::nameField()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    QCOMPARE(serialDevNameField(name).toHex(' '), field.toHex(' '));
}

void TestSerialProtocol::deviceInfoLine_data()
{
    QTest::addColumn<SerialDevice_t>("device");
    QTest::addColumn<QString>("line");
    // The version packs three numbers into 5, 6 and 5 bits: (1 << 11) | (2 << 5) | 3 is 0x0843 and
    // reads 1.2.3. With all bits set it reads 31.63.31.
    QTest::newRow("16DI at 9600")
        << record(1, 2, 2, 0, 103, (1 << 11) | (2 << 5) | 3, kGbName, 0, 1)
        << QStringLiteral("1;9600,N,8,1;16DI_S;1.2.3;输入模块;0;1");
    // A code past the end of its table starts again at the first entry: baud 7 reads 2400, parity
    // 3 reads O and stop 2 reads 1, the same as code 0 would.
    QTest::newRow("codes wrap")
        << record(17, 7, 3, 2, 0, 0, QByteArray(), 1, 0) << QStringLiteral("17;2400,O,8,1;未知设备;0.0.0;;1;0");
    QTest::newRow("gateway, highest fields")
        << record(255, 6, 1, 1, 201, 0xFFFF, "GW", 1, 255) << QStringLiteral("255;115200,E,8,2;TRELM_GW_S;31.63.31;GW;1;255");
    QTest::newRow("name fills 21 bytes")
        << record(3, 3, 0, 0, 36, 0, QByteArray(21, 'x'), 0, 3)
        << QStringLiteral("3;19200,O,8,1;4AW_S;0.0.0;%1;0;3").arg(QString(21, QLatin1Char('x')));
    // Bytes that are no name still show, one replacement character each, as on Ethernet.
    QTest::newRow("name not GB2312")
        << record(4, 2, 2, 0, 103, 0, QByteArray(21, '\xFF'), 0, 0)
        << QStringLiteral("4;9600,N,8,1;16DI_S;0.0.0;%1;0;0").arg(QString(21, QChar::ReplacementCharacter));
}

void TestSerialProtocol::deviceInfoLine()
{
    QFETCH(SerialDevice_t, device);
    QFETCH(QString, line);
    QCOMPARE(serialDeviceInfoPack(device), line);
}

void TestSerialProtocol::typeText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("16DI8DO") << 1 << "16DI8DO_S";
    QTest::newRow("4AW") << 36 << "4AW_S";
    QTest::newRow("8DI8DO, digit zero enum") << 101 << "8DI8DO_S";
    QTest::newRow("last mixed") << 155 << "8DI8DO8NTC4ADI_S";
    QTest::newRow("gateway") << 201 << "TRELM_GW_S";
    // Neighbours of known serial codes must not match: 0 and 2 lie on both sides of 1, and 200 is
    // one below the gateway's 201.
    QTest::newRow("ethernet code") << 0 << "未知设备";
    QTest::newRow("third code") << 2 << "未知设备";
    QTest::newRow("ethernet gateway") << 200 << "未知设备";
    QTest::newRow("no such code") << 255 << "未知设备";
}

void TestSerialProtocol::typeText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(getSerialDevTypeString(quint8(code)), text);
}

void TestSerialProtocol::sameIdSearch()
{
    SerialDevice_t probe;
    probe.modbusrtuID = 7;
    // The result is a position counted from 1, so that 0 can mean not found, also for an empty
    // list. Subtract 1 before using it as an index.
    QCOMPARE(searchSameIdDev(probe, {}), 0);
    QList<SerialDevice_t> list;
    for (int id : {3, 7, 9, 7}) {
        SerialDevice_t device;
        device.modbusrtuID = quint8(id);
        // devType differs from entry to entry while the probe's stays the same, so only a search
        // by modbusrtuID gives the expected positions. Of the two entries with id 7, the first
        // counts.
        device.devType = quint8(list.size());
        list.append(device);
    }
    QCOMPARE(searchSameIdDev(probe, list), 2);
    probe.modbusrtuID = 9;
    QCOMPARE(searchSameIdDev(probe, list), 3);
    probe.modbusrtuID = 4;
    QCOMPARE(searchSameIdDev(probe, list), 0);
}

void TestSerialProtocol::sortBuffer_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<SERIAL_BUF_TYPE>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("info"); // device-info line of a scan reply

    // 30 data bytes make LEN 33 and a frame of 2 + 1 + 33 + 2 = 38 bytes. Rows further down miss
    // that size by one byte either way and are dropped.
    const QByteArray scan = SerialDeviceSim::frame(5, 0x80, scanData(103, 0x0843, 1, 3, 1, 1, 2, kGbName));
    QTest::newRow("scan reply") << scan << SERIAL_BUF_SCAN_RSP << 5 << 0
                                << QStringLiteral("5;19200,E,8,2;16DI_S;1.2.3;输入模块;1;2");
    QTest::newRow("scan reply, full 22-byte name")
        << SerialDeviceSim::frame(6, 0x80, scanData(1, 0, 0, 2, 2, 0, 0, QByteArray(22, 'n'))) << SERIAL_BUF_SCAN_RSP
        << 6 << 0 << QStringLiteral("6;9600,N,8,1;16DI8DO_S;0.0.0;%1;0;0").arg(QString(21, QLatin1Char('n')));
    // 21 of the 22 name bytes are taken: the eleventh character's second byte is not.
    const QByteArray elevenChinese = QByteArray::fromHex("d2bbb6fec8fdcbc4cee5c1f9c6dfb0cbbec5caaeb0d9");
    // The lone lead byte left at the end is dropped without a replacement character, so ten
    // characters come out.
    QTest::newRow("scan reply, eleven chinese in 22 bytes")
        << SerialDeviceSim::frame(7, 0x80, scanData(36, 0, 0, 2, 2, 0, 3, elevenChinese)) << SERIAL_BUF_SCAN_RSP << 7
        << 0 << QStringLiteral("7;9600,N,8,1;4AW_S;0.0.0;一二三四五六七八九十;0;3");
    QTest::newRow("scan reply, letter and ten chinese in 21 bytes")
        << SerialDeviceSim::frame(7, 0x80, scanData(36, 0, 0, 2, 2, 0, 3, "A" + elevenChinese.left(20)))
        << SERIAL_BUF_SCAN_RSP << 7 << 0 << QStringLiteral("7;9600,N,8,1;4AW_S;0.0.0;A一二三四五六七八九十;0;3");
    QTest::newRow("blink on") << SerialDeviceSim::frame(9, 0x82, QByteArray(1, 1)) << SERIAL_BUF_BLINK_RSP << 9 << 1
                              << QString();
    QTest::newRow("blink other flag") << SerialDeviceSim::frame(9, 0x82, QByteArray(1, 7)) << SERIAL_BUF_BLINK_RSP << 9
                                      << 7 << QString();
    QTest::newRow("write done") << SerialDeviceSim::frame(4, 0x86, QByteArray(1, 0)) << SERIAL_BUF_WRITE_RSP << 4 << 0
                                << QString();
    QTest::newRow("write refused") << SerialDeviceSim::frame(4, 0x86, QByteArray(1, 2)) << SERIAL_BUF_WRITE_RSP << 4
                                   << 2 << QString();

    // Modbus RTU replies are handed on whole, whatever they start with.
    QTest::newRow("7 bytes starting IO") << QByteArray::fromHex("494f0311000d0a") << SERIAL_BUF_MODBUS << 0 << 0
                                         << QString();
    QTest::newRow("12-byte read reply") << QByteArray::fromHex("010308000a000b000c000d1234") << SERIAL_BUF_MODBUS << 0
                                        << 0 << QString();
    // left(36) keeps everything through SUM, so only the end mark is wrong. Without CR LF the
    // buffer is not taken for a frame at all and goes to Modbus instead of being dropped.
    QTest::newRow("no CR LF") << scan.left(36) + "\n\n" << SERIAL_BUF_MODBUS << 0 << 0 << QString();
    QTest::newRow("empty") << QByteArray() << SERIAL_BUF_MODBUS << 0 << 0 << QString();

    // From here on the buffers start with 49 4F and end in CR LF. Such a buffer with a bad LEN,
    // SUM, command or data size is dropped and never passed on as Modbus. With no data, SUM sits
    // at index 5: 17 + 0x80 = 0x91, raised here to 0x92.
    QByteArray badSum = SerialDeviceSim::frame(17, 0x80, QByteArray());
    badSum[5] = char(badSum.at(5) + 1);
    QTest::newRow("8 bytes, wrong sum") << badSum << SERIAL_BUF_DROPPED << 0 << 0 << QString();
    QTest::newRow("8 bytes, LEN says 33") << QByteArray::fromHex("494f2105808500") + "\r\n" << SERIAL_BUF_DROPPED << 0
                                          << 0 << QString();
    QTest::newRow("LEN 0") << QByteArray::fromHex("494f0005800000") + "\r\n" << SERIAL_BUF_DROPPED << 0 << 0
                           << QString();
    QTest::newRow("LEN longer than the buffer") << QByteArray::fromHex("494fff058085") + "\r\n" << SERIAL_BUF_DROPPED
                                                << 0 << 0 << QString();
    // Both frames are good, but the buffer has 76 bytes where the first LEN promises 38. The
    // parser neither splits it nor takes the first frame alone.
    QTest::newRow("two replies run together") << scan + scan << SERIAL_BUF_DROPPED << 0 << 0 << QString();
    QTest::newRow("scan reply with LEN 32")
        << SerialDeviceSim::frame(5, 0x80, scanData(1, 0, 0, 2, 2, 0, 0, "x").left(29)) << SERIAL_BUF_DROPPED << 0 << 0
        << QString();
    QTest::newRow("scan reply too long")
        << SerialDeviceSim::frame(5, 0x80, scanData(1, 0, 0, 2, 2, 0, 0, "x") + "y") << SERIAL_BUF_DROPPED << 0 << 0
        << QString();
    QTest::newRow("blink reply without flag") << SerialDeviceSim::frame(9, 0x82, QByteArray()) << SERIAL_BUF_DROPPED
                                              << 0 << 0 << QString();
    QTest::newRow("write reply with extra byte") << SerialDeviceSim::frame(4, 0x86, QByteArray(2, 0))
                                                 << SERIAL_BUF_DROPPED << 0 << 0 << QString();
    QTest::newRow("read-basic reply") << SerialDeviceSim::frame(4, 0x85, QByteArray(1, 0)) << SERIAL_BUF_DROPPED << 0
                                      << 0 << QString();
    QTest::newRow("own scan request") << SerialDeviceSim::frame(4, 0x00, QByteArray()) << SERIAL_BUF_DROPPED << 0 << 0
                                      << QString();
}

void TestSerialProtocol::sortBuffer()
{
    QFETCH(QByteArray, buffer);
    QFETCH(SERIAL_BUF_TYPE, type);
    QFETCH(int, id);
    QFETCH(int, flag);
    QFETCH(QString, info);
    // An exact-size copy: reading past its end would show under the address sanitizer.
    QScopedArrayPointer<char> exact(new char[size_t(qMax(1, buffer.size()))]);
    std::copy(buffer.cbegin(), buffer.cend(), exact.data());
    // fromRawData makes no copy, so the parser reads the heap block itself, and that block must
    // outlive the call. In the empty row the block has one byte but the length passed is still 0.
    const SerialReply_t reply = parseSerialBuffer(QByteArray::fromRawData(exact.data(), buffer.size()));
    QCOMPARE(reply.type, type);
    if (type == SERIAL_BUF_MODBUS || type == SERIAL_BUF_DROPPED)
        return;
    QCOMPARE(int(reply.id), id);
    QCOMPARE(int(reply.flag), flag);
    if (type == SERIAL_BUF_SCAN_RSP)
        QCOMPARE(serialDeviceInfoPack(reply.device), info);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestSerialProtocol)
#include "tst_serialprotocol.moc"
