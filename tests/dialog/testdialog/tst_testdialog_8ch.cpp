/*
 * Drives eleven kinds of module test window through a harness that stands in for the main window
 * and the device, and checks both the request bytes they send and what they show. Each test builds
 * a fresh harness for a type name and a connect status, calls start() to send the first request,
 * then calls tick() to send queued frames or deliver() to hand over a reply. Expected results sit
 * in data tables as short strings such as "ADI0=20.00", which helpers split and look up by channel
 * label. The poller's queue is inspected directly where the order of waiting frames matters. The
 * only state the tests share is the message box recorder, emptied before each row.
 */
#include <QtTest>

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>


#include "common/common.h"
#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/testdialog/testdialogbase.h"
#include "modbus/modbusframe.h"
#include "support/messageboxrecorder.h"
#include "support/testdialogharness.h"

// The test windows of the eight-channel modules (analog, temperature, digital and mixed),
// driven through the slots and signals the main window wires: connect status, received
// chunks and poll ticks in, request frames out; channels found by their labels.

namespace {

using Harness = TestDialogHarness;

// Feeds only the silent-device test; the other tests list their types in their own tables, so a
// type added here gets no layout, request or decoding rows. Each name is also the suffix of the
// window's class name, which layout() checks.
const QStringList kTypes{"8ADI",          "8AQ",           "8ADI4AQ",        "8DI8DO",  "8NTC",    "8PT100",
                         "8NTC8ADI",      "8NTC4AQ",       "8DI8DO8ADI4AQ",  "8DI8DO8NTC4AQ", "8DI8DO8NTC4ADI"};

// The header constants are compared whole, including the two leading spaces, and they also find
// the panels in layout(), so a caption changed in a window must be changed here too.
const QString kAdiHeader = "  ADI采集值, 0~20mA对应0~27648";
const QString kNtcHeader = "  NTC采集值，单位°C，显示值=10*实际值";
const QString kPtHeader = "  PT100采集值，单位°C，显示值=10*实际值";
const QString kAqHeader = "  AQ输出值";
const QString kDiHeader = "  数字量输入";
const QString kDoHeader = "  数字量输出";

// The pointer is borrowed from the harness and must not outlive it. The cast gives access to the
// base class's poller and output edits, which the plain window pointer does not offer.
CTestDialogBase *windowOf(const Harness &h)
{
    return qobject_cast<CTestDialogBase *>(h.window.get());
}

// Where a widget sits in the layout that holds it: "row,column" in a grid, "index,0" in
// a box.
QString placeOf(QWidget *widget)
{
    // Only the direct parent is searched, because a widget placed by a layout is a child of the
    // widget that owns the layout, even when the layout itself is nested.
    QWidget *parent = widget->parentWidget();
    if (!parent)
        return QStringLiteral("<no parent>");
    // The parent's top layout comes first, then the nested ones. The top layout can be null, so
    // the loop tests the pointer before use; indexOf looks only at a layout's direct items, so an
    // outer layout does not claim a widget held by an inner one.
    for (QLayout *layout : QList<QLayout *>{parent->layout()} + parent->findChildren<QLayout *>()) {
        const int index = layout ? layout->indexOf(widget) : -1;
        if (index < 0)
            continue;
        // A grid index depends on the order of insertion, so the row and column are read instead.
        // The spans are fetched because the call demands them, but they are not part of the
        // result.
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            return QStringLiteral("%1,%2").arg(row).arg(column);
        }
        // In a box the index counts every item, spacers included, so the second widget after a
        // spacer is "2,0".
        return QStringLiteral("%1,0").arg(index);
    }
    return QStringLiteral("<not laid out>");
}

// What the window shows for "label=text", "label:lamp=colour" or "label:switch=on|off".
void checkShown(const Harness &h, const QStringList &shown)
{
    // A failed QCOMPARE returns from this helper alone: the remaining entries are skipped and the
    // failure is recorded, but the calling test function runs on.
    for (const QString &entry : shown) {
        const QString target = entry.section('=', 0, 0);
        // Everything after the first '=' is taken, so an entry that ends in '=' such as "AQ0="
        // demands a field that is still empty. The decoding rows use this to show that a reply for
        // one register block leaves the other alone.
        const QString expected = entry.section('=', 1);
        // The part before ':' is the channel label; for a plain text entry without ':' it is the
        // whole target.
        const QString name = target.section(':', 0, 0);
        if (target.endsWith(":lamp"))
            QCOMPARE(h.lamp(name), expected);
        else if (target.endsWith(":switch"))
            QCOMPARE(h.switchState(name), expected);
        else
            QCOMPARE(h.text(name), expected);
    }
}

// Nothing shown yet: empty fields, gray lamps, switches off.
void checkUntouched(const Harness &h)
{
    // Goes over every field rather than a chosen channel, so a rejected reply that leaks into any
    // one of them is noticed.
    for (const QString &text : h.allTexts())
        QCOMPARE(text, QString());
    for (CCircleLight *light : h.window->findChildren<CCircleLight *>())
        QCOMPARE(light->color(), CCircleLight::gray);
    for (CSwitchButton *button : h.window->findChildren<CSwitchButton *>())
        QVERIFY(!button->isChecked());
}

} // namespace

// Each test with a table is a pair of slots, name_data() and name(); QtTest runs the second once
// per row of the first. The rows are independent, since every run builds its own harness and thus
// its own window and queue.
class TestEightChannelTestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void layout_data();
    void layout();
    void readRequests_data();
    void readRequests();
    void decoding_data();
    void decoding();
    void longerRtuFrameIsDecoded_data();
    void longerRtuFrameIsDecoded();
    void rejectedReplies_data();
    void rejectedReplies();
    void statusLampKeepsColourOnUnknownState_data();
    void statusLampKeepsColourOnUnknownState();
    void valueSwitchTakesEffectAtNextReply();
    void coilWrite_data();
    void coilWrite();
    void registerWrite_data();
    void registerWrite();
    void registerWriteKeepsWaitingWrites_data();
    void registerWriteKeepsWaitingWrites();
    void readBackSkipsEditBeingTyped_data();
    void readBackSkipsEditBeingTyped();
    void silentDeviceEndsTest_data();
    void silentDeviceEndsTest();

private:
    // Outlives the single rows, unlike the harness, which is why it has to be emptied between
    // them.
    MessageBoxRecorder mBoxes;
};

void TestEightChannelTestDialogs::init()
{
    // QtTest calls init() before every row, not just once per test function, so a box recorded by
    // one row cannot fail the isEmpty() check of the next.
    mBoxes.boxes.clear();
}

void TestEightChannelTestDialogs::layout_data()
{
    // Channel k sits in row k / 2, with its label in column 2 * (k % 2) and its widget beside it:
    // channel 1 gives "0,2", channel 3 gives "1,2" and channel 7 gives "3,2". Checking the first
    // and last channels pins the whole pattern, and the absent list holds the next number up to
    // prove that the count stops there.
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("hasSwitch");
    // "header@place": every panel header, in the order made, and where its panel sits in
    // the window body
    QTest::addColumn<QStringList>("panels");
    // "label@row,column" of cells in their panel grid
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("absent"); // labels that must not exist

    QTest::newRow("8ADI") << "8ADI" << true << QStringList{kAdiHeader + "@1,0"}
                          << QStringList{"ADI0@0,0", "ADI1@0,2", "ADI7@3,2"} << QStringList{"ADI8", "AQ0"};
    // The panel list is empty because this window's header is a push button, which the search for
    // header labels does not find; layout() checks it separately.
    QTest::newRow("8AQ") << "8AQ" << false << QStringList{} << QStringList{"AQ0@0,0", "AQ7@3,2"}
                         << QStringList{"AQ8", "ADI0"};
    QTest::newRow("8ADI4AQ") << "8ADI4AQ" << true << QStringList{kAdiHeader + "@1,0", kAqHeader + "@2,0"}
                             << QStringList{"ADI0@0,0", "ADI7@3,2", "AQ0@0,0", "AQ3@1,2"}
                             << QStringList{"ADI8", "AQ4"};
    // Without a value switch the panels start in row 0. In the windows that have one, it occupies
    // "0,0" and the panels start at 1.
    QTest::newRow("8DI8DO") << "8DI8DO" << false << QStringList{kDiHeader + "@0,0", kDoHeader + "@0,1"}
                            << QStringList{"DIN0@0,0", "DIN7@3,2", "DOUT0@0,0", "DOUT7@3,2"}
                            << QStringList{"DIN8", "DOUT8", "ADI0"};
    QTest::newRow("8NTC") << "8NTC" << true << QStringList{kNtcHeader + "@1,0"}
                          << QStringList{"NTC0@0,0", "NTC7@3,2"} << QStringList{"NTC8", "PT0"};
    QTest::newRow("8PT100") << "8PT100" << true << QStringList{kPtHeader + "@1,0"}
                            << QStringList{"PT0@0,0", "PT1@0,2", "PT7@3,2"} << QStringList{"PT8", "NTC0"};
    QTest::newRow("8NTC8ADI") << "8NTC8ADI" << true << QStringList{kNtcHeader + "@1,0", kAdiHeader + "@1,1"}
                              << QStringList{"NTC0@0,0", "NTC7@3,2", "ADI0@0,0", "ADI7@3,2"}
                              << QStringList{"NTC8", "ADI8", "AQ0"};
    QTest::newRow("8NTC4AQ") << "8NTC4AQ" << true << QStringList{kNtcHeader + "@1,0", kAqHeader + "@2,0"}
                             << QStringList{"NTC0@0,0", "NTC7@3,2", "AQ0@0,0", "AQ3@1,2"}
                             << QStringList{"NTC8", "AQ4", "ADI0"};
    QTest::newRow("8DI8DO8ADI4AQ") << "8DI8DO8ADI4AQ" << true
                                   << QStringList{kDiHeader + "@1,0", kDoHeader + "@1,1", kAdiHeader + "@2,0",
                                                  kAqHeader + "@2,1"}
                                   << QStringList{"DIN7@3,2", "DOUT7@3,2", "ADI7@3,2", "AQ3@1,2"}
                                   << QStringList{"DIN8", "DOUT8", "ADI8", "AQ4", "NTC0"};
    QTest::newRow("8DI8DO8NTC4AQ") << "8DI8DO8NTC4AQ" << true
                                   << QStringList{kDiHeader + "@1,0", kDoHeader + "@1,1", kNtcHeader + "@2,0",
                                                  kAqHeader + "@2,1"}
                                   << QStringList{"DIN0@0,0", "DOUT1@0,2", "NTC7@3,2", "AQ3@1,2"}
                                   << QStringList{"NTC8", "AQ4", "ADI0"};
    // This type has only four current channels, so ADI3 at "1,2" is the last one and ADI4 must be
    // absent, although the temperature panel beside it has eight.
    QTest::newRow("8DI8DO8NTC4ADI") << "8DI8DO8NTC4ADI" << true
                                    << QStringList{kDiHeader + "@1,0", kDoHeader + "@1,1", kNtcHeader + "@2,0",
                                                   kAdiHeader + "@2,1"}
                                    << QStringList{"DIN7@3,2", "DOUT7@3,2", "NTC7@3,2", "ADI0@0,0", "ADI3@1,2"}
                                    << QStringList{"NTC8", "ADI4", "AQ0"};
}

void TestEightChannelTestDialogs::layout()
{
    QFETCH(QString, type);
    QFETCH(bool, hasSwitch);
    QFETCH(QStringList, panels);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, absent);

    Harness h(type, SERIAL_CONNECTED);
    // Compares the real class behind the window pointer, so a type name that led to the wrong
    // window would fail here before any detail is looked at.
    QCOMPARE(QString(h.window->metaObject()->className()), "CTestDialog_" + type);
    QCOMPARE(h.window->size(), QSize(600, 400));
    QVERIFY(h.window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(h.label("测试设备  ID:1"));
    // Works both ways: a missing switch fails the types that need one, and a switch that appears
    // fails 8AQ and 8DI8DO.
    QCOMPARE(bool(h.valueSwitch()), hasSwitch);
    if (hasSwitch) {
        // The caption names the mode the next click brings, not the one in force. An unchecked
        // switch therefore offers actual values while raw ones are shown.
        QCOMPARE(h.valueSwitch()->text(), QString("切换实际值"));
        QVERIFY(!h.valueSwitch()->isChecked());
        QCOMPARE(placeOf(h.valueSwitch()), QString("0,0"));
    }

    QStringList found;
    // Headers are found by object name, so a header without that name drops out of the list and
    // the comparison below fails.
    for (QLabel *header : h.window->findChildren<QLabel *>("TestDialogSubTitle")) {
        QCOMPARE(header->maximumHeight(), 25);
        QWidget *panel = header->parentWidget();
        // Digital panels carry a different object name from the analog and temperature ones, and
        // the header text decides which name is expected.
        const bool digital = header->text() == kDiHeader || header->text() == kDoHeader;
        QCOMPARE(panel->objectName(), QString(digital ? "Window" : "TestDialogSubWindow"));
        found << header->text() + "@" + placeOf(panel);
    }
    // Comparing whole lists checks the count and the order as well as each place, so a surplus
    // panel fails as surely as a missing one.
    QCOMPARE(found, panels);

    if (type == "8AQ") {
        // The output panel's header is a flat button that does nothing.
        QPushButton *header = nullptr;
        for (QPushButton *button : h.window->findChildren<QPushButton *>()) {
            if (button->text() == kAqHeader)
                header = button;
        }
        QVERIFY(header);
        QCOMPARE(header->maximumHeight(), 25);
        QCOMPARE(header->parentWidget()->objectName(), QString("TestDialogSubWindow"));
        QCOMPARE(placeOf(header->parentWidget()), QString("0,0"));
        // start() itself sends one request, so a count of 1 after the click means that the click
        // sent nothing.
        h.start();
        header->click();
        QCOMPARE(h.sent.count(), 1);
        checkUntouched(h);
    }

    for (const QString &cell : cells) {
        const QString name = cell.section('@', 0, 0);
        QLabel *l = h.label(name);
        QVERIFY2(l && h.beside(name), qPrintable(name));
        // The widget class follows from the label's prefix. ADI and AQ both fall through to the
        // plain line edit; they differ only in being read-only, which is checked further down.
        const char *widgetName = name.startsWith("DIN")    ? "CCircleLight"
                                 : name.startsWith("DOUT") ? "CSwitchButton"
                                 : name.startsWith("NTC") || name.startsWith("PT") ? "CValueStatusLabel"
                                                                                   : "QLineEdit";
        // inherits() goes by the class name in the meta object and accepts subclasses, so the test
        // needs no header for CValueStatusLabel.
        QVERIFY2(h.beside(name)->inherits(widgetName), qPrintable(name));
        QCOMPARE(placeOf(l), cell.section('@', 1));
    }
    for (const QString &name : absent)
        QVERIFY2(!h.label(name), qPrintable(name));

    // Inputs read-only, outputs editable, all centred.
    for (QLineEdit *e : h.window->findChildren<QLineEdit *>()) {
        QCOMPARE(e->alignment(), Qt::AlignCenter);
        QCOMPARE(e->objectName(), QString("TestDialogLedit"));
        // An edit must be writable exactly when the window lists it among its output edits. The
        // test thereby ties the list to the widgets in both directions: an unlisted writable field
        // fails, and so does a listed read-only one.
        QCOMPARE(e->isReadOnly(), !windowOf(h)->outputEdits().contains(e));
    }
    for (CSwitchButton *button : h.window->findChildren<CSwitchButton *>())
        QVERIFY(!button->isChecked());
}

void TestEightChannelTestDialogs::readRequests_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("frames"); // the first requests sent, one per tick

    // The status called UDP_CONNECTED is the one under which the windows frame their requests as
    // Modbus TCP; SERIAL_CONNECTED gives RTU frames with a CRC.
    const int tcp = UDP_CONNECTED, rtu = SERIAL_CONNECTED;
    // An RTU request is unit, function, start address, count and CRC, with the address and count
    // high byte first and the CRC low byte first. The coil request thus reads 8 coils from address
    // 0 of unit 1.
    const QString coils = "01 01 00 00 00 08 3D CC", inputs = "01 02 00 00 00 08 79 CC";
    const QString adi = "01 04 00 00 00 08 F1 CC", aq4 = "01 03 00 00 00 04 44 09",
                  aq8 = "01 03 00 00 00 08 44 0C";
    // The register counts follow from the blocks: 8 temperatures, 1 unused and 8 states make 17
    // (hex 11); 8 more currents make 25 (hex 19); 4 currents instead make 21 (hex 15).
    const QString ntc = "01 04 00 00 00 11 30 06", ntcAdi = "01 04 00 00 00 19 31 C0",
                  ntc4Adi = "01 04 00 00 00 15 31 C5";
    auto row = [](const char *name, const char *type, int connectStatus, const char *status,
                  const QStringList &frames) {
        QTest::newRow(name) << QString(type) << connectStatus << QString(status) << frames;
    };
    // Most lists run past one read set, so they also show that polling starts over with the first
    // request once the set has been sent.
    row("8ADI rtu", "8ADI", rtu, "success", {adi, adi, adi});
    row("8AQ rtu", "8AQ", rtu, "success", {aq8, aq8});
    row("8ADI4AQ rtu", "8ADI4AQ", rtu, "success", {adi, aq4, adi, aq4});
    row("8DI8DO rtu", "8DI8DO", rtu, "success", {coils, inputs, coils, inputs});
    // The serial worker's "failed" starts polling like "success".
    row("8NTC rtu failed", "8NTC", rtu, "failed", {ntc, ntc});
    row("8PT100 rtu", "8PT100", rtu, "success", {ntc, ntc});
    row("8NTC8ADI rtu", "8NTC8ADI", rtu, "success", {ntcAdi, ntcAdi});
    row("8NTC4AQ rtu", "8NTC4AQ", rtu, "success", {ntc, aq4, ntc, aq4});
    row("8DI8DO8ADI4AQ rtu", "8DI8DO8ADI4AQ", rtu, "success", {coils, inputs, adi, aq4, coils, inputs});
    row("8DI8DO8NTC4AQ rtu", "8DI8DO8NTC4AQ", rtu, "success", {coils, inputs, ntc, aq4, coils});
    row("8DI8DO8NTC4ADI rtu", "8DI8DO8NTC4ADI", rtu, "success", {coils, inputs, ntc4Adi, coils, inputs});

    // Modbus TCP: the fixed header and the unit id the worker reported (low 8 bits).
    const QString h = "AB CD 00 00 00 06 ";
    row("8ADI tcp unit 17", "8ADI", tcp, "17", {h + "11 04 00 00 00 08", h + "11 04 00 00 00 08"});
    row("8AQ tcp", "8AQ", tcp, "1", {h + "01 03 00 00 00 08", h + "01 03 00 00 00 08"});
    row("8ADI4AQ tcp unit 247", "8ADI4AQ", tcp, "247", {h + "F7 04 00 00 00 08", h + "F7 03 00 00 00 04"});
    row("8DI8DO tcp", "8DI8DO", tcp, "1", {h + "01 01 00 00 00 08", h + "01 02 00 00 00 08", h + "01 01 00 00 00 08"});
    row("8NTC tcp", "8NTC", tcp, "1", {h + "01 04 00 00 00 11", h + "01 04 00 00 00 11"});
    // Unit 258 is hex 102, of which the one-byte unit field keeps 02. Units 17 and 247 fit and
    // appear as 11 and F7.
    row("8PT100 tcp unit 258", "8PT100", tcp, "258", {h + "02 04 00 00 00 11"});
    row("8NTC8ADI tcp", "8NTC8ADI", tcp, "1", {h + "01 04 00 00 00 19", h + "01 04 00 00 00 19"});
    row("8NTC4AQ tcp", "8NTC4AQ", tcp, "1", {h + "01 04 00 00 00 11", h + "01 03 00 00 00 04", h + "01 04 00 00 00 11"});
    row("8DI8DO8ADI4AQ tcp", "8DI8DO8ADI4AQ", tcp, "1",
        {h + "01 01 00 00 00 08", h + "01 02 00 00 00 08", h + "01 04 00 00 00 08", h + "01 03 00 00 00 04",
         h + "01 01 00 00 00 08"});
    row("8DI8DO8NTC4AQ tcp", "8DI8DO8NTC4AQ", tcp, "1",
        {h + "01 01 00 00 00 08", h + "01 02 00 00 00 08", h + "01 04 00 00 00 11", h + "01 03 00 00 00 04"});
    row("8DI8DO8NTC4ADI tcp", "8DI8DO8NTC4ADI", tcp, "1",
        {h + "01 01 00 00 00 08", h + "01 02 00 00 00 08", h + "01 04 00 00 00 15", h + "01 01 00 00 00 08"});
}

void TestEightChannelTestDialogs::readRequests()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QString, status);
    QFETCH(QStringList, frames);

    Harness h(type, connectStatus);
    // Attached before start(), as the first request goes out from within that call and its monitor
    // line would otherwise be lost.
    QSignalSpy monitor(h.window.get(), SIGNAL(monitorInfoSignal(QString, QColor)));
    // Over TCP the unit id arrives only with the status text, so no request can be built before
    // start(status) has passed it on.
    if (connectStatus == UDP_CONNECTED)
        QCOMPARE(windowOf(h)->poller()->pendingFrames().size(), 0); // no unit id yet
    h.start(status); // sends the first request at once
    for (int i = 1; i < frames.size(); ++i)
        h.tick();
    // The loop above ticks once less than there are frames because start() has already sent the
    // first; the sent list must match exactly, with nothing extra.
    QCOMPARE(h.sentHexes(), frames);
    for (int i = 0; i < frames.size(); ++i) {
        // The i-th monitor line must belong to the i-th request, so the window may not emit other
        // monitor lines between the requests of this test.
        QCOMPARE(monitor.at(i).at(0).toString(), frames.at(i));
        QCOMPARE(monitor.at(i).at(1).value<QColor>(), QColor("#ff0000"));
    }
}

void TestEightChannelTestDialogs::decoding_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("actual"); // the raw/actual switch on
    QTest::addColumn<int>("function");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("shown"); // "label=text", "label:lamp=colour", "label:switch=on"
    QTest::addColumn<QString>("neverShown"); // a text no field may show

    // The inner lambda leaves out connectStatus, the first column, so addTransports has to stream
    // it before the lambda adds the rest. Each call then covers the same data over the different
    // transports, and the expected strings must hold for all of them.
    auto rows = [](const QString &name, const char *type, bool actual, int function, const QByteArray &data,
                   const QStringList &shown, const char *neverShown = "") {
        addTransports(name, [=](QTestData &row) {
            row << QString(type) << actual << function << data << shown << QString(neverShown);
        });
    };
    // Builds a block of the given number of registers from "index=value" entries. Registers not
    // named are 0, which rows rely on when they expect a 0 from a channel they never set.
    auto regs = registerBlock;

    // Currents: unsigned, two decimals of mA, unclamped.
    rows("8ADI raw", "8ADI", false, 4, regs(8, {"0=0", "1=27648", "2=100", "3=65535", "7=13824"}),
         {"ADI0=0", "ADI1=27648", "ADI2=100", "ADI3=65535", "ADI7=13824"});
    // The scale is value * 20 / 27648: 100 gives 0.0723, shown as 0.07, and 65535 gives 47.407,
    // shown as 47.41. The last value lies far above 20 mA and shows that nothing is cut off at the
    // nominal range.
    rows("8ADI actual", "8ADI", true, 4, regs(8, {"0=0", "1=27648", "2=100", "3=65535", "7=13824"}),
         {"ADI0=0.00", "ADI1=20.00", "ADI2=0.07", "ADI3=47.41", "ADI7=10.00"});
    rows("8AQ read-back", "8AQ", false, 3, regs(8, {"0=27648", "6=65535", "7=1"}),
         {"AQ0=27648", "AQ1=0", "AQ6=65535", "AQ7=1"});
    rows("8AQ read-back, switch irrelevant", "8AQ", false, 3, regs(8, {"3=13824"}), {"AQ3=13824"});
    rows("8ADI4AQ inputs actual", "8ADI4AQ", true, 4, regs(8, {"0=27648", "7=65535"}),
         {"ADI0=20.00", "ADI7=47.41", "AQ0="});
    // Output registers keep their raw number even with the switch on, so 27648 stays 27648 where
    // an input would show 20.00. ADI0 stays empty because function 3 carries outputs only.
    rows("8ADI4AQ outputs under actual", "8ADI4AQ", true, 3, regs(4, {"0=27648", "3=13824"}),
         {"AQ0=27648", "AQ3=13824", "ADI0="});
    // Digital: bit k of the data byte, least significant first.
    rows("8DI8DO coils 05", "8DI8DO", false, 1, hexBytes("05"),
         {"DOUT0:switch=on", "DOUT1:switch=off", "DOUT2:switch=on", "DOUT7:switch=off", "DIN0:lamp=gray"});
    // Hex 80 has only bit 7 set, so DIN7 is lit and DIN0 is not; reading the bits from the other
    // end would light DIN0. The coil row above likewise turns 05, binary 101, into DOUT0 and
    // DOUT2.
    rows("8DI8DO inputs 80", "8DI8DO", false, 2, hexBytes("80"),
         {"DIN7:lamp=green", "DIN0:lamp=gray", "DIN6:lamp=gray", "DOUT7:switch=off"});
    // Temperatures: signed tenths; register 8 unused; states from register 9.
    rows("8NTC raw", "8NTC", false, 4,
         regs(17, {"0=0xFF38", "1=0x7FFF", "2=0x8000", "3=253", "8=4660", "9=0", "10=1", "11=2", "12=3", "13=0xFFFF"}),
         {"NTC0=-200", "NTC1=32767", "NTC2=-32768", "NTC3=253", "NTC7=0", "NTC0:lamp=green", "NTC1:lamp=gray",
          "NTC2:lamp=red", "NTC3:lamp=gray", "NTC4:lamp=gray", "NTC5:lamp=green"},
         "4660");
    // 0xFF38 is 65336, which as a signed 16-bit value is 65336 - 65536 = -200, or -20.0 degrees.
    // 0xFFFB is -5 and must keep its sign as -0.5, although its whole part is zero.
    rows("8NTC actual", "8NTC", true, 4, regs(17, {"0=0xFF38", "1=0x7FFF", "2=0x8000", "3=253", "4=0xFFFB", "8=4660"}),
         {"NTC0=-20.0", "NTC1=3276.7", "NTC2=-3276.8", "NTC3=25.3", "NTC4=-0.5", "NTC5=0.0"}, "466.0");
    // The state of channel k is in register 9 + k, so register 16 belongs to PT7. State 0 is
    // green, 1 gray and 2 red; PT3 is green here because its unnamed register is 0.
    rows("8PT100 raw", "8PT100", false, 4, regs(17, {"0=0xFF38", "7=1234", "9=2", "16=0"}),
         {"PT0=-200", "PT7=1234", "PT0:lamp=red", "PT7:lamp=green", "PT3:lamp=green"});
    rows("8PT100 actual", "8PT100", true, 4, regs(17, {"0=0xFF38", "7=1234"}), {"PT0=-20.0", "PT7=123.4"});
    // Temperatures 0-7, currents 8-15 (unsigned), register 16 unused, states 17-24.
    rows("8NTC8ADI raw", "8NTC8ADI", false, 4,
         regs(25, {"0=0xFF38", "8=0xFF38", "9=27648", "15=13824", "16=4660", "17=2", "24=1", "23=0"}),
         {"NTC0=-200", "ADI0=65336", "ADI1=27648", "ADI7=13824", "NTC0:lamp=red", "NTC7:lamp=gray",
          "NTC6:lamp=green", "NTC1:lamp=green"},
         "4660");
    // The same word 0xFF38 stands in both blocks on purpose: signed it is -20.0 as a temperature,
    // unsigned it is 65336 * 20 / 27648 = 47.26 as a current. Mixing up the two conversions or the
    // offset of 8 fails the row.
    rows("8NTC8ADI actual", "8NTC8ADI", true, 4, regs(25, {"0=0xFF38", "8=0xFF38", "9=27648", "10=13824"}),
         {"NTC0=-20.0", "ADI0=47.26", "ADI1=20.00", "ADI2=10.00", "ADI3=0.00", "NTC1=0.0"});
    rows("8NTC4AQ inputs", "8NTC4AQ", false, 4, regs(17, {"0=253", "9=2", "16=1"}),
         {"NTC0=253", "NTC0:lamp=red", "NTC7:lamp=gray", "AQ0="});
    rows("8NTC4AQ outputs under actual", "8NTC4AQ", true, 3, regs(4, {"0=27648", "2=5"}),
         {"AQ0=27648", "AQ1=0", "AQ2=5", "NTC0="});
    rows("8DI8DO8ADI4AQ coils", "8DI8DO8ADI4AQ", false, 1, hexBytes("05"),
         {"DOUT0:switch=on", "DOUT2:switch=on", "DOUT3:switch=off", "DIN0:lamp=gray", "ADI0="});
    rows("8DI8DO8ADI4AQ inputs", "8DI8DO8ADI4AQ", false, 2, hexBytes("80"),
         {"DIN7:lamp=green", "DIN0:lamp=gray", "DOUT0:switch=off"});
    rows("8DI8DO8ADI4AQ currents raw", "8DI8DO8ADI4AQ", false, 4, regs(8, {"0=27648", "1=13824", "7=65535"}),
         {"ADI0=27648", "ADI1=13824", "ADI7=65535", "AQ0="});
    rows("8DI8DO8ADI4AQ currents actual", "8DI8DO8ADI4AQ", true, 4, regs(8, {"0=27648", "1=13824", "7=65535"}),
         {"ADI0=20.00", "ADI1=10.00", "ADI7=47.41"});
    rows("8DI8DO8ADI4AQ outputs", "8DI8DO8ADI4AQ", true, 3, regs(4, {"0=27648", "3=13824"}),
         {"AQ0=27648", "AQ3=13824", "ADI0="});
    rows("8DI8DO8NTC4AQ temperatures raw", "8DI8DO8NTC4AQ", false, 4,
         regs(17, {"0=0xFF9C", "3=0x00FA", "8=4660", "9=1", "10=3", "16=2", "11=0"}),
         {"NTC0=-100", "NTC3=250", "NTC0:lamp=gray", "NTC1:lamp=gray", "NTC2:lamp=green", "NTC7:lamp=red"},
         "4660");
    rows("8DI8DO8NTC4AQ temperatures actual", "8DI8DO8NTC4AQ", true, 4, regs(17, {"0=0xFF9C", "3=0x00FA"}),
         {"NTC0=-10.0", "NTC3=25.0", "AQ0="});
    rows("8DI8DO8NTC4AQ outputs", "8DI8DO8NTC4AQ", true, 3, regs(4, {"1=27648"}), {"AQ1=27648", "NTC0="});
    rows("8DI8DO8NTC4AQ coils", "8DI8DO8NTC4AQ", false, 1, hexBytes("FF"), {"DOUT0:switch=on", "DOUT7:switch=on"});
    // Temperatures 0-7, currents 8-11 (unsigned), register 12 unused, states 13-20.
    rows("8DI8DO8NTC4ADI raw", "8DI8DO8NTC4ADI", false, 4,
         regs(21, {"0=0xFF38", "8=0x6C00", "11=0xFF38", "12=4660", "13=2", "20=1", "14=0"}),
         {"NTC0=-200", "ADI0=27648", "ADI3=65336", "NTC0:lamp=red", "NTC7:lamp=gray", "NTC1:lamp=green"},
         "4660");
    // Register 11 is the last current, ADI3, and holds 0xFF38 to show that it is still read as
    // unsigned. ADI1 has no entry in the block and so must show 0.00 rather than stay empty.
    rows("8DI8DO8NTC4ADI actual", "8DI8DO8NTC4ADI", true, 4, regs(21, {"0=0xFF38", "8=0x6C00", "11=0xFF38"}),
         {"NTC0=-20.0", "ADI0=20.00", "ADI3=47.26", "ADI1=0.00"});
    rows("8DI8DO8NTC4ADI inputs", "8DI8DO8NTC4ADI", false, 2, hexBytes("81"),
         {"DIN0:lamp=green", "DIN7:lamp=green", "DIN1:lamp=gray"});
}

void TestEightChannelTestDialogs::decoding()
{
    QFETCH(int, connectStatus);
    QFETCH(QString, type);
    QFETCH(bool, actual);
    QFETCH(int, function);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, shown);
    QFETCH(QString, neverShown);

    Harness h(type, connectStatus);
    h.start();
    // The switch is clicked before the reply arrives because a click does not redraw values
    // already shown; only replies that follow use the new mode.
    if (actual && h.valueSwitch()) {
        h.valueSwitch()->click();
        QCOMPARE(h.valueSwitch()->text(), QString("切换采集值"));
    }
    // Counted after start() and the click, so that only frames sent in response to the reply would
    // show up as a difference.
    const int sentBefore = h.sent.count();
    h.deliver(modbusReplyFrame(connectStatus, 1, quint8(function), data));
    checkShown(h, shown);
    if (!neverShown.isEmpty())
        QVERIFY(!h.allTexts().contains(neverShown));
    QCOMPARE(h.sent.count(), sentBefore); // a reply never sends
}

void TestEightChannelTestDialogs::longerRtuFrameIsDecoded_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QStringList>("shown");
    // Data come from the front of a frame longer than its byte count asks, CRC intact.
    QTest::newRow("8ADI") << "8ADI"
                          << rtuWithCrc(hexBytes("010410").append(registerBlock(9, {"0=27648", "8=4660"})))
                          << QStringList{"ADI0=27648", "ADI7=0"};
    // The byte count says 1, so only 03 is data and the 00 after it is surplus. Binary 11 switches
    // on DOUT0 and DOUT1. The CRC is computed over the surplus byte too, which makes the longer
    // frame intact.
    QTest::newRow("8DI8DO coils") << "8DI8DO" << rtuWithCrc(hexBytes("0101010300")) << QStringList{"DOUT0:switch=on", "DOUT1:switch=on"};
}

void TestEightChannelTestDialogs::longerRtuFrameIsDecoded()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, frame);
    QFETCH(QStringList, shown);
    Harness h(type, SERIAL_CONNECTED);
    h.start();
    // The surplus bytes are delivered in the same chunk as the reply, so the window sees one long
    // frame rather than a reply followed by a second chunk.
    h.deliver(frame);
    checkShown(h, shown);
}

void TestEightChannelTestDialogs::rejectedReplies_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<bool>("answer"); // an intact frame of the window's unit

    const int tcp = UDP_CONNECTED, rtu = SERIAL_CONNECTED;
    // The blocks carry non-zero values and states, so that a reply decoded by mistake changes a
    // field or a lamp and checkUntouched() notices it.
    const QByteArray adi = registerBlock(8, {"0=100", "7=200"});
    const QByteArray ntc = registerBlock(17, {"0=253", "9=2"});
    const QByteArray ntcAdi = registerBlock(25, {"0=253", "8=100", "17=2"});
    const QByteArray ntc4Adi = registerBlock(21, {"0=253", "8=100", "13=2"});
    auto reply = modbusReplyFrame;
    // Not one of the unit's own frames: cut short, with a byte more, another unit's, damaged,
    // or the empty chunk of a closed connection.
    const QStringList noAnswer{"8ADI tcp 24 bytes",
                               "8ADI tcp 26 bytes",
                               "8ADI tcp other unit",
                               "8ADI rtu other unit",
                               "8ADI rtu damaged",
                               "8NTC tcp 42 bytes",
                               "8NTC tcp 44 bytes",
                               "8DI8DO8NTC4ADI rtu other unit",
                               "8DI8DO8NTC4ADI tcp disconnect"};
    // The answer column is derived from the list above instead of being passed in, so a new row
    // counts as an answer unless its name is added there.
    auto row = [&noAnswer](const char *name, const char *type, int connectStatus, const QByteArray &chunk) {
        QTest::newRow(name) << QString(type) << connectStatus << chunk << !noAnswer.contains(name);
    };
    // An intact reply is 25 bytes long: 6 of header, then unit, function and byte count, then 16
    // of data. One byte less or more is therefore not the unit's frame.
    row("8ADI tcp 24 bytes", "8ADI", tcp, reply(tcp, 1, 4, adi).left(24));
    row("8ADI tcp 26 bytes", "8ADI", tcp, reply(tcp, 1, 4, adi).append('\0'));
    row("8ADI tcp other unit", "8ADI", tcp, reply(tcp, 2, 4, adi));
    row("8ADI rtu other unit", "8ADI", rtu, reply(rtu, 2, 4, adi));
    // The byte count promises 16 bytes but 14 follow. With a matching CRC this still counts as an
    // answer from the unit, though it has too little data to show.
    row("8ADI rtu short frame, its CRC intact", "8ADI", rtu, rtuWithCrc(hexBytes("010410").append(adi.left(14))));
    // Byte 4 is the low byte of the first register, 64 hex for the value 100. Changing it to 65
    // while keeping the old CRC makes the checksum fail.
    row("8ADI rtu damaged", "8ADI", rtu, reply(rtu, 1, 4, adi).replace(4, 1, "\x65"));
    // Function 84 is 04 with the top bit set, the Modbus way of reporting an exception. It shows
    // nothing, yet it proves that the device is there.
    row("8ADI rtu exception", "8ADI", rtu, hexBytes("018402C2C1"));
    row("8AQ tcp write echo", "8AQ", tcp, hexBytes("ABCD00000006010600026C00"));
    row("8AQ rtu four registers", "8AQ", rtu, reply(rtu, 1, 3, registerBlock(4, {"0=5"})));
    row("8ADI4AQ tcp eight holding registers", "8ADI4AQ", tcp, reply(tcp, 1, 3, adi));
    // One data byte follows although the byte count says 2, so the chunk is as long as a correct
    // coil reply and only the count gives it away.
    row("8DI8DO tcp coils with byte count 2", "8DI8DO", tcp, hexBytes("ABCD00000004010102FF"));
    row("8DI8DO tcp function 03", "8DI8DO", tcp, reply(tcp, 1, 3, hexBytes("FF")));
    // Each reply alone would be decoded. Joined in one chunk they count as an answer, but neither
    // is shown, so the window does not split chunks.
    row("8DI8DO tcp both replies in one chunk", "8DI8DO", tcp,
        reply(tcp, 1, 1, hexBytes("FF")) + reply(tcp, 1, 2, hexBytes("FF")));
    row("8DI8DO rtu coil write echo", "8DI8DO", rtu, rtuWithCrc(hexBytes("01050003FF00")));
    // The 17-register reply is 9 + 34 = 43 bytes, so 42 and 44 are the lengths just beside it.
    row("8NTC tcp 42 bytes", "8NTC", tcp, reply(tcp, 1, 4, ntc).left(42));
    row("8NTC tcp 44 bytes", "8NTC", tcp, reply(tcp, 1, 4, ntc).append('\0'));
    row("8NTC tcp byte count 32", "8NTC", tcp, reply(tcp, 1, 4, ntc.left(32)));
    row("8NTC tcp function 03", "8NTC", tcp, reply(tcp, 1, 3, ntc));
    row("8PT100 rtu 8NTC8ADI block", "8PT100", rtu, reply(rtu, 1, 4, ntcAdi));
    row("8NTC8ADI tcp 17-register block", "8NTC8ADI", tcp, reply(tcp, 1, 4, ntc));
    row("8NTC4AQ tcp eight holding registers", "8NTC4AQ", tcp, reply(tcp, 1, 3, adi));
    row("8NTC4AQ rtu input byte count 16", "8NTC4AQ", rtu, reply(rtu, 1, 4, adi));
    // The reply has the same 25 bytes as a reply with currents and differs in its function code,
    // so a window that went by length alone would show it.
    row("8DI8DO8ADI4AQ tcp 25 bytes of function 03", "8DI8DO8ADI4AQ", tcp, reply(tcp, 1, 3, adi));
    row("8DI8DO8ADI4AQ tcp two coil replies", "8DI8DO8ADI4AQ", tcp, reply(tcp, 1, 1, hexBytes("05")).repeated(2));
    row("8DI8DO8NTC4AQ tcp currents of the 8ADI", "8DI8DO8NTC4AQ", tcp, reply(tcp, 1, 4, adi));
    row("8DI8DO8NTC4ADI tcp temperature block", "8DI8DO8NTC4ADI", tcp, reply(tcp, 1, 4, ntc));
    row("8DI8DO8NTC4ADI rtu holding reply", "8DI8DO8NTC4ADI", rtu, reply(rtu, 1, 3, registerBlock(4, {"0=5"})));
    row("8DI8DO8NTC4ADI rtu other unit", "8DI8DO8NTC4ADI", rtu, reply(rtu, 7, 4, ntc4Adi));
    row("8DI8DO8NTC4ADI tcp disconnect", "8DI8DO8NTC4ADI", tcp, QByteArray());
}

void TestEightChannelTestDialogs::rejectedReplies()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QByteArray, chunk);
    QFETCH(bool, answer);

    Harness h(type, connectStatus);
    h.start();
    // Two misses are counted first so that a reset to 0 can be told from a count left alone. A
    // third would end the test, as silentDeviceEndsTest() shows, so two is the most that still
    // leaves the window running.
    h.invoke("reveTimeout");
    h.invoke("reveTimeout");
    QCOMPARE(windowOf(h)->poller()->missCount(), 2);
    h.deliver(chunk);
    checkUntouched(h);
    // Ignored; a frame of the unit is an answer all the same and starts the count of
    // missed replies over, anything else leaves it.
    QCOMPARE(windowOf(h)->poller()->missCount(), answer ? 0 : 2);
    // Even a damaged or foreign frame is passed over silently, without a message box to the user.
    QVERIFY(mBoxes.boxes.isEmpty());
}

void TestEightChannelTestDialogs::statusLampKeepsColourOnUnknownState_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("registers");
    QTest::addColumn<int>("statusRegister");
    // The register is the first state register of the block plus the channel: 9 + 0 for NTC0, 9 +
    // 7 = 16 for PT7, 17 + 1 = 18 in the block with eight currents and 13 + 0 in the one with
    // four.
    QTest::newRow("8NTC") << "8NTC" << "NTC0" << 17 << 9;
    QTest::newRow("8PT100") << "8PT100" << "PT7" << 17 << 16;
    QTest::newRow("8NTC8ADI") << "8NTC8ADI" << "NTC1" << 25 << 18;
    QTest::newRow("8DI8DO8NTC4ADI") << "8DI8DO8NTC4ADI" << "NTC0" << 21 << 13;
}

void TestEightChannelTestDialogs::statusLampKeepsColourOnUnknownState()
{
    QFETCH(QString, type);
    QFETCH(QString, channel);
    QFETCH(int, registers);
    QFETCH(int, statusRegister);
    Harness h(type, SERIAL_CONNECTED);
    h.start();
    // Unknown states leave the lamp as it was, gray before any valid state.
    const int states[] = {3, 2, 3, 0xFFFF, 0, 1};
    const QStringList colours{"gray", "red", "red", "red", "green", "gray"};
    for (int i = 0; i < 6; ++i) {
        h.deliverRegisters(4, registers, {QString("%1=%2").arg(statusRegister).arg(states[i])});
        QCOMPARE(h.lamp(channel), colours.at(i));
    }
}

void TestEightChannelTestDialogs::valueSwitchTakesEffectAtNextReply()
{
    Harness h("8DI8DO8NTC4ADI", UDP_CONNECTED);
    h.start();
    // Register 0 is a temperature and register 8 a current, so one block shows both conversions:
    // 253 becomes 25.3 and 13824 becomes 10.00. The same block is sent each time, leaving the
    // switch as the only thing that changes.
    const QStringList block{"0=253", "8=13824"};
    h.deliverRegisters(4, 21, block);
    QCOMPARE(h.text("NTC0"), QString("253"));
    QCOMPARE(h.text("ADI0"), QString("13824"));

    QRadioButton *sw = h.valueSwitch();
    const int sentBefore = h.sent.count();
    sw->click();
    QCOMPARE(sw->text(), QString("切换采集值"));
    // The caption changes at once but the value stays raw, since the window converts a value when
    // it decodes a reply and not when the switch is clicked.
    QCOMPARE(h.text("NTC0"), QString("253"));
    QCOMPARE(h.sent.count(), sentBefore); // the switch sends nothing
    h.deliverRegisters(4, 21, block);
    QCOMPARE(h.text("NTC0"), QString("25.3"));
    QCOMPARE(h.text("ADI0"), QString("10.00"));
    sw->click();
    QCOMPARE(sw->text(), QString("切换实际值"));
    h.deliverRegisters(4, 21, block);
    QCOMPARE(h.text("NTC0"), QString("253"));
    QCOMPARE(h.text("ADI0"), QString("13824"));
}

void TestEightChannelTestDialogs::coilWrite_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("onFrame");  // DOUT3 switched on
    QTest::addColumn<QString>("offFrame"); // DOUT3 switched off
    QTest::addColumn<int>("readSetSize");
    // The number is how many requests one read round takes: coils and inputs make 2, the input
    // registers a third, and the holding registers of the types with outputs a fourth.
    const QList<QPair<const char *, int>> types{
        {"8DI8DO", 2}, {"8DI8DO8ADI4AQ", 4}, {"8DI8DO8NTC4AQ", 4}, {"8DI8DO8NTC4ADI", 3}};
    for (const auto &type : types) {
        // Function 05 writes a single coil: address 3 for DOUT3, then FF 00 for on or 00 00 for
        // off.
        QTest::addRow("%s rtu", type.first) << type.first << int(SERIAL_CONNECTED) << "01 05 00 03 FF 00 7C 3A"
                                            << "01 05 00 03 00 00 3D CA" << type.second;
        QTest::addRow("%s tcp", type.first) << type.first << int(UDP_CONNECTED)
                                            << "AB CD 00 00 00 06 01 05 00 03 FF 00"
                                            << "AB CD 00 00 00 06 01 05 00 03 00 00" << type.second;
    }
}

void TestEightChannelTestDialogs::coilWrite()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QString, onFrame);
    QFETCH(QString, offFrame);
    QFETCH(int, readSetSize);

    Harness h(type, connectStatus);
    h.start();
    // The poller belongs to the window, so the pointer is good for as long as the harness.
    CModbusPoller *poller = windowOf(h)->poller();
    QStringList expected;
    // Snapshot of what is still waiting after start(), whose first request has already left the
    // queue. The write must not disturb these frames.
    for (const QByteArray &frame : poller->pendingFrames())
        expected << hexText(frame);

    // The write waits behind what is queued and brings a fresh read set behind it; the
    // switch shows the coil as read, not the click.
    h.press("DOUT3");
    QCOMPARE(h.switchState("DOUT3"), QString("off"));
    QStringList queued;
    for (const QByteArray &frame : poller->pendingFrames())
        queued << hexText(frame);
    // The old queue has to survive as an unchanged prefix, which is how a coil write differs from
    // a register write: the latter drops waiting reads and goes ahead.
    QCOMPARE(queued.mid(0, expected.size()), expected);
    QCOMPARE(queued.value(expected.size()), onFrame);
    // For 8DI8DO the total is the old queue plus 1 write plus 2 reads. The fresh reads are what
    // later brings the switch to its new position.
    QCOMPARE(queued.size(), expected.size() + 1 + readSetSize);

    // Sent in its turn, once.
    for (int i = 0; i <= expected.size(); ++i)
        h.tick();
    // One tick more than there were old frames has just run, so the last frame sent is the write
    // itself and its read set is still waiting.
    QCOMPARE(h.sentHexes().last(), onFrame);
    QCOMPARE(h.sentHexes().count(onFrame), 1);

    // Read back on: the switch follows and the next press asks for off.
    h.deliver(modbusReplyFrame(connectStatus, 1, 1, hexBytes("08")));
    QCOMPARE(h.switchState("DOUT3"), QString("on"));
    h.press("DOUT3");
    // The second press again adds the write and one read set at the end of the queue, so the write
    // is found by counting back: with a read set of 2 it is the third frame from the end.
    QCOMPARE(hexText(poller->pendingFrames().at(poller->pendingFrames().size() - readSetSize - 1)), offFrame);
}

void TestEightChannelTestDialogs::registerWrite_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("next"); // the write and the read set after it

    const int tcp = UDP_CONNECTED, rtu = SERIAL_CONNECTED;
    const QString h = "AB CD 00 00 00 06 01 ";
    const QString coils = "01 01 00 00 00 08 3D CC", inputs = "01 02 00 00 00 08 79 CC";
    // Function 06 writes one register: address 2 for AQ2 and 13824 as hex 36 00. The second entry
    // is the read request that must follow it directly.
    QTest::newRow("8AQ rtu AQ2 13824") << "8AQ" << rtu << "AQ2" << "13824"
                                       << QStringList{"01 06 00 02 36 00 3F AA", "01 03 00 00 00 08 44 0C"};
    QTest::newRow("8AQ tcp AQ2 13824") << "8AQ" << tcp << "AQ2" << "13824"
                                       << QStringList{h + "06 00 02 36 00", h + "03 00 00 00 08"};
    QTest::newRow("8AQ tcp AQ7 27648") << "8AQ" << tcp << "AQ7" << "27648"
                                       << QStringList{h + "06 00 07 6C 00", h + "03 00 00 00 08"};
    QTest::newRow("8ADI4AQ rtu AQ3 27648")
        << "8ADI4AQ" << rtu << "AQ3" << "27648"
        << QStringList{"01 06 00 03 6C 00 54 CA", "01 04 00 00 00 08 F1 CC", "01 03 00 00 00 04 44 09"};
    // Leading zeros are allowed and the text is read as decimal: 0027 is 27, hex 1B. Read as octal
    // it would be 23, hex 17.
    QTest::newRow("8ADI4AQ tcp AQ0 0027") << "8ADI4AQ" << tcp << "AQ0" << "0027"
                                          << QStringList{h + "06 00 00 00 1B", h + "04 00 00 00 08", h + "03 00 00 00 04"};
    QTest::newRow("8NTC4AQ rtu AQ2 27648")
        << "8NTC4AQ" << rtu << "AQ2" << "27648"
        << QStringList{"01 06 00 02 6C 00 05 0A", "01 04 00 00 00 11 30 06", "01 03 00 00 00 04 44 09"};
    QTest::newRow("8DI8DO8ADI4AQ rtu AQ1 0027")
        << "8DI8DO8ADI4AQ" << rtu << "AQ1" << "0027"
        << QStringList{"01 06 00 01 00 1B 98 01", coils, inputs, "01 04 00 00 00 08 F1 CC", "01 03 00 00 00 04 44 09"};
    QTest::newRow("8DI8DO8NTC4AQ tcp AQ3 100")
        << "8DI8DO8NTC4AQ" << tcp << "AQ3" << "100"
        << QStringList{h + "06 00 03 00 64", h + "01 00 00 00 08", h + "02 00 00 00 08", h + "04 00 00 00 11",
                       h + "03 00 00 00 04"};
}

void TestEightChannelTestDialogs::registerWrite()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QString, channel);
    QFETCH(QString, typed);
    QFETCH(QStringList, next);

    Harness h(type, connectStatus);
    // The window must be shown and active because entering a value relies on keyboard focus, and
    // leaving the field is part of what is tested.
    h.showActive();
    h.start();
    h.tick(); // reads are waiting: the write must overtake them
    const int before = h.sent.count();
    h.enter(channel, typed);
    // Focus must be gone after the entry, because a field with focus is skipped by read-back and
    // would no longer follow the device.
    QVERIFY(!h.edit(channel)->hasFocus());
    for (int i = 0; i < next.size(); ++i)
        h.tick();
    // The send timer may have ticked while the text was typed; what counts is that the
    // write is the next frame after the editing ended, followed by a fresh read set.
    const int write = h.sentHexes().indexOf(next.at(0), before);
    // The search starts at the frames sent after typing began, and a negative result prints all
    // frames sent so that the failing row can be read from the log.
    QVERIFY2(write >= 0, qPrintable(h.sentHexes().join(" | ")));
    // The write must go out once in all, so ending the edit by both the key and the loss of focus
    // may not send it twice.
    QCOMPARE(h.sentHexes().count(next.at(0)), 1);
    QCOMPARE(h.sentHexes().mid(write, next.size()), next);
}

void TestEightChannelTestDialogs::registerWriteKeepsWaitingWrites_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("first");  // "DOUTk" pressed or "AQk=value" entered first
    QTest::addColumn<QString>("second"); // then "AQk=value" entered
    QTest::addColumn<QStringList>("writes");
    const QString h = "AB CD 00 00 00 06 01 ";
    // The pressed switch comes first in the expected list although a register write overtakes
    // reads, because a write that is already waiting keeps its place ahead of it.
    QTest::newRow("8DI8DO8ADI4AQ rtu switch, then output")
        << "8DI8DO8ADI4AQ" << int(SERIAL_CONNECTED) << "DOUT3" << "AQ1=100"
        << QStringList{"01 05 00 03 FF 00 7C 3A", hexText(rtuWithCrc(hexBytes("010600010064")))};
    QTest::newRow("8DI8DO8NTC4AQ tcp switch, then output")
        << "8DI8DO8NTC4AQ" << int(UDP_CONNECTED) << "DOUT3" << "AQ1=100"
        << QStringList{h + "05 00 03 FF 00", h + "06 00 01 00 64"};
    QTest::newRow("8AQ tcp two outputs") << "8AQ" << int(UDP_CONNECTED) << "AQ0=5" << "AQ1=6"
                                         << QStringList{h + "06 00 00 00 05", h + "06 00 01 00 06"};
}

// A register write drops the reads waiting in the queue, not the writes: a switch
// clicked or another output entered a moment before still goes out, first.
void TestEightChannelTestDialogs::registerWriteKeepsWaitingWrites()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, writes);

    Harness h(type, connectStatus);
    h.showActive();
    h.start();
    const int before = h.sent.count();
    // The send timer is stopped so both writes wait in the queue together.
    windowOf(h)->poller()->stopPolling();
    if (first.startsWith("DOUT"))
        h.press(first);
    else
        h.enter(first.section('=', 0, 0), first.section('=', 1));
    h.enter(second.section('=', 0, 0), second.section('=', 1));
    // Taken after both entries, so the loop drains just what is waiting: the two writes and the
    // reads queued with them.
    const int queued = windowOf(h)->poller()->pendingFrames().size();
    for (int i = 0; i < queued; ++i)
        h.tick();
    const QStringList sent = h.sentHexes().mid(before);
    // Comparing the first two frames proves both that no read goes ahead of the writes and that
    // they keep the order of entry; the counts after it rule out a repeat further back.
    QCOMPARE(sent.mid(0, 2), writes);
    QCOMPARE(sent.count(writes.at(0)), 1);
    QCOMPARE(sent.count(writes.at(1)), 1);
}

void TestEightChannelTestDialogs::readBackSkipsEditBeingTyped_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::newRow("8NTC4AQ rtu") << "8NTC4AQ" << int(SERIAL_CONNECTED);
    QTest::newRow("8DI8DO8ADI4AQ tcp") << "8DI8DO8ADI4AQ" << int(UDP_CONNECTED);
}

void TestEightChannelTestDialogs::readBackSkipsEditBeingTyped()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    Harness h(type, connectStatus);
    h.showActive();
    h.start();
    // Gives the fields known texts first, so that the key typed below extends an existing value
    // and the later reply has something to replace.
    h.deliverRegisters(3, 4, {"0=1", "1=2", "2=3", "3=4"});
    QLineEdit *aq1 = h.edit("AQ1");
    aq1->setFocus();
    // Focus may arrive only after events have been processed, so the check is retried for a while
    // instead of being made once.
    QTRY_VERIFY(aq1->hasFocus());
    QTest::keyClick(aq1, Qt::Key_9);
    // The device reports 20 for AQ1, but its field has focus and must keep the typed 29, the old 2
    // with a 9 after it. Its neighbours still take their new values, so the skip concerns a single
    // field and not the whole reply.
    h.deliverRegisters(3, 4, {"0=10", "1=20", "2=30", "3=40"});
    QCOMPARE(h.text("AQ0"), QString("10"));
    QCOMPARE(h.text("AQ1"), QString("29"));
    QCOMPARE(h.text("AQ2"), QString("30"));
    QCOMPARE(h.text("AQ3"), QString("40"));
}

void TestEightChannelTestDialogs::silentDeviceEndsTest_data()
{
    QTest::addColumn<QString>("type");
    // The type name doubles as the row name, so a failure names the window concerned.
    for (const QString &type : kTypes)
        QTest::newRow(qPrintable(type)) << type;
}

void TestEightChannelTestDialogs::silentDeviceEndsTest()
{
    QFETCH(QString, type);
    Harness h(type, SERIAL_CONNECTED);
    // The scenario is the harness's own, shared by all types. The recorder passed in has been
    // emptied by init(), so boxes from an earlier row are not counted.
    h.checkEndsAfterThreeMisses(mBoxes);
}

#include "support/testmain.h"
// The .moc include after this line is needed because the class with Q_OBJECT is declared in a
// source file; without it the meta-object code for the test slots would not be linked.
QUILLVANE_TEST_MAIN(TestEightChannelTestDialogs)
#include "tst_testdialog_8ch.moc"
