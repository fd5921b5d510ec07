#ifndef SERIALPROTOCOL_H
#define SERIALPROTOCOL_H

#include <QList>
#include <QString>
#include <QtGlobal>

// What the serial worker knows of one Modbus address found by a scan.
struct SerialDevice_t {
    quint8 devType = 0;
    quint16 devVersion = 0;
    quint8 blinkFlag = 0;
    quint8 serialBaud = 0;
    quint8 serialParity = 0;
    quint8 serialStopbit = 0;
    quint8 modbusrtuID = 0;
    quint8 filterCoefficient = 0;
    quint8 devName[22] = {};
};

#endif // SERIALPROTOCOL_H
