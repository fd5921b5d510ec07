// Drives a network worker as the devices do: datagrams over a real UDP socket to the
// port it bound (inside a network namespace of the target's own), read by its
// udpDataReceived() and acted on, together with the requests whose replies it follows
// (the MQTT read and write sequences, the Modbus TCP write). Each input gets a fresh
// worker, so the device list starts empty every time.
//
// Input: a sequence of steps; the first byte of each picks what it does:
//   raw datagram | reply of any command | scan reply (remembers its MAC) |
//   reply of a device command for a remembered MAC | the six MQTT read packs |
//   a request slot call.
#include <cstdint>
#include <cstring>

#include <QColor>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QUdpSocket>
#include <QVector>

#include "common/common.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/networkthread/udpprotocol.h"
#include "support/fuzz_support.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxSteps = 24;
constexpr quint16 kWorkerPort = 6000;

// What the worker reported, written from its thread.
struct Reports {
    QMutex lock;
    int received = 0; // monitor lines of received datagrams
    int devices = 0;
    QVector<int> indexes; // every row index the worker named
};

QUdpSocket *gDevice = nullptr;

const quint8 kDeviceCommands[] = {UDP_BLINK_LIGHT_CMD, UDP_DEV_UNLOCK_CMD,   UDP_DEV_LOCK_CMD,
                                  UDP_READ_BASIC_CMD,  UDP_WRITE_BASIC_CMD,  UDP_READ_MODBUS_CMD,
                                  UDP_WRITE_MODBUS_CMD, UDP_READ_MQTT_CMD,   UDP_WRITE_MQTT_CMD};

void call(CNetworkThread *worker, const char *slot, QGenericArgument argument = QGenericArgument())
{
    fuzzRequire(QMetaObject::invokeMethod(worker, slot, Qt::BlockingQueuedConnection, argument));
}

// Sends one datagram and waits until the worker has read it and acted on it.
void deliver(CNetworkThread *worker, Reports &reports, const QByteArray &datagram)
{
    int before;
    {
        QMutexLocker locker(&reports.lock);
        before = reports.received;
    }
    // An empty datagram is read as none at all by some kernels' pending-size check.
    if (datagram.isEmpty())
        return;
    if (gDevice->writeDatagram(datagram, QHostAddress::LocalHost, kWorkerPort) != datagram.size())
        return;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        {
            QMutexLocker locker(&reports.lock);
            if (reports.received > before)
                break;
        }
        fuzzRequire(clock.elapsed() < 5000); // a datagram on lo is never lost
        QThread::usleep(20);
    }
    // The datagram's processing follows its monitor line in the same slot call.
    call(worker, "stopDeviceScan");
}

// The reply data with the MAC at the place the command carries it.
QByteArray withMac(quint8 cmd, QByteArray data, const quint8 *mac)
{
    const int at = (cmd == UDP_BLINK_LIGHT_CMD || cmd == UDP_DEV_LOCK_CMD || cmd == UDP_DEV_UNLOCK_CMD)
                       ? NLOCK_DEV_MAC_BYTE0
                       : NBASIC_DEV_MAC_BYTE0;
    if (data.size() < at + 6)
        data.append(QByteArray(at + 6 - data.size(), '\0'));
    std::memcpy(data.data() + at, mac, 6);
    return data;
}

QString macText(const QByteArray &mac)
{
    return nwkMacString(reinterpret_cast<const quint8 *>(mac.constData()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    gDevice = new QUdpSocket;
    fuzzRequire(gDevice->bind(QHostAddress(QHostAddress::LocalHost), 0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzInput input(bytes, size);

    auto *worker = new CNetworkThread;
    Reports reports;
    QObject::connect(worker, &CNetworkThread::monitorInfoSignal, [&reports](QString, QColor color) {
        if (color == QColor(QStringLiteral("#0000ff"))) {
            QMutexLocker locker(&reports.lock);
            ++reports.received;
        }
    });
    QObject::connect(worker, &CNetworkThread::findNewDeviceSignal, [&reports](QString info) {
        fuzzRequire(!info.isEmpty());
        QMutexLocker locker(&reports.lock);
        ++reports.devices;
    });
    auto noteIndex = [&reports](int index) {
        QMutexLocker locker(&reports.lock);
        reports.indexes << index;
    };
    QObject::connect(worker, &CNetworkThread::blinkLightStateSignal, [noteIndex](int id, bool) { noteIndex(id); });
    QObject::connect(worker, &CNetworkThread::returnLockSignal, [noteIndex](int id, QString) { noteIndex(id); });
    QObject::connect(worker, &CNetworkThread::nwkWriteParaResultSignal,
                     [noteIndex](int id, QString) { noteIndex(id); });

    bool bound = false;
    QObject::connect(worker, &CNetworkThread::udpConnectStatusSignal, [&bound](bool status) { bound = status; });
    call(worker, "startUdpConnect", Q_ARG(QString, QStringLiteral("127.0.0.1:%1").arg(kWorkerPort)));
    fuzzRequire(bound);

    QVector<QByteArray> macs;
    for (int step = 0; step < kMaxSteps && !input.atEnd(); ++step) {
        const quint8 op = input.byte();
        switch (op % 6) {
        case 0:
            deliver(worker, reports, input.chunk(300));
            break;
        case 1: {
            const quint8 cmd = input.byte();
            deliver(worker, reports, udpBuildFrame(cmd | UDP_RSP_FLAG, input.chunk(250)));
            break;
        }
        case 2: {
            QByteArray data = input.bytes(NSDC_DAT_MAX);
            data.append(QByteArray(NSDC_DAT_MAX - data.size(), '\0'));
            macs << data.mid(NSDC_DEV_MAC_BYTE0, 6);
            deliver(worker, reports, udpBuildFrame(UDP_RSP_FLAG | UDP_DEV_SCAN_CMD, data));
            break;
        }
        case 3: {
            const quint8 cmd = kDeviceCommands[input.byte() % sizeof kDeviceCommands];
            const quint8 which = input.byte();
            const QByteArray data = input.chunk(250);
            if (macs.isEmpty())
                break;
            const QByteArray &mac = macs.at(which % macs.size());
            deliver(worker, reports,
                    udpBuildFrame(cmd | UDP_RSP_FLAG,
                                  withMac(cmd, data, reinterpret_cast<const quint8 *>(mac.constData()))));
            break;
        }
        case 4: {
            // A whole read of the MQTT settings: packs 0 to 5 in order, as a device sends them.
            if (macs.isEmpty())
                break;
            const QByteArray &mac = macs.at(input.byte() % macs.size());
            for (int pack = 0; pack < NMQTT_PACK_COUNT; ++pack) {
                QByteArray data = QByteArray(1, char(pack)) + input.chunk(60);
                data = withMac(UDP_READ_MQTT_CMD, data, reinterpret_cast<const quint8 *>(mac.constData()));
                data[0] = char(pack);
                deliver(worker, reports, udpBuildFrame(UDP_RSP_FLAG | UDP_READ_MQTT_CMD, data));
            }
            break;
        }
        default: {
            const quint8 what = input.byte();
            const QString mac = macs.isEmpty() ? QStringLiteral("00:00:00:00:00:00") : macText(macs.at(what / 8 % macs.size()));
            switch (what % 8) {
            case 0:
                call(worker, "sendReadDevMqttCmd", Q_ARG(QString, mac));
                break;
            case 1:
                call(worker, "sendWriteDevMqttCmd",
                     Q_ARG(QString, mac + QStringLiteral(";1883;broker.lan;client;user;pass;up/topic;down/topic")));
                break;
            case 2:
                call(worker, "sendWriteDevModbusCmd",
                     Q_ARG(QString, mac + QStringLiteral(";%1;1;502;502;10.0.0.9").arg(input.byte())));
                break;
            case 3:
                call(worker, "sendReadDevModbusCmd", Q_ARG(QString, mac));
                break;
            case 4:
                call(worker, "sendReadDevBasicCmd", Q_ARG(QString, mac));
                break;
            case 5:
                call(worker, "sendBlinkLightCmd", Q_ARG(int, input.byte() % 4));
                break;
            case 6:
                call(worker, "sendDevLockCmd", Q_ARG(QString, mac + QStringLiteral(";1;1234")));
                break;
            default:
                call(worker, "sendWriteDevBasicCmd",
                     Q_ARG(QString, mac + QStringLiteral(";10.0.0.2;255.255.255.0;10.0.0.1;10.0.0.1;30;io-7;3;0;0;2")));
                break;
            }
            break;
        }
        }
    }

    call(worker, "stopUdpConnect");
    finishWorkerThread(worker);
    // Every row the worker named is one of the devices it announced.
    for (int index : reports.indexes)
        fuzzRequire(index >= 0 && index < reports.devices);
    return 0;
}
