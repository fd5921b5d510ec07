// Feeds arbitrary bytes to everything that reads a received datagram or a slot text:
// the datagram checks, the reply readers behind them and the monitor masking.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "subthread/networkthread/udpprotocol.h"

namespace {

// What the worker reads from a reply that passed the checks.
void readReply(UdpFrame_t frame)
{
    udpReplyMac(frame);
    auto *bytes = reinterpret_cast<unsigned char *>(frame.data.data());
    switch (frame.cmd) {
    case UDP_RSP_FLAG | UDP_DEV_SCAN_CMD:
        nwkDeviceInfoPack(udpScanDeviceCmdRsp(bytes));
        break;
    case UDP_RSP_FLAG | UDP_READ_BASIC_CMD:
        nwkBasicInfoText(frame.data);
        break;
    case UDP_RSP_FLAG | UDP_READ_MODBUS_CMD:
        nwkModbusInfoText(frame.data);
        break;
    case UDP_RSP_FLAG | UDP_READ_MQTT_CMD:
        udpReplyText(frame.data, bytes[NMQTT_DEV_PACK_NO] == 0 ? NMQTT_DEV_SERVER_ADDR : NMQTT_DEV_CLIENT_ID);
        break;
    default:
        break;
    }
}

void check(const QByteArray &datagram)
{
    udpMonitorHexString(datagram);
    UdpFrame_t frame;
    if (!udpParseDatagram(datagram, &frame)) {
        // A refused datagram taken for an unreadable settings reply holds only bytes of
        // the datagram after its code.
        if (udpUnreadableSettingsReply(datagram, &frame) && !datagram.mid(UDP_FRAME_DATA).startsWith(frame.data))
            abort();
        return;
    }
    // Whatever is accepted is exactly the frame its command and data make.
    if (udpBuildFrame(frame.cmd, frame.data) != datagram)
        abort();
    readReply(frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    check(input);

    // The same bytes as command and data of a sound envelope, so that the reply
    // layouts are reached without the fuzzer having to find the checksum first.
    if (!input.isEmpty())
        check(udpBuildFrame(quint8(input.at(0)) | UDP_RSP_FLAG, input.mid(1)));

    // And as the text of a slot call.
    const QString text = QString::fromLatin1(input);
    udpLockRequest(text);
    udpWriteBasicRequest(text);
    udpWriteModbusRequest(text);
    for (int pack = 0; pack < NMQTT_PACK_COUNT; ++pack)
        udpWriteMqttRequest(pack, text);
    udpMacRequest(UDP_READ_BASIC_CMD, text);
    return 0;
}
