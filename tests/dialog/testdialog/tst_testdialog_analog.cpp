/*
 * Drives module test windows through a Harness and compares the frames they send and the texts and
 * lamp colours they show with tables of literal expectations. Usually a data function fills the
 * rows, and its test builds a new window for each row, calls start(), then uses tick() to let
 * further requests out and deliver() or deliverRegisters() to feed replies in. The connection type
 * is fixed when the Harness is built, and the tests that type or move the focus call showActive()
 * first, since key input needs an active window. Expected requests are spelled out byte by byte,
 * so a change in unit, address, register count or checksum shows up as a text difference.
 */
#include <QtTest>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "common/common.h"
#include "common/resources.h"
#include "component/circlelight/circlelight.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/channelpanel/channelwidgets.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"
#include "modbus/modbusframe.h"
#include "testdialogdispatch.h"
#include "support/messageboxrecorder.h"
#include "support/testdialogharness.h"

// The analog input, temperature and analog output test windows, driven through the slots
// and signals the main window wires: connect status, received chunks and poll ticks in,
// request frames out. Fields are found by the label beside them, as the user finds them.

namespace {

// Only silentDeviceEndsTest_data() loops over this list. A type added here gets that test alone;
// the other tables name their types row by row and need their own entries.
const QStringList kTypes{"16ADI", "32ADI", "12NTC4ADI", "12NTC6ADI", "4AQ", "4ADI2AQ", "4NTC2AQ"};

using Harness = TestDialogHarness;

} // namespace

// QtTest finds the tests through the private slots: a slot named like a test with _data added
// fills that test's table, and the test then runs once per row. Windows are local to each test
// body, so a row starts with empty fields, gray lamps and nothing sent.
class TestAnalogTestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readRequests_data();
    void readRequests();
    void decoding_data();
    void decoding();
    void rejectedReplies_data();
    void rejectedReplies();
    void statusLampKeepsColourOnUnknownState();
    void valueSwitchRelabelsAndTakesEffectAtNextReply();
    void layout_data();
    void layout();
    void outputWrite_data();
    void outputWrite();
    void outputEditRefusesWhileTyping_data();
    void outputEditRefusesWhileTyping();
    void refusedKeystrokeShows_data();
    void refusedKeystrokeShows();
    void emptyOutputEditSendsNothing();
    void readBackSkipsEditBeingTyped_data();
    void readBackSkipsEditBeingTyped();
    void writeBeforePollingStarted_data();
    void writeBeforePollingStarted();
    void silentDeviceEndsTest_data();
    void silentDeviceEndsTest();
    void tabWalksOutputs_data();
    void tabWalksOutputs();

private:
    // Belongs to the test object and so outlives the single tests; init() has to empty it, or
    // boxes recorded in one row would still be there in the next.
    MessageBoxRecorder mBoxes;
};

// QtTest calls this before each test function and, for a test with a table, before each row.
void TestAnalogTestDialogs::init()
{
    mBoxes.boxes.clear();
}

// Each row lists three requests because three show the polling cycle: a module with one register
// block repeats the same frame, while one with inputs and outputs goes back to the first block at
// the third request.
void TestAnalogTestDialogs::readRequests_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("frames"); // the first three requests sent

    auto row = [](const char *name, const char *type, int connectStatus, const char *status, QStringList frames) {
        QTest::newRow(name) << QString(type) << connectStatus << QString(status) << frames;
    };
    const int tcp = UDP_CONNECTED, rtu = SERIAL_CONNECTED;
    // Serial frames are unit, function, start address, register count and a two-byte CRC. In adi16
    // the count 00 10 is 16 registers, one per channel, and F1 C6 is the CRC.
    const QString adi16 = "01 04 00 00 00 10 F1 C6", adi32 = "01 04 00 00 00 20 F1 D2";
    // Thermistor modules are read in one block holding more than the measured values: 0x1D is 29
    // registers, made of 12 temperatures, 4 currents, one that is not displayed and 12 lamp
    // states. With 6 currents the sum is 31, or 0x1F.
    const QString ntc4 = "01 04 00 00 00 1D 30 03", ntc6 = "01 04 00 00 00 1F B1 C2";
    // Outputs are read with function 03 and inputs with function 04, so a module that has both
    // needs two requests per cycle.
    const QString aq4 = "01 03 00 00 00 04 44 09", aq2 = "01 03 00 00 00 02 C4 0B";
    const QString adi4 = "01 04 00 00 00 04 F1 C9", ntc4in = "01 04 00 00 00 09 30 0C";
    row("16ADI rtu", "16ADI", rtu, "success", {adi16, adi16, adi16});
    row("32ADI rtu", "32ADI", rtu, "success", {adi32, adi32, adi32});
    // On a serial connection the status text does not pick the unit: even with "failed" the window
    // polls unit 1, as the leading 01 shows.
    row("12NTC4ADI rtu", "12NTC4ADI", rtu, "failed", {ntc4, ntc4, ntc4});
    row("12NTC6ADI rtu", "12NTC6ADI", rtu, "success", {ntc6, ntc6, ntc6});
    row("4AQ rtu", "4AQ", rtu, "success", {aq4, aq4, aq4});
    // Inputs come first, then outputs, then inputs again.
    row("4ADI2AQ rtu", "4ADI2AQ", rtu, "success", {adi4, aq2, adi4});
    row("4NTC2AQ rtu", "4NTC2AQ", rtu, "success", {ntc4in, aq2, ntc4in});

    // The Modbus TCP header up to the unit byte: transaction AB CD, protocol 0, and length 6 for
    // the unit, the function and four bytes of address and count. There is no CRC on this
    // transport.
    const QString h = "AB CD 00 00 00 06 ";
    // Over Ethernet the status text carries the unit number, here 17, sent as 0x11.
    row("16ADI tcp unit 17", "16ADI", tcp, "17", {h + "11 04 00 00 00 10", h + "11 04 00 00 00 10", h + "11 04 00 00 00 10"});
    row("32ADI tcp", "32ADI", tcp, "1", {h + "01 04 00 00 00 20", h + "01 04 00 00 00 20", h + "01 04 00 00 00 20"});
    row("12NTC4ADI tcp", "12NTC4ADI", tcp, "1", {h + "01 04 00 00 00 1D", h + "01 04 00 00 00 1D", h + "01 04 00 00 00 1D"});
    // The unit field is one byte wide, so 257 (0x101) goes out as its low byte, 01.
    row("12NTC6ADI tcp unit 257", "12NTC6ADI", tcp, "257", {h + "01 04 00 00 00 1F", h + "01 04 00 00 00 1F", h + "01 04 00 00 00 1F"});
    row("4AQ tcp", "4AQ", tcp, "1", {h + "01 03 00 00 00 04", h + "01 03 00 00 00 04", h + "01 03 00 00 00 04"});
    row("4ADI2AQ tcp", "4ADI2AQ", tcp, "1", {h + "01 04 00 00 00 04", h + "01 03 00 00 00 02", h + "01 04 00 00 00 04"});
    row("4NTC2AQ tcp unit 247", "4NTC2AQ", tcp, "247", {h + "F7 04 00 00 00 09", h + "F7 03 00 00 00 02", h + "F7 04 00 00 00 09"});
}

// Checks each request twice, as sent and as reported to the monitor, which must get the same hex
// text in red.
void TestAnalogTestDialogs::readRequests()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QString, status);
    QFETCH(QStringList, frames);

    Harness h(type, connectStatus);
    // The spy has to exist before start(), which already sends a request. Created later, it would
    // miss that entry and its indexes would no longer match those of h.sent.
    QSignalSpy monitor(h.window.get(), SIGNAL(monitorInfoSignal(QString, QColor)));
    h.start(status); // sends the first request at once
    h.tick();
    h.tick();
    QVERIFY(h.sent.count() >= 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(h.sentHex(i), frames.at(i));
        QCOMPARE(monitor.at(i).at(0).toString(), frames.at(i));
        QCOMPARE(monitor.at(i).at(1).value<QColor>(), QColor("#ff0000"));
    }
}

// Feeds one reply per row and lists what the fields must show afterwards. Fields of a block that
// was not in the reply stay empty, which entries such as "AQ0=" check.
void TestAnalogTestDialogs::decoding_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("actual");      // the raw/actual switch on
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("registers");    // in the reply
    QTest::addColumn<QStringList>("values"); // "register=value", the others 0
    QTest::addColumn<QStringList>("shown");  // "label=text" or "label:lamp=colour"
    QTest::addColumn<QString>("neverShown"); // a text no field may show

    // The row lambda streams from type onwards, although connectStatus is the first column, so
    // addTransports() must have put the connect status into the row before calling it. Changing
    // the order of the columns means changing both places.
    auto rows = [](const QString &name, const char *type, bool actual, int function, int registers,
                   const QStringList &values, const QStringList &shown, const char *neverShown = "") {
        addTransports(name, [=](QTestData &row) {
            row << QString(type) << actual << function << registers << values << shown << QString(neverShown);
        });
    };

    // Raw values of this module are unsigned: 65535 is shown as such, not as -1. Registers left
    // out of the list are 0 and must show "0", not stay empty.
    rows("16ADI raw", "16ADI", false, 4, 16, {"0=65535", "1=27648", "7=13824", "15=30000"},
         {"ADI0=65535", "ADI1=27648", "ADI2=0", "ADI7=13824", "ADI15=30000"});
    // Actual currents are raw * 20 / 27648 with two decimals: 13824 gives 10.00, 5530 gives 4.0003
    // and shows 4.00, 30000 gives 21.70. Values above 27648 are not clamped, so 65535 shows 47.41.
    rows("16ADI actual", "16ADI", true, 4, 16, {"0=65535", "1=27648", "7=13824", "14=5530", "15=30000"},
         {"ADI0=47.41", "ADI1=20.00", "ADI2=0.00", "ADI7=10.00", "ADI14=4.00", "ADI15=21.70"});
    rows("32ADI raw", "32ADI", false, 4, 32, {"0=1", "16=40000", "31=27648"},
         {"ADI0=1", "ADI16=40000", "ADI30=0", "ADI31=27648"});
    rows("32ADI actual", "32ADI", true, 4, 32, {"16=13824", "31=27648"}, {"ADI0=0.00", "ADI16=10.00", "ADI31=20.00"});
    // Currents of the thermistor modules are signed; register 16 is not shown.
    rows("12NTC4ADI raw", "12NTC4ADI", false, 4, 29,
         {"0=0xFF97", "11=253", "12=0xFFFF", "15=27648", "16=4660", "17=2", "18=0", "19=1", "28=3"},
         {"NTC0=-105", "NTC1=0", "NTC11=253", "ADI0=-1", "ADI3=27648", "NTC0:lamp=red", "NTC1:lamp=green",
          "NTC2:lamp=gray", "NTC11:lamp=gray", "NTC3:lamp=green"},
         "4660");
    // Signed values in actual mode: 0xFF97 is -105 and shows -10.5, as temperatures are divided by
    // ten; 0x9400 is -27648 and shows -20.00. Register 16 holds 4660, which would appear as 466.0
    // if it were taken for a temperature.
    rows("12NTC4ADI actual", "12NTC4ADI", true, 4, 29, {"0=0xFF97", "11=253", "12=0x9400", "13=30000", "16=4660"},
         {"NTC0=-10.5", "NTC1=0.0", "NTC11=25.3", "ADI0=-20.00", "ADI1=21.70", "ADI3=0.00"}, "466.0");
    // With six currents everything behind them moves by two: currents are in 12 to 17, register 18
    // is skipped and the lamps are in 19 to 30. State 2 in register 19 therefore turns the lamp of
    // NTC0 red, and state 1 in 24 leaves that of NTC5 gray.
    rows("12NTC6ADI raw", "12NTC6ADI", false, 4, 31,
         {"5=0x8000", "12=0xFFFF", "17=27648", "18=4660", "19=2", "24=1", "30=0"},
         {"NTC5=-32768", "ADI0=-1", "ADI5=27648", "NTC0:lamp=red", "NTC5:lamp=gray", "NTC11:lamp=green"}, "4660");
    rows("12NTC6ADI actual", "12NTC6ADI", true, 4, 31, {"7=1", "17=13824", "18=4660"},
         {"NTC7=0.1", "ADI5=10.00", "ADI4=0.00"}, "466.0");
    // Inputs of the 4ADI2AQ are unsigned; the switch leaves the outputs alone.
    rows("4ADI2AQ inputs raw", "4ADI2AQ", false, 4, 4, {"0=65535", "3=27648"},
         {"ADI0=65535", "ADI1=0", "ADI3=27648", "AQ0=", "AQ1="});
    rows("4ADI2AQ inputs actual", "4ADI2AQ", true, 4, 4, {"0=65535", "3=27648"},
         {"ADI0=47.41", "ADI1=0.00", "ADI3=20.00", "AQ0="});
    // The switch is on here, yet 27648 stays 27648: output fields show the raw register in both
    // modes, the same number the user types to write it.
    rows("4ADI2AQ outputs", "4ADI2AQ", true, 3, 2, {"0=27648", "1=13824"}, {"AQ0=27648", "AQ1=13824", "ADI0="});
    // Four temperatures, a skipped register 4, then lamp states in 5 to 8. State 0 is green, 1
    // gray and 2 red; 3 is no known state, so the lamp of NTC3 keeps its initial gray.
    rows("4NTC2AQ inputs raw", "4NTC2AQ", false, 4, 9, {"0=0xFF97", "3=253", "4=4660", "5=0", "6=1", "7=2", "8=3"},
         {"NTC0=-105", "NTC3=253", "NTC0:lamp=green", "NTC1:lamp=gray", "NTC2:lamp=red", "NTC3:lamp=gray",
          "AQ0="},
         "4660");
    rows("4NTC2AQ inputs actual", "4NTC2AQ", true, 4, 9, {"0=0xFF97", "1=0", "3=253", "4=4660"},
         {"NTC0=-10.5", "NTC1=0.0", "NTC3=25.3"}, "466.0");
    rows("4NTC2AQ outputs", "4NTC2AQ", false, 3, 2, {"0=1", "1=65535"}, {"AQ0=1", "AQ1=65535", "NTC0="});
    rows("4AQ outputs", "4AQ", false, 3, 4, {"0=27648", "3=7"}, {"AQ0=27648", "AQ1=0", "AQ2=0", "AQ3=7"});
}

void TestAnalogTestDialogs::decoding()
{
    QFETCH(int, connectStatus);
    QFETCH(QString, type);
    QFETCH(bool, actual);
    QFETCH(int, function);
    QFETCH(int, registers);
    QFETCH(QStringList, values);
    QFETCH(QStringList, shown);
    QFETCH(QString, neverShown);

    Harness h(type, connectStatus);
    h.start();
    // The switch must be set before the reply is delivered, because a click does not reformat
    // values already shown.
    if (actual) {
        QVERIFY(h.valueSwitch());
        h.valueSwitch()->click();
        QCOMPARE(h.valueSwitch()->text(), QString("切换采集值"));
    }
    h.deliverRegisters(quint8(function), registers, values);
    for (const QString &entry : shown) {
        const QString target = entry.section('=', 0, 0);
        // Takes everything after the first '=', so "AQ0=" gives an empty string and demands an
        // empty field.
        const QString expected = entry.section('=', 1);
        if (target.endsWith(":lamp"))
            QCOMPARE(h.lamp(target.section(':', 0, 0)), expected);
        else
            QCOMPARE(h.text(target), expected);
    }
    // This compares whole texts: the list must have no entry equal to neverShown, while a longer
    // text that merely includes it would pass.
    if (!neverShown.isEmpty())
        QVERIFY(!h.allTexts().contains(neverShown));
}

// Each chunk differs from an acceptable reply in one respect, such as length, unit, function,
// register count or checksum, or is no read reply at all. The window must ignore the whole chunk
// rather than decode the part that fits.
void TestAnalogTestDialogs::rejectedReplies_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QByteArray>("chunk");

    const int tcp = UDP_CONNECTED, rtu = SERIAL_CONNECTED;
    // 29 registers are 58 data bytes; with the 7-byte TCP header, the function and the byte count,
    // a complete reply is 67 bytes. The first two rows are thus one byte short and one byte long.
    // If a chunk were decoded, NTC0 would show 253 and its lamp would turn red.
    const QByteArray ntc4Data = registerBlock(29, {"0=253", "12=100", "17=2"});
    QTest::newRow("12NTC4ADI tcp 66 bytes") << "12NTC4ADI" << tcp << modbusReplyFrame(tcp, 1, 4, ntc4Data).left(66);
    QTest::newRow("12NTC4ADI tcp 68 bytes") << "12NTC4ADI" << tcp << modbusReplyFrame(tcp, 1, 4, ntc4Data).append('\0');
    QTest::newRow("12NTC4ADI tcp other unit") << "12NTC4ADI" << tcp << modbusReplyFrame(tcp, 2, 4, ntc4Data);
    QTest::newRow("12NTC6ADI rtu reply of 12NTC4ADI") << "12NTC6ADI" << rtu << modbusReplyFrame(rtu, 1, 4, ntc4Data);
    // The byte count says 0x20, which is 32 bytes, but only 15 registers, or 30 bytes, follow. The
    // CRC is computed over this short frame and matches, so a check of the CRC alone would let it
    // through.
    QTest::newRow("16ADI rtu short frame, its CRC intact")
        << "16ADI" << rtu << rtuWithCrc(hexBytes("010420").append(registerBlock(15, {"0=100"})));
    // An exception reply sets the top bit of the function, so 04 comes back as 84, followed by an
    // exception code in place of data.
    QTest::newRow("16ADI rtu exception") << "16ADI" << rtu << hexBytes("018402C2C1");
    QTest::newRow("16ADI tcp function 03") << "16ADI" << tcp << modbusReplyFrame(tcp, 1, 3, registerBlock(16, {"0=100"}));
    // Each half would be valid by itself; joined in one chunk they have the wrong length, and
    // neither is used.
    QTest::newRow("32ADI tcp two replies in one chunk")
        << "32ADI" << tcp << modbusReplyFrame(tcp, 1, 4, registerBlock(32, {"0=100"})).repeated(2);
    // The answer to writing 27648 (6C 00) to register 1 repeats the request. It is not a
    // read-back, so AQ1 must not be filled from it.
    QTest::newRow("4ADI2AQ rtu write echo") << "4ADI2AQ" << rtu << hexBytes("01060001 6C00F50A");
    // Four registers are also the size of this module's input block, so the frame is as long as an
    // input reply and only function 03 tells them apart. As an output reply it has two registers
    // too many.
    QTest::newRow("4ADI2AQ tcp holding reply of the 4AQ") << "4ADI2AQ" << tcp << modbusReplyFrame(tcp, 1, 3, registerBlock(4, {"0=100"}));
    QByteArray damaged = modbusReplyFrame(rtu, 1, 4, registerBlock(9, {"0=100", "5=2"}));
    // Index 5 is the high byte of register 1, after unit, function, byte count and register 0. The
    // CRC stays that of the undamaged frame and no longer matches.
    damaged[5] = char(damaged[5] ^ 0x01);
    QTest::newRow("4NTC2AQ rtu damaged") << "4NTC2AQ" << rtu << damaged;
    QTest::newRow("4AQ tcp exception") << "4AQ" << tcp << hexBytes("ABCD00000003018302");
    QTest::newRow("4AQ tcp disconnect") << "4AQ" << tcp << QByteArray();
}

// A new window has empty fields and gray lamps, so finding it unchanged proves that nothing was
// decoded. For modules without lamps the second loop has nothing to visit.
void TestAnalogTestDialogs::rejectedReplies()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QByteArray, chunk);

    Harness h(type, connectStatus);
    h.start();
    h.deliver(chunk);
    for (const QString &text : h.allTexts())
        QCOMPARE(text, QString());
    for (CCircleLight *light : h.window->findChildren<CCircleLight *>())
        QCOMPARE(light->color(), CCircleLight::gray);
}

// The unknown state 3 comes right after 2, when the lamp is red. Sent first, it would leave the
// initial gray, which could not be told from a lamp set to gray. NTC0 must still read 253, so an
// unknown state does not discard the reply.
void TestAnalogTestDialogs::statusLampKeepsColourOnUnknownState()
{
    Harness h("12NTC4ADI", SERIAL_CONNECTED);
    h.start();
    const QStringList colours{"red", "red", "green", "gray"};
    const int states[] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) {
        h.deliverRegisters(4, 29, {"0=253", QString("17=%1").arg(states[i])});
        QCOMPARE(h.lamp("NTC0"), colours.at(i));
        QCOMPARE(h.text("NTC0"), QString("253"));
    }
}

// The button's text names the mode that a click leads to, not the current one: unchecked it offers
// the actual values, checked the raw ones. The fields follow only with the next reply.
void TestAnalogTestDialogs::valueSwitchRelabelsAndTakesEffectAtNextReply()
{
    Harness h("4ADI2AQ", UDP_CONNECTED);
    h.start();
    QRadioButton *sw = h.valueSwitch();
    QVERIFY(sw);
    QCOMPARE(sw->text(), QString("切换实际值"));
    QVERIFY(!sw->isChecked());
    h.deliverRegisters(4, 4, {"0=27648"});
    QCOMPARE(h.text("ADI0"), QString("27648"));

    sw->click();
    QCOMPARE(sw->text(), QString("切换采集值"));
    QCOMPARE(h.text("ADI0"), QString("27648")); // only the next reply changes the fields
    const int sentBefore = h.sent.count();
    sw->click();
    QCOMPARE(sw->text(), QString("切换实际值"));
    QCOMPARE(h.sent.count(), sentBefore); // the switch sends nothing
    // Two clicks have brought the window back to raw mode, so 13824 is shown unscaled; after the
    // third click the same register reads 10.00.
    h.deliverRegisters(4, 4, {"0=13824"});
    QCOMPARE(h.text("ADI0"), QString("13824"));
    sw->click();
    h.deliverRegisters(4, 4, {"0=13824"});
    QCOMPARE(h.text("ADI0"), QString("10.00"));
}

// A channel takes two grid columns, label and field, so labels sit in even columns. With two
// channels per row ADI15 is at row 7, column 2; the 32ADI has four per row, which puts ADI31 at
// row 7, column 6. The absent labels are one past the last channel or belong to another kind of
// module.
void TestAnalogTestDialogs::layout_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("hasSwitch");
    QTest::addColumn<QStringList>("headers");
    // "label@row,column" of the first and last cell of each panel, and labels that must not exist
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("absent");

    const QString adi = "  ADI采集值, 0~20mA对应0~27648", ntc = "  NTC采集值，单位°C，显示值=10*实际值",
                  aq = "  AQ输出值";
    QTest::newRow("16ADI") << "16ADI" << true << QStringList{adi}
                           << QStringList{"ADI0@0,0", "ADI1@0,2", "ADI15@7,2"} << QStringList{"ADI16", "NTC0", "AQ0"};
    QTest::newRow("32ADI") << "32ADI" << true << QStringList{adi}
                           << QStringList{"ADI0@0,0", "ADI3@0,6", "ADI4@1,0", "ADI31@7,6"} << QStringList{"ADI32"};
    QTest::newRow("12NTC4ADI") << "12NTC4ADI" << true << QStringList{ntc, adi}
                               << QStringList{"NTC0@0,0", "NTC11@5,2", "ADI0@0,0", "ADI3@1,2"}
                               << QStringList{"NTC12", "ADI4"};
    QTest::newRow("12NTC6ADI") << "12NTC6ADI" << true << QStringList{ntc, adi}
                               << QStringList{"NTC0@0,0", "NTC11@5,2", "ADI0@0,0", "ADI5@2,2"}
                               << QStringList{"NTC12", "ADI6"};
    // No headers are expected because the test collects labels, and this module's header is a
    // button, which layout() checks separately.
    QTest::newRow("4AQ") << "4AQ" << false << QStringList{} << QStringList{"AQ0@0,0", "AQ3@1,2"}
                         << QStringList{"AQ4", "ADI0"};
    QTest::newRow("4ADI2AQ") << "4ADI2AQ" << true << QStringList{adi, aq}
                             << QStringList{"ADI0@0,0", "ADI3@1,2", "AQ0@0,0", "AQ1@0,2"} << QStringList{"ADI4", "AQ2"};
    QTest::newRow("4NTC2AQ") << "4NTC2AQ" << true << QStringList{ntc, aq}
                             << QStringList{"NTC0@0,0", "NTC3@1,2", "AQ0@0,0", "AQ1@0,2"}
                             << QStringList{"NTC4", "AQ2"};
}

void TestAnalogTestDialogs::layout()
{
    QFETCH(QString, type);
    QFETCH(bool, hasSwitch);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, absent);

    Harness h(type, SERIAL_CONNECTED);
    QCOMPARE(h.window->size(), QSize(600, 400));
    QVERIFY(h.window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(h.label("测试设备  ID:1"));
    QCOMPARE(bool(h.valueSwitch()), hasSwitch);
    if (hasSwitch)
        QCOMPARE(h.valueSwitch()->text(), QString("切换实际值"));

    QStringList headerTexts;
    for (QLabel *l : h.window->findChildren<QLabel *>("TestDialogSubTitle")) {
        QCOMPARE(l->maximumHeight(), 25);
        headerTexts << l->text();
    }
    QCOMPARE(headerTexts, headers);
    if (type == "4AQ") {
        // Its output panel's header is a flat button that does nothing.
        QPushButton *header = nullptr;
        for (QPushButton *button : h.window->findChildren<QPushButton *>()) {
            if (button->text() == QString("  AQ输出值"))
                header = button;
        }
        QVERIFY(header);
        QCOMPARE(header->parentWidget()->objectName(), QString("TestDialogSubWindow"));
        QCOMPARE(header->maximumHeight(), 25);
        QCOMPARE(header->styleSheet(),
                 QString("QPushButton{border-style: none;background-color: #626264;color: white; text-align: left;}"));
        // start() accounts for the single frame counted below; a second one could only come from
        // the click.
        h.start();
        const QStringList before = h.allTexts();
        header->click();
        QCOMPARE(h.sent.count(), 1);
        QCOMPARE(h.allTexts(), before);
    }

    for (const QString &cell : cells) {
        const QString name = cell.section('@', 0, 0);
        QLabel *l = h.label(name);
        QVERIFY2(l, qPrintable(name));
        QVERIFY(h.beside(name));
        QCOMPARE(h.beside(name)->objectName(), name.startsWith("NTC") ? QString("CValueStatusLabel") : QString("TestDialogLedit"));
        QCOMPARE(l->parentWidget()->objectName(), QString("TestDialogSubWindow"));
        // Positions are relative to the panel's own grid, which is why the first channel of two
        // different panels can both be at 0,0.
        auto *grid = l->parentWidget()->findChild<QGridLayout *>();
        int row, column, rs, cs;
        grid->getItemPosition(grid->indexOf(l), &row, &column, &rs, &cs);
        QCOMPARE(QString("%1,%2").arg(row).arg(column), cell.section('@', 1));
    }
    for (const QString &name : absent)
        QVERIFY2(!h.label(name), qPrintable(name));
    for (QLineEdit *e : h.window->findChildren<QLineEdit *>()) {
        QCOMPARE(e->alignment(), Qt::AlignCenter);
        // Inputs read-only, outputs editable.
        const bool output = h.label("AQ0") && e->parentWidget() == h.label("AQ0")->parentWidget();
        QCOMPARE(e->isReadOnly(), !output);
    }
}

// The register written is the channel number and the value is the typed decimal number: 27648
// becomes 6C 00, 100 becomes 00 64, and "00" or "0000" is a plain zero. After the write the
// reading starts over from the first block, so 4ADI2AQ expects its input request and then its
// output request.
void TestAnalogTestDialogs::outputWrite_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("next"); // the frames sent at the next ticks

    const int tcp = UDP_CONNECTED, rtu = SERIAL_CONNECTED;
    const QString h = "AB CD 00 00 00 06 ";
    QTest::newRow("4AQ rtu AQ0 27648") << "4AQ" << rtu << "AQ0" << "27648"
                                       << QStringList{"01 06 00 00 6C 00 A4 CA", "01 03 00 00 00 04 44 09"};
    QTest::newRow("4AQ rtu AQ2 00") << "4AQ" << rtu << "AQ2" << "00"
                                    << QStringList{"01 06 00 02 00 00 28 0A", "01 03 00 00 00 04 44 09"};
    QTest::newRow("4AQ tcp AQ3 0000") << "4AQ" << tcp << "AQ3" << "0000"
                                      << QStringList{h + "01 06 00 03 00 00", h + "01 03 00 00 00 04"};
    QTest::newRow("4ADI2AQ rtu AQ1 27648")
        << "4ADI2AQ" << rtu << "AQ1" << "27648"
        << QStringList{"01 06 00 01 6C 00 F5 0A", "01 04 00 00 00 04 F1 C9", "01 03 00 00 00 02 C4 0B"};
    QTest::newRow("4NTC2AQ tcp AQ1 100")
        << "4NTC2AQ" << tcp << "AQ1" << "100"
        << QStringList{h + "01 06 00 01 00 64", h + "01 04 00 00 00 09", h + "01 03 00 00 00 02"};
}

void TestAnalogTestDialogs::outputWrite()
{
    QFETCH(QString, type);
    QFETCH(int, connectStatus);
    QFETCH(QString, channel);
    QFETCH(QString, typed);
    QFETCH(QStringList, next);

    Harness h(type, connectStatus);
    h.showActive();
    h.start();
    // Leave a read set pending: the write must overtake it.
    h.tick();
    const int before = h.sent.count();
    h.enter(channel, typed);
    // Ending the entry must also give up the focus.
    QVERIFY(!h.edit(channel)->hasFocus());
    for (int i = 0; i < next.size(); ++i)
        h.tick();
    // The send timer may have ticked while the text was typed; what counts is that the
    // write is the next frame after the editing ended, followed by a fresh read set.
    const int write = h.sentHexes().indexOf(next.at(0), before);
    QVERIFY2(write >= 0, qPrintable(h.sentHexes().join(" | ")));
    // A QLineEdit can report the end of editing on Return and again on losing the focus; a write
    // sent for both would be counted twice here.
    QCOMPARE(h.sentHexes().count(next.at(0)), 1);
    QVERIFY(h.sent.count() >= write + next.size());
    for (int i = 0; i < next.size(); ++i)
        QCOMPARE(h.sentHex(write + i), next.at(i));
}

// The limit applies at each keystroke, and a refused key leaves the earlier text alone: 2764 is
// accepted, the 9 would make 27649 and is dropped. Typing goes on afterwards, so "1a2" ends as 12.
// Leading zeros are allowed as long as the value is in range.
void TestAnalogTestDialogs::outputEditRefusesWhileTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("27649") << "27649" << "2764";
    QTest::newRow("30000") << "30000" << "3000";
    QTest::newRow("six digits") << "123456" << "12345";
    QTest::newRow("letters") << "1a2" << "12";
    QTest::newRow("minus") << "-5" << "5";
    QTest::newRow("27648") << "27648" << "27648";
    QTest::newRow("leading zeros") << "0000" << "0000";
}

void TestAnalogTestDialogs::outputEditRefusesWhileTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Harness h("4AQ", SERIAL_CONNECTED);
    h.showActive();
    QLineEdit *e = h.edit("AQ1");
    e->setFocus();
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), kept);
}

void TestAnalogTestDialogs::refusedKeystrokeShows_data()
{
    QTest::addColumn<QString>("where"); // a module window's type, or "gateway" (an AQ04 page)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // The same rule is checked in two module windows and on a gateway page, which is built without
    // the Harness. In 30000 the last zero is the refused key; 27648 is the upper limit and is
    // accepted.
    for (const char *where : {"4AQ", "8ADI4AQ", "gateway"}) {
        QTest::addRow("%s 30000", where) << where << "30000" << true;
        QTest::addRow("%s 27648", where) << where << "27648" << false;
    }
    QTest::newRow("4AQ letter") << "4AQ"
                                << "7x" << true;
}

// An output field names its range, and a keystroke it refuses shows: the field's frame
// turns red for a moment, then it looks as before; a number it takes does not.
void TestAnalogTestDialogs::refusedKeystrokeShows()
{
    QFETCH(QString, where);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    qApp->setStyleSheet(readStyleSheet());
    // QVERIFY and QCOMPARE return from the function when they fail, so the guard is what removes
    // the style sheet on every way out. Declared before the window and the page, it runs after
    // they are destroyed.
    const auto unstyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });

    // Only one of the two is filled, depending on the row. Both are declared outside the branches
    // because e points to a field owned by one of them and is used until the end of the test.
    std::unique_ptr<Harness> h;
    std::unique_ptr<CTestDialog_Trelm_Device> page;
    QLineEdit *e;
    if (where == "gateway") {
        page.reset(createTrelmDevicePage("AQ04", 1, ModbusStartAddr_t()));
        page->resize(600, 300);
        page->show();
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        e = page->outputEdits().at(3);
    } else {
        h.reset(new Harness(where, SERIAL_CONNECTED));
        h->showActive();
        e = h->edit("AQ1");
    }
    QCOMPARE(e->placeholderText(), QString("0~27648"));
    QCOMPARE(e->toolTip(), QString("0~27648"));

    // The frame's colour halfway down its left edge.
    auto frame = [e] { return e->grab().toImage().pixelColor(0, e->height() / 2); };
    // Red must exceed both other channels by more than 80: (200, 50, 50) counts as red, while
    // white, with equal channels, does not.
    auto isRed = [](const QColor &c) { return c.red() - c.blue() > 80 && c.red() - c.green() > 80; };
    QTest::mouseClick(e, Qt::LeftButton);
    QTRY_VERIFY(e->hasFocus());
    // Taken after the click, so the reference is the focused look. The field still has the focus
    // at the end, and both samples can be compared exactly.
    const QColor before = frame();
    QVERIFY(!isRed(before));
    QTest::keyClicks(e, typed);
    QCOMPARE(e->property(kRefusedProperty).toBool(), refused);
    QCOMPARE(isRed(frame()), refused);
    // Waits up to twice the flash time for the mark to go away; in rows with no refused key it
    // passes at once.
    QTRY_VERIFY_WITH_TIMEOUT(!e->property(kRefusedProperty).toBool(), 2 * kRefusedFlashMs);
    QCOMPARE(frame(), before);
}

// An empty field must not be taken for a zero: every frame sent has to be the plain read request.
void TestAnalogTestDialogs::emptyOutputEditSendsNothing()
{
    Harness h("4AQ", SERIAL_CONNECTED);
    h.showActive();
    h.start();
    h.enter("AQ0", "");
    h.tick();
    h.tick();
    for (int i = 0; i < h.sent.count(); ++i)
        QCOMPARE(h.sentHex(i), QString("01 03 00 00 00 04 44 09"));
}

void TestAnalogTestDialogs::readBackSkipsEditBeingTyped_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::newRow("tcp") << int(UDP_CONNECTED);
    QTest::newRow("rtu") << int(SERIAL_CONNECTED);
}

// A reply may not overwrite a field while the user is editing it, but the other fields still
// follow the device.
void TestAnalogTestDialogs::readBackSkipsEditBeingTyped()
{
    QFETCH(int, connectStatus);
    Harness h("4ADI2AQ", connectStatus);
    h.showActive();
    h.start();
    h.deliverRegisters(3, 2, {"0=111", "1=222"});
    QCOMPARE(h.text("AQ1"), QString("222"));

    QLineEdit *aq1 = h.edit("AQ1");
    aq1->setFocus();
    QTRY_VERIFY(aq1->hasFocus());
    // Turns 222 into 22 and marks the field as being edited. The next reply carries 444 for it,
    // yet it must keep 22, while AQ0 changes to 333.
    QTest::keyClick(aq1, Qt::Key_Backspace);
    h.deliverRegisters(3, 2, {"0=333", "1=444"});
    QCOMPARE(h.text("AQ0"), QString("333"));
    QCOMPARE(h.text("AQ1"), QString("22"));

    h.edit("AQ0")->setFocus(); // leaving AQ1 writes what it holds
    QTRY_VERIFY(!aq1->hasFocus());
    h.deliverRegisters(3, 2, {"0=333", "1=22"});
    QCOMPARE(h.text("AQ1"), QString("22"));
    QCOMPARE(h.text("AQ0"), QString("333"));
    // Leaving the field only queues the write; it takes a tick to send it.
    h.tick();
    QVERIFY(h.sentHexes().contains(hexText(buildWriteRegisterRequest(modbusTransportOf(connectStatus), 1, 1, 22))));
}

void TestAnalogTestDialogs::writeBeforePollingStarted_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QStringList>("first");
    // A serial window knows its unit: the write replaces the read set queued at construction.
    QTest::newRow("rtu") << int(SERIAL_CONNECTED)
                         << QStringList{"01 06 00 00 00 05 49 C9", "01 03 00 00 00 04 44 09"};
    // An Ethernet window has no unit to write to yet: the write is dropped, not sent to unit 0.
    QTest::newRow("tcp") << int(UDP_CONNECTED)
                         << QStringList{"AB CD 00 00 00 06 01 03 00 00 00 04", "AB CD 00 00 00 06 01 03 00 00 00 04"};
}

// Typing before start() must send nothing at that moment. What start() and the first tick then
// send shows whether the write was kept or dropped.
void TestAnalogTestDialogs::writeBeforePollingStarted()
{
    QFETCH(int, connectStatus);
    QFETCH(QStringList, first);
    Harness h("4AQ", connectStatus);
    h.showActive();
    h.enter("AQ0", "5");
    QCOMPARE(h.sent.count(), 0);
    h.start();
    h.tick();
    QVERIFY(h.sent.count() >= 2);
    QCOMPARE(h.sentHex(0), first.at(0));
    QCOMPARE(h.sentHex(1), first.at(1));
}

void TestAnalogTestDialogs::silentDeviceEndsTest_data()
{
    QTest::addColumn<QString>("type");
    for (const QString &type : kTypes)
        QTest::newRow(qPrintable(type)) << type;
}

// The whole sequence of ticks and checks is in the Harness, which gets mBoxes to examine the
// message boxes; the row only selects the module.
void TestAnalogTestDialogs::silentDeviceEndsTest()
{
    QFETCH(QString, type);
    Harness h(type, SERIAL_CONNECTED);
    h.checkEndsAfterThreeMisses(mBoxes);
}

void TestAnalogTestDialogs::tabWalksOutputs_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QString>("input"); // label of a read-only input field, if any
    QTest::newRow("4AQ") << "4AQ" << 4 << "";
    QTest::newRow("4ADI2AQ") << "4ADI2AQ" << 2 << "ADI1";
    QTest::newRow("4NTC2AQ") << "4NTC2AQ" << 2 << "";
    QTest::newRow("8AQ") << "8AQ" << 8 << "";
    QTest::newRow("8ADI4AQ") << "8ADI4AQ" << 4 << "ADI0";
    QTest::newRow("8NTC4AQ") << "8NTC4AQ" << 4 << "";
}

// Tab walks the output fields in channel order and the raw/actual switch, never the
// read-only inputs or the 4AQ's header; the inputs still take a click (to copy a value),
// and Tab goes on from there.
void TestAnalogTestDialogs::tabWalksOutputs()
{
    QFETCH(QString, type);
    QFETCH(int, outputs);
    QFETCH(QString, input);
    Harness h(type, SERIAL_CONNECTED);
    h.showActive();
    // Turns the focused widget into a name that can be compared. An unexpected widget yields its
    // class name, so a failure tells where the focus went. Testing w first keeps a missing focus
    // from matching a missing switch, as both would be null.
    const auto nameOf = [&h, outputs](QWidget *w) -> QString {
        for (int k = 0; k < outputs; ++k)
            if (h.edit(QStringLiteral("AQ%1").arg(k)) == w)
                return QStringLiteral("AQ%1").arg(k);
        if (w && w == h.valueSwitch())
            return QStringLiteral("value switch");
        return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("none");
    };
    // The order seen from AQ0: the other outputs, the switch if there is one, and AQ0 again, which
    // proves that the chain closes. For 4ADI2AQ this is AQ1, value switch, AQ0.
    QStringList expected;
    for (int k = 1; k < outputs; ++k)
        expected << QStringLiteral("AQ%1").arg(k);
    if (h.valueSwitch())
        expected << QStringLiteral("value switch");
    expected << QStringLiteral("AQ0");

    // The window opens with the focus on itself, so AQ0 shows its read-back; Tab
    // starts at the first control.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(h.window.get()));
    QTest::keyClick(h.window.get(), Qt::Key_Tab);
    QCOMPARE(nameOf(QApplication::focusWidget()),
             h.valueSwitch() ? QStringLiteral("value switch") : QStringLiteral("AQ0"));

    QTest::mouseClick(h.edit("AQ0"), Qt::LeftButton);
    QTRY_VERIFY(h.edit("AQ0")->hasFocus());
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << nameOf(QApplication::focusWidget());
    }
    QCOMPARE(visited, expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // The walk ended on AQ0, the last entry, so one step back must reach the entry before it: AQ3
    // for the 4AQ. The default covers a list of one, where the index would be -1.
    QCOMPARE(nameOf(QApplication::focusWidget()), expected.value(expected.size() - 2, QStringLiteral("AQ0")));

    if (!input.isEmpty()) {
        QTest::mouseClick(h.edit(input), Qt::LeftButton);
        QTRY_VERIFY(h.edit(input)->hasFocus());
        QTest::keyClick(h.edit(input), Qt::Key_Tab);
        // If Tab went on to another read-only input, nameOf() would return a class name, which is
        // not in the list.
        QVERIFY(expected.contains(nameOf(QApplication::focusWidget())));
    }
}

#include "support/testmain.h"
// The class with Q_OBJECT is declared in a .cpp, so its meta-object code has to be pulled in by
// the .moc include that follows; without it the program does not link.
QUILLVANE_TEST_MAIN(TestAnalogTestDialogs)
#include "tst_testdialog_analog.moc"
