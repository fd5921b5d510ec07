// Feeds arbitrary line buffers to the sorter of received serial data. The buffer
// wraps the fuzzer's bytes without a copy, so any read past its end is caught.
// Inputs whose first byte is odd are first wrapped in a well-formed envelope (right
// sum, LEN as the second byte says), so the command layouts behind it are reached too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "subthread/serialthread/serialprotocol.h"

static void check(const char *bytes, size_t size)
{
    const QByteArray buf = QByteArray::fromRawData(bytes, int(size));
    const SerialReply_t reply = parseSerialBuffer(buf);
    if (reply.type == SERIAL_BUF_SCAN_RSP) {
        if (size != 38)
            __builtin_trap();
        if (serialDeviceInfoPack(reply.device).split(QLatin1Char(';')).size() < 7)
            __builtin_trap();
    }
    if ((reply.type == SERIAL_BUF_BLINK_RSP || reply.type == SERIAL_BUF_WRITE_RSP) && size != 9)
        __builtin_trap();
    // A readable write reply is never taken for an unreadable one.
    if (size > 3 && serialUnreadableWriteReply(buf, quint8(bytes[3])) && reply.type == SERIAL_BUF_WRITE_RSP)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size >= 2 && (data[0] & 1)) {
        std::vector<char> frame{'I', 'O', char(data[1])};
        unsigned char sum = 0;
        for (size_t i = 2; i < size; ++i) {
            frame.push_back(char(data[i]));
            sum = static_cast<unsigned char>(sum + data[i]);
        }
        frame.push_back(char(sum));
        frame.push_back('\r');
        frame.push_back('\n');
        // Exact-size heap copy, so that an over-read still lands outside it.
        std::vector<char> exact(frame.begin(), frame.end());
        check(exact.data(), exact.size());
        return 0;
    }
    check(reinterpret_cast<const char *>(data), size);
    return 0;
}
