// The simulator's frame builder on its own: pure functions, no serial line, so tests of
// the frame codec build where ptys do not exist (the Windows build).
#include "support/serialdevicesim.h"

quint8 SerialDeviceSim::checksum(const QByteArray &bytes)
{
    quint8 total = 0;
    for (char byte : bytes)
        total = quint8(total + quint8(byte));
    return total;
}

QByteArray SerialDeviceSim::frame(int id, int cmd, const QByteArray &data)
{
    QByteArray body;
    body.append(char(id)).append(char(cmd)).append(data);
    body.append(char(checksum(body)));
    QByteArray out("IO");
    out.append(char(body.size())).append(body).append("\r\n");
    return out;
}
