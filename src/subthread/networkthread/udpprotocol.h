#ifndef UDPPROTOCOL_H
#define UDPPROTOCOL_H

#include <QList>
#include <QString>
#include <QtGlobal>

// What the network worker knows of one device found by a scan.
struct NetworkDevice_t {
    quint8 devType = 0;
    quint16 devVersion = 0;
    quint8 secretState = 0;
    quint8 blinkFlag = 0;
    quint8 watchDogState = 0;
    quint8 devMac[6] = {};
    quint8 devIp[4] = {};
    quint8 modusTcpMode = 0;
    quint8 modbusTcpID = 0;
    quint16 modbusTcpPort = 0;
    quint8 devName[22] = {};
};

#endif // UDPPROTOCOL_H
