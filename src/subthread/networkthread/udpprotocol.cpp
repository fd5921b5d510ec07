/*
 * Builds and decodes the frames of the UDP protocol and converts between their bytes and the ";"
 * texts. Each request function collects its data bytes and ends in udpBuildFrame, which adds the
 * head, length, code, sum and tail; bad input gives an empty array instead of a frame. In the
 * other direction udpParseDatagram checks a datagram, and the decoding functions then read its
 * data at fixed offsets, mostly without testing the size themselves, so the check has to come
 * first. udpUnreadableSettingsReply is for what that check refused. Nothing is kept between calls.
 */
#include "subthread/networkthread/udpprotocol.h"

#include <QStringList>
#include <QTextCodec>

#include <cstring>

#include "common/common.h"
#include "common/modulecatalog.h"

namespace {

// The cast matters where char is signed: 0xF6 would otherwise widen to a negative int and spoil
// shifts and comparisons. The offset must lie inside the data.
quint8 byteAt(const QByteArray &data, int offset)
{
    return quint8(data.at(offset));
}

// Words travel low byte first, so low is the offset of the lower half: the bytes F6 01 give
// 0x01F6, which is 502.
quint16 wordAt(const QByteArray &data, int low)
{
    return quint16(byteAt(data, low) | (byteAt(data, low + 1) << 8));
}

void appendWord(QByteArray &data, quint16 value)
{
    data.append(char(value & 0xFF));
    data.append(char(value >> 8));
}

void appendMac(QByteArray &data, const quint8 *mac)
{
    data.append(reinterpret_cast<const char *>(mac), 6);
}

// Four decimal octets "a.b.c.d"; false for a text without four parts.
bool appendAddress(QByteArray &data, const QString &text)
{
    const QStringList octets = text.split(QLatin1Char('.'));
    // Tested before the first append, so a refused text leaves data as it was. Parts after the
    // fourth are ignored.
    if (octets.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        data.append(char(octets.at(i).toUInt()));
    return true;
}

// A write text split at ";", with the MAC of its first field; false when it has fewer
// fields than the request needs.
bool splitWithMac(const QString &text, int fieldCount, QStringList *fields, quint8 *mac)
{
    *fields = text.split(QLatin1Char(';'));
    // The count is tested first, so a text with too few fields leaves mac unfilled; callers may
    // use mac only after true.
    return fields->size() >= fieldCount && nwkMacFromString(fields->at(0), mac);
}

// Position of the NUL that ends a text starting at offset, or -1 when there is none.
int nulAfter(const QByteArray &data, int offset)
{
    // Offsets past the end are answered here, which lets callers pass a layout offset without
    // knowing the size. The position returned below counts from the start of data, not from
    // offset.
    if (offset >= data.size())
        return -1;
    return data.indexOf('\0', offset);
}

// Whether the data is long enough for the reply's layout, texts with their NUL included;
// codes that are no reply of this program have no layout.
bool replyFitsLayout(quint8 cmd, const QByteArray &data)
{
    switch (cmd) {
    case UDP_RSP_FLAG | UDP_DEV_SCAN_CMD:
        return data.size() >= NSDC_DAT_MAX;
    case UDP_RSP_FLAG | UDP_BLINK_LIGHT_CMD:
    case UDP_RSP_FLAG | UDP_DEV_UNLOCK_CMD:
    case UDP_RSP_FLAG | UDP_DEV_LOCK_CMD:
        return data.size() >= NLOCK_RSP_DAT_MAX;
    case UDP_RSP_FLAG | UDP_READ_BASIC_CMD:
        return data.size() >= NBASIC_DAT_MAX;
    case UDP_RSP_FLAG | UDP_WRITE_BASIC_CMD:
    case UDP_RSP_FLAG | UDP_WRITE_MODBUS_CMD:
    case UDP_RSP_FLAG | UDP_WRITE_MQTT_CMD:
        return data.size() >= NBASIC_RSP_DAT_MAX;
    case UDP_RSP_FLAG | UDP_READ_MODBUS_CMD:
        // A NUL found at or after the text's offset also proves that the bytes before the text are
        // there.
        return nulAfter(data, NMODBUS_DEV_REMOTE_ADDR) >= 0;
    case UDP_RSP_FLAG | UDP_READ_MQTT_CMD: {
        if (data.isEmpty())
            return false;
        const int pack = byteAt(data, NMQTT_DEV_PACK_NO);
        if (pack == 0)
            return nulAfter(data, NMQTT_DEV_SERVER_ADDR) >= 0;
        // Pack 0 carries the port ahead of its text, so its text is looked for at another offset
        // than that of the later packs. A pack number outside the known range is refused here,
        // before it can serve as an index.
        return pack < NMQTT_PACK_COUNT && nulAfter(data, NMQTT_DEV_CLIENT_ID) >= 0;
    }
    default:
        return false;
    }
}

// Shows count bytes from start as "**" each, within the frame's bounds.
void maskBytes(QString &hex, int frameSize, int start, int count)
{
    // Relies on three characters for each byte in hex: byte 10 stands at characters 30 and 31. Two
    // characters replace two, so the positions of later bytes do not move.
    for (int i = start; i < start + count && i < frameSize; ++i)
        hex.replace(3 * i, 2, QStringLiteral("**"));
}

} // namespace

// The sum wraps at 256: 0xF0 + 0x20 = 0x110 gives 0x10. A len of 0 gives 0.
unsigned char udpCalulatSum(unsigned char *buf, int len)
{
    unsigned char sum = 0;
    for (int i = 0; i < len; ++i)
        sum = static_cast<unsigned char>(sum + buf[i]);
    return sum;
}

// Reads dat without a length, so it must hold a whole scan reply of NSDC_DAT_MAX bytes; a frame
// accepted by udpParseDatagram does.
NetworkDevice_t udpScanDeviceCmdRsp(unsigned char *dat)
{
    NetworkDevice_t device;
    device.devType = dat[NSDC_DEV_TYPE];
    device.devVersion = quint16((dat[NSDC_VERSION_H] << 8) | dat[NSDC_VERSION_L]);
    // One byte holds four flags, lowest bit first: 0x05 sets secretState and blinkFlag and leaves
    // watchDogState and modusTcpMode at 0.
    const quint8 flags = dat[NSDC_MODBUS_SECRET];
    device.secretState = flags & 0x01;
    device.watchDogState = (flags >> 1) & 0x01;
    device.blinkFlag = (flags >> 2) & 0x01;
    device.modusTcpMode = (flags >> 3) & 0x01;
    std::memcpy(device.devMac, dat + NSDC_DEV_MAC_BYTE0, 6);
    std::memcpy(device.devIp, dat + NSDC_DEV_IP_BYTE0, 4);
    device.modbusTcpID = dat[NSDC_DEV_MODBUS_ID];
    device.modbusTcpPort = quint16(dat[NSDC_DEV_LOCAL_PORT_L] | (dat[NSDC_DEV_LOCAL_PORT_H] << 8));
    // The name ends at the 21st byte at the latest.
    std::memcpy(device.devName, dat + NSDC_DEV_NAME_BYTE0, 21);
    device.devName[21] = 0;
    return device;
}

// Returns the position counted from 1, so that 0 can mean "not found": a match at list index 0
// gives 1. Subtract 1 before using it as an index.
int searchSameMACDev(NetworkDevice_t newDevice, QList<NetworkDevice_t> nwkDeviceList)
{
    for (int i = 0; i < nwkDeviceList.size(); ++i) {
        if (std::memcmp(nwkDeviceList.at(i).devMac, newDevice.devMac, 6) == 0)
            return i + 1;
    }
    return 0;
}

QString getNwkDevTypeString(unsigned char typeIndex)
{
    return moduleTypeText(ModuleLink::Ethernet, typeIndex);
}

QString nwkMacString(const quint8 *mac)
{
    QStringList parts;
    for (int i = 0; i < 6; ++i)
        parts << QStringLiteral("%1").arg(mac[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

// Reads the parts as hexadecimal in either letter case, so it takes back what nwkMacString writes.
// With fewer than six parts mac is not touched.
bool nwkMacFromString(const QString &text, quint8 *mac)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = quint8(parts.at(i).toUInt(nullptr, 16));
    return true;
}

QString nwkIpString(const quint8 *ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
}

QString nwkDeviceInfoPack(NetworkDevice_t device)
{
    // The version packs 5, 6 and 5 bits: 0x0843 is 1 * 2048 + 2 * 32 + 3 and shows as "1.2.3".
    const QString versionStr = QStringLiteral("%1.%2.%3")
                                   .arg(device.devVersion >> 11)
                                   .arg((device.devVersion >> 5) & 0x3F)
                                   .arg(device.devVersion & 0x1F);
    const auto flag = [](quint8 value) { return value == 1 ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList fields;
    // The order is the format. The name may hold ";", so a reader has to count four fields from
    // the front and four flags from the back, and a new field changes those counts.
    fields << nwkMacString(device.devMac)
           << nwkIpString(device.devIp)
           << getNwkDevTypeString(device.devType)
           << versionStr
           << devNameText(reinterpret_cast<const char *>(device.devName), sizeof device.devName)
           << flag(device.watchDogState)
           << flag(device.blinkFlag)
           << flag(device.secretState)
           << flag(device.modusTcpMode);
    return fields.join(QLatin1Char(';'));
}

// The length byte counts the code, the data and the sum, but not the head, itself or the tail. As
// it is one byte, data may have at most 253 bytes; more gives an empty array. Without data, as in
// a scan request, the length is 2, the sum equals the code and the frame has 7 bytes.
QByteArray udpBuildFrame(quint8 cmd, const QByteArray &data)
{
    const int len = data.size() + 2; // CMD, data, SUM
    if (len > 0xFF)
        return QByteArray();
    QByteArray frame;
    frame.reserve(data.size() + UDP_FRAME_OVERHEAD);
    frame.append('I').append('O').append(char(len)).append(char(cmd)).append(data);
    // Has to run before the tail is added: the sum covers the code and the data, len - 1 bytes.
    frame.append(char(udpCalulatSum(reinterpret_cast<unsigned char *>(frame.data()) + UDP_FRAME_CMD,
                                    len - 1)));
    frame.append('\r').append('\n');
    return frame;
}

QByteArray udpScanRequest()
{
    return udpBuildFrame(UDP_DEV_SCAN_CMD, QByteArray());
}

QByteArray udpMacRequest(quint8 cmd, const QString &devMac)
{
    quint8 mac[6];
    if (!nwkMacFromString(devMac, mac))
        return QByteArray();
    QByteArray data;
    appendMac(data, mac);
    return udpBuildFrame(cmd, data);
}

QByteArray udpBlinkRequest(const quint8 *mac, bool blink)
{
    QByteArray data;
    appendMac(data, mac);
    data.append(char(blink ? 1 : 0));
    return udpBuildFrame(UDP_BLINK_LIGHT_CMD, data);
}

QByteArray udpLockRequest(const QString &lockInfo)
{
    // MAC;lock flag;code
    QStringList fields;
    quint8 mac[6];
    // The field count is settled before the code at index 2 is read. A code that is too short is
    // refused, a longer one is cut to NLOCK_CODE_LEN below.
    if (!splitWithMac(lockInfo, 3, &fields, mac) || fields.at(2).size() < NLOCK_CODE_LEN)
        return QByteArray();
    QByteArray data;
    appendMac(data, mac);
    data.append(fields.at(2).left(NLOCK_CODE_LEN).toLatin1());
    // Only "1" locks; any other flag text builds an unlock request.
    const quint8 cmd = fields.at(1) == QLatin1String("1") ? UDP_DEV_LOCK_CMD : UDP_DEV_UNLOCK_CMD;
    return udpBuildFrame(cmd, data);
}

// Six fields stand before the name and four after it, 11 in all. The closing ";" is taken off
// first, as it would otherwise count as an empty field at the back and shift the split.
QByteArray udpWriteBasicRequest(const QString &basicInfo)
{
    // MAC;ip;mask;gateway;dns;watchdog;name;baud;parity;stop;filter, each closed by ";".
    // The name may hold ";" (as read from a device): it is what lies between the fixed
    // fields.
    const QStringList fields =
        splitTextRecord(basicInfo.endsWith(QLatin1Char(';')) ? basicInfo.chopped(1) : basicInfo, 6, 4);
    quint8 mac[6];
    if (fields.size() < 11 || !nwkMacFromString(fields.at(0), mac))
        return QByteArray();
    QByteArray data;
    data.append(char(0)); // pack number
    appendMac(data, mac);
    for (int i = 1; i <= 4; ++i) {
        if (!appendAddress(data, fields.at(i)))
            return QByteArray();
    }
    appendWord(data, quint16(fields.at(5).toUInt()));
    QByteArray name = devNameBytes(fields.at(6), DEV_NAME_MAX_BYTES);
    // Pads the name to 22 bytes, so the four bytes that follow keep their offsets: a name of 5
    // bytes gets 17 NULs.
    name.append(QByteArray(22 - name.size(), '\0'));
    data.append(name);
    for (int i = 7; i <= 10; ++i)
        data.append(char(fields.at(i).toUInt()));
    return udpBuildFrame(UDP_WRITE_BASIC_CMD, data);
}

QByteArray udpWriteModbusRequest(const QString &modbusInfo)
{
    // MAC;unit id;mode;remote port;local port;remote address
    QStringList fields;
    quint8 mac[6];
    if (!splitWithMac(modbusInfo, 6, &fields, mac))
        return QByteArray();
    QByteArray data;
    appendMac(data, mac);
    data.append(char(fields.at(1).toUInt()));
    data.append(char(fields.at(2).toUInt()));
    appendWord(data, quint16(fields.at(3).toUInt()));
    appendWord(data, quint16(fields.at(4).toUInt()));
    data.append(fields.at(5).toLatin1()).append('\0');
    return udpBuildFrame(UDP_WRITE_MODBUS_CMD, data);
}

// Each pack carries one text, field index + 2: pack 0 the broker address (after the port), pack 3
// the password, pack 5 the subscribe topic. With pack number, MAC and NUL taking 8 of the 253 data
// bytes, a text may have 245 characters, or 243 in pack 0; a longer one gives an empty array.
QByteArray udpWriteMqttRequest(int index, const QString &mqttInfo)
{
    // MAC;broker port;broker address;client id;user;password;publish topic;subscribe topic
    QStringList fields;
    quint8 mac[6];
    if (index < 0 || index >= NMQTT_PACK_COUNT || !splitWithMac(mqttInfo, 8, &fields, mac))
        return QByteArray();
    QByteArray data;
    data.append(char(index));
    appendMac(data, mac);
    if (index == 0)
        appendWord(data, quint16(fields.at(1).toUInt()));
    data.append(fields.at(index + 2).toLatin1()).append('\0');
    return udpBuildFrame(UDP_WRITE_MQTT_CMD, data);
}

// Tests the size before any byte is read, then head and tail, length, sum and layout. The frame is
// written only once they have passed, so on false it keeps its old content.
bool udpParseDatagram(const QByteArray &datagram, UdpFrame_t *frame)
{
    const int size = datagram.size();
    if (size < UDP_FRAME_OVERHEAD)
        return false;
    if (datagram.at(UDP_FRAME_HEAD0) != 'I' || datagram.at(UDP_FRAME_HEAD1) != 'O'
        || datagram.at(size - 2) != '\r' || datagram.at(size - 1) != '\n')
        return false;
    const int len = byteAt(datagram, UDP_FRAME_LEN);
    // The five bytes not counted are the two of the head, the length byte and the two of the tail.
    // With at least 7 bytes in the datagram len is 2 or more, so the data size len - 2 cannot be
    // negative.
    if (len != size - 5)
        return false;
    // udpCalulatSum only reads its buffer.
    auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(datagram.constData()));
    const unsigned char sum = udpCalulatSum(bytes + UDP_FRAME_CMD, len - 1);
    if (sum != byteAt(datagram, size - 3))
        return false;
    const quint8 cmd = byteAt(datagram, UDP_FRAME_CMD);
    const QByteArray data = datagram.mid(UDP_FRAME_DATA, len - 2);
    if (!replyFitsLayout(cmd, data))
        return false;
    frame->cmd = cmd;
    frame->data = data;
    return true;
}

// True for a settings reply that can be recognised by head and code but not decoded: either its
// length or tail does not fit, or it is intact and its data too short for the layout. A frame with
// fitting length but a wrong sum gives false, as does one that udpParseDatagram accepts. The data
// handed out may be empty or cut off, so check its size before looking for a MAC in it.
bool udpUnreadableSettingsReply(const QByteArray &datagram, UdpFrame_t *frame)
{
    const int size = datagram.size();
    if (size <= UDP_FRAME_CMD || datagram.at(UDP_FRAME_HEAD0) != 'I' || datagram.at(UDP_FRAME_HEAD1) != 'O')
        return false;
    const quint8 cmd = byteAt(datagram, UDP_FRAME_CMD);
    // Takes the settings replies as one unbroken range, so it depends on the numeric order of the
    // command codes.
    if (cmd < (UDP_RSP_FLAG | UDP_READ_BASIC_CMD) || cmd > (UDP_RSP_FLAG | UDP_WRITE_MQTT_CMD))
        return false;
    const bool closed = size >= UDP_FRAME_OVERHEAD && datagram.at(size - 2) == '\r' && datagram.at(size - 1) == '\n';
    const int len = byteAt(datagram, UDP_FRAME_LEN);
    QByteArray data;
    if (closed && len == size - 5) {
        auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(datagram.constData()));
        if (udpCalulatSum(bytes + UDP_FRAME_CMD, len - 1) != byteAt(datagram, size - 3))
            return false;
        data = datagram.mid(UDP_FRAME_DATA, len - 2);
        if (replyFitsLayout(cmd, data))
            return false;
    } else {
        // Whatever follows the code, without the tail when there is one.
        data = datagram.mid(UDP_FRAME_DATA, closed ? size - UDP_FRAME_OVERHEAD : -1);
    }
    frame->cmd = cmd;
    frame->data = data;
    return true;
}

int udpReplyMacOffset(quint8 cmd)
{
    switch (cmd) {
    case UDP_RSP_FLAG | UDP_DEV_SCAN_CMD:
        return NSDC_DEV_MAC_BYTE0;
    case UDP_RSP_FLAG | UDP_BLINK_LIGHT_CMD:
    case UDP_RSP_FLAG | UDP_DEV_UNLOCK_CMD:
    case UDP_RSP_FLAG | UDP_DEV_LOCK_CMD:
        return NLOCK_DEV_MAC_BYTE0;
    default:
        // Basic, Modbus and MQTT settings replies, read or write, share this offset.
        return NBASIC_DEV_MAC_BYTE0;
    }
}

// Points into frame.data, so it is valid only while that array lives unchanged. The size is not
// checked: six bytes must be there from the offset on.
const quint8 *udpReplyMac(const UdpFrame_t &frame)
{
    return reinterpret_cast<const quint8 *>(frame.data.constData()) + udpReplyMacOffset(frame.cmd);
}

// Works out from a finished request which reply to wait for and from which device. A scan names no
// device and gives false, as does the empty array of a failed build; the outputs are then
// untouched.
bool udpRequestTarget(const QByteArray &request, quint8 *replyCmd, quint8 *mac)
{
    if (request.size() < UDP_FRAME_OVERHEAD)
        return false;
    const quint8 cmd = byteAt(request, UDP_FRAME_CMD);
    if (cmd == UDP_DEV_SCAN_CMD)
        return false;
    // The writes of basic and MQTT settings put their pack number first.
    const int at = UDP_FRAME_DATA + (cmd == UDP_WRITE_BASIC_CMD || cmd == UDP_WRITE_MQTT_CMD ? 1 : 0);
    // Six bytes of MAC, then the sum and the two tail bytes, must still fit after at.
    if (request.size() < at + 6 + 3)
        return false;
    *replyCmd = quint8(UDP_RSP_FLAG | cmd);
    std::memcpy(mac, request.constData() + at, 6);
    return true;
}

// Gives the fields in the order udpWriteBasicRequest expects after the MAC, each closed by ";".
// The data must have passed the layout check.
QString nwkBasicInfoText(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(data.constData());
    QString text;
    for (int offset : {NBASIC_DEV_IP_BYTE0, NBASIC_DEV_SUB_BYTE0, NBASIC_DEV_GWAY_BYTE0, NBASIC_DEV_DNS_BYTE0})
        text += nwkIpString(bytes + offset) + QLatin1Char(';');
    text += QString::number(wordAt(data, NBASIC_DEV_WATCH_DOG_TIME_L)) + QLatin1Char(';');
    text += devNameText(data.constData() + NBASIC_DEV_NAME_BYTE0, 22) + QLatin1Char(';');
    // Baud, parity, stop and filter must stay adjacent in the layout, as the loop steps through
    // their offsets.
    for (int offset = NBASIC_DEV_UART_BAUD; offset <= NBASIC_DEV_ADC_FILTERRATE; ++offset)
        text += QString::number(byteAt(data, offset)) + QLatin1Char(';');
    return text;
}

QString nwkModbusInfoText(const QByteArray &data)
{
    return QStringLiteral("%1;%2;%3;%4;%5;")
        .arg(byteAt(data, NMODBUS_DEV_ID_BYTE0))
        .arg(byteAt(data, NMODBUS_DEV_MODE_BYTE0))
        .arg(wordAt(data, NMODBUS_DEV_REMOTE_PORT_L))
        .arg(wordAt(data, NMODBUS_DEV_LOCAL_PORT_L))
        .arg(udpReplyText(data, NMODBUS_DEV_REMOTE_ADDR));
}

// Without a NUL the text runs to the end of the data; an offset at or past the end gives an empty
// string.
QString udpReplyText(const QByteArray &data, int offset)
{
    const int nul = nulAfter(data, offset);
    const int end = nul < 0 ? data.size() : nul;
    if (offset >= end)
        return QString();
    return QString::fromUtf8(data.constData() + offset, end - offset);
}

// Hex text for the monitor with lock codes and the MQTT password masked, the latter in write
// requests and read replies alike. The layout offsets count from the data, hence UDP_FRAME_DATA is
// added to each. A new command that carries a secret needs its own branch here.
QString udpMonitorHexString(const QByteArray &frame)
{
    QString hex = byteArrayToHexString(frame);
    const int size = frame.size();
    if (size <= UDP_FRAME_CMD)
        return hex;
    const quint8 cmd = byteAt(frame, UDP_FRAME_CMD);
    if (cmd == UDP_DEV_LOCK_CMD || cmd == UDP_DEV_UNLOCK_CMD) {
        maskBytes(hex, size, UDP_FRAME_DATA + NLOCK_CODE_BYTE0, NLOCK_CODE_LEN);
    } else if ((cmd == UDP_WRITE_MQTT_CMD || cmd == (UDP_RSP_FLAG | UDP_READ_MQTT_CMD))
               && size > UDP_FRAME_DATA + NMQTT_DEV_PACK_NO
               && byteAt(frame, UDP_FRAME_DATA + NMQTT_DEV_PACK_NO) == NMQTT_PASSWORD_PACK) {
        // The password runs to its NUL; without one, everything after it is hidden.
        const int start = UDP_FRAME_DATA + NMQTT_DEV_USER_CODE;
        const int nul = nulAfter(frame, start);
        maskBytes(hex, size, start, (nul < 0 ? size : nul) - start);
    }
    return hex;
}
