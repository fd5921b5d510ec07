// Feeds arbitrary chunks to the reply checks of both transports. The first three bytes
// choose the unit, function and byte count the window waits for; the rest is the chunk.
// The same bytes, cut into TCP segments at the positions the unit and function bytes
// give, go through the joining of segments by the MBAP length.
#include <cstdint>
#include <cstdlib>

#include "modbus/modbusframe.h"

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

void check(ModbusTransport transport, RtuReplyLength rule, const QByteArray &reply, quint8 unit,
           const QVector<ModbusReplyKind_t> &kinds)
{
    QByteArray data;
    const int kind = matchModbusReply(transport, rule, reply, unit, kinds, &data);
    require(kind >= -1 && kind < kinds.size());
    if (kind < 0)
        return;
    const int byteCount = kinds.at(kind).byteCount;
    require(data.size() == byteCount);
    if (transport == ModbusTransport::Tcp) {
        require(reply.size() == 9 + byteCount);
        require(data == reply.mid(9));
    } else {
        require(serialCalulatCrc(reply) == 0);
        require(rule == RtuReplyLength::Exact ? reply.size() == 5 + byteCount : reply.size() >= 5 + byteCount);
        require(data == reply.mid(3, byteCount));
    }
    // Decoding reads only inside the data.
    for (int r = -1; r <= byteCount / 2 + 1; ++r)
        (void)modbusSignedDoubleRegister(data, r);
    for (int c = -1; c <= 8 * byteCount; ++c)
        (void)modbusBit(data, c);
}

// Every byte handed on or still pending, in order: the joining loses nothing it does
// not drop on purpose, and never holds more than one frame.
void checkSegments(const QByteArray &bytes, int firstCut, int secondCut)
{
    QByteArray pending;
    int from = 0;
    for (int cut : {qMin(firstCut, bytes.size()), qMin(qMax(firstCut, secondCut), bytes.size()), int(bytes.size())}) {
        const QByteArray chunk = bytes.mid(from, cut - from);
        from = cut;
        const std::optional<QByteArray> whole = joinModbusTcpSegments(&pending, chunk);
        require(pending.size() <= 260);
        if (whole)
            require(whole->endsWith(chunk) && pending.isEmpty());
        else
            require(pending.endsWith(chunk) && !chunk.isEmpty());
        // Bytes go on once their MBAP header is complete, or when the connection closed.
        require(!whole || (chunk.isEmpty() ? whole->isEmpty() : whole->size() >= 6));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 3)
        return 0;
    const quint8 unit = bytes[0];
    const QVector<ModbusReplyKind_t> kinds = {{bytes[1], bytes[2]}, {0x03, 4}, {0x04, 8}, {0x01, 1}};
    const QByteArray reply(reinterpret_cast<const char *>(bytes + 3), int(size - 3));
    for (ModbusTransport transport : {ModbusTransport::Tcp, ModbusTransport::Rtu})
        for (RtuReplyLength rule : {RtuReplyLength::Exact, RtuReplyLength::AtLeast})
            check(transport, rule, reply, unit, kinds);
    checkSegments(reply, bytes[0] % 16, bytes[1] % 64);
    return 0;
}
