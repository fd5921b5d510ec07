#ifndef SERIALDEVICESIM_H
#define SERIALDEVICESIM_H

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QList>
#include <QString>

#include "support/ptyline.h"

// One module on the simulated RS-485 line, with the settings it keeps.
struct SimSerialDevice {
    int address = 1;
    int type = 0;
    int version = 0;
    int led = 0;
    int baudCode = 2;   // 0 2400 ... 6 115200
    int parityCode = 2; // 0 odd, 1 even, 2 none
    int stopCode = 0;   // 0 one, 1 two
    int filter = 0;
    QByteArray name;    // GB2312 bytes of the name field, at most 22
    bool refuseWrite = false;
};

// A request frame as the simulator heard it, and the line rate it arrived at.
struct SimRequest {
    QByteArray frame;
    int baudRate = 0;
};

// Devices on the far end of a pty. They answer the scan, blink and write-basic
// requests of the private serial protocol, each only when the line runs at its own
// baud rate, and only after the line time the reply takes at that rate.
class SerialDeviceSim
{
public:
    enum Fault {
        NoFault,
        BadChecksum, // the reply's SUM is off by one
        ShortFrame,  // the reply is cut to 8 bytes, its LEN still that of the whole
        Silence,     // requests are heard but never answered
        TwoFrames,   // the reply goes out twice, 30 ms apart
        Noise,       // three bytes of line noise run ahead of the reply
    };

    explicit SerialDeviceSim(const QList<SimSerialDevice> &devices);
    ~SerialDeviceSim();
    SerialDeviceSim(const SerialDeviceSim &) = delete;
    SerialDeviceSim &operator=(const SerialDeviceSim &) = delete;

    bool isValid() const { return mLine.isValid(); }
    QString path() const { return mPath; }
    const PtyLine &line() const { return mLine; }

    void setFault(Fault fault) { mFault = fault; }
    // Puts raw bytes on the line, as a device would.
    void inject(const QByteArray &bytes);
    // The line is unplugged: the simulator stops and the pty goes away.
    void unplug();

    QList<SimRequest> requests() const;
    int requestCount() const;
    QList<SimSerialDevice> devices() const;

    // The frame envelope, built here on its own so the tests do not trust the code
    // they test: "IO", LEN, then ID, CMD, data, SUM, CR, LF.
    static QByteArray frame(int id, int cmd, const QByteArray &data);

private:
    static quint8 checksum(const QByteArray &bytes); // SUM: the bytes added up, mod 256
    void serve();
    void handle(const QByteArray &request);
    void reply(const QByteArray &frame);
    void writeAll(const QByteArray &bytes);

    PtyLine mLine;
    QString mPath;
    mutable std::mutex mLock;
    QList<SimSerialDevice> mDevices;
    QList<SimRequest> mRequests;
    std::atomic<Fault> mFault{NoFault};
    std::atomic<bool> mRunning{false};
    std::thread mThread;
};

#endif // SERIALDEVICESIM_H
