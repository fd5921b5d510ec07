#include <QtTest>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

#include "component/switchbutton/switchbutton.h"
#include "component/titlebar/titlebar.h"
#include "dialog/testdialog/testdialog_4AW.h"
#include "modbus/modbusframe.h"
#include "support/messageboxrecorder.h"
#include "testdialogdispatch.h"

// The weighing module window, opened as a "4AW_S" row opens it and driven through the
// slots the main window wires: connect status, received chunks and poll ticks in,
// request frames out. Replies are built here byte by byte.

namespace {

// The frames quoted whole below pin the CRC down independently.
QByteArray withCrc(const QByteArray &bytes)
{
    const quint16 crc = serialCalulatCrc(bytes);
    return bytes + char(crc & 0xFF) + char(crc >> 8);
}

QByteArray hex(const QString &text)
{
    return QByteArray::fromHex(text.toLatin1());
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// "reg=value" entries over count zero registers starting at register first. A value
// written "reg=L:value" fills reg and reg + 1 with a 32-bit value, high word first.
QByteArray registerData(int first, int count, const QStringList &values)
{
    QByteArray data(2 * count, '\0');
    auto put = [&](int reg, quint16 v) {
        data[2 * (reg - first)] = char(v >> 8);
        data[2 * (reg - first) + 1] = char(v & 0xFF);
    };
    for (const QString &entry : values) {
        const int reg = entry.section('=', 0, 0).toInt();
        QString value = entry.section('=', 1);
        if (value.startsWith("L:")) {
            const quint32 v = quint32(value.mid(2).toLongLong(nullptr, 0));
            put(reg, quint16(v >> 16));
            put(reg + 1, quint16(v & 0xFFFF));
        } else {
            put(reg, quint16(value.toInt(nullptr, 0)));
        }
    }
    return data;
}

QByteArray reply(quint8 unit, quint8 function, const QByteArray &data)
{
    return withCrc(QByteArray(1, char(unit)) + char(function) + char(data.size()) + data);
}

QByteArray inputFrame(const QStringList &values, quint8 unit = 1)
{
    return reply(unit, 0x04, registerData(0, 40, values));
}

QByteArray holdingFrame(const QStringList &values, quint8 unit = 1)
{
    return reply(unit, 0x03, registerData(16, 45, values));
}

const QString kReadInputs = "01 04 00 00 00 28 F0 14";
const QString kReadHolding = "01 03 00 10 00 2D 84 12";

struct Harness {
    explicit Harness(int unit = 1)
        : dialog(createSerialTestDialog("4AW_S", unit))
        , window(qobject_cast<CTestDialog_4AW *>(dialog.get()))
        , sent(dialog.get(), SIGNAL(sendModbusCmdSignal(QByteArray)))
        , monitor(dialog.get(), SIGNAL(monitorInfoSignal(QString, QColor)))
    {
    }

    // Polling starts; from then on the test ticks by hand. The empty chunk stops the reply
    // timer of the first request, so no time-out counts unless the test wants one.
    void start()
    {
        invoke("showConnectStatus", Q_ARG(QString, "success"));
        window->poller()->stopPolling();
        deliver(QByteArray());
    }
    void tick() { invoke("sendModbusCmd"); }
    void deliver(const QByteArray &chunk) { invoke("reveModbusCmd", Q_ARG(QByteArray, chunk)); }
    template <typename... Args>
    void invoke(const char *member, Args... args)
    {
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), member, Qt::DirectConnection, args...));
    }
    QStringList sentHexes() const
    {
        QStringList frames;
        for (const QList<QVariant> &args : sent)
            frames << hexText(args.at(0).toByteArray());
        return frames;
    }
    QStringList queued() const
    {
        QStringList frames;
        for (const QByteArray &frame : window->poller()->pendingFrames())
            frames << hexText(frame);
        return frames;
    }
    // Shown and focusable, as the user has it in front of them.
    bool showActive()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    std::unique_ptr<QDialog> dialog;
    CTestDialog_4AW *window;
    QSignalSpy sent;
    QSignalSpy monitor;
};

// Every field of channel n by a short name.
QString fieldText(CTestDialog_4AW *w, const QString &field, int n)
{
    if (field == "weight")
        return w->weightValueEdit(n)->text();
    if (field == "code")
        return w->weightCodeEdit(n)->text();
    if (field == "zero")
        return w->zeroCalibEdit(n)->text();
    if (field == "span")
        return w->fullCalibEdit(n)->text();
    if (field == "tare")
        return w->removeTareEdit(n)->text();
    if (field == "tareBtn")
        return w->removeTareButton(n)->text();
    if (field == "grade")
        return QString::number(w->filterGradeCombo(n)->currentIndex());
    if (field == "ref")
        return w->middleWeightEdit(n)->text();
    if (field == "range")
        return w->weightRangeEdit(n)->text();
    if (field == "track")
        return w->zeroTrackSwitch(n)->isChecked() ? "on" : "off";
    return "?";
}

} // namespace

class TestTestDialog4AW : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void face();
    void pollOrder_data();
    void pollOrder();
    void inputReply_data();
    void inputReply();
    void holdingReply_data();
    void holdingReply();
    void rejectedReplies_data();
    void rejectedReplies();
    void filterGradeFromModule_data();
    void filterGradeFromModule();
    void focusedFieldsKept();
    void writes_data();
    void writes();
    void firstReplyAfterWriteDropped();
    void controlWordNeedsARead();
    void controlWritesBuildOnEachOther();
    void writesWithinOneCycle();
    void enteredValues_data();
    void enteredValues();
    void silentModuleEndsTest();

private:
    MessageBoxRecorder mBoxes;
};

void TestTestDialog4AW::init()
{
    mBoxes.boxes.clear();
}

void TestTestDialog4AW::face()
{
    Harness h(7);
    QVERIFY(h.window);
    CTestDialog_4AW *w = h.window;
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(h.showActive());
    // Fixed width; the height is the content's, so nothing is cut off or left over.
    QCOMPARE(w->width(), 400);
    QCOMPARE(w->minimumWidth(), 400);
    QCOMPARE(w->maximumWidth(), 400);
    QCOMPARE(w->height(), w->sizeHint().height());
    QLabel *title = nullptr;
    for (QLabel *l : w->findChild<CTitleBar *>()->findChildren<QLabel *>()) {
        if (l->text().contains("ID"))
            title = l;
    }
    QVERIFY(title);
    QCOMPARE(title->text(), QString("测试设备  ID:7"));

    QTabWidget *tabs = w->findChild<QTabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 4);
    const QStringList rows{"当前重量 ", "当前内码 ", "滤波等级 ", "砝码重量 ", "称重范围 ",
                           "零点标定 ", "量程标定 ", "称重去皮 ", "零点跟踪 "};
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(tabs->tabText(n), QString("  通道%1").arg(n));
        QWidget *page = tabs->widget(n);
        QStringList labels;
        for (QLabel *l : page->findChildren<QLabel *>())
            labels << l->text();
        for (const QString &row : rows)
            QCOMPARE(labels.count(row), 1);
        QCOMPARE(labels.count("(单位：g) "), 3);
        QStringList buttons;
        for (QPushButton *b : page->findChildren<QPushButton *>())
            buttons << b->text();
        QCOMPARE(buttons, QStringList({QString("  通道%1调试").arg(n), "标定", "标定", "去皮"}));
        // Each button belongs to its own channel's page.
        for (int a = 0; a < 3; ++a)
            QVERIFY(page->isAncestorOf(w->calibButton(3 * n + a)));
        QCOMPARE(w->calibButton(3 * n + 2), w->removeTareButton(n));

        QComboBox *grade = w->filterGradeCombo(n);
        QCOMPARE(grade->count(), 4);
        QCOMPARE(grade->itemText(0), QString("0级"));
        QCOMPARE(grade->itemText(3), QString("3级"));
        QCOMPARE(grade->currentIndex(), 1);
        QVERIFY(w->weightValueEdit(n)->isReadOnly());
        QVERIFY(w->zeroCalibEdit(n)->isReadOnly());
        QVERIFY(!w->middleWeightEdit(n)->isReadOnly());
        QVERIFY(!w->weightRangeEdit(n)->isReadOnly());
        QVERIFY(w->weightValueEdit(n)->text().isEmpty());
        QVERIFY(!w->zeroTrackSwitch(n)->isChecked());
    }
    QPushButton *save = w->findChild<QPushButton *>("writeConfigBtn");
    QVERIFY(save);
    QCOMPARE(save->text(), QString("    保存参数    "));
    // Building the window (the combos set to "1级" among it) sends and queues no write.
    QCOMPARE(h.sent.count(), 0);
    QCOMPARE(h.queued(), QStringList({hexText(withCrc(hex("070400000028"))), hexText(withCrc(hex("07030010002D")))}));
}

void TestTestDialog4AW::pollOrder_data()
{
    QTest::addColumn<QString>("status");
    QTest::newRow("success") << "success";
    QTest::newRow("failed") << "failed"; // polls all the same; the time-out rule ends it
}

// The read set alternates, one frame per tick, each with its monitor line.
void TestTestDialog4AW::pollOrder()
{
    QFETCH(QString, status);
    Harness h;
    h.invoke("showConnectStatus", Q_ARG(QString, status));
    QVERIFY(h.window->poller()->isPolling());
    h.window->poller()->stopPolling();
    QCOMPARE(h.sentHexes(), QStringList{kReadInputs});
    for (int i = 0; i < 3; ++i) {
        h.deliver(QByteArray());
        h.tick();
    }
    QCOMPARE(h.sentHexes(), QStringList({kReadInputs, kReadHolding, kReadInputs, kReadHolding}));
    QCOMPARE(h.monitor.count(), 4);
    QCOMPARE(h.monitor.at(1).at(0).toString(), kReadHolding);
    QCOMPARE(h.monitor.at(1).at(1).value<QColor>(), QColor("#ff0000"));
}

void TestTestDialog4AW::inputReply_data()
{
    QTest::addColumn<QStringList>("registers");
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("zeros") << QStringList{} << QStringList{"0.000", "0.000", "0.000", "0.000"}
                           << QStringList{"0", "0", "0", "0"};
    QTest::newRow("signs and extremes")
        << QStringList{"0=L:0x0012D687", "2=L:0xFFFFFE0C", "4=L:0x7FFFFFFF", "6=L:0x80000000",
                       "32=L:123456", "34=L:0xFFFFFFFF", "36=L:0x7FFFFFFF", "38=L:0x80000000"}
        << QStringList{"1234.567", "-0.500", "2147483.647", "-2147483.648"}
        << QStringList{"123456", "-1", "2147483647", "-2147483648"};
    // The registers between weights and codes carry nothing shown.
    QTest::newRow("unused middle") << QStringList{"8=0xFFFF", "31=0xFFFF", "1=1", "39=2"}
                                   << QStringList{"0.001", "0.000", "0.000", "0.000"}
                                   << QStringList{"0", "0", "0", "2"};
}

void TestTestDialog4AW::inputReply()
{
    QFETCH(QStringList, registers);
    QFETCH(QStringList, weights);
    QFETCH(QStringList, codes);
    Harness h;
    h.start();
    h.deliver(inputFrame(registers));
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(h.window->weightValueEdit(n)->text(), weights.at(n));
        QCOMPARE(h.window->weightCodeEdit(n)->text(), codes.at(n));
    }
    QCOMPARE(h.sent.count(), 1); // shown, nothing written
}

void TestTestDialog4AW::holdingReply_data()
{
    QTest::addColumn<QStringList>("registers");
    QTest::addColumn<QStringList>("shown"); // "field n=text"
    QTest::addColumn<int>("controlWord");

    QTest::newRow("empty module")
        << QStringList{"17=1", "28=1", "39=1", "50=1"}
        << QStringList{"zero 0=0", "span 3=0", "tare 0=0.000 g", "tareBtn 0=去皮", "ref 1=0", "range 2=0",
                       "track 0=off", "grade 3=1"}
        << 0;
    QTest::newRow("channel blocks")
        << QStringList{"16=0x2000", "17=1", "18=L:-12345", "20=L:500", "22=L:8388607", "24=L:12345",
                       "26=L:1000", "28=1", "39=1", "50=1", "57=L:-500", "55=L:2147483647", "59=L:30000"}
        << QStringList{"zero 0=-12345", "ref 0=500", "span 0=8388607", "tare 0=12.345 g", "tareBtn 0=清除",
                       "range 0=1000", "track 0=off", "track 1=on", "tare 3=-0.500 g", "tareBtn 3=清除",
                       "span 3=2147483647", "range 3=30000", "tareBtn 1=去皮"}
        << 0x2000;
    // The grade is the register's low byte.
    QTest::newRow("grade low byte") << QStringList{"17=0x0201", "28=0x0301", "39=0xFF01", "50=0x0001"}
                                    << QStringList{"grade 0=1", "grade 1=1", "grade 2=1", "grade 3=1"} << 0;
    QTest::newRow("all tracking bits")
        << QStringList{"16=0xF000", "17=1", "28=1", "39=1", "50=1"}
        << QStringList{"track 0=on", "track 1=on", "track 2=on", "track 3=on"} << 0xF000;
    QTest::newRow("calibration bits only")
        << QStringList{"16=0x0FFF", "17=1", "28=1", "39=1", "50=1"}
        << QStringList{"track 0=off", "track 3=off"} << 0x0FFF;
}

void TestTestDialog4AW::holdingReply()
{
    QFETCH(QStringList, registers);
    QFETCH(QStringList, shown);
    QFETCH(int, controlWord);
    Harness h;
    h.start();
    h.deliver(holdingFrame(registers));
    for (const QString &entry : shown) {
        const QString field = entry.section(' ', 0, 0);
        const int n = entry.section(' ', 1).section('=', 0, 0).toInt();
        QCOMPARE(fieldText(h.window, field, n), entry.section('=', 1));
    }
    QVERIFY(h.window->controlWordKnown());
    QCOMPARE(int(h.window->controlWord()), controlWord);
    // Reading a switch's bit or a grade equal to the one shown writes nothing; the next
    // frame is still the read set.
    h.tick();
    QCOMPARE(h.sentHexes().last(), kReadHolding);
}

void TestTestDialog4AW::rejectedReplies_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("weight0"); // what channel 0 shows afterwards
    QTest::addColumn<bool>("answer");     // an intact frame of the module's unit

    const QStringList values{"0=L:1000"};
    const QByteArray good = inputFrame(values);
    QTest::newRow("accepted") << good << "1.000" << true;
    QTest::newRow("empty") << QByteArray() << "" << false;
    QTest::newRow("other unit") << inputFrame(values, 2) << "" << false;
    QByteArray damaged = good;
    damaged[10] = char(damaged.at(10) ^ 0x01);
    QTest::newRow("bad crc") << damaged << "" << false;
    QTest::newRow("byte count 78") << reply(1, 0x04, registerData(0, 39, values)) << "" << true;
    QTest::newRow("byte count 82") << reply(1, 0x04, registerData(0, 41, values)) << "" << true;
    // Byte count 80 but the frame ends early: nothing beyond it is read.
    QTest::newRow("cut short") << withCrc(good.left(60)) << "" << true;
    QTest::newRow("header only") << withCrc(hex("010450")) << "" << true;
    QTest::newRow("exception") << withCrc(hex("018402")) << "" << true;
    QTest::newRow("write echo") << withCrc(hex("011000140002")) << "" << true;
    QTest::newRow("wrong function") << reply(1, 0x03, registerData(0, 40, values)) << "" << true;
    // A longer frame whose CRC holds is taken from its front.
    QTest::newRow("trailing bytes") << withCrc(good.left(good.size() - 2) + hex("0000")) << "1.000" << true;
    QTest::newRow("two replies in one") << good + good << "" << false;
}

// Anything that is not a whole reply of ours changes no field; any intact frame of the
// module's unit proves it alive, other chunks do not.
void TestTestDialog4AW::rejectedReplies()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QString, weight0);
    QFETCH(bool, answer);
    Harness h;
    h.start();
    h.invoke("reveTimeout");
    h.invoke("reveTimeout");
    QCOMPARE(h.window->poller()->missCount(), 2);
    h.deliver(chunk);
    QCOMPARE(h.window->weightValueEdit(0)->text(), weight0);
    QCOMPARE(h.window->poller()->missCount(), answer ? 0 : 2);
    QCOMPARE(h.sent.count(), 1);
}

void TestTestDialog4AW::filterGradeFromModule_data()
{
    QTest::addColumn<int>("grade");   // register 17 (channel 0)
    QTest::addColumn<int>("shown");   // combo index afterwards
    QTest::addColumn<QString>("write"); // frame queued first, or empty
    QTest::newRow("same as shown") << 1 << 1 << QString();
    QTest::newRow("other grade") << 2 << 2 << "01 06 00 11 00 02 58 0E";
    QTest::newRow("grade 0") << 0 << 0 << hexText(withCrc(hex("010600110000")));
    QTest::newRow("grade 3") << 3 << 3 << hexText(withCrc(hex("010600110003")));
    // Not a grade: nothing shown and nothing written back.
    QTest::newRow("grade 4") << 4 << -1 << QString();
    QTest::newRow("grade -1") << 0xFF << -1 << QString();
    QTest::newRow("grade 0x7F") << 0x7F << -1 << QString();
}

// A grade the module reports that differs from the combo moves the combo, which writes
// it back once.
void TestTestDialog4AW::filterGradeFromModule()
{
    QFETCH(int, grade);
    QFETCH(int, shown);
    QFETCH(QString, write);
    Harness h;
    h.start();
    h.deliver(holdingFrame({QString("17=%1").arg(grade), "28=1", "39=1", "50=1"}));
    QCOMPARE(h.window->filterGradeCombo(0)->currentIndex(), shown);
    if (write.isEmpty()) {
        QCOMPARE(h.queued().first(), kReadHolding);
        // The same report again changes nothing either.
        h.deliver(holdingFrame({QString("17=%1").arg(grade), "28=1", "39=1", "50=1"}));
        QCOMPARE(h.queued().first(), kReadHolding);
        return;
    }
    QCOMPARE(h.queued(), QStringList({write, kReadInputs, kReadHolding}));
    // Reported once more (the module took it), nothing further is written.
    h.tick();
    h.deliver(withCrc(hex("0106001100") + char(grade))); // the echo, dropped
    h.tick();
    h.deliver(holdingFrame({QString("17=%1").arg(grade), "28=1", "39=1", "50=1"}));
    QCOMPARE(h.queued(), QStringList({kReadHolding, kReadInputs, kReadHolding}));
}

// A field being typed in or a combo being chosen from keeps its text; every other field
// of every channel follows the module.
void TestTestDialog4AW::focusedFieldsKept()
{
    Harness h;
    QVERIFY(h.showActive());
    h.start();
    QLineEdit *ref = h.window->middleWeightEdit(0);
    ref->setFocus();
    QTRY_VERIFY(ref->hasFocus());
    QTest::keyClicks(ref, "77");
    h.deliver(holdingFrame({"16=0x1000", "17=1", "20=L:500", "26=L:9000", "28=1", "31=L:600", "39=1", "50=1"}));
    QCOMPARE(ref->text(), QString("77"));
    QCOMPARE(h.window->weightRangeEdit(0)->text(), QString("9000"));
    QCOMPARE(h.window->middleWeightEdit(1)->text(), QString("600"));
    QVERIFY(h.window->zeroTrackSwitch(0)->isChecked());

    QLineEdit *range = h.window->weightRangeEdit(0);
    range->setFocus();
    QTRY_VERIFY(range->hasFocus());
    // Leaving the reference-weight field finishes the entry like Enter: 77 is written, and
    // the field follows the module again.
    QCOMPARE(h.queued().first(), hexText(withCrc(hex("01100014000204 0000004D"))));
    h.deliver(holdingFrame({"17=1", "20=L:500", "26=L:9100", "28=1", "39=1", "50=1"})); // dropped
    QCOMPARE(ref->text(), QString("77"));
    h.deliver(holdingFrame({"17=1", "20=L:500", "26=L:9100", "28=1", "39=1", "50=1"}));
    QCOMPARE(ref->text(), QString("500"));
    QCOMPARE(range->text(), QString("9000"));

    QComboBox *grade = h.window->filterGradeCombo(2);
    grade->setFocus();
    QTRY_VERIFY(grade->hasFocus());
    // 9000, on leaving the range field, behind the reference weight still waiting.
    const QStringList writes{hexText(withCrc(hex("01100014000204 0000004D"))),
                             hexText(withCrc(hex("0110001A000204 00002328")))};
    QCOMPARE(h.queued(), writes + QStringList({kReadInputs, kReadHolding}));
    h.deliver(holdingFrame({"17=1", "28=1", "39=3", "50=1"})); // dropped
    h.deliver(holdingFrame({"17=1", "28=1", "39=3", "50=1"}));
    QCOMPARE(grade->currentIndex(), 1);
    QCOMPARE(h.window->filterGradeCombo(3)->currentIndex(), 1);
    QCOMPARE(h.queued(), writes + QStringList({kReadInputs, kReadHolding})); // no grade written back
}

void TestTestDialog4AW::writes_data()
{
    QTest::addColumn<QStringList>("holding"); // the module's holding registers before
    QTest::addColumn<QString>("action");      // what the user does
    QTest::addColumn<QString>("frame");       // the write sent at the next tick

    const QStringList grades{"17=1", "28=1", "39=1", "50=1"};
    QTest::newRow("zero calibration ch0") << grades << "click 0" << "01 06 00 10 00 01 49 CF";
    QTest::newRow("zero calibration ch2") << (grades + QStringList{"16=0x1000"}) << "click 6"
                                          << "01 06 00 10 10 40 84 3F";
    QTest::newRow("span calibration ch1") << grades << "click 4" << hexText(withCrc(hex("010600100010")));
    // An earlier calibration bit the module still reports goes out again.
    QTest::newRow("span calibration ch3, bit 0 kept")
        << (grades + QStringList{"16=0x0001"}) << "click 10" << hexText(withCrc(hex("010600100401")));
    QTest::newRow("tare ch3") << grades << "click 11" << hexText(withCrc(hex("010600100800")));
    QTest::newRow("clear tare ch3") << (grades + QStringList{"16=0x0801", "57=L:250"}) << "click 11"
                                    << hexText(withCrc(hex("010600100001")));
    QTest::newRow("clear tare ch0, bit not set") << (grades + QStringList{"24=L:-1"}) << "click 2"
                                                 << hexText(withCrc(hex("010600100000")));
    QTest::newRow("zero tracking on ch0") << grades << "switch 0" << "01 06 00 10 10 00 85 CF";
    QTest::newRow("zero tracking off ch1") << (grades + QStringList{"16=0x2004"}) << "switch 1"
                                           << hexText(withCrc(hex("010600100004")));
    QTest::newRow("zero tracking on ch3") << (grades + QStringList{"16=0x1000"}) << "switch 3"
                                          << hexText(withCrc(hex("01060010 9000")));
    QTest::newRow("filter 2 ch0") << grades << "grade 0 2" << "01 06 00 11 00 02 58 0E";
    QTest::newRow("filter 0 ch3") << grades << "grade 3 0" << hexText(withCrc(hex("010600320000")));
    QTest::newRow("reference weight ch0") << grades << "ref 0 500" << "01 10 00 14 00 02 04 00 00 01 F4 F3 47";
    QTest::newRow("reference weight ch2") << grades << "ref 2 0" << hexText(withCrc(hex("0110002A0002040000 0000")));
    QTest::newRow("range ch0") << grades << "range 0 1000" << "01 10 00 1A 00 02 04 00 00 03 E8 72 62";
    QTest::newRow("range ch3 largest") << grades << "range 3 2147483647"
                                       << hexText(withCrc(hex("0110003B000204 7FFFFFFF")));
    QTest::newRow("range with leading zeros") << grades << "range 1 0070000"
                                              << hexText(withCrc(hex("01100025000204 00011170")));
    QTest::newRow("save") << grades << "save" << hexText(withCrc(hex("0106003D0001")));
}

// Each action queues exactly one write ahead of a fresh read set, emptying the queue
// first; the write leaves at the next tick.
void TestTestDialog4AW::writes()
{
    QFETCH(QStringList, holding);
    QFETCH(QString, action);
    QFETCH(QString, frame);
    Harness h;
    QVERIFY(h.showActive());
    h.start();
    h.deliver(holdingFrame(holding));
    h.tick(); // the queue holds a read set and a half

    const QStringList words = action.split(' ');
    const int n = words.value(1).toInt();
    QWidget *focused = nullptr;
    if (words.at(0) == "click") {
        QTest::mouseClick(h.window->calibButton(n), Qt::LeftButton);
    } else if (words.at(0) == "switch") {
        QTest::mouseClick(h.window->zeroTrackSwitch(n), Qt::LeftButton);
    } else if (words.at(0) == "grade") {
        QComboBox *combo = h.window->filterGradeCombo(n);
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        combo->setCurrentIndex(words.at(2).toInt());
        focused = combo;
    } else if (words.at(0) == "ref" || words.at(0) == "range") {
        QLineEdit *edit = words.at(0) == "ref" ? h.window->middleWeightEdit(n) : h.window->weightRangeEdit(n);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->clear();
        QTest::keyClicks(edit, words.at(2));
        QTest::keyClick(edit, Qt::Key_Return);
        focused = edit;
    } else {
        QTest::mouseClick(h.window->findChild<QPushButton *>("writeConfigBtn"), Qt::LeftButton);
    }
    QCOMPARE(h.queued(), QStringList({frame, kReadInputs, kReadHolding}));
    if (focused)
        QVERIFY(!focused->hasFocus()); // so that the read-back shows there again
    // A switch does not move on the click: it follows the module.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(h.window->zeroTrackSwitch(k)->isChecked(), bool(h.window->controlWord() & (1 << (12 + k))));
    const int before = h.sent.count();
    h.tick();
    QCOMPARE(h.sentHexes().mid(before), QStringList{frame});
}

// The first reply that passes the CRC and unit checks after a write is not read, whatever
// it answers; the next one is.
void TestTestDialog4AW::firstReplyAfterWriteDropped()
{
    Harness h;
    h.start();
    h.deliver(holdingFrame({"17=1", "28=1", "39=1", "50=1"}));
    h.invoke("saveButtonsClicked");
    // Damaged or foreign chunks do not use up the drop.
    h.deliver(inputFrame({"0=L:1000"}, 9));
    QByteArray damaged = inputFrame({"0=L:1000"});
    damaged[5] = char(damaged.at(5) ^ 0x10);
    h.deliver(damaged);
    // The answer to the read sent before the write: dropped.
    h.deliver(inputFrame({"0=L:2000"}));
    QCOMPARE(h.window->weightValueEdit(0)->text(), QString());
    h.tick();
    h.deliver(withCrc(hex("0106003D0001"))); // the echo: ignored by its function code
    h.tick();
    h.deliver(inputFrame({"0=L:3000"}));
    QCOMPARE(h.window->weightValueEdit(0)->text(), QString("3.000"));
    QVERIFY(mBoxes.boxes.isEmpty());
}

// Until the module has reported its control word, no control-word action writes one
// built from nothing; the other writes go out.
void TestTestDialog4AW::controlWordNeedsARead()
{
    Harness h;
    h.start();
    QVERIFY(!h.window->controlWordKnown());
    h.deliver(inputFrame({}));
    for (int id = 0; id < 12; ++id)
        h.invoke("calibButtonsClicked", Q_ARG(int, id));
    QCOMPARE(h.queued(), QStringList({kReadHolding, kReadInputs, kReadHolding}));
    h.invoke("saveButtonsClicked");
    const QString save = hexText(withCrc(hex("0106003D0001")));
    QCOMPARE(h.queued().first(), save);

    h.deliver(holdingFrame({"16=0x0100", "17=1", "28=1", "39=1", "50=1"}));
    h.deliver(holdingFrame({"16=0x0100", "17=1", "28=1", "39=1", "50=1"}));
    QVERIFY(h.window->controlWordKnown());
    h.invoke("calibButtonsClicked", Q_ARG(int, 0));
    const QStringList writes{save, hexText(withCrc(hex("010600100101")))};
    QCOMPARE(h.queued(), writes + QStringList({kReadInputs, kReadHolding}));
    // Ids outside the twelve buttons do nothing.
    h.invoke("calibButtonsClicked", Q_ARG(int, 12));
    h.invoke("calibButtonsClicked", Q_ARG(int, -1));
    QCOMPARE(h.queued(), writes + QStringList({kReadInputs, kReadHolding}));
}

QString controlWrite(quint16 word)
{
    return hexText(withCrc(hex("01060010") + char(word >> 8) + char(word & 0xFF)));
}

// Control-word actions made before the module reports back build on each other: a
// write still waiting is replaced by one that holds both changes, one already sent is
// followed by one that keeps its change. The module's next report after the writes is
// then what the next action builds on, whatever the module made of them.
void TestTestDialog4AW::controlWritesBuildOnEachOther()
{
    Harness h;
    QVERIFY(h.showActive());
    h.start();
    h.deliver(holdingFrame({"17=1", "28=1", "39=1", "50=1"}));

    // Both switches before the next tick: one write with both bits.
    QTest::mouseClick(h.window->zeroTrackSwitch(0), Qt::LeftButton);
    QTest::mouseClick(h.window->zeroTrackSwitch(1), Qt::LeftButton);
    QCOMPARE(h.queued(), QStringList({controlWrite(0x3000), kReadInputs, kReadHolding}));
    h.tick();
    QCOMPARE(h.sentHexes().last(), controlWrite(0x3000));
    // The switches follow the module, not the clicks.
    QVERIFY(!h.window->zeroTrackSwitch(0)->isChecked());

    // Sent, then another action before the module reports: it keeps 0x3000.
    QTest::mouseClick(h.window->calibButton(6), Qt::LeftButton);
    QCOMPARE(h.queued().first(), controlWrite(0x3040));
    h.deliver(holdingFrame({"16=0x0000", "17=1", "28=1", "39=1", "50=1"})); // read before: dropped
    QCOMPARE(h.window->controlWordBase(), quint16(0x3040));
    h.tick();
    h.deliver(withCrc(hex("010600103040"))); // the echo
    h.tick();
    h.deliver(inputFrame({}));
    h.tick();
    // The module's report: it took zero tracking but not the calibration.
    h.deliver(holdingFrame({"16=0x3000", "17=1", "28=1", "39=1", "50=1"}));
    QVERIFY(h.window->zeroTrackSwitch(0)->isChecked());
    QVERIFY(h.window->zeroTrackSwitch(1)->isChecked());
    QCOMPARE(h.window->controlWordBase(), quint16(0x3000));
    QTest::mouseClick(h.window->zeroTrackSwitch(0), Qt::LeftButton); // off
    QCOMPARE(h.queued().first(), controlWrite(0x2000));

    // Zero and span calibration of channel 0 before a tick: the later word holds both.
    h.tick();
    QTest::mouseClick(h.window->calibButton(0), Qt::LeftButton);
    QTest::mouseClick(h.window->calibButton(1), Qt::LeftButton);
    QCOMPARE(h.queued(), QStringList({controlWrite(0x2003), kReadInputs, kReadHolding}));
}

// Writes of different registers made within one cycle all go out, in the order made,
// ahead of one read set; a later value of the same register replaces a waiting one.
void TestTestDialog4AW::writesWithinOneCycle()
{
    Harness h;
    QVERIFY(h.showActive());
    h.start();
    h.deliver(holdingFrame({"17=1", "28=1", "39=1", "50=1"}));
    QLineEdit *reference = h.window->middleWeightEdit(0);
    QTest::mouseClick(reference, Qt::LeftButton);
    QTRY_VERIFY(reference->hasFocus());
    QTest::keyClick(reference, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(reference, "500");
    QTest::keyClick(reference, Qt::Key_Return);
    QComboBox *grade = h.window->filterGradeCombo(1);
    grade->setFocus();
    QTRY_VERIFY(grade->hasFocus());
    QTest::keyClick(grade, Qt::Key_Down);
    QTest::mouseClick(h.window->zeroTrackSwitch(2), Qt::LeftButton);
    QTest::keyClick(grade, Qt::Key_Down); // grade 3 replaces grade 2 and goes out after the word
    QTest::mouseClick(h.window->findChild<QPushButton *>("writeConfigBtn"), Qt::LeftButton);
    const QStringList writes{"01 10 00 14 00 02 04 00 00 01 F4 F3 47", controlWrite(0x4000),
                             hexText(withCrc(hex("0106001C0003"))), hexText(withCrc(hex("0106003D0001")))};
    QCOMPARE(h.queued(), writes + QStringList({kReadInputs, kReadHolding}));
    for (int i = 0; i < 6; ++i)
        h.tick();
    QCOMPARE(h.sentHexes().mid(h.sentHexes().size() - 6), writes + QStringList({kReadInputs, kReadHolding}));
}

void TestTestDialog4AW::enteredValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("frame"); // empty: nothing written
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("letters refused") << "abc" << QString();
    // The minus never reaches the field.
    QTest::newRow("minus refused") << "-5" << hexText(withCrc(hex("0110001A00020400000005")));
    QTest::newRow("too large") << "2147483648" << QString();
    // The validator lets a group separator through; the number meant is written, not 0.
    QTest::newRow("group separator") << "1,000" << hexText(withCrc(hex("0110001A000204000003E8")));
    QTest::newRow("plus sign") << "+5" << hexText(withCrc(hex("0110001A00020400000005")));
}

// Only an accepted entry writes, and it writes the number the user typed.
void TestTestDialog4AW::enteredValues()
{
    QFETCH(QString, typed);
    QFETCH(QString, frame);
    Harness h;
    QVERIFY(h.showActive());
    h.start();
    QLineEdit *range = h.window->weightRangeEdit(0);
    range->setFocus();
    QTRY_VERIFY(range->hasFocus());
    QTest::keyClicks(range, typed);
    QTest::keyClick(range, Qt::Key_Return);
    if (frame.isEmpty())
        QCOMPARE(h.queued(), QStringList({kReadHolding, kReadInputs, kReadHolding}));
    else
        QCOMPARE(h.queued(), QStringList({frame, kReadInputs, kReadHolding}));
}

// Three time-outs without a frame of the module in between end the test with the warning;
// such a frame in between starts the count again, junk does not.
void TestTestDialog4AW::silentModuleEndsTest()
{
    Harness h;
    QVERIFY(h.showActive());
    h.start();
    h.invoke("reveTimeout");
    h.invoke("reveTimeout");
    h.deliver(withCrc(hex("018402"))); // the module is there: an exception reply
    h.deliver(hex("00"));              // junk proves nothing
    h.invoke("reveTimeout");
    h.invoke("reveTimeout");
    QVERIFY(mBoxes.boxes.isEmpty());
    QVERIFY(h.window->isVisible());
    h.invoke("reveTimeout");
    QCOMPARE(mBoxes.shown(), QList<QStringList>{QStringList(
                                 {"警  告", "Modbus通信失败，请检查通信配置！", "/image/warning.png", "modal"})});
    QVERIFY(!h.window->isVisible());

    // With the real timers: three requests, then the warning, then nothing more.
    mBoxes.boxes.clear();
    Harness silent;
    QVERIFY(silent.showActive());
    silent.invoke("showConnectStatus", Q_ARG(QString, "success"));
    QTRY_COMPARE_WITH_TIMEOUT(mBoxes.boxes.size(), 1, 10000);
    QVERIFY(!silent.window->isVisible());
    QVERIFY(!silent.window->poller()->isPolling());
    const int sent = silent.sent.count();
    QVERIFY(sent >= 3);
    QTest::qWait(700);
    QCOMPARE(silent.sent.count(), sent);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestTestDialog4AW)
#include "tst_testdialog_4AW.moc"
