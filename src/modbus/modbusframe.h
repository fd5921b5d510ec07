#ifndef MODBUSFRAME_H
#define MODBUSFRAME_H

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// Modbus master frames of the test windows: request building, reply checks and the
// decoding of reply data. Plain functions, no sockets and no widgets; the workers
// only carry the bytes.

enum class ModbusTransport {
    Tcp, // Ethernet windows (CONNECT value UDP_CONNECTED)
    Rtu, // serial windows, the weighing window and the gateway pages
};

// UDP_CONNECTED speaks Modbus TCP; every other connection kind Modbus RTU.
ModbusTransport modbusTransportOf(int connectStatus);

// How one transport wraps a PDU (function code and its fields), stated once:
// TCP: AB CD 00 00 len-hi len-lo unit | PDU            (the MBAP length counts unit and PDU)
// RTU:                            unit | PDU | CRC-lo CRC-hi
// A read reply's PDU is function, byte count, data.
struct ModbusFraming_t {
    bool mbapHeader;    // the six MBAP bytes go in front of the unit id
    int unitPos;        // where the unit id sits
    int pduStart;       // where the function code sits
    int checksumSize;   // bytes behind the PDU: the CRC (low byte first), or none
    // A reply must be exactly as long as its byte count says: over TCP the MBAP length
    // fixes the frame; over RTU the window chooses (RtuReplyLength).
    bool exactReplyLength;
    // Replies arrive in segments that are joined by their MBAP length before the checks.
    bool segmented;
    // The unit id comes with the connect status (the network worker reports the device's).
    bool unitIdFromConnectStatus;

    constexpr int byteCountPos() const { return pduStart + 1; }
    constexpr int replyDataStart() const { return pduStart + 2; }
    // A read reply with byteCount data bytes.
    constexpr int replySize(int byteCount) const { return replyDataStart() + byteCount + checksumSize; }
    // The shortest reply the checks look at (an exception reply's code takes the byte
    // count's place).
    constexpr int minReplySize() const { return replySize(0); }
};

//                                             MBAP   unit PDU check exact  segments unit-from-status
inline constexpr ModbusFraming_t kModbusTcpFraming{true,  6,   7,  0,    true,  true,    true};
inline constexpr ModbusFraming_t kModbusRtuFraming{false, 0,   1,  2,    false, false,   false};

const ModbusFraming_t &modbusFraming(ModbusTransport transport);

// How strictly the total length of an RTU reply is held against its byte count.
// Exact: the frame is exactly 5 + byte count long. AtLeast: it is not shorter (some
// windows take the data from the front of a longer frame whose CRC still holds).
enum class RtuReplyLength { Exact, AtLeast };

enum ModbusFunction : quint8 {
    MODBUS_READ_COILS = 0x01,
    MODBUS_READ_DISCRETE_INPUTS = 0x02,
    MODBUS_READ_HOLDING_REGISTERS = 0x03,
    MODBUS_READ_INPUT_REGISTERS = 0x04,
    MODBUS_WRITE_SINGLE_COIL = 0x05,
    MODBUS_WRITE_SINGLE_REGISTER = 0x06,
    MODBUS_WRITE_MULTIPLE_REGISTERS = 0x10,
};

// CRC-16/MODBUS (start 0xFFFF, reflected polynomial 0xA001) of len bytes at buf; it is
// sent low byte first. Over a whole intact RTU frame, CRC included, it gives 0.
quint16 serialCalulatCrc(const quint8 *buf, int len);
quint16 serialCalulatCrc(const QByteArray &bytes);

// One complete request frame around a PDU (function code and its fields):
// TCP: AB CD 00 00 00 len, unit, PDU, where len counts unit and PDU (6 for the 5-byte
//      PDUs of reads and single writes: the device sees one fixed header);
// RTU: unit, PDU, CRC low byte, CRC high byte.
QByteArray buildModbusRequest(ModbusTransport transport, quint8 unitId, const QByteArray &pdu);

// Functions 01-04: read count coils, inputs or registers from start.
QByteArray buildReadRequest(ModbusTransport transport, quint8 unitId, quint8 function,
                            quint16 start, quint16 count);
// Function 05: FF 00 switches the coil on, 00 00 off.
QByteArray buildWriteCoilRequest(ModbusTransport transport, quint8 unitId, quint16 address, bool on);
// Function 06.
QByteArray buildWriteRegisterRequest(ModbusTransport transport, quint8 unitId, quint16 address,
                                     quint16 value);
// Function 16 over two registers holding one 32-bit value, high word first.
QByteArray buildWriteDoubleRegisterRequest(ModbusTransport transport, quint8 unitId,
                                           quint16 firstAddress, quint32 value);

// Data bytes in the reply to a read of count items: one bit per coil or input
// (functions 01, 02), two bytes per register (03, 04).
int modbusReplyByteCount(quint8 function, quint16 count);

// One kind of reply a window waits for: the function code and the byte count.
struct ModbusReplyKind_t {
    quint8 function = 0;
    int byteCount = 0;
};

// The checks every reply passes before its function code is looked at.
// TCP: at least 9 bytes and byte 6 = unitId. RTU: at least 5 bytes (unit, function,
// byte count or exception code, CRC), CRC over the whole frame 0 and byte 0 = unitId.
bool modbusReplyEnvelopeOk(ModbusTransport transport, const QByteArray &reply, quint8 unitId);

// Whether a received chunk is an answer of the addressed device at all, whatever it
// answers (a read reply, a write echo, an exception reply): the device is there and
// talking Modbus. RTU: the envelope above. TCP: nothing but whole MBAP frames, each as
// long as its MBAP length says (a unit id and a function code at least, 260 bytes at
// most) and each with byte 6 = unitId. Junk, a damaged frame, another unit's frame and
// a frame whose declared rest never came are no answer.
bool modbusAnswerFromUnit(ModbusTransport transport, const QByteArray &reply, quint8 unitId);

// Joins the TCP segments of one Modbus TCP reply by the length in its MBAP header, so a
// reply that arrives in pieces is checked whole. pending holds the first segments of a
// reply begun earlier (empty when none) and keeps what still waits for its rest (never
// more than one frame, 260 bytes). Returns the bytes to check now, or nothing while the
// reply is incomplete. Whatever is not shorter than its MBAP length (a whole reply, two
// replies in one chunk, a reply with bytes behind it) and whatever declares a length no
// frame has is returned as it is, so the checks judge it as before; an empty chunk (the
// connection closed) is returned and drops a begun reply. A begun reply that the next
// chunk would overfill never got its rest: it is dropped and the chunk starts afresh.
std::optional<QByteArray> joinModbusTcpSegments(QByteArray *pending, const QByteArray &chunk);

// Holds one received chunk against the kinds a window expects and returns the index of
// the first kind it answers, or -1; on a match *data gets the data bytes.
// TCP: total length exactly 9 + byte count, byte 6 unit, byte 7 function, byte 8 byte
//      count; the first six bytes are not compared. Data from byte 9.
// RTU: the envelope above, then byte 1 function, byte 2 byte count, total length by
//      lengthRule. Data from byte 3.
// No byte is read before the length is known to cover it; empty, short, long, damaged,
// exception and write-echo chunks and two replies in one chunk match nothing.
int matchModbusReply(ModbusTransport transport, RtuReplyLength lengthRule, const QByteArray &reply,
                     quint8 unitId, const QVector<ModbusReplyKind_t> &kinds, QByteArray *data);

// The same for one kind: the data bytes, or nothing when the reply is not accepted.
std::optional<QByteArray> acceptModbusReply(ModbusTransport transport, RtuReplyLength lengthRule,
                                            const QByteArray &reply, quint8 unitId,
                                            const ModbusReplyKind_t &kind);

// Decoding of accepted data (the data bytes only). Registers are high byte first;
// register r sits at bytes 2r and 2r + 1. Reads beyond the data give 0 (false).
quint16 modbusRegister(const QByteArray &data, int reg);
qint16 modbusSignedRegister(const QByteArray &data, int reg);
// Registers reg (high word) and reg + 1 (low word) as one signed 32-bit value.
qint32 modbusSignedDoubleRegister(const QByteArray &data, int reg);
// Coil or input channel: bit channel % 8 of data byte channel / 8, LSB first.
bool modbusBit(const QByteArray &data, int channel);

// A 0-20 mA channel (0-27648) in mA: raw / 27648 x 20 with two decimals, unclamped.
QString analogCurrentText(int raw);
// A temperature register in tenths of a degree: raw / 10 with one decimal.
QString temperatureText(int raw);

#endif // MODBUSFRAME_H
