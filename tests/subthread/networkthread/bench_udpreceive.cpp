// Cost of the network worker's receive path per datagram: a burst of malformed datagrams
// (every one read, reported on the monitor and dropped), timed from the first send to
// the last monitor line, counted in the worker's own thread. The datagrams the system
// drops (a receive buffer smaller than the worker asks for) are counted apart.
#include <QtTest>

#include <atomic>

#include "common/common.h"
#include "subthread/networkthread/networkthread.h"
#include "support/networkworkerprobe.h"
#include "support/udpdevicesim.h"

class BenchUdpReceive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void malformedBurst_data();
    void malformedBurst();

private:
    UdpDeviceSim *mSim = nullptr;
    CNetworkThread *mWorker = nullptr;
    NetworkWorkerProbe *mProbe = nullptr;
    std::atomic<int> mLines{0};
};

void BenchUdpReceive::initTestCase()
{
    mSim = new UdpDeviceSim;
    QVERIFY(mSim->start());
    mWorker = new CNetworkThread;
    mProbe = new NetworkWorkerProbe(mWorker);
    QVERIFY(mProbe->bind());
    connect(mWorker, &CNetworkThread::monitorInfoSignal, mWorker, [this] { ++mLines; }, Qt::DirectConnection);
}

void BenchUdpReceive::cleanupTestCase()
{
    finishWorkerThread(mWorker);
    delete mProbe;
    delete mSim;
}

void BenchUdpReceive::malformedBurst_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("1000 x 216 bytes") << 216;
    QTest::newRow("1000 x 1400 bytes") << 1400;
}

void BenchUdpReceive::malformedBurst()
{
    QFETCH(int, size);
    QByteArray malformed = UdpDeviceSim::frame(0x80, QByteArray(39, 'x'));
    malformed[malformed.size() - 3] = char(malformed.at(malformed.size() - 3) + 1); // SUM one off
    malformed += QByteArray(size - malformed.size(), '\x55');
    const int burst = 1000;
    qint64 drops = 0;
    QBENCHMARK {
        mLines = 0;
        const qint64 dropsBefore = UdpDeviceSim::socketDrops(6000);
        for (int i = 0; i < burst; ++i)
            mSim->sendRaw(malformed);
        QElapsedTimer clock;
        clock.start();
        while (mLines + UdpDeviceSim::socketDrops(6000) - dropsBefore < burst && clock.elapsed() < 30000)
            QThread::usleep(100);
        const qint64 dropped = UdpDeviceSim::socketDrops(6000) - dropsBefore;
        QCOMPARE(mLines + dropped, qint64(burst));
        drops += dropped;
    }
    if (drops > 0)
        qInfo("datagrams the system dropped: %lld", drops);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(BenchUdpReceive)
#include "bench_udpreceive.moc"
