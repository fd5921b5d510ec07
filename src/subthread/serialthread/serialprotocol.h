#ifndef SERIALPROTOCOL_H
#define SERIALPROTOCOL_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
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

// Frame on the line: "I" "O" LEN ID CMD DATA... SUM CR LF, LEN counting ID through SUM.
enum SERIAL_FRAME_BYTE_LIST {
    SERIAL_FRAME_HEAD_I = 0,
    SERIAL_FRAME_HEAD_O = 1,
    SERIAL_FRAME_LEN = 2,
    SERIAL_FRAME_ID = 3,
    SERIAL_FRAME_CMD = 4,
    SERIAL_FRAME_DATA = 5,
};
// Bytes of a frame outside LEN: the two head letters, LEN itself, CR and LF.
constexpr int SERIAL_FRAME_OVERHEAD = 5;
// Frame end: this long without a byte closes the received buffer and the worker hands
// it on.
constexpr int SERIAL_FRAME_END_MS = 100;
// The shortest frame: no data bytes.
constexpr int SERIAL_FRAME_MIN_SIZE = 8;
// The longest buffer that can still be a frame the program accepts: a private frame
// with LEN 255 (a Modbus RTU frame is at most 256 bytes).
constexpr int SERIAL_FRAME_MAX_SIZE = 255 + SERIAL_FRAME_OVERHEAD;

enum SERIAL_CMD_LIST {
    SERIAL_DEV_SCAN_CMD = 0,
    SERIAL_BLINK_LIGHT_CMD = 2,
    SERIAL_READ_BASIC_CMD = 5,
    SERIAL_WRITE_BASIC_CMD = 6,
};
// A device answers with the request's code plus this.
constexpr quint8 SERIAL_RSP_FLAG = 0x80;

// Scan reply, counted from the ID byte.
enum SERIAL_SCAN_DEVICE_RSP_DAT {
    SSDC_DEV_MODBUS_ID = 0,
    SSDC_DEV_CMD,
    SSDC_DEV_TYPE,
    SSDC_VERSION_H,
    SSDC_VERSION_L,
    SSDC_LED_STATE,
    SSDC_DEV_BAUD,
    SSDC_DEV_PARITY,
    SSDC_DEV_STOPBIT,
    SSDC_DEV_FILTER_COEFFICIENT,
    SSDC_DEV_UTF_NAME_BYTE0,
    SSDC_DEV_UTF_NAME_BYTE21 = SSDC_DEV_UTF_NAME_BYTE0 + 21,
    SSDC_DAT_MAX,
};

// Blink reply, counted from the ID byte.
enum SERIAL_BLINK_TEST_RSP_DAT {
    SBTDC_DEV_MODBUS_ID = 0,
    SBTDC_DEV_CMD,
    SBTDC_DEV_BLINK_FLAG,
    SBTDC_DAT_MAX,
};

// Write-basic reply, counted from the ID byte.
enum SERIAL_DEV_WRITE_CMD_DAT {
    SDWCD_DEV_MODBUS_ID = 0,
    SDWCD_DEV_CMD,
    SDWCD_DEV_FLAG,
    SDWCD_DAT_MAX,
};

// Size of the name field of the scan reply and the write-basic request.
constexpr int SERIAL_DEV_NAME_SIZE = 22;
// At most this many GB2312 bytes of a name are sent; the rest of the field is zero.
constexpr int SERIAL_DEV_NAME_MAX_TEXT = 20;

// Baud, parity and stop-bit codes of the device as texts of the parameter line.
const QStringList &serialBaudStrList();
const QStringList &serialCrcbitStrList();
const QStringList &serialStopbitStrList();

unsigned char serialCalulatSum(unsigned char *buf, int len);
// dat points at the ID byte of a complete scan reply (SSDC_DAT_MAX bytes).
SerialDevice_t scanDeviceCmdRsp(unsigned char *dat);
// 1-based position of the first record with newDevice's Modbus address, 0 when none.
int searchSameIdDev(SerialDevice_t newDevice, QList<SerialDevice_t> serialDeviceList);
QString getSerialDevTypeString(unsigned char typeIndex);
// "9600,N,8,1": baud rate, parity letter, data bits, stop bits.
QString serialParaString(const SerialDevice_t &device);
// Address;parameters;type;version;name;blink flag;filter level.
QString serialDeviceInfoPack(SerialDevice_t device);

// The name field: GB2312, whole characters up to 20 bytes, zero bytes up to 22.
QByteArray serialDevNameField(const QString &name);

QByteArray serialRequestFrame(quint8 id, quint8 cmd, const QByteArray &data = QByteArray());
QByteArray serialScanRequest(quint8 id);
QByteArray serialBlinkRequest(quint8 id, quint8 flag);
// settings carries the new address, baud, parity, stop-bit codes, filter level and name.
QByteArray serialWriteBasicRequest(quint8 currentId, const SerialDevice_t &settings);

// How a buffer closed by line silence is taken.
enum SERIAL_BUF_TYPE {
    SERIAL_BUF_MODBUS,    // not a private frame: a Modbus RTU reply, handed on whole
    SERIAL_BUF_DROPPED,   // private envelope, but length, layout, sum or code is wrong
    SERIAL_BUF_SCAN_RSP,
    SERIAL_BUF_BLINK_RSP,
    SERIAL_BUF_WRITE_RSP,
};

struct SerialReply_t {
    SERIAL_BUF_TYPE type = SERIAL_BUF_DROPPED;
    quint8 id = 0;          // Modbus address of a private reply
    quint8 flag = 0;        // blink flag or write state
    SerialDevice_t device;  // the record of a scan reply
};

// Sorts a received buffer; never reads outside it.
SerialReply_t parseSerialBuffer(const QByteArray &buf);

// Whether a buffer begins as the write-basic reply of the device at id ("IO", then the
// ID and the reply code as far as they arrived) but cannot be read: cut short, LEN not
// its length, or data short of the layout. One whose LEN and length agree but whose
// checksum fails was damaged on the line and is not one of these.
bool serialUnreadableWriteReply(const QByteArray &buf, quint8 id);

#endif // SERIALPROTOCOL_H
