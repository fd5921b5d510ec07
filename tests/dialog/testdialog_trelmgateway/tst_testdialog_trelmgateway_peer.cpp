#include <QtTest>

#include <QLineEdit>
#include <QListWidget>

#include <memory>

#include "common/common.h"
#include "component/switchbutton/switchbutton.h"
#include "dialog/testdialog/testdialogdispatch.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modbuspeer.h"
#include "support/ptyline.h"
#include "support/trelmgatewayfixture.h"

// The gateway window, opened through the test-window table and wired to the serial
// worker as the main window wires it, against a libmodbus RTU peer on a pty pair that
// holds the sub-module list: it lists the sub-modules, each page shows the peer's
// values, outputs written on a page change the peer, and a silent peer ends the test.

namespace {

constexpr int kLongWait = 20000;

// Collects what the worker and the window report, in arrival order.
class Probe : public QObject
{
    Q_OBJECT
public:
    QStringList connects;
    QStringList monitor;

public slots:
    void serialConnected(bool ok) { connects << (ok ? "open" : "closed"); }
    void monitorInfo(QString info, QColor color) { monitor << color.name() + ' ' + info; }
};

} // namespace

class TestTrelmGatewayPeer : public QObject
{
    Q_OBJECT
private slots:
    void gatewayAgainstPeer();
};

void TestTrelmGatewayPeer::gatewayAgainstPeer()
{
    MessageBoxRecorder boxes;

    SocatPtyPair pair;
    QVERIFY(pair.isValid());
    ModbusPeer peer;
    const QVector<quint16> list = trelmListRegisters({"DT16", "", "AE04", "", "", "AQ02"});
    for (int i = 0; i < list.size(); ++i)
        peer.setInputRegister(0x0100 + i, list.at(i));
    peer.setDiscreteInput(1, true);
    peer.setDiscreteInput(6, true);
    peer.setCoil(4, true);
    const quint16 inputs[] = {13824, 65535, 0, 27648};
    for (int i = 0; i < 4; ++i)
        peer.setInputRegister(i, inputs[i]);
    peer.setHoldingRegister(0, 100);
    peer.setHoldingRegister(1, 27648);
    QVERIFY(peer.startRtu(pair.pathB().toStdString(), 9600, 'N', 1, 3));

    CSerialThread *worker = new CSerialThread;
    Probe probe;
    connect(worker, SIGNAL(connectStatusSignal(bool)), &probe, SLOT(serialConnected(bool)));
    QVERIFY(QMetaObject::invokeMethod(worker, "startSerialConnect", Qt::QueuedConnection,
                                      Q_ARG(QString, pair.pathA() + ";9600;NONE;1bit")));
    QTRY_COMPARE_WITH_TIMEOUT(probe.connects, QStringList{"open"}, kLongWait);

    std::unique_ptr<QDialog> dialog(createSerialTestDialog("TRELM_GW_S", 3));
    auto *gateway = qobject_cast<CTestDialog_TrelmGateway *>(dialog.get());
    QVERIFY(gateway);
    connect(gateway, SIGNAL(startTestConnectSignal(QString)), worker, SLOT(startTestConnect(QString)));
    connect(worker, SIGNAL(serialTestConnectStatusSignal(QString)), gateway, SLOT(showConnectStatus(QString)));
    connect(gateway, SIGNAL(sendModbusCmdSignal(QByteArray)), worker, SLOT(sendModbusCmd(QByteArray)));
    connect(worker, SIGNAL(reveModbusResultSignal(QByteArray)), gateway, SLOT(reveModbusCmd(QByteArray)));
    connect(gateway, SIGNAL(monitorInfoSignal(QString, QColor)), &probe, SLOT(monitorInfo(QString, QColor)));
    gateway->show();
    gateway->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(gateway));
    QVERIFY(QMetaObject::invokeMethod(gateway, "startConnect", Q_ARG(QString, "9600,N,8,1")));

    // The list: three sub-modules, the first page selected and polling.
    QTRY_COMPARE_WITH_TIMEOUT(gateway->deviceList()->count(), 3, kLongWait);
    QCOMPARE(gateway->deviceList()->item(0)->text(), QString("QZ-DT16"));
    QCOMPARE(gateway->deviceList()->item(1)->text(), QString("QZ-AE04"));
    QCOMPARE(gateway->deviceList()->item(2)->text(), QString("QZ-AQ02"));
    QCOMPARE(probe.monitor.value(0), QString("#ff0000 ") + byteArrayToHexString(hexFrame("03 04 01 00 00 23")));

    CTestDialog_Trelm_Device *dt16 = gateway->page(0);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(dt16), QStringList({"DI:01000010", "DQ:00001000"}), kLongWait);
    // A click on DQ2 switches the peer's coil 2; the switch follows the read-back.
    QTest::mouseClick(dt16->switches().at(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(peer.coil(2), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(dt16), QStringList({"DI:01000010", "DQ:00101000"}), kLongWait);

    gateway->deviceList()->setCurrentRow(1);
    CTestDialog_Trelm_Device *ae04 = gateway->page(1);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(ae04), QStringList{"AI:13824,-1,0,27648"}, kLongWait);
    QVERIFY(!dt16->poller()->isPolling());

    gateway->deviceList()->setCurrentRow(2);
    CTestDialog_Trelm_Device *aq02 = gateway->page(2);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(aq02), QStringList{"AQ:100,27648"}, kLongWait);
    QLineEdit *aq1 = aq02->outputEdits().at(1);
    aq1->setFocus();
    QTRY_VERIFY(aq1->hasFocus());
    aq1->clear();
    QTest::keyClicks(aq1, "12345");
    QTest::keyClick(aq1, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(1), quint16(12345), kLongWait);
    peer.setHoldingRegister(0, 23456);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(aq02), QStringList{"AQ:23456,12345"}, kLongWait);
    QVERIFY(boxes.boxes.isEmpty());

    // A silent peer: the seventh missed reply ends the window with its message.
    peer.setSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList{"Modbus通信失败，请检查网络配置！"}, kLongWait);
    QVERIFY(!gateway->isVisible());
    QVERIFY(!aq02->poller()->isPolling());

    dialog.reset();
    finishWorkerThread(worker);
    peer.stop();
}

QTEST_MAIN(TestTrelmGatewayPeer)
#include "tst_testdialog_trelmgateway_peer.moc"
