/*
 * Builds the frames a gateway would send and reads a device page back as text, so tests compare
 * plain values on both sides. A list reply grows in steps: slot codes become registers, registers
 * become bytes high byte first, and hexFrame closes them with the checksum. trelmPageState works
 * the other way, from widgets to strings, and keeps no state.
 */
#include "support/trelmgatewayfixture.h"

#include <QLabel>
#include <QLineEdit>

#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

namespace {

quint16 crc16(const QByteArray &bytes)
{
    // Bitwise and low bit first: the register starts at all ones and shifts right, with 0xA001 as
    // the polynomial in reversed bit order.
    quint16 crc = 0xFFFF;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QString joined(const QVector<QLineEdit *> &fields)
{
    QStringList texts;
    for (const QLineEdit *field : fields)
        texts << field->text();
    return texts.join(QLatin1Char(','));
}

} // namespace

QByteArray hexFrame(const QString &hex, bool crc)
{
    QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (crc) {
        const quint16 sum = crc16(bytes);
        bytes.append(char(sum & 0xFF)).append(char(sum >> 8));
    }
    return bytes;
}

QVector<quint16> trelmListRegisters(const QStringList &slotCodes)
{
    // Three leading registers plus 16 slots of two make 35; slot 15 fills the last two, 33 and 34.
    // Further codes are ignored.
    QVector<quint16> registers(35, 0);
    for (int slot = 0; slot < slotCodes.size() && slot < 16; ++slot) {
        QByteArray code = slotCodes.at(slot).toLatin1().left(4);
        code.append(QByteArray(4 - code.size(), '\0'));
        // "AB12" in slot 0 gives register 3 = 0x4241 and register 4 = 0x3231.
        registers[3 + 2 * slot] = quint16(quint8(code.at(1)) << 8 | quint8(code.at(0)));
        registers[4 + 2 * slot] = quint16(quint8(code.at(3)) << 8 | quint8(code.at(2)));
    }
    return registers;
}

QByteArray trelmListReply(quint8 unitId, const QStringList &slotCodes)
{
    QByteArray bytes;
    // The count byte 70 is 35 registers of two bytes, so the whole reply is 75 bytes with header
    // and checksum.
    bytes.append(char(unitId)).append(char(0x04)).append(char(70));
    for (quint16 value : trelmListRegisters(slotCodes))
        bytes.append(char(value >> 8)).append(char(value & 0xFF));
    return hexFrame(QString::fromLatin1(bytes.toHex()));
}

QStringList trelmPageState(const CTestDialog_Trelm_Device *page)
{
    // A widget kind the page lacks adds no entry, so the list's length varies with the page.
    QStringList state;
    if (!page->lamps().isEmpty()) {
        QString bits;
        for (const CCircleLight *lamp : page->lamps())
            bits += lamp->color() == CCircleLight::green ? QLatin1Char('1') : QLatin1Char('0');
        state << QStringLiteral("DI:") + bits;
    }
    if (!page->switches().isEmpty()) {
        QString bits;
        for (const CSwitchButton *button : page->switches())
            bits += button->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        state << QStringLiteral("DQ:") + bits;
    }
    if (!page->inputFields().isEmpty())
        state << QStringLiteral("AI:") + joined(page->inputFields());
    if (!page->temperatureLabels().isEmpty()) {
        QStringList channels;
        for (const CValueStatusLabel *label : page->temperatureLabels()) {
            const CCircleLight *lamp = label->findChild<CCircleLight *>();
            // Any colour other than green or red reads as "B".
            const char *status = lamp->color() == CCircleLight::green ? "N"
                                 : lamp->color() == CCircleLight::red ? "S"
                                                                       : "B";
            channels << label->findChild<QLabel *>()->text() + QLatin1Char('/') + QLatin1String(status);
        }
        state << QStringLiteral("T:") + channels.join(QLatin1Char(','));
    }
    if (!page->outputEdits().isEmpty())
        state << QStringLiteral("AQ:") + joined(page->outputEdits());
    return state;
}
