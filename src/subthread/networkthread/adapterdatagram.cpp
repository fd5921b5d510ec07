#include "subthread/networkthread/adapterdatagram.h"

#include <QList>
#include <QNetworkInterface>
#include <QUdpSocket>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstring>
#else
#include <QNetworkDatagram>
#endif

namespace {

bool carries(const QNetworkInterface &candidate, const QHostAddress &address)
{
    const QList<QNetworkAddressEntry> entries = candidate.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip() == address)
            return true;
    }
    return false;
}

} // namespace

int adapterInterfaceIndex(const QHostAddress &address, const QString &interfaceName)
{
    if (address.isNull())
        return 0;
    if (!interfaceName.isEmpty()) {
        const QNetworkInterface named = QNetworkInterface::interfaceFromName(interfaceName);
        return named.isValid() && carries(named, address) ? named.index() : 0;
    }
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &candidate : interfaces) {
        if (carries(candidate, address))
            return candidate.index();
    }
    return 0;
}

bool sendAdapterDatagram(QUdpSocket *socket, const QByteArray &data, const QHostAddress &to, quint16 port,
                         int interfaceIndex, const QHostAddress &source)
{
#ifdef Q_OS_LINUX
    // Qt's writeDatagram puts the sender of a QNetworkDatagram into the ipi_addr of an
    // IP_PKTINFO control message. Linux ignores ipi_addr when sending and takes the
    // source from ipi_spec_dst, so every datagram would leave with the interface's first
    // address, and a module in the subnet of its second address would answer nobody.
    bool isIPv4 = false;
    const quint32 target = to.toIPv4Address(&isIPv4);
    if (!isIPv4)
        return false;
    sockaddr_in destination = {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(port);
    destination.sin_addr.s_addr = htonl(target);

    in_pktinfo info = {};
    info.ipi_ifindex = interfaceIndex;
    info.ipi_spec_dst.s_addr = htonl(source.toIPv4Address());
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof info)] = {};

    iovec buffer = {const_cast<char *>(data.constData()), size_t(data.size())};
    msghdr message = {};
    message.msg_name = &destination;
    message.msg_namelen = sizeof destination;
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof info);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);

    ssize_t sent;
    do {
        sent = ::sendmsg(int(socket->socketDescriptor()), &message, 0);
    } while (sent < 0 && errno == EINTR);
    return sent == ssize_t(data.size());
#else
    // Qt writes the interface index and the sender into the ipi_ifindex and ipi_addr of
    // an IN_PKTINFO control message of WSASendMsg; Windows sends out of that interface
    // with ipi_addr as the source.
    QNetworkDatagram datagram(data, to, port);
    datagram.setInterfaceIndex(uint(interfaceIndex));
    datagram.setSender(source);
    return socket->writeDatagram(datagram) == data.size();
#endif
}
