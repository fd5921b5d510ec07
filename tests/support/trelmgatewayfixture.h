#ifndef TRELMGATEWAYFIXTURE_H
#define TRELMGATEWAYFIXTURE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class CTestDialog_Trelm_Device;

// What the gateway tests build and read, written out independently of the program.

// Bytes from hex text ("01 04 00 23"); with crc, the CRC-16/MODBUS is appended low byte first.
QByteArray hexFrame(const QString &hex, bool crc = true);

// The 35 input registers from 0x0100 as a gateway holds them: three unused registers,
// then the four-character code of each slot in two registers, first character in the
// low byte. A slot text shorter than four characters is padded with zero bytes; ""
// is an empty slot.
QVector<quint16> trelmListRegisters(const QStringList &slotCodes);
// The RTU reply to the list read carrying those registers.
QByteArray trelmListReply(quint8 unitId, const QStringList &slotCodes);

// What a page shows, one entry per widget kind it has:
//   "DI:<bit per lamp, 1 green>", "DQ:<bit per switch, 1 on>",
//   "AI:<text>,<text>...", "T:<text>/<N|B|S>,..." (lamp green, gray, red), "AQ:<text>,...".
QStringList trelmPageState(const CTestDialog_Trelm_Device *page);

#endif // TRELMGATEWAYFIXTURE_H
