// The main window against real peers, under the program's style sheet, in a network
// namespace of its own: a broadcast scan answered by many simulated modules (time until
// every row is shown, longest stretch the window's event loop was held up), and one
// Ethernet test window polling a libmodbus peer with the monitor pane shown (CPU time
// of the window's thread and of the network worker's thread).
//
// CTest runs it at a small scale; QUILLVANE_BENCH_FULL=1 runs the full one: 200 modules,
// 60 s of polling.
#include <QtTest>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>
#include <QTableWidget>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <cstring>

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
