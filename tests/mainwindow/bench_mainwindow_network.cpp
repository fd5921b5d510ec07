// The main window against real peers, under the program's style sheet, in a network
// namespace of its own: a broadcast scan answered by many simulated modules (time until
// every row is shown, longest stretch the window's event loop was held up), and one
// Ethernet test window polling a libmodbus peer with the monitor pane shown (CPU time
// of the window's thread and of the network worker's thread).
//
// Two bursts as a broken or hostile host sends them: 10,000 datagrams in 0.4 s, one in ten
// of 8-58 KB (each one a monitor line), and a scan answered with thousands of invented
// MACs (each one a row): longest event-loop stall, time and heap per row.
//
// CTest runs it at a small scale; QUILLVANE_BENCH_FULL=1 runs the full one: 200 modules,
// 60 s of polling, 10,000 datagrams, 1,000 and 5,000 announced rows.
#include <QtTest>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "common/common.h"
#include "common/resources.h"
#include "dialog/testdialog/testdialogbase.h"
#include "mainwindow.h"
#include "monitorview.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/mainwindowscan.h"
#include "support/messageboxrecorder.h"
#include "support/modbuspeer.h"
#include "support/udpdevicesim.h"

namespace {

bool fullScale()
{
    return qEnvironmentVariableIntValue("QUILLVANE_BENCH_FULL") != 0;
}

// CPU time of the whole process, every thread (the peers' too).
qint64 processCpuNs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000
        + (qint64(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
}

qint64 clockNs(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Largest gap between ticks of a 10 ms timer: how long the event loop was held up at once.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        mTimer.setInterval(10);
        mTimer.setTimerType(Qt::PreciseTimer);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            mLongest = qMax(mLongest, mSince.nsecsElapsed());
            mSince.start();
        });
        mSince.start();
        mTimer.start();
    }
    double longestMs() const { return mLongest / 1e6; }

private:
    QTimer mTimer;
    QElapsedTimer mSince;
    qint64 mLongest = 0;
};

// Bytes the heap holds for the program.
qint64 heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// Sends datagrams to 127.0.0.1:6000 from a thread of its own, evenly over `ms`: the
// window's thread only receives.
void sendBurst(const QList<QByteArray> &datagrams, int ms)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(6000);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < datagrams.size(); ++i) {
        const qint64 due = qint64(ms) * 1000000 * i / datagrams.size();
        while (clock.nsecsElapsed() < due)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        const QByteArray &d = datagrams.at(i);
        ::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }
    ::close(fd);
}

SimDevice module(int n, quint8 type)
{
    SimDevice d;
    std::memcpy(d.mac, "\x00\x0A\x1B\x2C\x00\x00", 6);
    d.mac[4] = quint8(n >> 8);
    d.mac[5] = quint8(n);
    d.type = type;
    d.version = 0x0123;
    d.name = QByteArray("node-") + QByteArray::number(n);
    d.unitId = 1;
    return d;
}

} // namespace

class BenchMainWindowNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void broadcastAnsweredByMany();
    void datagramBurst();
    void announcedBurst_data();
    void announcedBurst();
    void pollingWithMonitorShown();

private:

    UdpDeviceSim *mSim = nullptr;
    CMainWindow *mWindow = nullptr;
};

void BenchMainWindowNetwork::initTestCase()
{
    initQuillvaneResources();
    qApp->setStyleSheet(readStyleSheet());
}

void BenchMainWindowNetwork::init()
{
    mSim = new UdpDeviceSim;
    QVERIFY(mSim->start());
    mWindow = new CMainWindow;
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
}

void BenchMainWindowNetwork::cleanup()
{
    finishWorkerThread(mWindow->networkThread());
    finishWorkerThread(mWindow->serialThread());
    delete mWindow;
    delete mSim;
}

void BenchMainWindowNetwork::broadcastAnsweredByMany()
{
    const int modules = fullScale() ? 200 : 50;
    for (int n = 0; n < modules; ++n)
        mSim->devices.append(module(n + 1, DEV_16DI8DO_E));
    MessageBoxRecorder boxes;

    qint64 allRowsMs = 0;
    StallMeter stalls;
    QVERIFY(scanEthernetRows(mWindow, modules, 60000, &allRowsMs));
    // The last rows painted as well.
    QTest::qWait(300);
    QCOMPARE(boxes.texts(), QStringList());

    qInfo("broadcast answered by %d modules: all rows after %lld ms (the scan starts 500 ms after "
          "its request); event loop held up at most %.0f ms at a time",
          modules, allRowsMs, stalls.longestMs());
}

void BenchMainWindowNetwork::datagramBurst()
{
    const int count = fullScale() ? 10000 : 1000;
    // Junk that no reader takes: every one is logged and dropped. One in ten is large.
    QList<QByteArray> datagrams;
    qint64 bytes = 0;
    for (int i = 0; i < count; ++i) {
        const int size = i % 10 == 9 ? 8 * 1024 + (i / 10 * 7919) % (50 * 1024) : 40 + i % 160;
        datagrams.append(QByteArray(size, char('A' + i % 26)));
        bytes += size;
    }
    QSignalSpy bound(mWindow->networkThread(), SIGNAL(udpConnectStatusSignal(bool)));
    QMetaObject::invokeMethod(mWindow->networkThread(), "startUdpConnect", Q_ARG(QString, "127.0.0.1:6000"));
    QVERIFY(!bound.isEmpty() || bound.wait(20000));
    QVERIFY(bound.last().at(0).toBool());
    CMonitorView *monitor = mWindow->findChild<CMonitorView *>();
    QVERIFY(monitor->isVisible());
    QTest::qWait(200);
    const int linesBefore = monitor->lineCount();

    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    std::thread sender(sendBurst, datagrams, 400);
    // Every datagram's line handed to the pane and stored by it, without reading the
    // pane (reading it stores what waits at once).
    int logged = 0;
    connect(mWindow->networkThread(), &CNetworkThread::monitorInfoSignal, this, [&logged] { ++logged; });
    while ((logged < count || monitor->hasQueuedLines()) && clock.elapsed() < 120000)
        QTest::qWait(5);
    const qint64 allMs = clock.elapsed();
    sender.join();
    QTest::qWait(300);
    const int received = (monitor->lineCount() - linesBefore) / 2;
    const qint64 drops = UdpDeviceSim::socketDrops(6000);
    QCOMPARE(received, count);

    qInfo("%d datagrams in 0.4 s (%.1f MB, one in ten of 8-58 KB): %d monitor lines after %lld ms; "
          "event loop held up at most %.0f ms at a time; %lld dropped by the system",
          count, bytes / 1048576.0, received, allMs, stalls.longestMs(), drops);
}

void BenchMainWindowNetwork::announcedBurst_data()
{
    QTest::addColumn<int>("rows");
    if (fullScale()) {
        QTest::newRow("100") << 100;
        QTest::newRow("1000") << 1000;
    }
    QTest::newRow(fullScale() ? "5000" : "500") << (fullScale() ? 5000 : 500);
}

void BenchMainWindowNetwork::announcedBurst()
{
    QFETCH(int, rows);
    for (int n = 0; n < rows; ++n)
        mSim->devices.append(module(n + 1, DEV_16DI8DO_E));
    MessageBoxRecorder boxes;
    QTest::qWait(200);
    const qint64 heapBefore = heapInUse();
    const qint64 cpuBefore = clockNs(CLOCK_THREAD_CPUTIME_ID);

    qint64 allRowsMs = 0;
    StallMeter stalls;
    QVERIFY(scanEthernetRows(mWindow, rows, 300000, &allRowsMs));
    QTest::qWait(300);
    const double cpuMs = (clockNs(CLOCK_THREAD_CPUTIME_ID) - cpuBefore) / 1e6;
    // The monitor lines of the scan are not the table's: the pane is emptied first.
    mWindow->clearMonitorInfo();
    QTest::qWait(100);
    const qint64 heapAfter = heapInUse();
    QCOMPARE(boxes.texts(), QStringList());

    qInfo("scan answered by %d invented MACs: all rows after %lld ms (%.2f ms per row; the scan starts "
          "500 ms after its request); window thread %.2f ms CPU per row (its simulator included); event "
          "loop held up at most %.0f ms at a time; heap %.1f KB per row",
          rows, allRowsMs, double(allRowsMs) / rows, cpuMs / rows, stalls.longestMs(),
          (heapAfter - heapBefore) / 1024.0 / rows);
}

void BenchMainWindowNetwork::pollingWithMonitorShown()
{
    const int seconds = fullScale() ? 60 : 5;
    const int port = 1502;
    SimDevice device = module(1, DEV_16DI8DO_E);
    device.modbusPort = quint16(port);
    mSim->devices.append(device);
    ModbusPeer peer;
    QVERIFY(peer.startTcp(port));
    QVERIFY(scanEthernetRows(mWindow, 1, 60000));
    MessageBoxRecorder boxes;

    // The worker's thread, for its CPU clock.
    pthread_t workerThread {};
    QMetaObject::invokeMethod(
        mWindow->networkThread(), [&workerThread] { workerThread = pthread_self(); }, Qt::BlockingQueuedConnection);
    clockid_t workerClock;
    QCOMPARE(pthread_getcpuclockid(workerThread, &workerClock), 0);

    CMonitorView *monitor = mWindow->findChild<CMonitorView *>();
    QVERIFY(monitor->isVisible());
    const int linesBefore = monitor->lineCount();
    double windowCpuMs = 0, workerCpuMs = 0, processCpuMs = 0;
    int requests = 0;
    bool opened = false;
    QTimer watcher;
    watcher.setInterval(10);
    connect(&watcher, &QTimer::timeout, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            CTestDialogBase *window = qobject_cast<CTestDialogBase *>(top);
            if (!window || !window->isVisible())
                continue;
            watcher.stop();
            opened = true;
            // Once polling runs, over whole seconds.
            QTRY_VERIFY_WITH_TIMEOUT(peer.requestCount() > 2, 10000);
            const int requestsBefore = peer.requestCount();
            const qint64 window0 = clockNs(CLOCK_THREAD_CPUTIME_ID);
            const qint64 worker0 = clockNs(workerClock);
            const qint64 process0 = processCpuNs();
            // A plain event loop: QTest::qWait would wake every few milliseconds itself.
            QEventLoop loop;
            QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
            windowCpuMs = (clockNs(CLOCK_THREAD_CPUTIME_ID) - window0) / 1e6;
            workerCpuMs = (clockNs(workerClock) - worker0) / 1e6;
            processCpuMs = (processCpuNs() - process0) / 1e6;
            requests = peer.requestCount() - requestsBefore;
            window->close();
            return;
        }
    });
    watcher.start();
    mWindow->findChild<QButtonGroup *>("mTestBtnGroup")->button(0)->click();
    watcher.stop();
    QVERIFY(opened);
    QVERIFY(requests > 0);
    QCOMPARE(boxes.texts(), QStringList());
    QVERIFY(monitor->lineCount() > linesBefore);
    peer.stop();

    qInfo("one Ethernet test window polling for %d s (%d requests, monitor pane shown, %d monitor "
          "entries): window thread %.2f%% of a core, network worker %.2f%%, both %.2f%% (whole process, "
          "peers included: %.2f%%)",
          seconds, requests, (monitor->lineCount() - linesBefore) / 2, windowCpuMs / seconds / 10,
          workerCpuMs / seconds / 10, (windowCpuMs + workerCpuMs) / seconds / 10, processCpuMs / seconds / 10);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(BenchMainWindowNetwork)
#include "bench_mainwindow_network.moc"
