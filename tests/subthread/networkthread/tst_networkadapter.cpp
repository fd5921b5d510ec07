#include <QtTest>

#include <cstring>
#include <memory>

#include "common/common.h"
#include "subthread/networkthread/networkthread.h"
#include "support/networkworkerprobe.h"
#include "support/sidenetwork.h"
#include "support/udpdevicesim.h"

// The engineer's laptop: two adapters, each to a network of its own with one module
// (10.71.1.0/24 and 10.71.2.0/24, each a namespace of its own behind a veth pair), the
// default route leading to the second and the limited broadcast left to the routing.
// Everything the worker sends must leave through the adapter chosen when connecting.
namespace {

const QColor kRed(QStringLiteral("#ff0000"));

SimDevice module(int subnet)
{
    SimDevice d;
    std::memcpy(d.mac, "\x02\x71\x00\x00\x00\x00", 6);
    d.mac[5] = quint8(subnet);
    d.type = 102;
    const quint8 ip[4] = {10, 71, quint8(subnet), 2};
    std::memcpy(d.ip, ip, 4);
    d.name = "side" + QByteArray::number(subnet);
    return d;
}

QString macOf(int subnet)
{
    return UdpDeviceSim::macText(module(subnet));
}

} // namespace

class TestNetworkAdapter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void scanFindsTheChosenNetworkOnly_data();
    void scanFindsTheChosenNetworkOnly();
    void requestsReachTheChosenModule_data();
    void requestsReachTheChosenModule();
    void adapterGoneAfterConnect_data();
    void adapterGoneAfterConnect();

private:
    SideNetwork *side(int subnet) const { return subnet == 1 ? mFirst.get() : mSecond.get(); }
    // Requests that reached the module of that side since the last call.
    QList<QByteArray> newRequests(int subnet);

    std::unique_ptr<SideNetwork> mFirst;
    std::unique_ptr<SideNetwork> mSecond;
    int mSeen[3] = {};
    CNetworkThread *mWorker = nullptr;
    NetworkWorkerProbe *mProbe = nullptr;
};

void TestNetworkAdapter::initTestCase()
{
    mFirst.reset(new SideNetwork(1, module(1)));
    mSecond.reset(new SideNetwork(2, module(2)));
    for (SideNetwork *network : {mFirst.get(), mSecond.get()}) {
        const QString refused = network->setUp();
        if (!refused.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no side network here: ") + refused));
    }
    // The laptop's routing: the limited broadcast follows the default route, which leads
    // to the second network (the runner routes the broadcast to lo; that goes).
    runIp({QStringLiteral("route"), QStringLiteral("del"), QStringLiteral("255.255.255.255/32"), QStringLiteral("dev"),
           QStringLiteral("lo")});
    const QString routed = runIp({QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("default"),
                                  QStringLiteral("via"), mSecond->farAddress()});
    QVERIFY2(routed.isEmpty(), qPrintable(routed));
}

void TestNetworkAdapter::cleanupTestCase()
{
    mFirst.reset();
    mSecond.reset();
}

void TestNetworkAdapter::init()
{
    mWorker = new CNetworkThread;
    mProbe = new NetworkWorkerProbe(mWorker);
    newRequests(1);
    newRequests(2);
}

void TestNetworkAdapter::cleanup()
{
    finishWorkerThread(mWorker);
    delete mProbe;
}

QList<QByteArray> TestNetworkAdapter::newRequests(int subnet)
{
    const QList<QByteArray> all = side(subnet)->requests();
    const QList<QByteArray> fresh = all.mid(mSeen[subnet]);
    mSeen[subnet] = all.size();
    return fresh;
}

void TestNetworkAdapter::scanFindsTheChosenNetworkOnly_data()
{
    QTest::addColumn<int>("adapter"); // subnet of the adapter chosen
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("found"); // subnet of the module found, 0 for none
    QTest::newRow("first adapter, broadcast") << 1 << "255.255.255.255" << 1;
    QTest::newRow("second adapter, broadcast") << 2 << "255.255.255.255" << 2;
    QTest::newRow("first adapter, its module's address") << 1 << "10.71.1.2" << 1;
    // Typed by mistake: it leaves through the adapter chosen all the same.
    QTest::newRow("second adapter, the first module's address") << 2 << "10.71.1.2" << 0;
}

void TestNetworkAdapter::scanFindsTheChosenNetworkOnly()
{
    QFETCH(int, adapter);
    QFETCH(QString, target);
    QFETCH(int, found);
    QVERIFY(mProbe->bind(side(adapter)->hostAddress()));
    mProbe->call("startDeviceScan", target + QStringLiteral(";5000"));
    QTRY_VERIFY_WITH_TIMEOUT(mProbe->monitorLines(kRed).size() >= 3, 5000);
    mProbe->call("stopDeviceScan");
    QTest::qWait(300); // replies to the last request

    QStringList macs;
    for (const QList<QVariant> &line : mProbe->found)
        macs << line.at(0).toString().section(QLatin1Char(';'), 0, 0);
    QCOMPARE(macs, found ? QStringList{macOf(found)} : QStringList());
    const int other = adapter == 1 ? 2 : 1;
    QCOMPARE(newRequests(other).size(), 0);
    QCOMPARE(newRequests(adapter).isEmpty(), found == 0);
}

void TestNetworkAdapter::requestsReachTheChosenModule_data()
{
    QTest::addColumn<int>("adapter");
    QTest::newRow("first adapter") << 1;
    QTest::newRow("second adapter") << 2;
}

void TestNetworkAdapter::requestsReachTheChosenModule()
{
    QFETCH(int, adapter);
    const int other = adapter == 1 ? 2 : 1;
    QVERIFY(mProbe->bind(side(adapter)->hostAddress()));
    QVERIFY(mProbe->scan(1));
    newRequests(adapter);

    mProbe->call("sendBlinkLightCmd", 0);
    QVERIFY(mProbe->blink.wait(5000));
    QCOMPARE(mProbe->blink.at(0), (QVariantList{0, true}));
    mProbe->call("sendReadDevBasicCmd", macOf(adapter));
    QVERIFY(mProbe->readResult.wait(5000));
    QVERIFY2(mProbe->readResult.at(0).at(0).toString().startsWith(side(adapter)->farAddress() + ';'),
             qPrintable(mProbe->readResult.at(0).at(0).toString()));

    QList<quint8> codes;
    for (const QByteArray &request : newRequests(adapter))
        codes << quint8(request.at(3));
    QCOMPARE(codes, (QList<quint8>{UDP_BLINK_LIGHT_CMD, UDP_READ_BASIC_CMD}));
    QCOMPARE(newRequests(other).size(), 0);
    QCOMPARE(mProbe->timeouts.size(), 0);
}

void TestNetworkAdapter::adapterGoneAfterConnect_data()
{
    QTest::addColumn<QStringList>("removal");
    QTest::newRow("unplugged") << QStringList{"link", "del", "qvt3"};
    QTest::newRow("address taken away") << QStringList{"addr", "del", "10.71.3.1/24", "dev", "qvt3"};
}

// The adapter goes after the connect: each request and the scan end in the no-response
// box, and nothing leaves through another adapter in its place.
void TestNetworkAdapter::adapterGoneAfterConnect()
{
    QFETCH(QStringList, removal);
    SideNetwork third(3, module(3));
    QCOMPARE(third.setUp(), QString());
    QVERIFY(mProbe->bind(third.hostAddress()));
    QVERIFY(mProbe->scan(1));
    QCOMPARE(mProbe->found.at(0).at(0).toString().section(QLatin1Char(';'), 0, 0), macOf(3));
    QCOMPARE(runIp(removal), QString());
    const int before = third.requests().size();
    mProbe->monitor.clear();

    mProbe->call("sendBlinkLightCmd", 0);
    QVERIFY(mProbe->timeouts.wait(5000));
    mProbe->call("sendReadDevBasicCmd", macOf(3));
    QTRY_COMPARE_WITH_TIMEOUT(mProbe->timeouts.size(), 2, 5000);
    // The scan says so at once, as its first request cannot leave.
    QElapsedTimer clock;
    clock.start();
    mProbe->call("startDeviceScan", QStringLiteral("255.255.255.255;5000"));
    QTRY_COMPARE_WITH_TIMEOUT(mProbe->timeouts.size(), 3, 5000);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(1300);
    QCOMPARE(mProbe->timeouts.size(), 3);
    QCOMPARE(mProbe->found.size(), 1);
    QCOMPARE(mProbe->blink.size() + mProbe->readResult.size(), 0);
    QVERIFY(mProbe->monitorLines(kRed).isEmpty());
    QCOMPARE(newRequests(1).size() + newRequests(2).size(), 0);
    QCOMPARE(third.requests().size(), before);
}

#include "support/testmain.h"
QUILLVANE_TEST_GUILESS_MAIN(TestNetworkAdapter)
#include "tst_networkadapter.moc"
