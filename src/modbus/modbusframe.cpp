/*
 * Turns read and write commands into Modbus TCP or RTU frames and turns received bytes back into
 * values, with the byte positions of either transport taken from one ModbusFraming_t record.
 * Requests start as a PDU and are wrapped by buildModbusRequest. Over TCP, received chunks pass
 * through joinModbusTcpSegments first; matchModbusReply then checks envelope, function, byte count
 * and length, and hands out the data bytes that the register and bit readers decode. Nothing is
 * kept between calls: the caller owns the buffer of a begun reply.
 */
#include "modbus/modbusframe.h"

#include "common/common.h"

namespace {

// The MBAP length (bytes 4 and 5, high byte first) counts what follows byte 5.
constexpr int kTcpLengthPos = 4;
constexpr int kTcpMbapSize = 6;
// MBAP header, unit id and the longest PDU (253 bytes).
constexpr int kTcpMaxFrameSize = 260;

// The cast keeps bytes of 0x80 and above from being sign-extended when they are shifted and
// combined. The position is not checked here, so callers test the size first.
quint8 byteAt(const QByteArray &bytes, int pos)
{
    return static_cast<quint8>(bytes.at(pos));
}

// The whole size of the MBAP frame starting at pos, as its length field says (the
// six header bytes must be there).
int tcpDeclaredSize(const QByteArray &bytes, int pos)
{
    // Length bytes 00 06 give 6 + 6 = 12, the size of a single-write frame.
    return kTcpMbapSize + (byteAt(bytes, pos + kTcpLengthPos) << 8 | byteAt(bytes, pos + kTcpLengthPos + 1));
}

QByteArray fivePdu(quint8 function, quint16 address, quint16 value)
{
    const char pdu[5] = {
        static_cast<char>(function),
        static_cast<char>(address >> 8), static_cast<char>(address & 0xFF),
        static_cast<char>(value >> 8), static_cast<char>(value & 0xFF),
    };
    // The size is passed explicitly because a PDU may hold zero bytes, at which a plain C string
    // would end.
    return QByteArray(pdu, sizeof pdu);
}

// The envelope (length, checksum, unit) has been checked already.
bool replyIs(const ModbusFraming_t &framing, const QByteArray &reply, RtuReplyLength lengthRule,
             const ModbusReplyKind_t &kind)
{
    // For ten registers the byte count is 20, so RTU wants 3 + 20 + 2 = 25 bytes and TCP 9 + 20 =
    // 29.
    const int wanted = framing.replySize(kind.byteCount);
    const bool exact = framing.exactReplyLength || lengthRule == RtuReplyLength::Exact;
    const bool lengthOk = exact ? reply.size() == wanted : reply.size() >= wanted;
    return byteAt(reply, framing.pduStart) == kind.function
           && byteAt(reply, framing.byteCountPos()) == kind.byteCount && lengthOk;
}

} // namespace

ModbusTransport modbusTransportOf(int connectStatus)
{
    return connectStatus == UDP_CONNECTED ? ModbusTransport::Tcp : ModbusTransport::Rtu;
}

const ModbusFraming_t &modbusFraming(ModbusTransport transport)
{
    return transport == ModbusTransport::Tcp ? kModbusTcpFraming : kModbusRtuFraming;
}

// An empty buffer gives the start value 0xFFFF, not 0. The bytes FF FF run from FFFF through FF00
// and 00FF to 0, which is why a zero result alone does not prove a reply.
quint16 serialCalulatCrc(const quint8 *buf, int len)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < len; ++i) {
        crc ^= buf[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

quint16 serialCalulatCrc(const QByteArray &bytes)
{
    return serialCalulatCrc(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size());
}

QByteArray buildModbusRequest(ModbusTransport transport, quint8 unitId, const QByteArray &pdu)
{
    const ModbusFraming_t &framing = modbusFraming(transport);
    QByteArray frame;
    frame.reserve(framing.pduStart + pdu.size() + framing.checksumSize);
    if (framing.mbapHeader) {
        const int length = 1 + pdu.size();
        // These four bytes are the same in every request, so a reply cannot be assigned to its
        // request by them.
        frame.append(char(0xAB)).append(char(0xCD)).append(char(0x00)).append(char(0x00));
        frame.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    }
    frame.append(static_cast<char>(unitId)).append(pdu);
    if (framing.checksumSize > 0) {
        // Taken before the CRC bytes are appended, so it covers the unit id and the PDU only.
        const quint16 crc = serialCalulatCrc(frame);
        frame.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
    }
    return frame;
}

QByteArray buildReadRequest(ModbusTransport transport, quint8 unitId, quint8 function,
                            quint16 start, quint16 count)
{
    return buildModbusRequest(transport, unitId, fivePdu(function, start, count));
}

QByteArray buildWriteCoilRequest(ModbusTransport transport, quint8 unitId, quint16 address, bool on)
{
    return buildModbusRequest(transport, unitId,
                              fivePdu(MODBUS_WRITE_SINGLE_COIL, address, on ? 0xFF00 : 0x0000));
}

QByteArray buildWriteRegisterRequest(ModbusTransport transport, quint8 unitId, quint16 address,
                                     quint16 value)
{
    return buildModbusRequest(transport, unitId, fivePdu(MODBUS_WRITE_SINGLE_REGISTER, address, value));
}

QByteArray buildWriteDoubleRegisterRequest(ModbusTransport transport, quint8 unitId,
                                           quint16 firstAddress, quint32 value)
{
    // The 2 is the register count and the 4 appended next is the byte count of the value. The PDU
    // grows to 10 bytes, so its MBAP length is 11.
    QByteArray pdu = fivePdu(MODBUS_WRITE_MULTIPLE_REGISTERS, firstAddress, 2);
    pdu.append(char(4));
    for (int shift = 24; shift >= 0; shift -= 8)
        pdu.append(static_cast<char>((value >> shift) & 0xFF));
    return buildModbusRequest(transport, unitId, pdu);
}

int modbusReplyByteCount(quint8 function, quint16 count)
{
    // Bits are rounded up to whole bytes: 10 coils take (10 + 7) / 8 = 2 bytes, while 10 registers
    // take 20.
    if (function == MODBUS_READ_COILS || function == MODBUS_READ_DISCRETE_INPUTS)
        return (count + 7) / 8;
    return 2 * count;
}

bool modbusReplyEnvelopeOk(ModbusTransport transport, const QByteArray &reply, quint8 unitId)
{
    // The size test has to stay first in the condition below, since it guards the read of the unit
    // id.
    const ModbusFraming_t &framing = modbusFraming(transport);
    // Below five RTU bytes not even an exception reply fits; a two-byte FF FF carries a
    // CRC of its own and must not get as far as its byte count.
    return reply.size() >= framing.minReplySize()
           && (framing.checksumSize == 0 || serialCalulatCrc(reply) == 0)
           && byteAt(reply, framing.unitPos) == unitId;
}

bool modbusAnswerFromUnit(ModbusTransport transport, const QByteArray &reply, quint8 unitId)
{
    if (transport == ModbusTransport::Rtu)
        return modbusReplyEnvelopeOk(transport, reply, unitId);
    // The shortest frame: the header, the unit id, the function code and one byte
    // (an exception code).
    constexpr int kMinFrameSize = kTcpMbapSize + 3;
    int pos = 0;
    // Walks frame by frame: a 12-byte write echo followed by a 9-byte exception reply moves pos
    // from 0 to 12 to 21 and passes. Every accepted size is at least 9, so the loop always
    // advances.
    while (pos < reply.size()) {
        if (reply.size() - pos < kMinFrameSize)
            return false;
        const int size = tcpDeclaredSize(reply, pos);
        if (size < kMinFrameSize || size > kTcpMaxFrameSize || size > reply.size() - pos
            || byteAt(reply, pos + kModbusTcpFraming.unitPos) != unitId)
            return false;
        pos += size;
    }
    // False for an empty chunk, which never enters the loop.
    return pos > 0;
}

std::optional<QByteArray> joinModbusTcpSegments(QByteArray *pending, const QByteArray &chunk)
{
    // The end of the connection: nothing more of a begun reply will come.
    if (chunk.isEmpty()) {
        pending->clear();
        return chunk;
    }
    QByteArray joined = *pending + chunk;
    // Cleared up front, so bytes remain pending only where a branch below stores them again.
    pending->clear();
    // The second test holds only if earlier bytes were pending. With 10 bytes of a 29-byte reply
    // pending, a new 29-byte chunk makes 39, more than 29, so the old 10 are discarded.
    if (joined.size() >= kTcpMbapSize && joined.size() > chunk.size()) {
        const int declared = tcpDeclaredSize(joined, 0);
        // More than the begun reply can hold: its rest never came. It is dropped, and the
        // new chunk starts afresh.
        if (joined.size() > declared)
            joined = chunk;
    }
    if (joined.size() < kTcpMbapSize) {
        *pending = joined;
        return std::nullopt;
    }
    // Read again because joined may by now be the new chunk alone.
    const int declared = tcpDeclaredSize(joined, 0);
    // A length no Modbus frame has cannot be waited for: the bytes go to the checks as they are.
    if (joined.size() < declared && declared <= kTcpMaxFrameSize) {
        *pending = joined;
        return std::nullopt;
    }
    return joined;
}

int matchModbusReply(ModbusTransport transport, RtuReplyLength lengthRule, const QByteArray &reply,
                     quint8 unitId, const QVector<ModbusReplyKind_t> &kinds, QByteArray *data)
{
    // This check also guarantees that the function code and byte count exist before replyIs reads
    // them.
    if (!modbusReplyEnvelopeOk(transport, reply, unitId))
        return -1;
    const ModbusFraming_t &framing = modbusFraming(transport);
    for (int i = 0; i < kinds.size(); ++i) {
        const ModbusReplyKind_t &kind = kinds.at(i);
        if (!replyIs(framing, reply, lengthRule, kind))
            continue;
        if (data)
            *data = reply.mid(framing.replyDataStart(), kind.byteCount);
        // The index follows the order of kinds; CModbusPoller uses it to pick the decode of the
        // same entry in its read set, so both lists must stay in step.
        return i;
    }
    return -1;
}

std::optional<QByteArray> acceptModbusReply(ModbusTransport transport, RtuReplyLength lengthRule,
                                            const QByteArray &reply, quint8 unitId,
                                            const ModbusReplyKind_t &kind)
{
    QByteArray data;
    if (matchModbusReply(transport, lengthRule, reply, unitId, {kind}, &data) < 0)
        return std::nullopt;
    return data;
}

quint16 modbusRegister(const QByteArray &data, int reg)
{
    // Four data bytes hold registers 0 and 1; register 2 would need byte 5 and yields 0, which
    // looks the same as a real zero.
    if (reg < 0 || 2 * reg + 1 >= data.size())
        return 0;
    return static_cast<quint16>(byteAt(data, 2 * reg) << 8 | byteAt(data, 2 * reg + 1));
}

qint16 modbusSignedRegister(const QByteArray &data, int reg)
{
    return static_cast<qint16>(modbusRegister(data, reg));
}

qint32 modbusSignedDoubleRegister(const QByteArray &data, int reg)
{
    // Both registers must be present, otherwise a missing low word would be read as 0 and give a
    // wrong value instead of 0.
    if (reg < 0 || 2 * reg + 3 >= data.size())
        return 0;
    // Widened to unsigned 32 bits before the shift so a set top bit does not overflow int. FF FF
    // FF FE becomes -2.
    const quint32 value = quint32(modbusRegister(data, reg)) << 16 | modbusRegister(data, reg + 1);
    return static_cast<qint32>(value);
}

bool modbusBit(const QByteArray &data, int channel)
{
    if (channel < 0 || channel / 8 >= data.size())
        return false;
    // Channel 10 is bit 2 of byte 1.
    return (byteAt(data, channel / 8) >> (channel % 8)) & 1;
}

QString analogCurrentText(int raw)
{
    // The floating-point divisor avoids integer division: 13824 gives 10.00.
    return QString::number(raw / 27648.0 * 20, 'f', 2);
}

QString temperatureText(int raw)
{
    // Negative readings keep their sign if the caller passes a signed value: -55 gives -5.5.
    return QString::number(raw / 10.0, 'f', 1);
}
