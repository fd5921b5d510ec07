#include <QtTest>

#include <QLabel>
#include <QLineEdit>

#include <cstring>
#include <memory>

#include "common/common.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/testdialog/testdialogbase.h"
#include "dialog/testdialog/testdialogdispatch.h"
#include "subthread/networkthread/networkthread.h"
#include "support/modbuspeer.h"
#include "support/networkworkerprobe.h"
#include "support/udpdevicesim.h"

// Each analog input, temperature and analog output window, opened through the test-window
// table and wired to the network worker as the main window wires it, polls a libmodbus
// peer over Modbus TCP after a simulated scan: it shows the peer's registers, writes an
// output the user enters into the peer's holding register, and ends with the warning
// once the peer falls silent.

namespace {

QStringList gBoxTexts;

// Module i of the simulated network: unit 20 + i, its Modbus TCP server at port 1502 + i.
const int kModules = 7;
SimDevice module(int i)
{
    SimDevice d;
    std::memcpy(d.mac, "\x00\x0A\x1B\x2C\x3D\x00", 6);
    d.mac[5] = quint8(i);
    d.unitId = quint8(20 + i);
    d.modbusPort = quint16(1502 + i);
    return d;
}

} // namespace

class TestAnalogTestDialogPeer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pollsPeer_data();
    void pollsPeer();

private:
    UdpDeviceSim *mSim = nullptr;
    CNetworkThread *mWorker = nullptr;
    NetworkWorkerProbe *mProbe = nullptr;
};

void TestAnalogTestDialogPeer::initTestCase()
{
    CMessageBoxDialog::setHook([](const QString &, const QString &text, const QString &, bool) {
        gBoxTexts << text;
        return 0;
    });
    mSim = new UdpDeviceSim;
    QVERIFY(mSim->start());
    for (int i = 0; i < kModules; ++i)
        mSim->devices.append(module(i));
    mWorker = new CNetworkThread;
    mProbe = new NetworkWorkerProbe(mWorker);
    QVERIFY(mProbe->bind());
    QVERIFY(mProbe->scan(kModules));
}

void TestAnalogTestDialogPeer::cleanupTestCase()
{
    finishWorkerThread(mWorker);
    delete mProbe;
    delete mSim;
}

void TestAnalogTestDialogPeer::pollsPeer_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("module");
    QTest::addColumn<QStringList>("inputs");   // input registers "reg=value"
    QTest::addColumn<QStringList>("holding");  // holding registers "reg=value"
    QTest::addColumn<QStringList>("shown");    // "field=text": ADIk, NTCk, AQk

    QTest::newRow("16ADI") << "16ADI" << 0 << QStringList{"0=27648", "15=65535"} << QStringList{}
                           << QStringList{"ADI0=27648", "ADI15=65535"};
    QTest::newRow("32ADI") << "32ADI" << 1 << QStringList{"0=1", "31=13824"} << QStringList{}
                           << QStringList{"ADI0=1", "ADI31=13824"};
    QTest::newRow("12NTC4ADI") << "12NTC4ADI" << 2 << QStringList{"0=65431", "11=253", "12=65535", "15=27648"}
                               << QStringList{} << QStringList{"NTC0=-105", "NTC11=253", "ADI0=-1", "ADI3=27648"};
    QTest::newRow("12NTC6ADI") << "12NTC6ADI" << 3 << QStringList{"0=300", "17=5530"} << QStringList{}
                               << QStringList{"NTC0=300", "ADI5=5530"};
    QTest::newRow("4AQ") << "4AQ" << 4 << QStringList{} << QStringList{"0=100", "3=27648"}
                         << QStringList{"AQ0=100", "AQ3=27648"};
    QTest::newRow("4ADI2AQ") << "4ADI2AQ" << 5 << QStringList{"0=65535", "3=13824"} << QStringList{"0=7"}
                             << QStringList{"ADI0=65535", "ADI3=13824", "AQ0=7"};
    QTest::newRow("4NTC2AQ") << "4NTC2AQ" << 6 << QStringList{"0=65431", "3=253", "8=2"} << QStringList{"0=9"}
                             << QStringList{"NTC0=-105", "NTC3=253", "AQ0=9"};
}

void TestAnalogTestDialogPeer::pollsPeer()
{
    QFETCH(QString, type);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, holding);
    QFETCH(QStringList, shown);
    gBoxTexts.clear();

    QFETCH(int, module);
    const SimDevice device = mSim->devices.at(module);
    ModbusPeer peer;
    QVERIFY(peer.startTcp(device.modbusPort));
    for (const QString &entry : inputs)
        peer.setInputRegister(entry.section('=', 0, 0).toInt(), quint16(entry.section('=', 1).toInt()));
    for (const QString &entry : holding)
        peer.setHoldingRegister(entry.section('=', 0, 0).toInt(), quint16(entry.section('=', 1).toInt()));

    const QString mac = UdpDeviceSim::macText(device);
    std::unique_ptr<QDialog> dialog(createEthernetTestDialog(type + "_E", mac));
    auto *window = qobject_cast<CTestDialogBase *>(dialog.get());
    QVERIFY(window);
    connect(window, SIGNAL(startTestConnectSignal(QString)), mWorker, SLOT(startTcpConnect(QString)));
    connect(mWorker, SIGNAL(tcpConnectStatusSignal(QString)), window, SLOT(showConnectStatus(QString)));
    connect(window, SIGNAL(sendModbusCmdSignal(QByteArray)), mWorker, SLOT(sendModbusCmd(QByteArray)));
    connect(mWorker, SIGNAL(reveModbusResultSignal(QByteArray)), window, SLOT(reveModbusCmd(QByteArray)));
    QSignalSpy sent(window, SIGNAL(sendModbusCmdSignal(QByteArray)));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->startConnect(mac);

    auto text = [window](const QString &field) -> QString {
        const int k = field.mid(field.indexOf(QRegularExpression("\\d"))).toInt();
        if (field.startsWith("ADI"))
            return window->currentFields().value(k) ? window->currentFields().at(k)->text() : QString();
        if (field.startsWith("AQ"))
            return window->outputEdits().value(k) ? window->outputEdits().at(k)->text() : QString();
        CValueStatusLabel *label = window->temperatureLabels().value(k);
        return label ? label->findChild<QLabel *>()->text() : QString();
    };
    for (const QString &entry : shown)
        QTRY_COMPARE_WITH_TIMEOUT(text(entry.section('=', 0, 0)), entry.section('=', 1), 10000);
    // The unit id the worker reported goes into every request.
    QVERIFY(!sent.isEmpty());
    QCOMPARE(quint8(sent.first().first().toByteArray().at(6)), device.unitId);

    if (!window->outputEdits().isEmpty()) {
        // The user enters a value in AQ1: the peer's holding register 1 takes it and the
        // edit shows it read back.
        QLineEdit *aq1 = window->outputEdits().at(1);
        aq1->setFocus();
        QTRY_VERIFY(aq1->hasFocus());
        aq1->clear();
        QTest::keyClicks(aq1, "12345");
        QTest::keyClick(aq1, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(1), quint16(12345), 10000);
        peer.setHoldingRegister(1, 23456);
        QTRY_COMPARE_WITH_TIMEOUT(aq1->text(), QString("23456"), 10000);
    }
    QVERIFY(gBoxTexts.isEmpty());

    // A silent peer ends the test after the third missed reply.
    peer.setSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(gBoxTexts, QStringList{"Modbus通信失败，请检查通信配置！"}, 10000);
    QVERIFY(!window->isVisible());
    QVERIFY(!window->poller()->isPolling());
    peer.stop();
}

QTEST_MAIN(TestAnalogTestDialogPeer)
#include "tst_testdialog_analog_peer.moc"
