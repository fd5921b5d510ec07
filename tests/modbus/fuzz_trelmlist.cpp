// Feeds arbitrary frames to the decoding of the gateway's sub-module list: whatever
// arrives, at most 16 codes of up to four characters come out, none holding a zero
// byte, and a frame shorter than the list gives none.
#include <cstdint>
#include <cstdlib>

#include "modbus/trelmdevicelist.h"

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(bytes), int(size));
    (void)isTrelmDeviceListReply(reply);
    const QStringList codes = trelmDeviceCodes(reply);
    require(codes.size() <= kTrelmSlotCount);
    if (reply.size() < 75)
        require(codes.isEmpty());
    for (const QString &code : codes) {
        require(code.size() <= 4);
        require(!code.contains(QChar(0)));
    }
    return 0;
}
