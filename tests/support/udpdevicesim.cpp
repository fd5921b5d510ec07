/*
 * Plays one or more modules on a UDP socket, so that client code can be tested without hardware. A
 * datagram passes from readPending, which drops those addressed to no device and logs the rest, to
 * handle, which checks the frame and picks the devices, then to answer, which reads or changes a
 * device's state, and last to reply, which frames the result and applies the chosen faults. The
 * devices list is the shared state: settings written by one request show up in the replies to
 * later ones.
 */
#include "support/udpdevicesim.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

#include <algorithm>
#include <cstring>

namespace {

QByteArray bytesOf(const quint8 *p, int n)
{
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

void putLe16(QByteArray &out, quint16 v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

quint16 le16(const QByteArray &in, int at)
{
    // The casts to quint8 keep a byte of 0x80 or more from being sign-extended into the high byte.
    // Bytes F6 01 give 0x01F6 = 502. The caller makes sure that both bytes exist.
    return quint16(quint8(in[at]) | (quint8(in[at + 1]) << 8));
}

QByteArray textUpToNul(const QByteArray &in, int from)
{
    const QByteArray rest = in.mid(from);
    const int nul = rest.indexOf('\0');
    // Text that fills its field has no terminator, and then everything up to the end counts.
    return nul < 0 ? rest : rest.left(nul);
}

// Whether a module sees a datagram sent to this address: one sent to the broadcast
// address or to its own. On a segment no other reaches it; on lo, where a datagram sent
// through lo to any address comes back, the rest must be left out here. An address the
// system did not tell counts as seen.
bool addressedTo(const SimDevice &d, const QHostAddress &to)
{
    bool known = false;
    const quint32 address = to.toIPv4Address(&known);
    // Puts the first octet highest, the host-order form toIPv4Address returns, so the two compare
    // directly.
    const quint32 own = (quint32(d.ip[0]) << 24) | (quint32(d.ip[1]) << 16) | (quint32(d.ip[2]) << 8) | d.ip[3];
    return !known || address == 0xFFFFFFFFu || address == own;
}

} // namespace

UdpDeviceSim::UdpDeviceSim(QObject *parent)
    : QObject(parent)
    , mSocket(new QUdpSocket(this))
{
    connect(mSocket, &QUdpSocket::readyRead, this, &UdpDeviceSim::readPending);
}

UdpDeviceSim::~UdpDeviceSim() = default;

bool UdpDeviceSim::start(quint16 port)
{
    // Bound to any IPv4 address so that broadcasts arrive as well as datagrams to one address. The
    // sharing flags let other sockets use the same port where the system permits it. False means
    // the bind failed.
    return mSocket->bind(QHostAddress::AnyIPv4, port,
                         QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

QByteArray UdpDeviceSim::frame(quint8 cmd, const QByteArray &data)
{
    // The checksum is the command plus the data bytes, modulo 256; the "IO" mark and the length
    // byte are left out.
    quint8 sum = cmd;
    for (char c : data)
        sum = quint8(sum + quint8(c));
    QByteArray out("IO");
    // The length counts command, data and checksum. Seven data bytes give a length of 9 and a
    // frame of 14 bytes, always 5 more than the length. As it is a single byte, data can have at
    // most 253 bytes.
    out += char(data.size() + 2);
    out += char(cmd);
    out += data;
    out += char(sum);
    out += "\r\n";
    return out;
}

QByteArray UdpDeviceSim::basicSettingsData(const SimDevice &d)
{
    // The layout is 51 bytes: a zero pack byte, MAC at 1, four addresses from 7, watchdog word at
    // 23, name at 25, four single bytes from 47. Code 6 in answer() reads the same offsets, so
    // both must change together.
    QByteArray out(1, '\0');
    out += bytesOf(d.mac, 6) + bytesOf(d.ip, 4) + bytesOf(d.mask, 4) + bytesOf(d.gateway, 4) + bytesOf(d.dns, 4);
    putLe16(out, d.watchdogWord);
    // Pads a short name with zero bytes and cuts a long one to 22, which keeps the fields behind
    // it in place.
    out += d.name.leftJustified(22, '\0', true);
    out += char(d.baud);
    out += char(d.parity);
    out += char(d.stopBits);
    out += char(d.filter);
    return out;
}

QString UdpDeviceSim::macText(const SimDevice &device)
{
    return QString::fromLatin1(bytesOf(device.mac, 6).toHex(':').toUpper());
}

void UdpDeviceSim::sendRaw(const QByteArray &bytes, quint16 port)
{
    mSocket->writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), port);
}

void UdpDeviceSim::readPending()
{
    // One readyRead can stand for several waiting datagrams, so the loop runs until none is left.
    while (mSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = mSocket->receiveDatagram();
        const QHostAddress to = datagram.destinationAddress();
        if (std::none_of(devices.cbegin(), devices.cend(), [&](const SimDevice &d) { return addressedTo(d, to); }))
            continue;
        // Logged before the frame is checked, so malformed requests appear in the list too.
        // requests and senders grow together and share their indexes.
        requests.append(datagram.data());
        senders.append(datagram.senderAddress());
        handle(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()), to);
    }
}

SimDevice *UdpDeviceSim::deviceByMac(const QByteArray &mac)
{
    for (SimDevice &device : devices) {
        // The pointer leads into devices and lasts only until that list is changed. With duplicate
        // MACs the first device wins.
        if (mac == bytesOf(device.mac, 6))
            return &device;
    }
    return nullptr;
}

void UdpDeviceSim::reply(quint8 cmd, const QByteArray &data, const QHostAddress &to, quint16 port)
{
    if (mFaults & Silence) {
        // The length byte 5 calls for a 10-byte frame, but only 9 bytes are sent.
        if (mFaults & Stray) // something arrives, just not the answer
            mSocket->writeDatagram(QByteArray("\x49\x4f\x05junk\r\n"), to, port);
        return;
    }
    if (mFaults & Stray) {
        mSocket->writeDatagram(QByteArray("stray datagram"), to, port);
        // Well framed and with the real data, but under a reply code that no request here
        // produces, so only a check of the code can reject it.
        mSocket->writeDatagram(frame(0x9F, data), to, port);
    }
    // The byte is dropped before framing, so length and checksum still agree with the shortened
    // data.
    QByteArray out = frame(cmd, (mFaults & ShortData) ? data.left(data.size() - 1) : data);
    // The checksum sits just before the two closing bytes. This index holds only until LenMismatch
    // inserts bytes, which is why BadChecksum is applied first.
    const int sumAt = out.size() - 3;
    if (mFaults & BadChecksum)
        out[sumAt] = char(out[sumAt] + 1);
    // The added zeros leave the checksum sum unchanged, so the length byte alone is wrong.
    if (mFaults & LenMismatch)
        out.insert(sumAt, QByteArray(3, '\0'));
    // The length faults overwrite the same byte, so with several set the last one applied counts.
    if (mFaults & LenZero)
        out[2] = 0;
    if (mFaults & LenOne)
        out[2] = 1;
    if (mFaults & LenTooLarge)
        out[2] = char(0xF0);
    // Leaves just the "IO" mark, the length and the command.
    if (mFaults & Truncated)
        out.truncate(4);
    mSocket->writeDatagram(out, to, port);
    if (mFaults & Duplicate)
        mSocket->writeDatagram(out, to, port);
}

void UdpDeviceSim::handle(const QByteArray &request, const QHostAddress &from, quint16 port, const QHostAddress &to)
{
    // A module ignores anything that is not a sound request frame.
    if (request.size() < 7 || !request.startsWith("IO") || !request.endsWith("\r\n"))
        return;
    const int len = quint8(request[2]);
    // The size test comes first and, with at least 7 bytes present, ensures len is 2 or more, so
    // the count given to mid is not negative. Building the frame anew from its parts and comparing
    // checks the checksum as well.
    if (len + 5 != request.size() || frame(quint8(request[3]), request.mid(4, len - 2)) != request)
        return;
    const quint8 cmd = quint8(request[3]);
    const QByteArray data = request.mid(4, len - 2);

    // Code 0 names no MAC, so each device the datagram was addressed to sends its own reply. The
    // mute flag is tested in answer() and has no effect here.
    if (cmd == 0) {
        for (const SimDevice &d : devices) {
            if (!addressedTo(d, to))
                continue;
            QByteArray out;
            out += char(d.type);
            out += char(d.version >> 8);
            out += char(d.version & 0xFF);
            // Each flag has its own bit: a locked device in server mode gives 1 + 8 = 9.
            out += char((d.locked ? 1 : 0) | (d.watchdog ? 2 : 0) | (d.blinking ? 4 : 0) | (d.serverMode ? 8 : 0));
            out += bytesOf(d.mac, 6);
            out += bytesOf(d.ip, 4);
            out += char(d.unitId);
            putLe16(out, d.modbusPort);
            out += d.name.leftJustified(22, '\0', true);
            reply(0x80, out, from, port);
        }
        return;
    }

    // Every other request starts with the MAC, after a pack byte for codes 6 and 10.
    const int macAt = (cmd == 6 || cmd == 10) ? 1 : 0;
    // Past this check the pack byte and MAC are known to be present, so answer() can read them
    // without testing again.
    if (data.size() < macAt + 6)
        return;
    const QByteArray named = data.mid(macAt, 6);
    for (SimDevice &other : devices) {
        // A device set to answer for another's MAC replies first, and with its own MAC in the
        // reply; the real owner follows.
        if (!other.answersFor.isEmpty() && other.answersFor == named)
            answer(&other, cmd, data, from, port);
    }
    if (SimDevice *d = deviceByMac(named))
        answer(d, cmd, data, from, port);
}

void UdpDeviceSim::answer(SimDevice *d, quint8 cmd, const QByteArray &data, const QHostAddress &from, quint16 port)
{
    if (d->mute)
        return;
    const QByteArray mac = bytesOf(d->mac, 6);
    // The state byte is 0 for success and 1 for refusal.
    const auto state = [](bool ok) { return QByteArray(1, ok ? 0 : 1); };

    switch (cmd) {
    case 2:
        d->blinking = data.size() > 6 && data[6] == 1;
        reply(0x82, mac + QByteArray(1, d->blinking ? 1 : 0), from, port);
        break;
    case 3: { // unlock: the code must match
        const bool ok = data.mid(6, 4) == d->lockCode;
        if (ok)
            d->locked = false;
        reply(0x83, mac + state(ok), from, port);
        break;
    }
    case 4:
        if (!d->refuseWrites) {
            d->lockCode = data.mid(6, 4);
            d->locked = true;
        }
        reply(0x84, mac + state(!d->refuseWrites), from, port);
        break;
    case 5:
        reply(0x85, basicSettingsData(*d), from, port);
        break;
    case 6:
        // The offsets are those of basicSettingsData; a shorter request changes no setting. The
        // MAC only selects the device and is not written.
        if (!d->refuseWrites && data.size() >= 51) {
            std::memcpy(d->ip, data.constData() + 7, 4);
            std::memcpy(d->mask, data.constData() + 11, 4);
            std::memcpy(d->gateway, data.constData() + 15, 4);
            std::memcpy(d->dns, data.constData() + 19, 4);
            d->watchdogWord = le16(data, 23);
            d->name = textUpToNul(data.mid(25, 22), 0);
            d->baud = quint8(data[47]);
            d->parity = quint8(data[48]);
            d->stopBits = quint8(data[49]);
            d->filter = quint8(data[50]);
        }
        reply(0x86, QByteArray(1, '\0') + mac + state(!d->refuseWrites), from, port);
        break;
    case 7: {
        QByteArray out(1, '\0');
        out += mac;
        out += char(d->unitId);
        out += char(d->serverMode ? 1 : 0);
        putLe16(out, d->remotePort);
        putLe16(out, d->modbusPort);
        out += d->remoteAddr + QByteArray(1, '\0');
        reply(0x87, out, from, port);
        break;
    }
    case 8:
        // A write has no pack byte, so its fields lie one byte earlier than in the reply to code
        // 7: unit at 6 here, at 7 there. The 13 bytes reach the first byte of the address text at
        // 12.
        if (!d->refuseWrites && data.size() >= 13) {
            d->unitId = quint8(data[6]);
            d->serverMode = data[7] != 0;
            d->remotePort = le16(data, 8);
            d->modbusPort = le16(data, 10);
            d->remoteAddr = textUpToNul(data, 12);
        }
        reply(0x88, QByteArray(1, '\0') + mac + state(!d->refuseWrites), from, port);
        break;
    case 9:
        // One request brings up to six replies, numbered by their first byte. skipMqttPack leaves
        // one out; a value outside 0 to 5 skips none.
        for (int pack = 0; pack < 6; ++pack) {
            if (pack == d->skipMqttPack)
                continue;
            QByteArray out(1, char(pack));
            out += mac;
            if (pack == 0)
                putLe16(out, d->brokerPort);
            out += d->mqtt[pack] + QByteArray(1, '\0');
            reply(0x89, out, from, port);
        }
        break;
    case 10: {
        const int pack = quint8(data[0]);
        const bool refused = pack == d->refuseMqttPack;
        if (!refused && pack < 6) {
            // The text follows the pack byte and MAC at 7; in pack 0 the two port bytes come first
            // and move it to 9.
            int textAt = 7;
            if (pack == 0 && data.size() >= 9) {
                d->brokerPort = le16(data, 7);
                textAt = 9;
            }
            d->mqtt[pack] = textUpToNul(data, textAt);
        }
        reply(0x8A, QByteArray(1, char(pack)) + mac + QByteArray(1, refused ? char(0xFF) : 0), from, port);
        break;
    }
    default:
        break;
    }
}

qint64 UdpDeviceSim::socketDrops(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // The table lists ports as four upper-case hex digits after a colon, so 1234 is looked up as
    // ":04D2".
    const QByteArray local = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The second column is the local address and the last is the drop count. The first socket
        // on this port is taken, whatever its address.
        if (fields.size() > 2 && fields.at(1).endsWith(local))
            return fields.last().toLongLong();
    }
    // -1 tells "not found" apart from a true count of zero.
    return -1;
}
