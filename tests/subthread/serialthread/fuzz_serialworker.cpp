// Drives the serial worker as a line does: chunks written into the far end of a pty,
// read by the worker's serialDataReceived() and closed by serialDataFinished() (the slot
// its 100 ms frame-end timer runs; called here at once, so an input is not 100 ms a
// chunk), together with the blink and basic-settings writes whose replies it follows.
// The device list is emptied before every input, as a new search empties it.
//
// Input: a sequence of steps; the first byte of each picks what it does:
//   raw chunk (up to 2 KB) | private reply frame (id, command, data) in a right envelope |
//   blink request | basic-settings write.
#include <cstdint>

#include <QColor>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QVector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "common/common.h"
#include "subthread/serialthread/serialprotocol.h"
#include "subthread/serialthread/serialthread.h"
#include "support/fuzz_support.h"
#include "support/ptyline.h"

namespace {

constexpr size_t kMaxInput = 8192;
constexpr int kMaxSteps = 16;
constexpr size_t kMaxChunk = 2048;
const QString kLineSettings = QStringLiteral("9600,NONE,8,1bit");

struct Reports {
    QMutex lock;
    int receivedBytes = 0; // as the monitor lines of received chunks show them
    int devices = 0;
    QVector<int> indexes;
};

PtyLine *gLine = nullptr;
int gWatch = -1; // a second descriptor on the near end, only to see what waits unread
CSerialThread *gWorker = nullptr;
Reports *gReports = nullptr;

void call(const char *slot, QGenericArgument a = QGenericArgument(), QGenericArgument b = QGenericArgument())
{
    fuzzRequire(QMetaObject::invokeMethod(gWorker, slot, Qt::BlockingQueuedConnection, a, b));
}

int unread()
{
    int count = 0;
    ioctl(gWatch, FIONREAD, &count);
    return count;
}

// What the worker sent is read off the far end, so the line never fills up.
void drainFarEnd()
{
    char sink[512];
    while (read(gLine->masterFd(), sink, sizeof sink) > 0) {
    }
}

int receivedBytes()
{
    QMutexLocker locker(&gReports->lock);
    return gReports->receivedBytes;
}

// One chunk onto the line, then its end, as 100 ms of silence would end it.
void deliver(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    const int before = receivedBytes();
    int written = 0;
    while (written < chunk.size()) {
        const ssize_t n = write(gLine->masterFd(), chunk.constData() + written, size_t(chunk.size() - written));
        if (n <= 0)
            QThread::usleep(50);
        else
            written += int(n);
    }
    QElapsedTimer clock;
    clock.start();
    // The bytes reach the near end a moment after the write; the worker then reads them.
    while (unread() == 0 && clock.nsecsElapsed() < 300000)
        QThread::usleep(10);
    while (unread() > 0 && clock.elapsed() < 5000)
        QThread::usleep(10);
    for (;;) {
        call("serialDataFinished");
        if (receivedBytes() >= before + chunk.size() || clock.elapsed() > 2000)
            break;
        QThread::usleep(50);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    gLine = new PtyLine;
    fuzzRequire(gLine->isValid());
    fcntl(gLine->masterFd(), F_SETFL, fcntl(gLine->masterFd(), F_GETFL) | O_NONBLOCK);
    // Opened before the worker's port, which then takes the line for itself.
    gWatch = open(gLine->path().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    fuzzRequire(gWatch >= 0);

    gReports = new Reports;
    gWorker = new CSerialThread;
    QObject::connect(gWorker, &CSerialThread::monitorInfoSignal, [](QString info, QColor color) {
        if (color == QColor(QStringLiteral("#0000ff"))) {
            QMutexLocker locker(&gReports->lock);
            gReports->receivedBytes += (info.size() + 1) / 3;
        }
    });
    QObject::connect(gWorker, &CSerialThread::findNewDeviceSignal, [](QString info) {
        fuzzRequire(!info.isEmpty());
        QMutexLocker locker(&gReports->lock);
        ++gReports->devices;
    });
    auto noteIndex = [](int index) {
        QMutexLocker locker(&gReports->lock);
        gReports->indexes << index;
    };
    QObject::connect(gWorker, &CSerialThread::blinkLightStateSignal, [noteIndex](int id, bool) { noteIndex(id); });
    QObject::connect(gWorker, &CSerialThread::serialWriteParaResultSignal,
                     [noteIndex](int id, QString) { noteIndex(id); });
    static bool connected = false;
    QObject::connect(gWorker, &CSerialThread::connectStatusSignal, [](bool status) { connected = status; });
    call("startSerialConnect", Q_ARG(QString, gLine->path() + QStringLiteral(";9600;NONE;1bit")));
    fuzzRequire(connected);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzInput input(bytes, size);

    // A search's start empties the list; without a valid range no scan follows.
    call("startDeviceScan", Q_ARG(QString, QString()));
    {
        QMutexLocker locker(&gReports->lock);
        gReports->devices = 0;
        gReports->indexes.clear();
    }

    for (int step = 0; step < kMaxSteps && !input.atEnd(); ++step) {
        const quint8 op = input.byte();
        switch (op % 4) {
        case 0:
            deliver(input.bytes(input.word() % (kMaxChunk + 1)));
            break;
        case 1: {
            const quint8 id = input.byte();
            const quint8 cmd = input.byte();
            deliver(serialRequestFrame(id, cmd, input.chunk()));
            break;
        }
        case 2:
            call("sendBlinkLightCmd", Q_ARG(int, input.byte() % 4), Q_ARG(QString, kLineSettings));
            break;
        default: {
            const QString info = QStringLiteral("%1;%2;%3;2;0;0;3;io-%4;")
                                     .arg(input.byte())
                                     .arg(kLineSettings)
                                     .arg(input.byte())
                                     .arg(input.byte());
            call("sendWriteDevBasicCmd", Q_ARG(QString, info));
            break;
        }
        }
        drainFarEnd();
    }

    QMutexLocker locker(&gReports->lock);
    // Every row the worker named is one of the devices it announced.
    for (int index : gReports->indexes)
        fuzzRequire(index >= 0 && index < gReports->devices);
    return 0;
}
