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

// The module of side network `subnet`, at 10.71.<ipSubnet>.2 (ipSubnet: subnet unless
// given).
SimDevice module(int subnet, int ipSubnet = 0)
{
    SimDevice d;
    std::memcpy(d.mac, "\x02\x71\x00\x00\x00\x00", 6);
    d.mac[5] = quint8(subnet);
    d.type = 102;
    const quint8 ip[4] = {10, 71, quint8(ipSubnet ? ipSubnet : subnet), 2};
    std::memcpy(d.ip, ip, 4);
    d.name = "side" + QByteArray::number(subnet);
    return d;
}

QString macOf(int subnet)
{
    return UdpDeviceSim::macText(module(subnet));
}

QStringList foundMacs(const QSignalSpy &found)
{
    QStringList macs;
    for (const QList<QVariant> &line : found)
        macs << line.at(0).toString().section(QLatin1Char(';'), 0, 0);
    return macs;
}

QStringList addressTexts(const QList<QHostAddress> &addresses)
{
    QStringList texts;
    for (const QHostAddress &address : addresses)
        texts << address.toString();
    return texts;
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
    void secondAddressIsTheSource_data();
    void secondAddressIsTheSource();
    void oneAddressOnTwoAdapters_data();
    void oneAddressOnTwoAdapters();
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

    QCOMPARE(foundMacs(mProbe->found), found ? QStringList{macOf(found)} : QStringList());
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

// An engineer adds a second address to the adapter to reach a module still in its
// factory subnet; the module answers the address it was asked from, and its network
// knows no route to the adapter's first subnet.
void TestNetworkAdapter::secondAddressIsTheSource_data()
{
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("found");
    QTest::newRow("second address, broadcast") << "10.71.16.1"
                                               << "255.255.255.255" << true;
    QTest::newRow("second address, the module's address") << "10.71.16.1"
                                                          << "10.71.16.2" << true;
    QTest::newRow("first address, broadcast") << "10.71.6.1"
                                              << "255.255.255.255" << false;
}

void TestNetworkAdapter::secondAddressIsTheSource()
{
    QFETCH(QString, adapter);
    QFETCH(QString, target);
    QFETCH(bool, found);
    SideNetwork side(6, module(6, 16), 16);
    QCOMPARE(side.setUp(), QString());
    QCOMPARE(runIp({"addr", "add", "10.71.16.1/24", "dev", side.link()}), QString());
    QVERIFY(mProbe->bind(adapter, side.link()));

    mProbe->call("startDeviceScan", target + QStringLiteral(";5000"));
    QTRY_VERIFY_WITH_TIMEOUT(mProbe->monitorLines(kRed).size() >= 3, 5000);
    mProbe->call("stopDeviceScan");
    QTest::qWait(300); // replies to the last request
    QCOMPARE(foundMacs(mProbe->found), found ? QStringList{macOf(6)} : QStringList());
    QVERIFY(!side.senders().isEmpty());
    if (found) {
        mProbe->call("sendBlinkLightCmd", 0);
        QVERIFY(mProbe->blink.wait(5000));
        mProbe->call("sendReadDevBasicCmd", macOf(6));
        QVERIFY(mProbe->readResult.wait(5000));
        QCOMPARE(mProbe->timeouts.size(), 0);
    }
    // Every request left from the address chosen.
    const QStringList senders = addressTexts(side.senders());
    QCOMPARE(senders.count(adapter), senders.size());
}

// Two adapters on segments whose modules keep the same factory subnet, each adapter with
// the same address: the interface named in the connect text decides; a text without it
// takes the first adapter carrying the address.
void TestNetworkAdapter::oneAddressOnTwoAdapters_data()
{
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<int>("own"); // the side whose module is found
    QTest::newRow("first adapter named") << "qvt7" << 7;
    QTest::newRow("second adapter named") << "qvt8" << 8;
    QTest::newRow("no name") << QString() << 7;
}

void TestNetworkAdapter::oneAddressOnTwoAdapters()
{
    QFETCH(QString, interfaceName);
    QFETCH(int, own);
    SideNetwork seventh(7, module(7, 9), 9);
    SideNetwork eighth(8, module(8, 9), 9);
    for (SideNetwork *network : {&seventh, &eighth}) {
        QCOMPARE(network->setUp(), QString());
        QCOMPARE(runIp({"addr", "del", network->hostAddress() + "/24", "dev", network->link()}), QString());
        QCOMPARE(runIp({"addr", "add", "10.71.9.1/24", "dev", network->link()}), QString());
    }
    SideNetwork &chosen = own == 7 ? seventh : eighth;
    SideNetwork &other = own == 7 ? eighth : seventh;
    QVERIFY(mProbe->bind(QStringLiteral("10.71.9.1"), interfaceName));

    for (const QString &target : {QStringLiteral("255.255.255.255"), QStringLiteral("10.71.9.2")}) {
        mProbe->found.clear();
        mProbe->monitor.clear();
        mProbe->call("startDeviceScan", target + QStringLiteral(";5000"));
        QTRY_VERIFY_WITH_TIMEOUT(mProbe->monitorLines(kRed).size() >= 3, 5000);
        mProbe->call("stopDeviceScan");
        QTest::qWait(300);
        QCOMPARE(foundMacs(mProbe->found), QStringList{macOf(own)});
    }
    mProbe->call("sendBlinkLightCmd", 0);
    QVERIFY(mProbe->blink.wait(5000));
    mProbe->call("sendReadDevBasicCmd", macOf(own));
    QVERIFY(mProbe->readResult.wait(5000));
    QCOMPARE(mProbe->timeouts.size(), 0);
    QVERIFY(!chosen.requests().isEmpty());
    QCOMPARE(other.requests().size(), 0);
}

void TestNetworkAdapter::adapterGoneAfterConnect_data()
{
    QTest::addColumn<QStringList>("removal");
    QTest::addColumn<QStringList>("restore"); // empty: it does not come back
    QTest::newRow("unplugged") << QStringList{"link", "del", "qvt3"} << QStringList();
    QTest::newRow("address taken away") << QStringList{"addr", "del", "10.71.3.1/24", "dev", "qvt3"}
                                        << QStringList{"addr", "add", "10.71.3.1/24", "dev", "qvt3"};
}

// The adapter loses its address after the connect: every request and scan says so, once
// and without a time-out, nothing leaves through another adapter in its place, and once
// the address is back the next scan goes out as before.
void TestNetworkAdapter::adapterGoneAfterConnect()
{
    QFETCH(QStringList, removal);
    QFETCH(QStringList, restore);
    SimDevice silent = module(3);
    silent.mute = true; // answers the scan only
    SideNetwork third(3, silent);
    QCOMPARE(third.setUp(), QString());
    QVERIFY(mProbe->bind(third.hostAddress(), third.link()));
    QVERIFY(mProbe->scan(1));
    QCOMPARE(foundMacs(mProbe->found), QStringList{macOf(3)});

    // Gone while an answer is awaited: the answer could not have come back.
    const int asked = third.requests().size();
    mProbe->call("sendBlinkLightCmd", 0);
    QTRY_COMPARE(third.requests().size(), asked + 1);
    QCOMPARE(runIp(removal), QString());
    QVERIFY(mProbe->adapterLost.wait(5000));
    QCOMPARE(mProbe->timeouts.size(), 0);

    const int before = third.requests().size();
    mProbe->monitor.clear();
    const QString mac = macOf(3);
    const QList<QPair<const char *, QVariant>> requests = {
        {"sendBlinkLightCmd", 0},
        {"sendDevLockCmd", mac + ";1;0000"},
        {"sendDevLockCmd", mac + ";0;0000"},
        {"sendReadDevBasicCmd", mac},
        {"sendWriteDevBasicCmd", mac + ";10.71.3.2;255.255.255.0;10.71.3.1;10.71.3.1;0;side3;3;0;1;2"},
        {"sendReadDevModbusCmd", mac},
        {"sendWriteDevModbusCmd", mac + ";1;1;502;502;10.71.3.1"},
        {"sendReadDevMqttCmd", mac},
        {"sendWriteDevMqttCmd", mac + ";1883;broker;client;user;secret;up;down"},
        {"startDeviceScan", "255.255.255.255;5000"},
        {"startDeviceScan", "10.71.3.2;5000"},
    };
    for (const auto &request : requests) {
        const int lost = mProbe->adapterLost.size();
        mProbe->call(request.first, request.second);
        QTRY_COMPARE_WITH_TIMEOUT(mProbe->adapterLost.size(), lost + 1, 5000);
    }
    QTest::qWait(1300); // past the reply time-out and the scans' next ticks
    QCOMPARE(mProbe->adapterLost.size(), 1 + requests.size());
    QCOMPARE(mProbe->timeouts.size(), 0);
    QCOMPARE(mProbe->found.size(), 1);
    QVERIFY(mProbe->monitorLines(kRed).isEmpty());
    QCOMPARE(newRequests(1).size() + newRequests(2).size(), 0);
    QCOMPARE(third.requests().size(), before);
    QCOMPARE(mProbe->adapterBack.size(), 0);
    if (restore.isEmpty())
        return;

    QCOMPARE(runIp(restore), QString());
    QVERIFY(mProbe->adapterBack.wait(5000));
    QVERIFY(mProbe->scan(1));
    QCOMPARE(foundMacs(mProbe->found), QStringList{macOf(3)});
    QVERIFY(!mProbe->monitorLines(kRed).isEmpty());
    QCOMPARE(mProbe->adapterLost.size(), 1 + requests.size());
    QCOMPARE(mProbe->adapterBack.size(), 1);
}

#include "support/testmain.h"
QUILLVANE_TEST_GUILESS_MAIN(TestNetworkAdapter)
#include "tst_networkadapter.moc"
