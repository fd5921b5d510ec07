#ifndef TRELMDEVICELIST_H
#define TRELMDEVICELIST_H

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

// The gateway's list of plugged sub-modules: a Modbus RTU read of the 35 input
// registers from 0x0100. 16 slots of four-character codes sit in the input registers
// 0x0103-0x0122; each register holds two characters, the first in its low byte.
constexpr int kTrelmSlotCount = 16;
// The whole reply to the list read: unit, function, byte count, 70 data bytes, CRC.
constexpr int kTrelmListReplySize = 75;

// Function 04 for the 35 input registers from 0x0100, in RTU form.
QByteArray trelmDeviceListRequest(quint8 unitId);
// Of a reply that passed the CRC and unit checks: whether it answers the list read
// (function 04, byte count 70), whatever its length.
bool isTrelmDeviceListReply(const QByteArray &reply);
// The codes of the occupied slots in slot order, each ending at its first zero byte;
// empty for a reply shorter than the 75 bytes of the list.
QStringList trelmDeviceCodes(const QByteArray &reply);

#endif // TRELMDEVICELIST_H
