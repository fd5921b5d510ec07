/*
 * Turns serial requests into private frames and turns received buffers back into typed replies,
 * without keeping state between calls. The request builders go through serialRequestFrame, which
 * adds length and checksum. On the way in, parseSerialBuffer checks envelope, length, sum and
 * layout in that order, and fills a device record for a scan reply. The worker asks
 * serialUnreadableWriteReply first while a write is pending, then parses. The text helpers turn
 * records into the lines shown to the user.
 */
#include "subthread/serialthread/serialprotocol.h"

#include <QTextCodec>

#include <cstring>

#include "common/common.h"
#include "common/modulecatalog.h"

namespace {

// LEN of a reply whose data (ID through the last data byte) has this many bytes.
constexpr int replyLen(int datMax) { return datMax + 1; }

} // namespace

// The position in this list is the device's baud code. The worker's setBaudRate uses the same
// position in its own list of numeric rates, so order and length must match there.
const QStringList &serialBaudStrList()
{
    static const QStringList list = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    return list;
}

const QStringList &serialCrcbitStrList()
{
    static const QStringList list = {"O", "E", "N"};
    return list;
}

const QStringList &serialStopbitStrList()
{
    static const QStringList list = {"1", "2"};
    return list;
}

// The sum wraps at 8 bits: 0xF0 + 0x20 gives 0x10. A len of 0 or less gives 0.
unsigned char serialCalulatSum(unsigned char *buf, int len)
{
    unsigned char sum = 0;
    for (int i = 0; i < len; ++i)
        sum += buf[i];
    return sum;
}

// Does no length check of its own; parseSerialBuffer calls it only after LEN has matched the full
// scan layout.
SerialDevice_t scanDeviceCmdRsp(unsigned char *dat)
{
    SerialDevice_t device;
    device.modbusrtuID = dat[SSDC_DEV_MODBUS_ID];
    device.devType = dat[SSDC_DEV_TYPE];
    // The high byte comes first, so 0x08 0x43 becomes 0x0843.
    device.devVersion = quint16((dat[SSDC_VERSION_H] << 8) | dat[SSDC_VERSION_L]);
    device.blinkFlag = dat[SSDC_LED_STATE];
    device.serialBaud = dat[SSDC_DEV_BAUD];
    device.serialParity = dat[SSDC_DEV_PARITY];
    device.serialStopbit = dat[SSDC_DEV_STOPBIT];
    device.filterCoefficient = dat[SSDC_DEV_FILTER_COEFFICIENT];
    // The last name byte is never taken, so the name always ends within the field.
    std::memcpy(device.devName, dat + SSDC_DEV_UTF_NAME_BYTE0, SERIAL_DEV_NAME_SIZE - 1);
    device.devName[SERIAL_DEV_NAME_SIZE - 1] = 0;
    return device;
}

// Only the address is compared, so a caller can search with a record that has nothing else set.
// Counting from 1 leaves 0 free for "none"; the worker subtracts 1 and tests for a negative index.
int searchSameIdDev(SerialDevice_t newDevice, QList<SerialDevice_t> serialDeviceList)
{
    for (int i = 0; i < serialDeviceList.size(); ++i) {
        if (serialDeviceList.at(i).modbusrtuID == newDevice.modbusrtuID)
            return i + 1;
    }
    return 0;
}

QString getSerialDevTypeString(unsigned char typeIndex)
{
    return moduleTypeText(ModuleLink::Serial, typeIndex);
}

QString serialParaString(const SerialDevice_t &device)
{
    // The codes come straight from the device, so the remainders keep each index inside its list:
    // baud code 9 wraps to 2 and reads "9600".
    return QStringLiteral("%1,%2,8,%3")
        .arg(serialBaudStrList().at(device.serialBaud % 7))
        .arg(serialCrcbitStrList().at(device.serialParity % 3))
        .arg(serialStopbitStrList().at(device.serialStopbit & 1));
}

QString serialDeviceInfoPack(SerialDevice_t device)
{
    const QString modbusIDStr = QString::number(device.modbusrtuID);
    const QString serialParaStr = serialParaString(device);
    const QString typeStr = getSerialDevTypeString(device.devType);
    // The 16 bits split into 5 for major, 6 for minor and 5 for patch: 0x0843 gives "1.2.3".
    const QString versionStr = QStringLiteral("%1.%2.%3")
                                   .arg(device.devVersion >> 11)
                                   .arg((device.devVersion >> 5) & 0x3F)
                                   .arg(device.devVersion & 0x1F);
    const QString devNameStr = devNameText(reinterpret_cast<const char *>(device.devName), SERIAL_DEV_NAME_SIZE);
    const QString blinkFlagStr = QString::number(device.blinkFlag);
    const QString filterStr = QString::number(device.filterCoefficient);
    return QStringList{modbusIDStr, serialParaStr, typeStr, versionStr, devNameStr, blinkFlagStr, filterStr}
        .join(QLatin1Char(';'));
}

// The worker copies the whole result into devName, so it must be exactly as long as that array.
QByteArray serialDevNameField(const QString &name)
{
    QByteArray field = devNameBytes(name, SERIAL_DEV_NAME_MAX_TEXT);
    field.append(QByteArray(SERIAL_DEV_NAME_SIZE - field.size(), '\0'));
    return field;
}

// LEN is one byte that also counts ID, CMD and SUM, so data may hold at most 252 bytes. The
// largest request built here, write-basic, has 27.
QByteArray serialRequestFrame(quint8 id, quint8 cmd, const QByteArray &data)
{
    QByteArray frame;
    frame.append('I').append('O').append('\0'); // LEN is set once SUM is in
    frame.append(char(id)).append(char(cmd)).append(data);
    const int summed = frame.size() - SERIAL_FRAME_ID;
    frame.append(char(serialCalulatSum(reinterpret_cast<unsigned char *>(frame.data()) + SERIAL_FRAME_ID, summed)));
    // Must run after SUM is appended and before CR LF, because LEN counts the one but not the
    // others. A scan of address 1 has 6 bytes here, so LEN is 3.
    frame[SERIAL_FRAME_LEN] = char(frame.size() - SERIAL_FRAME_ID);
    frame.append('\r').append('\n');
    return frame;
}

QByteArray serialScanRequest(quint8 id)
{
    return serialRequestFrame(id, SERIAL_DEV_SCAN_CMD);
}

QByteArray serialBlinkRequest(quint8 id, quint8 flag)
{
    return serialRequestFrame(id, SERIAL_BLINK_LIGHT_CMD, QByteArray(1, char(flag)));
}

// The frame is addressed to currentId, where the device still listens; the new address travels as
// the first data byte.
QByteArray serialWriteBasicRequest(quint8 currentId, const SerialDevice_t &settings)
{
    QByteArray data;
    data.append(char(settings.modbusrtuID));
    data.append(char(settings.serialBaud));
    data.append(char(settings.serialParity));
    data.append(char(settings.serialStopbit));
    data.append(char(settings.filterCoefficient));
    data.append(reinterpret_cast<const char *>(settings.devName), SERIAL_DEV_NAME_SIZE);
    return serialRequestFrame(currentId, SERIAL_WRITE_BASIC_CMD, data);
}

SerialReply_t parseSerialBuffer(const QByteArray &buf)
{
    SerialReply_t reply;
    const int size = buf.size();
    // The sum and record helpers only read; they take plain pointers.
    auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(buf.constData()));
    // The size test comes first so that the indexing from the end stays inside the buffer.
    if (size < SERIAL_FRAME_MIN_SIZE || bytes[SERIAL_FRAME_HEAD_I] != 0x49 || bytes[SERIAL_FRAME_HEAD_O] != 0x4F
        || bytes[size - 2] != 0x0D || bytes[size - 1] != 0x0A) {
        reply.type = SERIAL_BUF_MODBUS;
        return reply;
    }
    // From here on the buffer belongs to the private protocol; anything that does not
    // hold together is dropped. LEN must describe exactly the bytes that arrived, so
    // two replies run together or a cut one never pass for a single frame.
    reply.type = SERIAL_BUF_DROPPED;
    const int len = bytes[SERIAL_FRAME_LEN];
    if (len != size - SERIAL_FRAME_OVERHEAD)
        return reply;
    // The sum covers ID through the last data byte, hence len - 1: SUM itself is counted by LEN
    // but not summed.
    if (serialCalulatSum(bytes + SERIAL_FRAME_ID, len - 1) != bytes[size - 3])
        return reply;

    unsigned char *dat = bytes + SERIAL_FRAME_ID;
    reply.id = dat[0];
    switch (dat[1]) {
    case SERIAL_RSP_FLAG | SERIAL_DEV_SCAN_CMD:
        // The length must match exactly, not just suffice, before the record is read: 32 bytes
        // from the ID plus SUM make LEN 33.
        if (len == replyLen(SSDC_DAT_MAX)) {
            reply.device = scanDeviceCmdRsp(dat);
            reply.type = SERIAL_BUF_SCAN_RSP;
        }
        break;
    case SERIAL_RSP_FLAG | SERIAL_BLINK_LIGHT_CMD:
        if (len == replyLen(SBTDC_DAT_MAX)) {
            reply.flag = dat[SBTDC_DEV_BLINK_FLAG];
            reply.type = SERIAL_BUF_BLINK_RSP;
        }
        break;
    case SERIAL_RSP_FLAG | SERIAL_WRITE_BASIC_CMD:
        if (len == replyLen(SDWCD_DAT_MAX)) {
            reply.flag = dat[SDWCD_DEV_FLAG];
            reply.type = SERIAL_BUF_WRITE_RSP;
        }
        break;
    // An unknown reply code leaves the type as dropped, though the id is already filled in.
    default:
        break;
    }
    return reply;
}

bool serialUnreadableWriteReply(const QByteArray &buf, quint8 id)
{
    const int size = buf.size();
    if (size <= SERIAL_FRAME_HEAD_O || buf.at(SERIAL_FRAME_HEAD_I) != 'I' || buf.at(SERIAL_FRAME_HEAD_O) != 'O')
        return false;
    // Each byte is tested only if it arrived, so a reply cut off right after "IO" still counts as
    // unreadable.
    if (size > SERIAL_FRAME_ID && quint8(buf.at(SERIAL_FRAME_ID)) != id)
        return false;
    if (size > SERIAL_FRAME_CMD && quint8(buf.at(SERIAL_FRAME_CMD)) != (SERIAL_RSP_FLAG | SERIAL_WRITE_BASIC_CMD))
        return false;
    // A write reply that parses is left to the normal path, whether its state reports success or
    // failure.
    if (parseSerialBuffer(buf).type == SERIAL_BUF_WRITE_RSP)
        return false;
    const bool closed = size >= SERIAL_FRAME_MIN_SIZE && buf.at(size - 2) == '\r' && buf.at(size - 1) == '\n';
    // -1 stands for a LEN byte that never arrived and can't equal a real length.
    const int len = size > SERIAL_FRAME_LEN ? quint8(buf.at(SERIAL_FRAME_LEN)) : -1;
    // Framing that agrees with LEN leaves two cases: a bad sum means line damage and gives false,
    // so the worker keeps the write pending; a good sum means the data doesn't fit the layout and
    // gives true.
    if (closed && len == size - SERIAL_FRAME_OVERHEAD) {
        auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(buf.constData()));
        if (serialCalulatSum(bytes + SERIAL_FRAME_ID, len - 1) != bytes[size - 3])
            return false;
    }
    return true;
}
