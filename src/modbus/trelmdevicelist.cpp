/*
 * Builds the request for the gateway's sub-module list and reads the answer. The caller sends the
 * frame from trelmDeviceListRequest, offers a reply to isTrelmDeviceListReply, and passes a match
 * to trelmDeviceCodes, which checks the length itself.
 */
#include "modbus/trelmdevicelist.h"

#include "modbus/modbusframe.h"

namespace {

// The list: registers 0x0100-0x0122; the codes start at register 0x0103.
constexpr quint16 kListStartAddr = 0x0100;
constexpr quint16 kListRegisters = 35;
constexpr int kListByteCount = 2 * kListRegisters;
constexpr int kCodesFirstRegister = 3;
constexpr const ModbusFraming_t &kRtu = kModbusRtuFraming;
static_assert(kTrelmListReplySize == kRtu.replySize(kListByteCount), "the whole list reply");

} // namespace

QByteArray trelmDeviceListRequest(quint8 unitId)
{
    return buildReadRequest(ModbusTransport::Rtu, unitId, MODBUS_READ_INPUT_REGISTERS, kListStartAddr,
                            kListRegisters);
}

bool isTrelmDeviceListReply(const QByteArray &reply)
{
    return reply.size() >= kRtu.replyDataStart()
           && quint8(reply.at(kRtu.pduStart)) == MODBUS_READ_INPUT_REGISTERS
           && quint8(reply.at(kRtu.byteCountPos())) == kListByteCount;
}

QStringList trelmDeviceCodes(const QByteArray &reply)
{
    QStringList codes;
    if (reply.size() < kTrelmListReplySize)
        return codes;
    // With three header bytes the codes start at byte 3 + 2 * 3 = 9. Slot 15 starts at 9 + 60 = 69
    // and ends at byte 72, just before the CRC.
    const int firstCodeByte = kRtu.replyDataStart() + 2 * kCodesFirstRegister;
    for (int slot = 0; slot < kTrelmSlotCount; ++slot) {
        const int at = firstCodeByte + 4 * slot;
        // The high byte of the first register is the code's second character.
        if (reply.at(at) == 0)
            continue;
        // Swaps the bytes within each register: the bytes B A D C on the wire become the code
        // ABCD.
        const char code[4] = {reply.at(at + 1), reply.at(at), reply.at(at + 3), reply.at(at + 2)};
        codes << QString::fromLatin1(code, int(qstrnlen(code, sizeof code)));
    }
    return codes;
}
