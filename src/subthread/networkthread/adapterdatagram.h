#ifndef ADAPTERDATAGRAM_H
#define ADAPTERDATAGRAM_H

#include <QByteArray>
#include <QHostAddress>
#include <QString>

class QUdpSocket;

// The adapter chosen in the connect dialog: one IPv4 address of one network interface.
// A PC may carry one address on two adapters, or two addresses on one, so the interface
// is named beside the address where it is known.

// Index of the interface that carries the address: the interface of that name when a
// name is given, else the first one carrying it. 0 when none does (unplugged, address
// taken away).
int adapterInterfaceIndex(const QHostAddress &address, const QString &interfaceName);

// Sends one datagram out of the interface with that index, with `source` as its source
// address (a module answers the address it was asked from). True when the system took
// the whole datagram.
bool sendAdapterDatagram(QUdpSocket *socket, const QByteArray &data, const QHostAddress &to, quint16 port,
                         int interfaceIndex, const QHostAddress &source);

#endif // ADAPTERDATAGRAM_H
