#include <QtTest>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <memory>

#include "common/common.h"
#include "component/switchbutton/switchbutton.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modbuspeer.h"
#include "support/ptyline.h"
#include "support/trelmgatewayfixture.h"

// The gateway window, opened from a serial device row of the main window (the test
// button, the test-window table and the main window's wiring to its serial worker),
// against a libmodbus RTU peer on a pty pair that holds the sub-module list: it lists
// the sub-modules, each page shows the peer's values, outputs written on a page change
// the peer, a silent peer ends the test, and the window is released afterwards.

namespace {

constexpr int kLongWait = 20000;

} // namespace

class TestTrelmGatewayPeer : public QObject
{
    Q_OBJECT
private slots:
    void gatewayAgainstPeer();

private:
    void useGateway(CTestDialog_TrelmGateway *gateway, ModbusPeer *peer, MessageBoxRecorder *boxes);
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

    CMainWindow mainWindow;
    CSerialThread *worker = mainWindow.serialThread();
    QSignalSpy opened(worker, SIGNAL(connectStatusSignal(bool)));
    QVERIFY(QMetaObject::invokeMethod(worker, "startSerialConnect", Q_ARG(QString, pair.pathA() + ";9600;NONE;1bit")));
    QVERIFY((!opened.isEmpty() || opened.wait(kLongWait)) && opened.last().at(0).toBool());
    mainWindow.insertSerialDeviceList("3;9600,N,8,1;TRELM_GW_S;1.0.5;gw;1;3");
    mainWindow.showConnectState(SERIAL_CONNECTED, pair.pathA());

    // The script runs inside the window's modal run.
    QPointer<CTestDialog_TrelmGateway> gateway;
    QTimer watcher;
    watcher.setInterval(10);
    connect(&watcher, &QTimer::timeout, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *candidate = qobject_cast<CTestDialog_TrelmGateway *>(top);
            if (!gateway && candidate && candidate->isVisible()) {
                watcher.stop();
                gateway = candidate;
                useGateway(gateway, &peer, &boxes);
                if (gateway && gateway->isVisible())
                    gateway->close();
                return;
            }
        }
    });
    watcher.start();
    mainWindow.findChild<QButtonGroup *>("mTestBtnGroup")->button(0)->click();
    watcher.stop();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(boxes.shown(), QList<QStringList>{QStringList(
                                {"警  告", "Modbus通信失败，请检查网络配置！", "/image/warning.png", "modal"})});
    // Released with its pages once control is back in an event loop.
    QTRY_VERIFY(!gateway);
    // Every request, the gateway's own and its pages', went to the monitor pane.
    const QString monitor = mainWindow.findChild<QPlainTextEdit *>()->toPlainText();
    for (const char *request : {"03 04 01 00 00 23", "03 02 00 00 00 08", "03 01 00 00 00 08", "03 05 00 02 FF 00",
                                "03 04 00 00 00 04", "03 03 00 00 00 02", "03 06 00 01 30 39"})
        QVERIFY2(monitor.contains(byteArrayToHexString(hexFrame(request))), request);

    finishWorkerThread(mainWindow.networkThread());
    finishWorkerThread(worker);
    peer.stop();
}

void TestTrelmGatewayPeer::useGateway(CTestDialog_TrelmGateway *gateway, ModbusPeer *peer, MessageBoxRecorder *boxes)
{
    // The list: three sub-modules, the first page selected and polling.
    QTRY_COMPARE_WITH_TIMEOUT(gateway->deviceList()->count(), 3, kLongWait);
    QCOMPARE(gateway->deviceList()->item(0)->text(), QString("QZ-DT16"));
    QCOMPARE(gateway->deviceList()->item(1)->text(), QString("QZ-AE04"));
    QCOMPARE(gateway->deviceList()->item(2)->text(), QString("QZ-AQ02"));

    CTestDialog_Trelm_Device *dt16 = gateway->page(0);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(dt16), QStringList({"DI:01000010", "DQ:00001000"}), kLongWait);
    // A click on DQ2 switches the peer's coil 2; the switch follows the read-back.
    QTest::mouseClick(dt16->switches().at(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(peer->coil(2), kLongWait);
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
    QTRY_COMPARE_WITH_TIMEOUT(peer->holdingRegister(1), quint16(12345), kLongWait);
    peer->setHoldingRegister(0, 23456);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(aq02), QStringList{"AQ:23456,12345"}, kLongWait);
    QVERIFY(boxes->boxes.isEmpty());

    // A silent peer: the seventh missed reply ends the window with its message.
    peer->setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(!gateway->isVisible(), kLongWait);
    QVERIFY(!aq02->poller()->isPolling());
}

QTEST_MAIN(TestTrelmGatewayPeer)
#include "tst_testdialog_trelmgateway_peer.moc"
