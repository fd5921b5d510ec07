#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

#include "common/common.h"
#include "component/switchbutton/switchbutton.h"
#include "dialog/testdialog/testdialog_4AW.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modbuspeer.h"
#include "support/ptyline.h"
#include "testdialogdispatch.h"

// The weighing window opened as a "4AW_S" row opens it, wired to the serial worker as the
// main window wires it, polls a libmodbus RTU slave at the far end of a pty pair: it shows
// the module's registers, its calibration and setting writes land in the module's
// registers, and a module that falls silent ends the test with the warning.

namespace {

constexpr int kLongWait = 20000;
constexpr int kUnit = 5;

void setDouble(ModbusPeer &peer, bool holding, int reg, qint32 value)
{
    const quint32 v = quint32(value);
    if (holding) {
        peer.setHoldingRegister(reg, quint16(v >> 16));
        peer.setHoldingRegister(reg + 1, quint16(v & 0xFFFF));
    } else {
        peer.setInputRegister(reg, quint16(v >> 16));
        peer.setInputRegister(reg + 1, quint16(v & 0xFFFF));
    }
}

qint32 holdingDouble(ModbusPeer &peer, int reg)
{
    return qint32(quint32(peer.holdingRegister(reg)) << 16 | peer.holdingRegister(reg + 1));
}

// The window opened as a "4AW_S" row opens it, wired to its own serial worker as the
// main window wires it, shown and active, polling the peer at the far end of the pair.
struct WeighingOnLine {
    WeighingOnLine(ModbusPeer *modbusPeer, SocatPtyPair *ptyPair)
        : peer(modbusPeer)
        , pair(ptyPair)
    {
    }
    ~WeighingOnLine()
    {
        dialog.reset();
        worker.reset();
        peer->stop();
    }

    void open()
    {
        QVERIFY(pair->isValid());
        QVERIFY(peer->startRtu(pair->pathB().toStdString(), 9600, 'N', 1, kUnit));
        QSignalSpy opened(worker.get(), SIGNAL(connectStatusSignal(bool)));
        QVERIFY(QMetaObject::invokeMethod(worker.get(), "startSerialConnect", Qt::QueuedConnection,
                                          Q_ARG(QString, pair->pathA() + ";9600;NONE;1bit")));
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, kLongWait);
        QCOMPARE(opened.first().first().toBool(), true);

        dialog.reset(createSerialTestDialog("4AW_S", kUnit));
        window = qobject_cast<CTestDialog_4AW *>(dialog.get());
        QVERIFY(window);
        CSerialThread *w = worker.get();
        QObject::connect(window, SIGNAL(startTestConnectSignal(QString)), w, SLOT(startTestConnect(QString)));
        QObject::connect(w, SIGNAL(serialTestConnectStatusSignal(QString)), window, SLOT(showConnectStatus(QString)));
        QObject::connect(window, SIGNAL(sendModbusCmdSignal(QByteArray)), w, SLOT(sendModbusCmd(QByteArray)));
        QObject::connect(w, SIGNAL(reveModbusResultSignal(QByteArray)), window, SLOT(reveModbusCmd(QByteArray)));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->startConnect("9600,N,8,1");
    }

    ModbusPeer *peer;
    SocatPtyPair *pair;
    std::unique_ptr<CSerialThread, void (*)(QObject *)> worker{new CSerialThread, finishWorkerThread};
    std::unique_ptr<QDialog> dialog;
    CTestDialog_4AW *window = nullptr;
};

} // namespace

class TestTestDialog4AWPeer : public QObject
{
    Q_OBJECT
private slots:
    void testsAndCalibratesModule();
    void writesWithinOneCycleReachModule();
};

void TestTestDialog4AWPeer::testsAndCalibratesModule()
{
    MessageBoxRecorder boxes;
    SocatPtyPair pair;
    QVERIFY(pair.isValid());
    ModbusPeer peer;
    // Weights, internal codes and the stored settings of a module in use.
    setDouble(peer, false, 0, 1234567);
    setDouble(peer, false, 6, -500);
    setDouble(peer, false, 32, 8388607);
    setDouble(peer, false, 38, -42);
    peer.setHoldingRegister(16, 0x2000); // zero tracking on channel 1
    for (int n = 0; n < 4; ++n)
        peer.setHoldingRegister(17 + 11 * n, 1);
    peer.setHoldingRegister(17 + 11 * 2, 3);
    setDouble(peer, true, 18, -1000);  // zero calibration, channel 0
    setDouble(peer, true, 20, 500);    // reference weight, channel 0
    setDouble(peer, true, 22, 654321); // span calibration, channel 0
    setDouble(peer, true, 24 + 33, 12345); // tare, channel 3
    setDouble(peer, true, 26 + 11, 30000); // range, channel 1
    WeighingOnLine line(&peer, &pair);
    line.open();
    CTestDialog_4AW *window = line.window;

    QTRY_COMPARE_WITH_TIMEOUT(window->weightValueEdit(0)->text(), QString("1234.567"), kLongWait);
    QCOMPARE(window->weightValueEdit(3)->text(), QString("-0.500"));
    QCOMPARE(window->weightCodeEdit(0)->text(), QString("8388607"));
    QCOMPARE(window->weightCodeEdit(3)->text(), QString("-42"));
    QTRY_COMPARE_WITH_TIMEOUT(window->fullCalibEdit(0)->text(), QString("654321"), kLongWait);
    QCOMPARE(window->zeroCalibEdit(0)->text(), QString("-1000"));
    QCOMPARE(window->middleWeightEdit(0)->text(), QString("500"));
    QCOMPARE(window->weightRangeEdit(1)->text(), QString("30000"));
    QCOMPARE(window->removeTareEdit(3)->text(), QString("12.345 g"));
    QCOMPARE(window->removeTareButton(3)->text(), QString("清除"));
    QCOMPARE(window->removeTareButton(0)->text(), QString("去皮"));
    QCOMPARE(window->filterGradeCombo(2)->currentIndex(), 3);
    QVERIFY(window->zeroTrackSwitch(1)->isChecked());
    QVERIFY(!window->zeroTrackSwitch(0)->isChecked());
    QCOMPARE(peer.holdingRegister(17 + 22), quint16(3)); // the shown grade, as it was

    // Reference weight and range, typed and confirmed with Enter.
    QLineEdit *reference = window->middleWeightEdit(1);
    reference->setFocus();
    QTRY_VERIFY(reference->hasFocus());
    reference->clear();
    QTest::keyClicks(reference, "2000");
    QTest::keyClick(reference, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(holdingDouble(peer, 20 + 11), 2000, kLongWait);
    QLineEdit *range = window->weightRangeEdit(3);
    range->setFocus();
    QTRY_VERIFY(range->hasFocus());
    range->clear();
    QTest::keyClicks(range, "100000");
    QTest::keyClick(range, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(holdingDouble(peer, 26 + 33), 100000, kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(range->text(), QString("100000"), kLongWait);

    // Filter grade of channel 0.
    QComboBox *grade = window->filterGradeCombo(0);
    grade->setFocus();
    QTRY_VERIFY(grade->hasFocus());
    grade->setCurrentIndex(2);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(17), quint16(2), kLongWait);

    // Zero tracking of channel 0: the switch follows once the module reports the bit; the
    // other bits go out as read.
    QTest::mouseClick(window->zeroTrackSwitch(0), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(16), quint16(0x3000), kLongWait);
    QTRY_VERIFY_WITH_TIMEOUT(window->zeroTrackSwitch(0)->isChecked(), kLongWait);

    // Zero calibration of channel 2 sets its bit in the word now read (0x3000).
    QTest::mouseClick(window->calibButton(6), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(16), quint16(0x3040), kLongWait);

    // Channel 3 holds a tare (bit 11 and a value): its button "清除" clears the bit. Once
    // the module reports no tare value, the button reads "去皮" and sets the bit again.
    peer.setHoldingRegister(16, 0x3840);
    QTRY_COMPARE_WITH_TIMEOUT(window->controlWord(), quint16(0x3840), kLongWait);
    QTest::mouseClick(window->removeTareButton(3), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(16), quint16(0x3040), kLongWait);
    setDouble(peer, true, 24 + 33, 0);
    QTRY_COMPARE_WITH_TIMEOUT(window->removeTareButton(3)->text(), QString("去皮"), kLongWait);
    QCOMPARE(window->removeTareEdit(3)->text(), QString("0.000 g"));
    QTest::mouseClick(window->removeTareButton(3), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(16), quint16(0x3840), kLongWait);

    // Save.
    QTest::mouseClick(window->findChild<QPushButton *>("writeConfigBtn"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(61), CTestDialog_4AW::kSaveParaCode, kLongWait);
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(window->isVisible());

    // A silent module ends the test after the third missed reply.
    peer.setSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList{"Modbus通信失败，请检查通信配置！"}, kLongWait);
    QVERIFY(!window->isVisible());
    QVERIFY(!window->poller()->isPolling());
    peer.stop();
}

// What the user does within one cycle all reaches the module: a reference weight on
// channel 0 and a filter grade on channel 1; zero tracking switched on for channel 0
// and then for channel 1 before the module reports back, also once the first write has
// gone out: the module ends with both bits, and the window shows and builds on that.
void TestTestDialog4AWPeer::writesWithinOneCycleReachModule()
{
    MessageBoxRecorder boxes;
    SocatPtyPair pair;
    ModbusPeer peer;
    for (int n = 0; n < 4; ++n)
        peer.setHoldingRegister(17 + 11 * n, 1);
    setDouble(peer, true, 20, 100);
    WeighingOnLine line(&peer, &pair);
    line.open();
    CTestDialog_4AW *window = line.window;
    QTRY_COMPARE_WITH_TIMEOUT(window->middleWeightEdit(0)->text(), QString("100"), kLongWait);
    QVERIFY(window->controlWordKnown());

    QLineEdit *reference = window->middleWeightEdit(0);
    QTest::mouseClick(reference, Qt::LeftButton);
    QTRY_VERIFY(reference->hasFocus());
    QTest::keyClick(reference, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(reference, "2500");
    QTest::keyClick(reference, Qt::Key_Return);
    auto *tabs = window->findChild<QTabWidget *>();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 1);
    QComboBox *grade = window->filterGradeCombo(1);
    grade->setFocus();
    QTRY_VERIFY(grade->hasFocus());
    QTest::keyClick(grade, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(holdingDouble(peer, 20), 2500, kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(17 + 11), quint16(2), kLongWait);

    // Both switches before anything was sent.
    QTest::mouseClick(window->zeroTrackSwitch(1), Qt::LeftButton);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(0).center());
    QTest::mouseClick(window->zeroTrackSwitch(0), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(16), quint16(0x3000), kLongWait);
    QTRY_VERIFY_WITH_TIMEOUT(window->zeroTrackSwitch(0)->isChecked() && window->zeroTrackSwitch(1)->isChecked(),
                             kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(window->controlWordBase(), quint16(0x3000), kLongWait);

    // Both off: the second after the module has the first, before it reports it.
    QTest::mouseClick(window->zeroTrackSwitch(0), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(16), quint16(0x2000), kLongWait);
    QVERIFY(window->zeroTrackSwitch(0)->isChecked()); // not reported yet
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    QTest::mouseClick(window->zeroTrackSwitch(1), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(peer.holdingRegister(16), quint16(0x0000), kLongWait);
    QTRY_VERIFY_WITH_TIMEOUT(!window->zeroTrackSwitch(0)->isChecked() && !window->zeroTrackSwitch(1)->isChecked(),
                             kLongWait);
    QCOMPARE(peer.holdingRegister(17 + 11), quint16(2));
    QCOMPARE(holdingDouble(peer, 20), 2500);
    QVERIFY(boxes.boxes.isEmpty());
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestTestDialog4AWPeer)
#include "tst_testdialog_4AW_peer.moc"
