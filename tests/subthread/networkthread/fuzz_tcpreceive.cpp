// Drives the network worker's Modbus TCP side as a device does: the worker learns the
// device from a scan reply (over UDP, inside a network namespace of the target's own),
// connects to it with startTcpConnect(), and every chunk the device writes is read by
// tcpDataReceived() and handed on. Nothing is lost, doubled or reordered on the way, the
// monitor line shows exactly what was handed on, and a device closing the connection
// is reported by an empty array (the worker then connects again).
//
// Input: steps; the first byte of each picks what it does:
//   chunk (up to 300 bytes) | several chunks back to back | the device closes.
#include <cstdint>
#include <cstring>

#include <QColor>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include "common/common.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/networkthread/udpprotocol.h"
#include "support/fuzz_support.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxSteps = 24;
const quint8 kMac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

struct Reports {
    QMutex lock;
    QByteArray received; // every array handed on, joined
    int closes = 0;      // empty arrays
    QString monitor;     // the monitor lines of those arrays, joined by blanks
    QString connectStatus;
};

CNetworkThread *gWorker = nullptr;
QTcpServer *gServer = nullptr;
QTcpSocket *gDevice = nullptr;
Reports *gReports = nullptr;

void call(const char *slot, QGenericArgument argument = QGenericArgument())
{
    fuzzRequire(QMetaObject::invokeMethod(gWorker, slot, Qt::BlockingQueuedConnection, argument));
}

// Waits (5 s at most: on lo nothing is lost) until check() holds under the reports' lock.
template <class Check>
void waitFor(Check check)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        {
            QMutexLocker locker(&gReports->lock);
            if (check())
                return;
        }
        fuzzRequire(clock.elapsed() < 5000);
        QThread::usleep(20);
    }
}

void connectDevice()
{
    {
        QMutexLocker locker(&gReports->lock);
        gReports->connectStatus.clear();
    }
    call("startTcpConnect", Q_ARG(QString, nwkMacString(kMac)));
    {
        QMutexLocker locker(&gReports->lock);
        fuzzRequire(gReports->connectStatus == QLatin1String("7"));
    }
    fuzzRequire(gServer->waitForNewConnection(5000));
    delete gDevice;
    gDevice = gServer->nextPendingConnection();
    fuzzRequire(gDevice != nullptr);
    gDevice->setParent(nullptr);
}

void send(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    gDevice->write(bytes);
    fuzzRequire(gDevice->waitForBytesWritten(5000));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    gReports = new Reports;
    gServer = new QTcpServer;
    fuzzRequire(gServer->listen(QHostAddress(QHostAddress::LocalHost), 0));

    gWorker = new CNetworkThread;
    QObject::connect(gWorker, &CNetworkThread::reveModbusResultSignal, [](QByteArray data) {
        QMutexLocker locker(&gReports->lock);
        gReports->received += data;
        if (data.isEmpty())
            ++gReports->closes;
    });
    QObject::connect(gWorker, &CNetworkThread::monitorInfoSignal, [](QString info, QColor) {
        QMutexLocker locker(&gReports->lock);
        if (!info.isEmpty())
            gReports->monitor += (gReports->monitor.isEmpty() ? QString() : QStringLiteral(" ")) + info;
    });
    QObject::connect(gWorker, &CNetworkThread::tcpConnectStatusSignal, [](QString status) {
        QMutexLocker locker(&gReports->lock);
        gReports->connectStatus = status;
    });
    static bool bound = false;
    QObject::connect(gWorker, &CNetworkThread::udpConnectStatusSignal, [](bool status) { bound = status; });
    call("startUdpConnect", Q_ARG(QString, QStringLiteral("127.0.0.1:6000")));
    fuzzRequire(bound);

    // The device announces itself: Modbus TCP on (flag bit 3), unit 7, at the server.
    QByteArray scan(NSDC_DAT_MAX, '\0');
    scan[NSDC_MODBUS_SECRET] = 0x08;
    std::memcpy(scan.data() + NSDC_DEV_MAC_BYTE0, kMac, 6);
    const quint8 ip[4] = {127, 0, 0, 1};
    std::memcpy(scan.data() + NSDC_DEV_IP_BYTE0, ip, 4);
    scan[NSDC_DEV_MODBUS_ID] = 7;
    scan[NSDC_DEV_LOCAL_PORT_L] = char(gServer->serverPort() & 0xFF);
    scan[NSDC_DEV_LOCAL_PORT_H] = char(gServer->serverPort() >> 8);
    static bool found = false;
    QObject::connect(gWorker, &CNetworkThread::findNewDeviceSignal, [](QString) { found = true; });
    QUdpSocket device;
    device.writeDatagram(udpBuildFrame(UDP_RSP_FLAG | UDP_DEV_SCAN_CMD, scan), QHostAddress(QHostAddress::LocalHost), 6000);
    QElapsedTimer clock;
    clock.start();
    while (!found) {
        fuzzRequire(clock.elapsed() < 5000);
        call("stopDeviceScan");
    }
    connectDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzInput input(bytes, size);
    {
        QMutexLocker locker(&gReports->lock);
        gReports->received.clear();
        gReports->monitor.clear();
        gReports->closes = 0;
    }
    QByteArray sent;
    int closes = 0;
    for (int step = 0; step < kMaxSteps && !input.atEnd(); ++step) {
        switch (input.byte() % 5) {
        case 0:
        case 1:
        case 2: {
            const QByteArray chunk = input.bytes(input.byte() * 300 / 255);
            send(chunk);
            sent += chunk;
            break;
        }
        case 3: {
            // Segments close together, as a device writes a reply in pieces.
            for (int n = input.byte() % 4 + 2; n > 0; --n) {
                const QByteArray chunk = input.chunk(60);
                send(chunk);
                sent += chunk;
            }
            break;
        }
        default:
            waitFor([&] { return gReports->received.size() == sent.size(); });
            gDevice->disconnectFromHost();
            ++closes;
            waitFor([&] { return gReports->closes == closes; });
            connectDevice();
            break;
        }
    }
    waitFor([&] { return gReports->received.size() >= sent.size(); });
    QMutexLocker locker(&gReports->lock);
    fuzzRequire(gReports->received == sent);
    fuzzRequire(gReports->monitor == byteArrayToHexString(sent));
    return 0;
}
