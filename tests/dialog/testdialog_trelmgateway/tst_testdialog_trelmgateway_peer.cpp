#include <QtTest>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QStackedWidget>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

#include "common/common.h"
#include "component/switchbutton/switchbutton.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"
#include "mainwindow.h"
#include "monitorview.h"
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
constexpr int kUnit = 3;

// A gateway window wired to its own serial worker as the main window wires it, polling
// a libmodbus RTU peer that holds the given sub-module list at the far end of a pty
// pair. The window is shown and active, as in front of the user.
struct GatewayOnLine {
    explicit GatewayOnLine(const QStringList &slotCodes)
    {
        const QVector<quint16> list = trelmListRegisters(slotCodes);
        for (int i = 0; i < list.size(); ++i)
            peer.setInputRegister(0x0100 + i, list.at(i));
    }
    ~GatewayOnLine()
    {
        gateway.reset();
        worker.reset();
        peer.stop();
    }

    void open()
    {
        QVERIFY(pair.isValid());
        QVERIFY(peer.startRtu(pair.pathB().toStdString(), 9600, 'N', 1, kUnit));
        QSignalSpy opened(worker.get(), SIGNAL(connectStatusSignal(bool)));
        QVERIFY(QMetaObject::invokeMethod(worker.get(), "startSerialConnect", Qt::QueuedConnection,
                                          Q_ARG(QString, pair.pathA() + ";9600;NONE;1bit")));
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, kLongWait);
        QVERIFY(opened.first().first().toBool());

        gateway.reset(new CTestDialog_TrelmGateway(kUnit));
        CTestDialog_TrelmGateway *g = gateway.get();
        CSerialThread *w = worker.get();
        QObject::connect(g, SIGNAL(startTestConnectSignal(QString)), w, SLOT(startTestConnect(QString)));
        QObject::connect(w, SIGNAL(serialTestConnectStatusSignal(QString)), g, SLOT(showConnectStatus(QString)));
        QObject::connect(g, SIGNAL(sendModbusCmdSignal(QByteArray)), w, SLOT(sendModbusCmd(QByteArray)));
        QObject::connect(w, SIGNAL(reveModbusResultSignal(QByteArray)), g, SLOT(reveModbusCmd(QByteArray)));
        g->show();
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        g->startConnect("9600,N,8,1");
    }

    // A click on the list row, as the user chooses a sub-module.
    void clickRow(int row)
    {
        QListWidget *list = gateway->deviceList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }

    // Typed into an output field after a click into it, ended with Return.
    static void enter(QLineEdit *field, const QString &text)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    SocatPtyPair pair;
    ModbusPeer peer;
    std::unique_ptr<CSerialThread, void (*)(QObject *)> worker{new CSerialThread, finishWorkerThread};
    std::unique_ptr<CTestDialog_TrelmGateway> gateway;
};

bool noFieldFocused(const CTestDialog_TrelmGateway *gateway)
{
    return !gateway->pageStack()->isAncestorOf(QApplication::focusWidget());
}

} // namespace

class TestTrelmGatewayPeer : public QObject
{
    Q_OBJECT
private slots:
    void gatewayAgainstPeer();
    void rapidSwitchingAgainstSlowDevice();
    void outputsWrittenWithinOneCycle();
    void fieldsRefreshedAfterSwitch();
    void valueWrittenWhenPageLeft_data();
    void valueWrittenWhenPageLeft();
    void silentGatewayReported();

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
    const QString monitor = mainWindow.findChild<CMonitorView *>()->toPlainText();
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

// A device that answers each request after 120 ms (so its answers come in after the
// 200 ms reply timer, the worker's frame end included), two sub-modules of one code,
// and a user who picks one row, then the other 50 ms later, every 300 ms for 10 s: the
// test goes on, and neither page ever shows the other's inputs.
void TestTrelmGatewayPeer::rapidSwitchingAgainstSlowDevice()
{
    MessageBoxRecorder boxes;
    GatewayOnLine line({"DE08", "DE08"});
    const QString firstInputs = "10100101", secondInputs = "01011100";
    for (int i = 0; i < 8; ++i) {
        line.peer.setDiscreteInput(i, firstInputs.at(i) == '1');
        line.peer.setDiscreteInput(8 + i, secondInputs.at(i) == '1');
    }
    line.peer.setReplyDelay(120);
    line.open();
    CTestDialog_TrelmGateway *gateway = line.gateway.get();
    QTRY_COMPARE_WITH_TIMEOUT(gateway->pageCount(), 2, kLongWait);
    CTestDialog_Trelm_Device *first = gateway->page(0);
    CTestDialog_Trelm_Device *second = gateway->page(1);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(first), QStringList{"DI:" + firstInputs}, kLongWait);

    // Watched all along, not only between the clicks.
    QStringList wrong;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        const QString a = trelmPageState(first).value(0), b = trelmPageState(second).value(0);
        if (a != "DI:" + firstInputs || (b != "DI:00000000" && b != "DI:" + secondInputs))
            wrong << a + " " + b;
    });
    watch.start(5);
    QElapsedTimer clock;
    clock.start();
    const int requestsBefore = line.peer.requestCount();
    while (clock.elapsed() < 10000 && gateway->isVisible()) {
        line.clickRow(0);
        QTest::qWait(50);
        line.clickRow(1);
        QTest::qWait(250);
    }
    watch.stop();
    QVERIFY(gateway->isVisible());
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(wrong, QStringList());
    QCOMPARE(trelmPageState(second), QStringList{"DI:" + secondInputs});
    // The line was kept busy, one request at a time.
    QVERIFY2(line.peer.requestCount() - requestsBefore >= 30, qPrintable(QString::number(line.peer.requestCount())));

    // Replies that really stop still end the test on the seventh miss.
    line.peer.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(!gateway->isVisible(), kLongWait);
    QCOMPARE(boxes.texts(), QStringList{"Modbus通信失败，请检查网络配置！"});
}

// Two outputs set within one cycle on an analog output page, two on a mixed page and
// two switches on a digital output page: every value reaches the sub-module.
void TestTrelmGatewayPeer::outputsWrittenWithinOneCycle()
{
    MessageBoxRecorder boxes;
    GatewayOnLine line({"AQ04", "AM08", "DT08"});
    line.open();
    CTestDialog_TrelmGateway *gateway = line.gateway.get();
    QTRY_COMPARE_WITH_TIMEOUT(gateway->pageCount(), 3, kLongWait);

    CTestDialog_Trelm_Device *aq04 = gateway->page(0);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(aq04), QStringList{"AQ:0,0,0,0"}, kLongWait);
    GatewayOnLine::enter(aq04->outputEdits().at(0), "1000");
    GatewayOnLine::enter(aq04->outputEdits().at(3), "2000");
    QTRY_COMPARE_WITH_TIMEOUT(line.peer.holdingRegister(0), quint16(1000), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(line.peer.holdingRegister(3), quint16(2000), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(aq04), QStringList{"AQ:1000,0,0,2000"}, kLongWait);

    line.clickRow(1);
    CTestDialog_Trelm_Device *am08 = gateway->page(1);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(am08), QStringList({"AI:0,0,0,0", "AQ:0,0,0,0"}), kLongWait);
    GatewayOnLine::enter(am08->outputEdits().at(1), "27648");
    GatewayOnLine::enter(am08->outputEdits().at(2), "5");
    QTRY_COMPARE_WITH_TIMEOUT(line.peer.holdingRegister(4 + 1), quint16(27648), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(line.peer.holdingRegister(4 + 2), quint16(5), kLongWait);

    line.clickRow(2);
    CTestDialog_Trelm_Device *dt08 = gateway->page(2);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(dt08), QStringList{"DQ:00000000"}, kLongWait);
    QTest::mouseClick(dt08->switches().at(1), Qt::LeftButton);
    QTest::mouseClick(dt08->switches().at(6), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(line.peer.coil(1) && line.peer.coil(6), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(dt08), QStringList{"DQ:01000010"}, kLongWait);
    QCOMPARE(line.peer.holdingRegister(0), quint16(1000));
    QVERIFY(boxes.boxes.isEmpty());
}

// A click into a field of one page, then the analog output page chosen: no field of it
// holds the focus, and every field, AQ0 included, shows the sub-module's value within
// one cycle and follows it.
void TestTrelmGatewayPeer::fieldsRefreshedAfterSwitch()
{
    MessageBoxRecorder boxes;
    GatewayOnLine line({"AE04", "AQ04"});
    for (int i = 0; i < 4; ++i) {
        line.peer.setInputRegister(i, quint16(100 + i));
        line.peer.setHoldingRegister(i, quint16(200 + i));
    }
    line.open();
    CTestDialog_TrelmGateway *gateway = line.gateway.get();
    QTRY_COMPARE_WITH_TIMEOUT(gateway->pageCount(), 2, kLongWait);
    CTestDialog_Trelm_Device *ae04 = gateway->page(0);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(ae04), QStringList{"AI:100,101,102,103"}, kLongWait);
    QTest::mouseClick(ae04->inputFields().at(0), Qt::LeftButton);
    QTRY_VERIFY(ae04->inputFields().at(0)->hasFocus());

    line.clickRow(1);
    CTestDialog_Trelm_Device *aq04 = gateway->page(1);
    QVERIFY(noFieldFocused(gateway));
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(aq04), QStringList{"AQ:200,201,202,203"}, 1000);
    line.peer.setHoldingRegister(0, 27648);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(aq04), QStringList{"AQ:27648,201,202,203"}, 1000);
    QVERIFY(noFieldFocused(gateway));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestTrelmGatewayPeer::valueWrittenWhenPageLeft_data()
{
    QTest::addColumn<QString>("code");      // the page the user leaves, listed first, before a DE08
    QTest::addColumn<int>("channel");       // its output field or switch
    QTest::addColumn<QString>("typed");     // typed into the field, no Return; empty: a switch click
    QTest::addColumn<QString>("read");      // the page's outputs as first read
    QTest::addColumn<QString>("shownBack"); // and once back, the peer's value changed meanwhile
    QTest::newRow("AQ04 field") << "AQ04" << 3 << "777"
                                << "AQ:1,1,1,1"
                                << "AQ:1,1,1,555";
    QTest::newRow("AM04 field") << "AM04" << 1 << "27648"
                                << "AQ:1,1"
                                << "AQ:1,555";
    QTest::newRow("DT08 switch") << "DT08" << 5 << ""
                                 << "DQ:10000000"
                                 << "DQ:10000000";
}

// The user sets an output and at once chooses another page in the list: the value
// reaches the sub-module while the other page is shown, and coming back writes nothing
// more. Meanwhile the output is changed at the peer (as by another master): the page,
// once back, shows that and leaves it.
void TestTrelmGatewayPeer::valueWrittenWhenPageLeft()
{
    QFETCH(QString, code);
    QFETCH(int, channel);
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QFETCH(QString, shownBack);
    MessageBoxRecorder boxes;
    GatewayOnLine line({code, "DE08"});
    // Every output 1 (coil 0 on), so that the first read-back is seen; DE08's input 2 on.
    for (int i = 0; i < 4; ++i)
        line.peer.setHoldingRegister(i, 1);
    line.peer.setCoil(0, true);
    line.peer.setDiscreteInput(2, true);
    line.open();
    CTestDialog_TrelmGateway *gateway = line.gateway.get();
    QTRY_COMPARE_WITH_TIMEOUT(gateway->pageCount(), 2, kLongWait);
    CTestDialog_Trelm_Device *page = gateway->page(0);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(page).last(), read, kLongWait);

    const bool isSwitch = typed.isEmpty();
    const int address = (isSwitch ? page->startAddresses().doutStartAddr : page->startAddresses().aoutStartAddr)
                        + channel;
    if (isSwitch) {
        QTest::mouseClick(page->switches().at(channel), Qt::LeftButton);
    } else {
        QLineEdit *field = page->outputEdits().at(channel);
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
    }
    line.clickRow(1);
    QCOMPARE(gateway->pageStack()->currentIndex(), 1);
    auto written = [&] {
        return isSwitch ? line.peer.coil(address) : line.peer.holdingRegister(address) == typed.toUInt();
    };

    // Written while DE08 is shown and polled.
    QTRY_VERIFY_WITH_TIMEOUT(written(), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(gateway->page(1)), QStringList{"DI:00100000"}, 2000);
    QCOMPARE(gateway->pageStack()->currentIndex(), 1);

    // Changed at the peer; coming back writes nothing more.
    if (isSwitch)
        line.peer.setCoil(address, false);
    else
        line.peer.setHoldingRegister(address, 555);
    const int requestsBefore = line.peer.requestCount();
    line.clickRow(0);
    QTRY_COMPARE_WITH_TIMEOUT(trelmPageState(page).last(), shownBack, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(line.peer.requestCount() - requestsBefore >= 4, 5000);
    QCOMPARE(trelmPageState(page).last(), shownBack);
    QVERIFY(!written());
    QVERIFY(boxes.boxes.isEmpty());
}

// A gateway that does not answer the list request: asked again 300 ms apart, then the
// list area says so; no page, no box.
void TestTrelmGatewayPeer::silentGatewayReported()
{
    MessageBoxRecorder boxes;
    GatewayOnLine line({"DE08"});
    line.peer.setSilent(true);
    line.open();
    CTestDialog_TrelmGateway *gateway = line.gateway.get();
    QTRY_VERIFY_WITH_TIMEOUT(gateway->listNote()->isVisible(), kLongWait);
    QCOMPARE(gateway->listNote()->text(), QString("网关无应答，未读到子模块列表"));
    QCOMPARE(line.peer.requestCount(), CTestDialog_TrelmGateway::kListAttempts);
    QCOMPARE(gateway->pageCount(), 0);
    QTest::qWait(700);
    QCOMPARE(line.peer.requestCount(), CTestDialog_TrelmGateway::kListAttempts);
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(gateway->isVisible());
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestTrelmGatewayPeer)
#include "tst_testdialog_trelmgateway_peer.moc"
