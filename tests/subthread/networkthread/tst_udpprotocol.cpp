/*
 * Tests both directions of the UDP device protocol: requests built from text fields, and datagrams
 * checked and then turned back into text. Valid replies are assembled by local helpers, so the
 * code under test is never measured against its own framing. Expected requests are written out as
 * hex. A frame is "IO", LEN, CMD, data, SUM, CR LF, where LEN counts CMD, data and SUM, and SUM
 * covers CMD and data modulo 256. Request builders answer unusable text with an empty array, and
 * the parser leaves its output alone when it refuses a datagram. The tests share only constants,
 * so they can run in any order.
 */
#include <QtTest>

#include <QTextCodec>

#include <cstring>

#include "common/common.h"
#include "subthread/networkthread/udpprotocol.h"

namespace {

// Writing bytes as hex text lets a row hold zero bytes, which a plain C string would end at.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A sound reply frame with the given command and data, built here independently.
QByteArray reply(quint8 cmd, const QByteArray &data)
{
    // LEN stays out of the sum. For the lock reply 0x84 with kMac and a zero byte, 0x84 + 0xDC =
    // 0x160, which is kept as 0x60.
    quint8 sum = cmd;
    for (char c : data)
        sum = quint8(sum + quint8(c));
    // The whole frame is seven bytes longer than its data. LEN is one byte, so data must not
    // exceed 253 bytes here or the value would wrap.
    return QByteArray("IO") + char(data.size() + 2) + char(cmd) + data + char(sum) + "\r\n";
}

// These six bytes add up to 0xDC, which makes the expected sums easy to check by hand: blink on is
// 0x02 + 0xDC + 0x01 = 0xDF.
const QByteArray kMac = hex("00 0A 1B 2C 3D 4E");
// Must stay the same address as kMac, because requests built from this text are expected to
// contain those bytes.
const QString kMacText = QStringLiteral("00:0A:1B:2C:3D:4E");

// A Chinese character takes two bytes in this encoding and an ASCII letter one. The name length
// rows depend on that.
QByteArray gb2312(const QString &text)
{
    return QTextCodec::codecForName("GB2312")->fromUnicode(text);
}

// Scan reply data: type, version, flags, MAC, IP, unit id, port, 22 name bytes.
QByteArray scanData(quint8 type, quint16 version, quint8 flags, const QByteArray &mac, const QByteArray &name)
{
    // The parts add up to 4 + 6 + 4 + 1 + 2 + 22 = 39 bytes, provided mac holds six.
    QByteArray data;
    data += char(type);
    // The version goes high byte first, unlike the port below. Its 16 bits split 5/6/5, so 0x0843
    // reads as 1.2.3 and 0xFFFF as 31.63.31.
    data += char(version >> 8);
    data += char(version & 0xFF);
    data += char(flags);
    data += mac;
    data += hex("C0 A8 01 0A");
    data += char(5);
    data += hex("DE 05"); // 1502
    // Pads a short name with NULs and, through the last argument, cuts a long one, so the data
    // keeps its fixed size.
    data += name.leftJustified(22, '\0', true);
    return data;
}

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without the
// suffix runs once for each row of it.
class TestUdpProtocol : public QObject
{
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void requestFrames_data();
    void requestFrames();
    void unusableRequestTexts_data();
    void unusableRequestTexts();
    void datagramChecks_data();
    void datagramChecks();
    void deviceInfoLine_data();
    void deviceInfoLine();
    void typeTexts_data();
    void typeTexts();
    void sameMacSearch();
    void macText();
    void readResultTexts();
    void monitorMasking_data();
    void monitorMasking();
};

void TestUdpProtocol::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("sum");
    QTest::newRow("none") << hex("01 02") << 0 << 0;
    // A length of zero or less must give 0 without reading the buffer's bytes into the sum.
    QTest::newRow("negative") << hex("01 02") << -3 << 0;
    QTest::newRow("part") << hex("01 02 03") << 2 << 3;
    // 0xFF + 0x02 + 0x80 + 0x80 = 0x201, of which only the low byte 0x01 remains.
    QTest::newRow("carry dropped") << hex("FF 02 80 80") << 4 << 0x01;
}

void TestUdpProtocol::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, len);
    QFETCH(int, sum);
    QCOMPARE(int(udpCalulatSum(reinterpret_cast<unsigned char *>(bytes.data()), len)), sum);
}

// The request functions run while this table is filled, so requestFrames() only compares finished
// frames. A crash in a builder therefore shows up here, before the first row is tested.
void TestUdpProtocol::requestFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("expected");
    const quint8 *mac = reinterpret_cast<const quint8 *>(kMac.constData());
    // Field order is MAC, port, broker, client, user, password and the two topics. A write sends
    // one pack at a time, and the pack number picks which of these fields go into the frame.
    const QString mqtt = kMacText + ";1883;broker.local;dev-01;user;s3cret;up/topic;down/topic";

    QTest::newRow("scan") << udpScanRequest() << "49 4F 02 00 00 0D 0A";
    QTest::newRow("blink on") << udpBlinkRequest(mac, true) << "49 4F 09 02 00 0A 1B 2C 3D 4E 01 DF 0D 0A";
    QTest::newRow("blink off") << udpBlinkRequest(mac, false) << "49 4F 09 02 00 0A 1B 2C 3D 4E 00 DE 0D 0A";
    // The field after the MAC chooses the command: 1 gives 0x04 and 0 gives 0x03. The four code
    // characters follow the MAC as plain bytes, so LEN is 6 + 4 + 2 = 0x0C.
    QTest::newRow("lock") << udpLockRequest(kMacText + ";1;ab12")
                          << "49 4F 0C 04 00 0A 1B 2C 3D 4E 61 62 31 32 06 0D 0A";
    QTest::newRow("unlock, longer code cut to four") << udpLockRequest(kMacText + ";0;ab12xyz")
                                                      << "49 4F 0C 03 00 0A 1B 2C 3D 4E 61 62 31 32 05 0D 0A";
    QTest::newRow("read basic") << udpMacRequest(UDP_READ_BASIC_CMD, kMacText)
                                << "49 4F 08 05 00 0A 1B 2C 3D 4E E1 0D 0A";
    // Hex digits of either case must give the same MAC bytes.
    QTest::newRow("read modbus, lower-case MAC") << udpMacRequest(UDP_READ_MODBUS_CMD, kMacText.toLower())
                                                 << "49 4F 08 07 00 0A 1B 2C 3D 4E E3 0D 0A";
    QTest::newRow("read mqtt") << udpMacRequest(UDP_READ_MQTT_CMD, kMacText)
                               << "49 4F 08 09 00 0A 1B 2C 3D 4E E5 0D 0A";
    // The data is 51 bytes: a leading zero, MAC, four addresses, port, 22 name bytes and four
    // settings, hence LEN 0x35. Port 32778 is 0x800A and is sent as 0A 80; being above 32767, it
    // also shows that the port is handled as unsigned.
    QTest::newRow("write basic")
        << udpWriteBasicRequest(kMacText + ";192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;32778;二号站;3;0;1;2")
        << "49 4F 35 06 00 00 0A 1B 2C 3D 4E C0 A8 01 14 FF FF FF 00 C0 A8 01 01 08 08 08 08 0A 80 "
           "B6 FE BA C5 D5 BE 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 00 01 02 3C 0D 0A";
    // The name field is 22 bytes but takes at most 20 of text, so A to T are kept and two NULs
    // always follow.
    QTest::newRow("write basic, name cut to 20 bytes")
        << udpWriteBasicRequest(kMacText + ";0.0.0.0;0.0.0.0;0.0.0.0;0.0.0.0;0;ABCDEFGHIJKLMNOPQRSTUVWXYZ;0;0;0;0")
        << "49 4F 35 06 00 00 0A 1B 2C 3D 4E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
           "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 00 00 00 00 00 00 B4 0D 0A";
    // Twenty bytes would end inside the tenth Chinese character: it is left out whole.
    QTest::newRow("write basic, name cut before a character")
        << udpWriteBasicRequest(kMacText + ";0.0.0.0;0.0.0.0;0.0.0.0;0.0.0.0;0;A一二三四五六七八九十;0;0;0;0")
        << "49 4F 35 06 00 00 0A 1B 2C 3D 4E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
           "41 D2 BB B6 FE C8 FD CB C4 CE E5 C1 F9 C6 DF B0 CB BE C5 00 00 00 00 00 00 00 C8 0D 0A";
    // A name read from a device may hold ";"; the dialog writes it back as it was read.
    QTest::newRow("write basic, name holding a semicolon")
        << udpWriteBasicRequest(kMacText + ";0.0.0.0;0.0.0.0;0.0.0.0;0.0.0.0;10;a;b;3;0;1;2;")
        << "49 4F 35 06 00 00 0A 1B 2C 3D 4E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0A 00 "
           "61 3B 62 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 00 01 02 F0 0D 0A";
    // Unlike the basic settings, this data starts directly with the MAC. Both ports go low byte
    // first, 502 as F6 01 and 1602 as 42 06, and the address ends with a NUL.
    QTest::newRow("write modbus") << udpWriteModbusRequest(kMacText + ";9;1;502;1602;10.0.0.9")
                                  << "49 4F 17 08 00 0A 1B 2C 3D 4E 09 01 F6 01 42 06 "
                                     "31 30 2E 30 2E 30 2E 39 00 B1 0D 0A";
    // Pack 0 is the one that carries the port, 1883 = 0x075B as 5B 07, ahead of its text. Packs 3
    // and 5 have their text right after the MAC.
    QTest::newRow("write mqtt pack 0") << udpWriteMqttRequest(0, mqtt)
                                       << "49 4F 18 0A 00 00 0A 1B 2C 3D 4E 5B 07 "
                                          "62 72 6F 6B 65 72 2E 6C 6F 63 61 6C 00 06 0D 0A";
    QTest::newRow("write mqtt pack 3") << udpWriteMqttRequest(3, mqtt)
                                       << "49 4F 10 0A 03 00 0A 1B 2C 3D 4E 73 33 63 72 65 74 00 3D 0D 0A";
    QTest::newRow("write mqtt pack 5") << udpWriteMqttRequest(5, mqtt)
                                       << "49 4F 14 0A 05 00 0A 1B 2C 3D 4E "
                                          "64 6F 77 6E 2F 74 6F 70 69 63 00 F1 0D 0A";
    // Twelve fixed bytes, 240 characters and a NUL make 253 data bytes, so LEN is exactly 255.
    // Only the first three bytes are compared, as LEN is the point of this row.
    QTest::newRow("modbus address at the LEN limit")
        << udpWriteModbusRequest(kMacText + ";1;1;502;502;" + QString(240, 'a')).left(3) << "49 4F FF";
}

void TestUdpProtocol::requestFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, expected);
    QCOMPARE(byteArrayToHexString(frame), expected);
}

void TestUdpProtocol::unusableRequestTexts_data()
{
    QTest::addColumn<QByteArray>("frame");
    // Starts with a semicolon so it can be put after any MAC. Together they make the eleven fields
    // a basic write needs, and cutting at the last semicolon leaves ten.
    const QString basic = ";192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;0;n;3;0;1;2";
    QTest::newRow("MAC with five parts") << udpMacRequest(UDP_READ_BASIC_CMD, "00:0A:1B:2C:3D");
    QTest::newRow("empty MAC") << udpMacRequest(UDP_READ_BASIC_CMD, QString());
    QTest::newRow("lock code of three") << udpLockRequest(kMacText + ";1;abc");
    QTest::newRow("lock without code") << udpLockRequest(kMacText + ";1");
    QTest::newRow("basic, ten fields") << udpWriteBasicRequest(kMacText + basic.left(basic.lastIndexOf(';')));
    // A closing semicolon is accepted after a complete list, but must not count as the missing
    // eleventh field.
    QTest::newRow("basic, ten fields closed by ;")
        << udpWriteBasicRequest(kMacText + basic.left(basic.lastIndexOf(';')) + ";");
    QTest::newRow("basic, bad MAC") << udpWriteBasicRequest("00:0A:1B:2C:3D" + basic + ";");
    QTest::newRow("basic, short address") << udpWriteBasicRequest(kMacText + ";192.168.1;255.255.255.0;1.1.1.1;8.8.8.8;0;n;3;0;1;2");
    QTest::newRow("modbus, five fields") << udpWriteModbusRequest(kMacText + ";1;1;502;502");
    // One character more than the longest accepted address would need LEN 256, which does not fit
    // its byte.
    QTest::newRow("modbus address over the LEN limit")
        << udpWriteModbusRequest(kMacText + ";1;1;502;502;" + QString(241, 'a'));
    QTest::newRow("mqtt, seven fields") << udpWriteMqttRequest(0, kMacText + ";1883;b;c;u;p;pub");
    QTest::newRow("mqtt pack 6") << udpWriteMqttRequest(6, kMacText + ";1883;b;c;u;p;pub;sub");
    QTest::newRow("mqtt pack -1") << udpWriteMqttRequest(-1, kMacText + ";1883;b;c;u;p;pub;sub");
    // Pack 4 is chosen because it carries the overlong topic: 1 + 6 + 300 + 1 data bytes are far
    // beyond 253.
    QTest::newRow("mqtt text over the LEN limit")
        << udpWriteMqttRequest(4, kMacText + ";1883;b;c;u;p;" + QString(300, 't') + ";sub");
    QTest::newRow("frame data over the LEN limit") << udpBuildFrame(UDP_WRITE_MQTT_CMD, QByteArray(254, 'x'));
}

void TestUdpProtocol::unusableRequestTexts()
{
    QFETCH(QByteArray, frame);
    // An empty array is the builders' sign of failure, so callers must test for it before sending.
    QVERIFY(frame.isEmpty());
}

void TestUdpProtocol::datagramChecks_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("dataSize");

    const QByteArray scan = reply(0x80, scanData(102, 0x0843, 0x0A, kMac, "n"));
    QByteArray badSum = scan;
    // SUM is third from the end, before CR and LF.
    badSum[badSum.size() - 3] = char(badSum[badSum.size() - 3] + 1);
    // Zero bytes slipped in before SUM leave the sum over LEN - 1 bytes intact.
    QByteArray padded = scan;
    // LEN still says 41 while the datagram has grown from 46 to 49 bytes. The last three bytes and
    // the total are still right, so comparing LEN with the real length is what refuses it.
    padded.insert(padded.size() - 3, QByteArray(3, '\0'));
    // LEN is not part of the checksum, so these copies keep a correct SUM and differ in LEN alone.
    // The smallest possible LEN is 2, for CMD and SUM without data.
    QByteArray len0 = scan, len1 = scan, lenLarge = scan;
    len0[2] = 0;
    len1[2] = 1;
    // A LEN of 255 calls for a datagram of 260 bytes, while this one has 46.
    lenLarge[2] = char(0xFF);
    QByteArray badHead = scan, badTail = scan;
    badHead[1] = 'X';
    badTail[badTail.size() - 1] = '\r';
    const QByteArray mqtt0 = QByteArray(1, 0) + kMac + hex("5B 07") + "broker";
    const QByteArray mqtt3 = QByteArray(1, 3) + kMac + "pw";

    QTest::newRow("scan reply") << scan << true << 0x80 << 39;
    // For a scan reply 39 bytes is a minimum, and longer data is passed on whole.
    QTest::newRow("scan reply with extra data") << reply(0x80, scanData(1, 0, 0, kMac, "") + "xx") << true << 0x80 << 41;
    QTest::newRow("checksum one off") << badSum << false << 0 << 0;
    QTest::newRow("LEN short of the length") << padded << false << 0 << 0;
    QTest::newRow("LEN 0") << len0 << false << 0 << 0;
    QTest::newRow("LEN 1") << len1 << false << 0 << 0;
    QTest::newRow("LEN beyond the datagram") << lenLarge << false << 0 << 0;
    QTest::newRow("four bytes") << scan.left(4) << false << 0 << 0;
    // One byte below the shortest possible frame, which has seven bytes.
    QTest::newRow("six bytes") << hex("49 4F 01 80 0D 0A") << false << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0;
    QTest::newRow("head") << badHead << false << 0 << 0;
    QTest::newRow("tail") << badTail << false << 0 << 0;
    // The envelope and sum are right for 38 bytes, so the refusal can come only from the size
    // required for this command.
    QTest::newRow("scan reply one byte short") << reply(0x80, scanData(1, 0, 0, kMac, "").left(38)) << false << 0 << 0;
    QTest::newRow("blink reply") << reply(0x82, kMac + char(1)) << true << 0x82 << 7;
    QTest::newRow("blink reply without flag") << reply(0x82, kMac) << false << 0 << 0;
    QTest::newRow("lock reply") << reply(0x84, kMac + char(0)) << true << 0x84 << 7;
    QTest::newRow("unlock reply short") << reply(0x83, kMac.left(5)) << false << 0 << 0;
    QTest::newRow("read basic") << reply(0x85, QByteArray(51, 0)) << true << 0x85 << 51;
    QTest::newRow("read basic short") << reply(0x85, QByteArray(50, 0)) << false << 0 << 0;
    QTest::newRow("write basic reply") << reply(0x86, QByteArray(8, 0)) << true << 0x86 << 8;
    QTest::newRow("write modbus reply short") << reply(0x88, QByteArray(7, 0)) << false << 0 << 0;
    QTest::newRow("write mqtt reply") << reply(0x8A, QByteArray(8, 0)) << true << 0x8A << 8;
    // The 13 fixed bytes are ones, not zeros, so the only NUL is the one that ends the address.
    QTest::newRow("read modbus") << reply(0x87, QByteArray(13, 1) + "10.0.0.1" + '\0') << true << 0x87 << 22;
    QTest::newRow("read modbus, empty address") << reply(0x87, QByteArray(13, 1) + '\0') << true << 0x87 << 14;
    QTest::newRow("read modbus, address without NUL") << reply(0x87, QByteArray(13, 1) + "10.0.0.1") << false << 0 << 0;
    // Zeros within the fixed part do not count as the end of the address; the NUL is looked for
    // from byte 13 on.
    QTest::newRow("read modbus, NUL before the address") << reply(0x87, QByteArray(13, 0)) << false << 0 << 0;
    QTest::newRow("read mqtt pack 0") << reply(0x89, mqtt0 + '\0') << true << 0x89 << 16;
    QTest::newRow("read mqtt pack 0 without NUL") << reply(0x89, mqtt0) << false << 0 << 0;
    // Eight bytes end after the first half of the port.
    QTest::newRow("read mqtt pack 0 without port") << reply(0x89, mqtt0.left(8)) << false << 0 << 0;
    QTest::newRow("read mqtt pack 3") << reply(0x89, mqtt3 + '\0') << true << 0x89 << 10;
    QTest::newRow("read mqtt pack 3 without NUL") << reply(0x89, mqtt3) << false << 0 << 0;
    QTest::newRow("read mqtt pack 6") << reply(0x89, QByteArray(1, 6) + kMac + "x" + '\0') << false << 0 << 0;
    QTest::newRow("read mqtt, no data") << reply(0x89, QByteArray()) << false << 0 << 0;
    QTest::newRow("unknown reply code") << reply(0x8B, QByteArray(8, 0)) << false << 0 << 0;
    // Well formed, but its command lacks the 0x80 that marks the reply codes.
    QTest::newRow("a request, not a reply") << hex("49 4F 02 00 00 0D 0A") << false << 0 << 0;
}

void TestUdpProtocol::datagramChecks()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, valid);
    QFETCH(int, cmd);
    QFETCH(int, dataSize);
    UdpFrame_t frame;
    // A value that no row expects, so a write to the output on a refused datagram is noticed.
    frame.cmd = 0x55;
    QCOMPARE(udpParseDatagram(datagram, &frame), valid);
    if (valid) {
        QCOMPARE(int(frame.cmd), cmd);
        QCOMPARE(frame.data.size(), dataSize);
        // The data begins after the two head bytes, LEN and CMD, and excludes SUM and the tail.
        QCOMPARE(frame.data, datagram.mid(4, dataSize));
    } else {
        QCOMPARE(int(frame.cmd), 0x55); // untouched
    }
}

void TestUdpProtocol::deviceInfoLine_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("port");

    QTest::newRow("server, watchdog, GB2312 name")
        << scanData(102, 0x0843, 0x0A, kMac, gb2312("一号站"))
        << "00:0A:1B:2C:3D:4E;192.168.1.10;16DI_E;1.2.3;一号站;1;0;0;1" << 1502;
    // Of the 22 letters, A to U are kept. The flags 0x05 are the low four bits of 0x0A inverted,
    // so these first two rows show each of the four flag fields as both 0 and 1.
    QTest::newRow("locked, blinking, client, name of 22 bytes")
        << scanData(35, 0x1000, 0x05, hex("C8 F0 0D 00 00 01"), "ABCDEFGHIJKLMNOPQRSTUV")
        << "C8:F0:0D:00:00:01;192.168.1.10;未知设备;2.0.0;ABCDEFGHIJKLMNOPQRSTU;0;1;1;0" << 1502;
    // The reply carries 21 bytes of a 22-byte name: the eleventh character's second
    // byte is not among them.
    QTest::newRow("eleven chinese, 22 bytes: the ten whole ones")
        << scanData(102, 0x0843, 0x0A, kMac, gb2312("一二三四五六七八九十百"))
        << "00:0A:1B:2C:3D:4E;192.168.1.10;16DI_E;1.2.3;一二三四五六七八九十;1;0;0;1" << 1502;
    // One letter and ten characters are exactly 21 bytes, the longest name that is kept without
    // loss.
    QTest::newRow("letter and ten chinese, 21 bytes")
        << scanData(102, 0x0843, 0x0A, kMac, gb2312("A一二三四五六七八九十"))
        << "00:0A:1B:2C:3D:4E;192.168.1.10;16DI_E;1.2.3;A一二三四五六七八九十;1;0;0;1" << 1502;
    QTest::newRow("all flags, highest version, no name")
        << scanData(200, 0xFFFF, 0xFF, hex("FF FF FF FF FF FF"), "")
        << "FF:FF:FF:FF:FF:FF;192.168.1.10;TRELM_GW_E;31.63.31;;1;1;1;1" << 1502;
}

void TestUdpProtocol::deviceInfoLine()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, line);
    QFETCH(int, port);
    // The function gets a bare pointer and no length, so it must be given at least the 39 bytes
    // that udpParseDatagram() demands of a scan reply.
    const NetworkDevice_t device = udpScanDeviceCmdRsp(reinterpret_cast<unsigned char *>(data.data()));
    QCOMPARE(nwkDeviceInfoPack(device), line);
    QCOMPARE(int(device.modbusTcpPort), port);
    QCOMPARE(int(device.modbusTcpID), 5);
    // The last name byte must be a NUL even when the device sent 22 name bytes.
    QCOMPARE(int(device.devName[21]), 0);
}

void TestUdpProtocol::typeTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QList<QPair<int, QString>> known = {
        {0, "16DI8DO_E"}, {3, "12NTC6ADI_E"}, {6, "8ADVI_E"}, {9, "16ADI_E"}, {11, "12NTC4ADI_E"},
        {13, "8NTC8ADI_E"}, {15, "8NTC_E"}, {17, "8ADI_E"}, {19, "8PT100_E"}, {21, "4ADI2AQ_E"},
        {23, "8ADI4AQ_E"}, {25, "4NTC2AQ_E"}, {27, "8NTC4AQ_E"}, {29, "32ADI_E"}, {31, "4AQ_E"},
        {33, "8AQ_E"}, {100, "8DI8DO_E"}, {102, "16DI_E"}, {104, "16DO_E"}, {106, "16DI16DO_E"},
        {108, "32DI_E"}, {110, "32DO_E"}, {150, "8DI8DO8ADI4AQ_E"}, {152, "8DI8DO8NTC4AQ_E"},
        {154, "8DI8DO8NTC4ADI_E"}, {200, "TRELM_GW_E"}};
    for (const auto &entry : known)
        QTest::newRow(qPrintable(entry.second)) << entry.first << entry.second;
    // Codes between and beyond the known ones must all give the fallback text, not that of a
    // neighbouring code.
    for (int code : {1, 2, 5, 8, 35, 36, 101, 201, 255})
        QTest::addRow("unknown %d", code) << code << QStringLiteral("未知设备");
}

void TestUdpProtocol::typeTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(getNwkDevTypeString(quint8(code)), text);
}

void TestUdpProtocol::sameMacSearch()
{
    NetworkDevice_t a, b, c;
    // Copied by length because the address starts with a zero byte, at which a string copy would
    // stop.
    std::memcpy(a.devMac, "\x00\x0A\x1B\x2C\x3D\x4E", 6);
    std::memcpy(b.devMac, "\x00\x0A\x1B\x2C\x3D\x4F", 6);
    c = a;
    c.devType = 99; // only the MAC counts
    c.devIp[0] = 10;
    QCOMPARE(searchSameMACDev(a, {}), 0);
    QCOMPARE(searchSameMACDev(a, {b}), 0);
    // The result is a position counted from 1, with 0 for no match. Here the match is the second
    // entry; in the next line b occurs twice and the first one wins.
    QCOMPARE(searchSameMACDev(c, {b, a}), 2);
    QCOMPARE(searchSameMACDev(b, {b, a, b}), 1);
}

void TestUdpProtocol::macText()
{
    quint8 mac[6] = {};
    // Parsing takes mixed case, while the text made from the bytes is upper case.
    QVERIFY(nwkMacFromString("0a:1B:2c:3D:4e:5F", mac));
    QCOMPARE(nwkMacString(mac), QStringLiteral("0A:1B:2C:3D:4E:5F"));
    QVERIFY(!nwkMacFromString("0A:1B:2C", mac));
    const quint8 ip[4] = {192, 168, 0, 7};
    QCOMPARE(nwkIpString(ip), QStringLiteral("192.168.0.7"));
}

void TestUdpProtocol::readResultTexts()
{
    QByteArray basic(1, 0);
    // Four addresses follow the MAC, then the port low byte first: 05 80 is 0x8005 = 32773.
    basic += kMac + hex("7F 00 00 01 FF 00 00 00 7F 00 00 FE 09 09 09 09 05 80");
    basic += gb2312("一号站").leftJustified(22, '\0');
    basic += hex("03 00 01 02");
    QCOMPARE(nwkBasicInfoText(basic), QStringLiteral("127.0.0.1;255.0.0.0;127.0.0.254;9.9.9.9;32773;一号站;3;0;1;2;"));
    basic.replace(25, 22, QByteArray(22, 'N')); // a name without NUL keeps all 22 bytes
    // The name starts at byte 25, after 1 + 6 + 16 + 2 bytes. Reading must stop at the field's 22
    // bytes, or the settings behind it would run into the name.
    QCOMPARE(nwkBasicInfoText(basic).section(';', 5, 6), QString(22, 'N') + ";3");

    // The result leaves out the MAC, so text for a write needs it put in front again.
    const QByteArray modbus = QByteArray(1, 0) + kMac + hex("05 01 F6 01 DE 05") + "192.168.1.100" + '\0';
    QCOMPARE(nwkModbusInfoText(modbus), QStringLiteral("5;1;502;1502;192.168.1.100;"));

    // The second argument is the offset where the text starts. Text ends at the first NUL or at
    // the end of the data, and the explicit size 7 keeps the inner NUL in the input.
    QCOMPARE(udpReplyText(QByteArray("abc\0def", 7), 0), QStringLiteral("abc"));
    QCOMPARE(udpReplyText(QByteArray("x\xc3\xa4y", 4), 1), QStringLiteral("äy"));
    // An offset at or past the end gives an empty string and reads nothing.
    QCOMPARE(udpReplyText(QByteArray("abc"), 3), QString());
    QCOMPARE(udpReplyText(QByteArray("abc"), 9), QString());
}

void TestUdpProtocol::monitorMasking_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("text");
    const QString mqtt = kMacText + ";1883;broker.local;dev-01;user;s3cret;up/topic;down/topic";
    const QByteArray pack3Reply = reply(0x89, QByteArray(1, 3) + kMac + "pw" + '\0');

    // Only the four code bytes after the MAC are starred; the rest of the frame is shown as sent.
    QTest::newRow("lock code") << udpLockRequest(kMacText + ";1;ab12")
                               << "49 4F 0C 04 00 0A 1B 2C 3D 4E ** ** ** ** 06 0D 0A";
    QTest::newRow("unlock code") << udpLockRequest(kMacText + ";0;ab12")
                                 << "49 4F 0C 03 00 0A 1B 2C 3D 4E ** ** ** ** 05 0D 0A";
    // The stars stop at the NUL, one for each password byte, so LEN, NUL and SUM remain readable.
    QTest::newRow("write mqtt pack 3") << udpWriteMqttRequest(3, mqtt)
                                       << "49 4F 10 0A 03 00 0A 1B 2C 3D 4E ** ** ** ** ** ** 00 3D 0D 0A";
    QTest::newRow("write mqtt pack 3, empty password")
        << udpWriteMqttRequest(3, kMacText + ";1883;b;c;u;;p;s") << "49 4F 0A 0A 03 00 0A 1B 2C 3D 4E 00 E9 0D 0A";
    // Masking depends on the pack number: pack 2 holds the user name and is shown in full.
    QTest::newRow("write mqtt pack 2 shown") << udpWriteMqttRequest(2, mqtt)
                                             << "49 4F 0E 0A 02 00 0A 1B 2C 3D 4E 75 73 65 72 00 A7 0D 0A";
    QTest::newRow("read mqtt reply pack 3") << pack3Reply << "49 4F 0C 89 03 00 0A 1B 2C 3D 4E ** ** 00 4F 0D 0A";
    QTest::newRow("other replies shown") << reply(0x84, kMac + char(0)) << "49 4F 09 84 00 0A 1B 2C 3D 4E 00 60 0D 0A";
    // With no NUL to mark the end, everything from byte 11 on is starred, even though LEN promises
    // more bytes than there are.
    QTest::newRow("password without NUL hidden to the end") << hex("49 4F 10 0A 03 00 0A 1B 2C 3D 4E 41 42 43")
                                                            << "49 4F 10 0A 03 00 0A 1B 2C 3D 4E ** ** **";
    // Here and in the rows below, the frame stops before the byte being looked for, so the
    // function must check the real size and not LEN.
    QTest::newRow("pack 3 ends before the password") << hex("49 4F 10 89 03 00 0A")
                                                     << "49 4F 10 89 03 00 0A";
    QTest::newRow("command, no pack byte") << hex("49 4F 10 0A") << "49 4F 10 0A";
    QTest::newRow("three bytes") << hex("49 4F 10") << "49 4F 10";
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("lock cut inside the code") << hex("49 4F 0C 04 00 0A 1B 2C 3D 4E 61 62")
                                              << "49 4F 0C 04 00 0A 1B 2C 3D 4E ** **";
}

void TestUdpProtocol::monitorMasking()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, text);
    QCOMPARE(udpMonitorHexString(frame), text);
}

#include "support/testmain.h"
// The class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be found and the program to link.
QUILLVANE_TEST_GUILESS_MAIN(TestUdpProtocol)
#include "tst_udpprotocol.moc"
