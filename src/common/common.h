#ifndef COMMON_H
#define COMMON_H

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QTextCodec;

// Connection kind of the main window and of every settings and test dialog.
enum CONNECT {
    NONE_CONNECTED = 0,
    UDP_CONNECTED = 1,
    SERIAL_CONNECTED = 2,
};

// Device type code reported by a device in its scan reply (one byte on the wire).
// Ethernet variant, serial variant one higher, and for three designations a third code.
// 8DI8DO and 16DI16DO end in a digit zero, as the firmware headers have it.
enum DEV_TYPE_LIST {
    DEV_16DI8DO_E = 0,
    DEV_16DI8DO_S = 1,
    DEV_16DI8DO_F = 2,
    DEV_12NTC6ADI_E = 3,
    DEV_12NTC6ADI_S = 4,
    DEV_12NTC6ADI_F = 5,
    DEV_8ADVI_E = 6,
    DEV_8ADVI_S = 7,
    DEV_8ADVI_F = 8,
    DEV_16ADI_E = 9,
    DEV_16ADI_S = 10,
    DEV_12NTC4ADI_E = 11,
    DEV_12NTC4ADI_S = 12,
    DEV_8NTC8ADI_E = 13,
    DEV_8NTC8ADI_S = 14,
    DEV_8NTC_E = 15,
    DEV_8NTC_S = 16,
    DEV_8ADI_E = 17,
    DEV_8ADI_S = 18,
    DEV_8PT100_E = 19,
    DEV_8PT100_S = 20,
    DEV_4ADI2AQ_E = 21,
    DEV_4ADI2AQ_S = 22,
    DEV_8ADI4AQ_E = 23,
    DEV_8ADI4AQ_S = 24,
    DEV_4NTC2AQ_E = 25,
    DEV_4NTC2AQ_S = 26,
    DEV_8NTC4AQ_E = 27,
    DEV_8NTC4AQ_S = 28,
    DEV_32ADI_E = 29,
    DEV_32ADI_S = 30,
    DEV_4AQ_E = 31,
    DEV_4AQ_S = 32,
    DEV_8AQ_E = 33,
    DEV_8AQ_S = 34,
    DEV_4AW_E = 35,
    DEV_4AW_S = 36,
    DEV_8DI8D0_E = 100,
    DEV_8DI8D0_S = 101,
    DEV_16DI_E = 102,
    DEV_16DI_S = 103,
    DEV_16DO_E = 104,
    DEV_16DO_S = 105,
    DEV_16DI16D0_E = 106,
    DEV_16DI16D0_S = 107,
    DEV_32DI_E = 108,
    DEV_32DI_S = 109,
    DEV_32DO_E = 110,
    DEV_32DO_S = 111,
    DEV_8DI8DO8ADI4AQ_E = 150,
    DEV_8DI8DO8ADI4AQ_S = 151,
    DEV_8DI8DO8NTC4AQ_E = 152,
    DEV_8DI8DO8NTC4AQ_S = 153,
    DEV_8DI8DO8NTC4ADI_E = 154,
    DEV_8DI8DO8NTC4ADI_S = 155,
    DEV_TRELM_GATEWAY_E = 200,
    DEV_TRELM_GATEWAY_S = 201,
};

// First Modbus addresses of one gateway sub-module page.
struct ModbusStartAddr_t {
    int dinStartAddr = 0;
    int doutStartAddr = 0;
    int ainStartAddr = 0;
    int aoutStartAddr = 0;
};

// Monitor-pane colours: bytes sent to a device, bytes received from it.
extern const QColor kSentColor;
extern const QColor kReceivedColor;

// The warning every device action gives while no connection is chosen.
QString notConnectedText();

// A file beside the executable: the program folder followed by relativePath, which
// starts with "/" ("/img/warning.png").
QString programFilePath(const QString &relativePath);

// Device names travel as GB2312 bytes; Latin-1 stands in only where the codec is missing.
QTextCodec *nameCodec();

// The text of a device's name field of size bytes, up to its first zero byte, read with
// nameCodec(). A double byte cut off by the name's end is left out: the name reads up to
// its last whole character. What else the codec makes no character of shows as U+FFFD,
// so that a name the user cannot read still shows that something is there: a broken
// double byte, and bytes it maps only into the private-use area (0xFF, the user-defined
// rows), for which no font has a glyph.
QString devNameText(const char *bytes, int size);

// Longest name a device keeps: this many bytes of its 22-byte name field.
constexpr int DEV_NAME_MAX_BYTES = 20;

// The bytes a name is written to a device as: nameCodec()'s encoding of whole
// characters, as many as fit in maxBytes. A cut never leaves the lead byte of a double
// byte alone at the end, which the device would keep as half a character.
QByteArray devNameBytes(const QString &name, int maxBytes);

// A name as a device would take it: its size in bytes written whole with nameCodec(),
// and how many of its characters are not GB2312 (those the codec writes as "?" and
// GBK's own double bytes, which a GB2312 device does not know).
struct DevNameSize {
    int bytes = 0;
    int nonGb2312 = 0;
};
DevNameSize devNameSize(const QString &name);

// Upper-case hex, two digits per byte, one blank between bytes: "49 4F 0A".
QString byteArrayToHexString(QByteArray data);

// Splits a ";"-separated record whose one free-text field (a device name, a remote
// address) may itself hold ";": `front` fixed fields are taken from the front, `back`
// from the back, and the text is what lies between. Gives front + 1 + back fields, or
// an empty list when the record has fewer.
QStringList splitTextRecord(const QString &record, int front, int back);

// The status words of the workers' answers, as they travel to the windows: a test
// connection's ("success" and "failed" over the serial line; "failed connect" and
// "mode error" over Modbus TCP, whose other answer is the unit id) and a settings
// write's ("success", "failed"). Every reader compares them through statusWordOf.
enum class StatusWord { Success, Failed, FailedConnect, ModeError, Other };
// The word a text is (exact, case-sensitive); Other for any other text.
StatusWord statusWordOf(const QString &text);

// Moves a freshly constructed worker into a thread of its own and starts it; the
// thread's started() runs start there, with the worker as its context, before any
// queued call. When the thread ends, the worker is deleted inside it.
void startWorkerThread(QObject *worker, std::function<void()> start);
// The same with the worker's start() slot.
template <class Worker>
void startWorkerThread(Worker *worker)
{
    startWorkerThread(worker, [worker] { worker->start(); });
}

// Ends a worker's thread and waits for it; the worker is gone afterwards.
// Called once, from the thread that owns the worker's creator, at shutdown.
void finishWorkerThread(QObject *worker);

#endif // COMMON_H
