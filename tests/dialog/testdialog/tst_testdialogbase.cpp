/*
 * Tests the common base of the test windows through a small probe window that has every kind of
 * panel and a read set of four requests. The tests call the slots the worker would call, in the
 * order status, ticks and replies, and watch the frames, the message boxes and the widgets. The
 * four requests explain the numbers that recur below: a fresh serial queue holds 4 frames, and a
 * write adds itself and another 4. Ethernet probes have an empty queue until the status names
 * their unit.
 */
#include <QtTest>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/common.h"
#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/titlebar/titlebar.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/testdialog/testdialogbase.h"
#include "support/messageboxrecorder.h"

namespace {

// Characters that are not hex digits are skipped, so frames can be written in groups of any width,
// such as "01 04 0C FFFF 3600".
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Appends the CRC low byte first, as RTU sends it. The replies built with it are intact, so a test
// sees how they are decoded and not how they are refused.
QByteArray rtuFrame(QByteArray bytes)
{
    const quint16 crc = serialCalulatCrc(bytes);
    return bytes.append(char(crc & 0xFF)).append(char(crc >> 8));
}

// A window with one panel of every kind, as a window class would build it:
// 2 lamps, 2 switches, 2 current fields, 2 temperature labels, 2 output edits.
// Read set: coils, inputs, 6 input registers (currents 0-1, temperatures 2-3, status
// 4-5), 2 holding registers.
class CProbeDialog : public CTestDialogBase
{
public:
    // The type of the first argument chooses the transport: a text makes an Ethernet window, a
    // number a serial window with that unit. The tests therefore wrap the MAC in QString(...).
    CProbeDialog(const QString &devMac, const ModbusPollSettings_t &settings = ModbusPollSettings_t())
        : CTestDialogBase(devMac, settings, nullptr)
    {
        build();
    }
    CProbeDialog(int modbusID, const ModbusPollSettings_t &settings = ModbusPollSettings_t())
        : CTestDialogBase(modbusID, settings, nullptr)
    {
        build();
    }

private:
    // The panels are created before the read set is put together, because switchRead() and
    // lampRead() are given no channel count. The order of the requests is the order of polling:
    // functions 01, 02, 04, 03.
    void build()
    {
        QWidget *content = new QWidget;
        QVBoxLayout *layout = new QVBoxLayout(content);
        layout->addWidget(createValueSwitch());
        layout->addWidget(createLampPanel(2, 2));
        layout->addWidget(createSwitchPanel(2, 2));
        layout->addWidget(createCurrentPanel(2, 2));
        layout->addWidget(createTemperaturePanel(2, 2));
        // The last argument selects the flat button as header in place of the label, which
        // panelsAndCells() relies on when it counts the headers.
        layout->addWidget(createOutputPanel(2, 2, true));
        setupWindow(content, {
            switchRead(),
            lampRead(),
            {MODBUS_READ_INPUT_REGISTERS, 0, 6,
             [this](const QByteArray &d) {
                 // The second argument of the three calls is the first register to use within the
                 // reply, so one reply of six registers feeds three displays. With false at the
                 // end, FFFF is shown as 65535 and not as a negative number.
                 showCurrents(d, 0, false);
                 showTemperatures(d, 2);
                 showTemperatureStatus(d, 4);
             }},
            {MODBUS_READ_HOLDING_REGISTERS, 0, 2, [this](const QByteArray &d) { showOutputs(d, 0); }},
        });
    }
};

// Records the message boxes instead of showing them, and whether the window was
// still shown while its box was up.
struct BoxRecorder : MessageBoxRecorder {
    // The callback keeps the addresses of the recorder and the window, so the recorder must stay
    // in place and the window must outlive it. The tests declare it after the window, which makes
    // it go first.
    explicit BoxRecorder(QWidget *window)
    {
        onBox = [this, window] { shownDuringBox = window->isVisible(); };
    }
    // Stays false if no box comes up, so a test that expects true also fails when the box is
    // missing.
    bool shownDuringBox = false;
};

// The label is a composite widget: its number is in an inner QLabel and its state in an inner
// lamp, which statusColor() reads.
QString valueText(CValueStatusLabel *label)
{
    return label->findChild<QLabel *>()->text();
}

CCircleLight::LightColor statusColor(CValueStatusLabel *label)
{
    return label->findChild<CCircleLight *>()->color();
}

} // namespace

// Signals and slots are named as strings here, so a misspelled name fails when the test runs and
// not when it is compiled.
class TestTestDialogBase : public QObject
{
    Q_OBJECT
private slots:
    void windowFrame_data();
    void windowFrame();
    void startConnectPassesTextOn();
    void connectStatus_data();
    void connectStatus();
    void thirdMissedReplyEndsWithWarning_data();
    void thirdMissedReplyEndsWithWarning();
    void closingStopsPolling();
    void writesBeforeConnectStatus();
    void panelsAndCells();
    void valueSwitchAndAnalogDecoding();
    void outputEditsWriteAndSkipReadBackWhileTyped();
};

// The title names the device by what identifies it on its transport: the MAC on Ethernet, the
// decimal unit id on the serial line.
void TestTestDialogBase::windowFrame_data()
{
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<QString>("title");
    QTest::newRow("ethernet") << true << QString("测试设备  00:1A:2B:3C:4D:5E");
    QTest::newRow("serial") << false << QString("测试设备  ID:17");
}

// Looks at a window that was built but neither shown nor connected, so what it finds is the work
// of the constructor alone.
void TestTestDialogBase::windowFrame()
{
    QFETCH(bool, ethernet);
    QFETCH(QString, title);
    QScopedPointer<CProbeDialog> w(ethernet ? new CProbeDialog(QString("00:1A:2B:3C:4D:5E"))
                                            : new CProbeDialog(17));
    QCOMPARE(w->connectStatus(), int(ethernet ? UDP_CONNECTED : SERIAL_CONNECTED));
    QCOMPARE(w->size(), QSize(600, 400));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QVERIFY(w->testAttribute(Qt::WA_TranslucentBackground));

    CTitleBar *bar = w->findChild<CTitleBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->height(), 30);
    QVERIFY(bar->findChildren<QLabel *>().size() >= 1);
    // The title bar may hold other labels as well, so it is enough that one of them shows the
    // title.
    bool titleShown = false;
    for (QLabel *label : bar->findChildren<QLabel *>())
        titleShown |= label->text() == title;
    QVERIFY(titleShown);
    QVERIFY(w->findChild<QWidget *>("Window"));

    // Nothing leaves before the connect status; a serial window holds its first read set.
    QCOMPARE(w->poller()->pendingFrames().size(), ethernet ? 0 : 4);
    // Unit 17 is 11h, and the request reads two coils from address 0. An Ethernet window could not
    // build this frame yet, as its unit is still unknown.
    if (!ethernet)
        QCOMPARE(w->poller()->pendingFrames().first(), hex("11 01 00 00 00 02 BF 5B"));
    QVERIFY(!w->poller()->isPolling());
}

// startConnect() only passes its text on for the worker to act on. No Modbus frame may go out with
// it, since polling waits for the status.
void TestTestDialogBase::startConnectPassesTextOn()
{
    CProbeDialog w(1);
    QSignalSpy connectSpy(&w, SIGNAL(startTestConnectSignal(QString)));
    QSignalSpy sent(&w, SIGNAL(sendModbusCmdSignal(QByteArray)));
    w.startConnect("9600,N,8,1");
    QCOMPARE(connectSpy.count(), 1);
    QCOMPARE(connectSpy.at(0).at(0).toString(), QString("9600,N,8,1"));
    QCOMPARE(sent.count(), 0);
}

// The first frame shows which unit the window took from the status, or from its constructor on the
// serial side. It asks for the two coils, the first request of the read set.
void TestTestDialogBase::connectStatus_data()
{
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("boxTitle"); // empty: no box, polling starts
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("boxIcon");
    QTest::addColumn<QByteArray>("firstFrame");

    const QString lostConnect = "Modbus连接失败，请检查通信配置！";
    const QString client = "所选设备ModbusTCP通信为客户端模式，无法进行测试！";
    QTest::newRow("ethernet failed connect") << true << "failed connect" << "警  告" << lostConnect
                                             << "/image/warning.png" << QByteArray();
    // This refusal differs from a failed connect in title, text and icon path, so the two statuses
    // cannot share one message.
    QTest::newRow("ethernet mode error") << true << "mode error" << "提示" << client << "/img/warning.png"
                                         << QByteArray();
    QTest::newRow("ethernet unit 7") << true << "7" << QString() << QString() << QString()
                                     << hex("AB CD 00 00 00 06 07 01 00 00 00 02");
    // 300 is 012Ch and the unit field has one byte, so 2Ch goes into the frame.
    QTest::newRow("ethernet unit 300 keeps low byte") << true << "300" << QString() << QString() << QString()
                                                      << hex("AB CD 00 00 00 06 2C 01 00 00 00 02");
    QTest::newRow("serial success") << false << "success" << QString() << QString() << QString()
                                    << hex("05 01 00 00 00 02 BC 4F");
    // A serial window starts polling on "failed" just as on "success". A line that really is dead
    // then shows up through the missed replies.
    QTest::newRow("serial failed polls too") << false << "failed" << QString() << QString() << QString()
                                             << hex("05 01 00 00 00 02 BC 4F");
}

// An empty box title in the row chooses the branch in which polling starts. Otherwise the window
// must warn, close and send nothing.
void TestTestDialogBase::connectStatus()
{
    QFETCH(bool, ethernet);
    QFETCH(QString, status);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxText);
    QFETCH(QString, boxIcon);
    QFETCH(QByteArray, firstFrame);

    QScopedPointer<CProbeDialog> w(ethernet ? new CProbeDialog(QString("00:1A:2B:3C:4D:5E")) : new CProbeDialog(5));
    w->show();
    // The recorder must be in place before the status is delivered, as the box comes up inside
    // that call.
    BoxRecorder recorder(w.data());
    QSignalSpy sent(w.data(), SIGNAL(sendModbusCmdSignal(QByteArray)));
    QSignalSpy monitor(w.data(), SIGNAL(monitorInfoSignal(QString, QColor)));
    QSignalSpy finished(w.data(), SIGNAL(finished(int)));

    w->showConnectStatus(status);

    if (boxTitle.isEmpty()) {
        QCOMPARE(recorder.boxes.size(), 0);
        // The status itself sends the first frame, without waiting for a tick, and the monitor
        // gets the same bytes as hex text in red.
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toByteArray(), firstFrame);
        QCOMPARE(monitor.count(), 1);
        QCOMPARE(monitor.at(0).at(0).toString(), byteArrayToHexString(firstFrame));
        QCOMPARE(monitor.at(0).at(1).value<QColor>(), QColor("#ff0000"));
        QVERIFY(w->poller()->isPolling());
        QVERIFY(w->isVisible());
    } else {
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes.at(0).title, boxTitle);
        QCOMPARE(recorder.boxes.at(0).text, boxText);
        QCOMPARE(recorder.boxes.at(0).icon, boxIcon);
        QVERIFY(recorder.boxes.at(0).modal);
        // The box comes first, then the window closes.
        QVERIFY(recorder.shownDuringBox);
        // The window has to end exactly once: a second finished signal would tell its owner twice
        // that the test is over.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(sent.count(), 0);
        QVERIFY(!w->poller()->isPolling());
    }
}

// The first row leaves the settings untouched and so checks the default text. The second checks
// that a window class can replace it.
void TestTestDialogBase::thirdMissedReplyEndsWithWarning_data()
{
    QTest::addColumn<QString>("lostMessage"); // empty: the usual text
    QTest::addColumn<QString>("expected");
    QTest::newRow("usual text") << QString() << QString("Modbus通信失败，请检查通信配置！");
    QTest::newRow("class text") << QString("Modbus通信失败，请检查网络配置！")
                                << QString("Modbus通信失败，请检查网络配置！");
}

// Three misses in a row end the test, not three in all. Four misses pass here without a box
// because a reply comes after the second, and the fifth is the third in a row.
void TestTestDialogBase::thirdMissedReplyEndsWithWarning()
{
    QFETCH(QString, lostMessage);
    QFETCH(QString, expected);
    ModbusPollSettings_t settings;
    if (!lostMessage.isEmpty())
        settings.lostMessage = lostMessage;
    CProbeDialog w(1, settings);
    w.show();
    BoxRecorder recorder(&w);
    QSignalSpy finished(&w, SIGNAL(finished(int)));
    w.showConnectStatus("success");

    w.reveTimeout();
    w.reveTimeout();
    // Any frame of the unit, even one that is ignored (an exception reply), starts the
    // count again; an empty chunk does not.
    w.reveModbusCmd(QByteArray::fromHex("018402C2C1"));
    // If the empty chunk reset the count as well, the next two misses would look no different.
    // What gives it away is the box, which has to come on exactly the third miss after the
    // exception reply.
    w.reveModbusCmd(QByteArray());
    w.reveTimeout();
    w.reveTimeout();
    QCOMPARE(recorder.boxes.size(), 0);
    QVERIFY(w.isVisible());

    w.reveTimeout();
    // By now the box has been taken and the window closed, both inside that last call, so the
    // results can be read without waiting.
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes.at(0).title, QString("警  告"));
    QCOMPARE(recorder.boxes.at(0).text, expected);
    QCOMPARE(recorder.boxes.at(0).icon, QString("/image/warning.png"));
    QVERIFY(recorder.shownDuringBox);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!w.poller()->isPolling());
}

// Closing must stop the poller by itself. Otherwise a hidden window would go on sending frames and
// could raise its warning later.
void TestTestDialogBase::closingStopsPolling()
{
    CProbeDialog w(1);
    w.show();
    w.showConnectStatus("success");
    QVERIFY(w.poller()->isPolling());
    QVERIFY(w.findChild<CTitleBar *>());
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(!w.poller()->isPolling());
}

void TestTestDialogBase::writesBeforeConnectStatus()
{
    // Ethernet: the unit id is unknown until the status, so a click queues nothing and
    // nothing goes out with a made-up unit once polling starts.
    {
        CProbeDialog w(QString("00:1A:2B:3C:4D:5E"));
        QSignalSpy sent(&w, SIGNAL(sendModbusCmdSignal(QByteArray)));
        // Emits the signal of the switch directly, which reaches the window's handler without a
        // shown window or a mouse.
        QMetaObject::invokeMethod(w.switches().at(1), "checkedChanged", Q_ARG(bool, true));
        w.outputEdits().at(0)->setText("100");
        // setText() does not count as finishing an edit, so the signal that triggers the write has
        // to be sent separately.
        QMetaObject::invokeMethod(w.outputEdits().at(0), "editingFinished");
        QVERIFY(w.poller()->pendingFrames().isEmpty());
        w.showConnectStatus("9");
        for (int i = 0; i < 6; ++i)
            w.sendModbusCmd();
        QCOMPARE(sent.count(), 7);
        // The status and six ticks give seven frames, one full read set and three frames of the
        // next. No 05 or 06 is among the functions, so neither write was kept for later.
        const QByteArray functions = hex("01 02 04 03 01 02 04");
        for (int i = 0; i < sent.count(); ++i) {
            const QByteArray frame = sent.at(i).at(0).toByteArray();
            // The Modbus TCP header takes six bytes, so the unit is at index 6 and the function at
            // index 7.
            QCOMPARE(frame.at(6), char(9));
            QCOMPARE(frame.at(7), functions.at(i));
        }
    }
    // Serial: the unit is known; a coil write waits behind the first read set and goes
    // out in its turn once polling starts.
    {
        CProbeDialog w(1);
        QSignalSpy sent(&w, SIGNAL(sendModbusCmdSignal(QByteArray)));
        QMetaObject::invokeMethod(w.switches().at(1), "checkedChanged", Q_ARG(bool, true));
        QCOMPARE(sent.count(), 0);
        // Four frames of the first read set, the write and four more reads make 9. The write comes
        // right after the first set, at index 4.
        QCOMPARE(w.poller()->pendingFrames().size(), 9);
        QCOMPARE(w.poller()->pendingFrames().at(4), hex("01 05 00 01 FF 00 DD FA"));
    }
}

// The probe has five panels but only four label headers, because its output panel carries a button
// instead. The three analog panels, that one included, are the sub-windows counted below.
void TestTestDialogBase::panelsAndCells()
{
    CProbeDialog w(1);
    const QList<QLabel *> headers = w.findChildren<QLabel *>("TestDialogSubTitle");
    QStringList headerTexts;
    for (QLabel *header : headers) {
        headerTexts << header->text();
        QCOMPARE(header->maximumHeight(), 25);
    }
    QCOMPARE(headerTexts, QStringList({"  数字量输入", "  数字量输出", "  ADI采集值, 0~20mA对应0~27648",
                                       "  NTC采集值，单位°C，显示值=10*实际值"}));
    // Digital panels are drawn like the body, analog ones as sub-windows.
    QCOMPARE(headers.at(0)->parentWidget()->objectName(), QString("Window"));
    QCOMPARE(headers.at(1)->parentWidget()->objectName(), QString("Window"));
    QCOMPARE(headers.at(2)->parentWidget()->objectName(), QString("TestDialogSubWindow"));
    QCOMPARE(w.findChildren<QWidget *>("TestDialogSubWindow").size(), 3);

    // The output panel of this probe has the button header.
    QPushButton *buttonHeader = nullptr;
    // A header button has no object name to search for here, so it is found by its text, leading
    // spaces included.
    for (QPushButton *button : w.findChildren<QPushButton *>())
        if (button->text() == "  AQ输出值")
            buttonHeader = button;
    QVERIFY(buttonHeader);
    QVERIFY(buttonHeader->isFlat());
    QCOMPARE(buttonHeader->maximumHeight(), 25);

    QCOMPARE(w.lamps().size(), 2);
    QCOMPARE(w.switches().size(), 2);
    for (QLineEdit *field : w.currentFields()) {
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->objectName(), QString("TestDialogLedit"));
        QCOMPARE(field->alignment(), Qt::AlignCenter);
    }
    // Output edits are the fields the user may write to. They need a validator, since what is
    // typed goes to the device as a register value.
    for (QLineEdit *edit : w.outputEdits())
        QVERIFY(!edit->isReadOnly() && edit->validator());
    for (CValueStatusLabel *label : w.temperatureLabels())
        QCOMPARE(label->minimumSize(), QSize(100, 22));

    // Cells: two pairs per row, label left of its widget.
    QGridLayout *grid = nullptr;
    // The window has several grids, one per panel among them. indexOf() is -1 for a layout that
    // does not hold the widget, so the match is the grid of the lamps.
    for (QGridLayout *g : w.findChildren<QGridLayout *>())
        if (g->indexOf(w.lamps().at(1)) >= 0)
            grid = g;
    QVERIFY(grid);
    int row, column, rs, cs;
    grid->getItemPosition(grid->indexOf(w.lamps().at(1)), &row, &column, &rs, &cs);
    // Channel 1 is the second pair of row 0: its label is in column 2 and its lamp in column 3.
    // QPoint takes the column first.
    QCOMPARE(QPoint(column, row), QPoint(3, 0));
    QLabel *label = qobject_cast<QLabel *>(grid->itemAtPosition(0, 2)->widget());
    QVERIFY(label);
    QCOMPARE(label->text(), QString("DIN1"));
}

// Sends the same reply before and after the switch is clicked, so a change in the texts can only
// come from the chosen form of display.
void TestTestDialogBase::valueSwitchAndAnalogDecoding()
{
    CProbeDialog w(1);
    w.showConnectStatus("success");
    QRadioButton *valueSwitch = w.valueSwitch();
    QCOMPARE(valueSwitch->text(), QString("切换实际值"));
    QVERIFY(!valueSwitch->isChecked());

    // currents 65535, 13824; temperatures -105, 253; status 2, 7
    const QByteArray inputs = rtuFrame(hex("01 04 0C FFFF 3600 FF97 00FD 0002 0007"));
    w.reveModbusCmd(inputs);
    QCOMPARE(w.currentFields().at(0)->text(), QString("65535"));
    QCOMPARE(w.currentFields().at(1)->text(), QString("13824"));
    // Temperatures are signed: FF97h is 65431, and 65431 - 65536 = -105. The same registers would
    // be wrong if read like the currents, which show FFFFh as 65535.
    QCOMPARE(valueText(w.temperatureLabels().at(0)), QString("-105"));
    QCOMPARE(valueText(w.temperatureLabels().at(1)), QString("253"));
    // The status registers follow in the order of the temperatures: 2 turns the lamp red, and 7
    // leaves it gray.
    QCOMPARE(statusColor(w.temperatureLabels().at(0)), CCircleLight::red);
    QCOMPARE(statusColor(w.temperatureLabels().at(1)), CCircleLight::gray);

    valueSwitch->click();
    // The text names the form that the next click would bring, not the one now in use.
    QCOMPARE(valueSwitch->text(), QString("切换采集值"));
    // Only the next reply shows the new form.
    QCOMPARE(w.currentFields().at(0)->text(), QString("65535"));
    w.reveModbusCmd(inputs);
    // 27648 stands for 20 mA, so 65535 * 20 / 27648 = 47.41 and 13824 gives 10.00. Values above
    // the range are neither clipped nor hidden. Temperatures are divided by ten, so -105 becomes
    // -10.5.
    QCOMPARE(w.currentFields().at(0)->text(), QString("47.41"));
    QCOMPARE(w.currentFields().at(1)->text(), QString("10.00"));
    QCOMPARE(valueText(w.temperatureLabels().at(0)), QString("-10.5"));
    QCOMPARE(valueText(w.temperatureLabels().at(1)), QString("25.3"));

    // A second click must release the button again, although it is a radio button, and bring back
    // the first text.
    valueSwitch->click();
    QCOMPARE(valueSwitch->text(), QString("切换实际值"));
    QVERIFY(!valueSwitch->isChecked());
}

// Follows one output from typing to read-back: the limits on input, the protection of a field in
// use, the write, and the return to normal updates.
void TestTestDialogBase::outputEditsWriteAndSkipReadBackWhileTyped()
{
    CProbeDialog w(1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showConnectStatus("success");
    QSignalSpy sent(&w, SIGNAL(sendModbusCmdSignal(QByteArray)));

    QLineEdit *aq1 = w.outputEdits().at(1);
    aq1->setFocus();
    // Keyboard focus can arrive late, and the protection against read-backs depends on it, so the
    // test waits for it before typing.
    QTRY_VERIFY(aq1->hasFocus());
    // Refused while typing: a value above 27648 and a sixth digit.
    QTest::keyClicks(aq1, "27649");
    // Input is checked key by key: 2764 is accepted, and the 9 is dropped because 27649 is too
    // large.
    QCOMPARE(aq1->text(), QString("2764"));
    // The 8 completes 27648, the highest value allowed, and the 1 is dropped as a sixth digit.
    QTest::keyClicks(aq1, "81");
    QCOMPARE(aq1->text(), QString("27648"));

    // While AQ1 is typed in, a read-back fills AQ0 only.
    w.reveModbusCmd(rtuFrame(hex("01 03 04 0064 00C8")));
    // The reply holds 100 and 200. The 200 must not replace what the user is typing in AQ1.
    QCOMPARE(w.outputEdits().at(0)->text(), QString("100"));
    QCOMPARE(aq1->text(), QString("27648"));

    QTest::keyClick(aq1, Qt::Key_Return);
    // Return also gives up the focus. If the field kept it, later read-backs would still pass it
    // by.
    QVERIFY(!aq1->hasFocus());
    // The write empties the queue: it is the next frame, a read set follows it.
    QCOMPARE(w.poller()->pendingFrames().size(), 5);
    // 27648 is 6C00h, written to register 1 with function 06. Unlike a coil write, which waits its
    // turn, this one goes ahead of the reads that were queued.
    QCOMPARE(w.poller()->pendingFrames().first(), hex("01 06 00 01 6C 00 F5 0A"));
    w.sendModbusCmd();
    QCOMPARE(sent.last().at(0).toByteArray(), hex("01 06 00 01 6C 00 F5 0A"));

    w.reveModbusCmd(rtuFrame(hex("01 03 04 0064 6C00")));
    // With the focus gone, AQ1 takes register 1 again, and 6C00h in the reply confirms the value
    // that was written.
    QCOMPARE(aq1->text(), QString("27648"));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestTestDialogBase)
#include "tst_testdialogbase.moc"
