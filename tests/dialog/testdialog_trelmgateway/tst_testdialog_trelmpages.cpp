/*
 * Builds device pages by their code and checks them against Modbus RTU frames written as hex text.
 * Data tables give the codes, replies and expected frames, and the helpers turn them into frames,
 * pages and printable strings. The queue tests read the page's poller through pendingFrames(),
 * while the decoding test sends replies through a gateway window and reads back the page's state
 * as text. Writes are provoked with real mouse and key events, so those tests must first wait
 * until the window is active. Pages are created anew inside the tests, and the message box
 * recorder is the one member they share.
 */
#include <QtTest>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"
#include "support/messageboxrecorder.h"
#include "support/trelmgatewayfixture.h"

// The sub-module pages, kind by kind: the frames of their read sets, their headers and
// grids, what each reply shows, and the writes a click or an entry queues.

namespace {

// "=<hex>" is a whole frame as written; other hex gets its CRC appended.
QByteArray frameOf(const QString &text)
{
    // The marker pins the CRC bytes themselves: "=01 02 00 00 00 08 79 CC" is compared with 79 CC
    // as written, not with a checksum that hexFrame has just worked out. At least some rows need
    // it, or a mistake shared by helper and page would go unnoticed.
    return text.startsWith('=') ? hexFrame(text.mid(1), false) : hexFrame(text);
}

QList<QByteArray> framesOf(const QStringList &texts)
{
    // The order of the texts is kept, because callers compare the result with the queue position
    // by position.
    QList<QByteArray> frames;
    for (const QString &text : texts)
        frames << frameOf(text);
    return frames;
}

// "din,dout,ain,aout"
ModbusStartAddr_t startsOf(const QString &text)
{
    // A missing or non-numeric field becomes 0, since value() yields an empty string past the end
    // and toInt() then gives 0. "0,0,8,2" sets the analog input start to 8 and the analog output
    // start to 2.
    const QStringList f = text.split(',');
    ModbusStartAddr_t a;
    a.dinStartAddr = f.value(0).toInt();
    a.doutStartAddr = f.value(1).toInt();
    a.ainStartAddr = f.value(2).toInt();
    a.aoutStartAddr = f.value(3).toInt();
    return a;
}

// The caller owns the page, which goes when the pointer leaves scope or is reset. Unit 1 is the
// default because most expected frames begin with the unit byte 01.
std::unique_ptr<CTestDialog_Trelm_Device> createPage(const QString &code, const QString &starts, int unit = 1)
{
    return std::unique_ptr<CTestDialog_Trelm_Device>(createTrelmDevicePage(code, unit, startsOf(starts)));
}

// Comparing text instead of raw bytes makes a failed QCOMPARE readable, and the bar between frames
// shows where one ends, so a missing or extra frame is visible too.
QString hexLines(const QList<QByteArray> &frames)
{
    QStringList lines;
    for (const QByteArray &frame : frames)
        lines << QString::fromLatin1(frame.toHex(' '));
    return lines.join(" | ");
}

// Where the cell of a channel widget sits in its grid: "row,column" of the widget (or
// of the row layout holding label and widget), with the label text, and the grid's
// margins and spacing "l,t,r,b/h,v".
QString cellOf(const CTestDialog_Trelm_Device *page, QWidget *widget)
{
    // A page with inputs and outputs can hold more than one grid, so each is searched until one
    // contains the widget, directly or one layout deeper.
    for (QGridLayout *grid : page->findChildren<QGridLayout *>()) {
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem *item = grid->itemAt(i);
            QString label;
            // Digital channels put label and widget in separate grid cells. The label is expected
            // one column to the left: DI1 at 0,3 has its label at 0,2. A widget in column 0 would
            // have no such neighbour.
            if (item->widget() == widget) {
                int row, column, rs, cs;
                grid->getItemPosition(i, &row, &column, &rs, &cs);
                QLayoutItem *left = grid->itemAtPosition(row, column - 1);
                label = qobject_cast<QLabel *>(left->widget())->text();
            } else if (item->layout() && item->layout()->indexOf(widget) >= 0) {
                // Analog channels share one cell through a small row layout whose first item is
                // the label. The position reported further down is then that of the layout, not of
                // the field inside it.
                label = qobject_cast<QLabel *>(item->layout()->itemAt(0)->widget())->text();
            } else {
                continue;
            }
            int row, column, rs, cs;
            grid->getItemPosition(i, &row, &column, &rs, &cs);
            const QMargins m = grid->contentsMargins();
            // A typical result is "AI3 1,1 30,30,30,30/30,30". The two blanks matter: grid() cuts
            // the text at the second one to separate the cell from the margins.
            return QString("%1 %2,%3 %4,%5,%6,%7/%8,%9")
                .arg(label)
                .arg(row)
                .arg(column)
                .arg(m.left())
                .arg(m.top())
                .arg(m.right())
                .arg(m.bottom())
                .arg(grid->horizontalSpacing())
                .arg(grid->verticalSpacing());
        }
    }
    // A widget found in no grid gives an empty string, which matches no row of the table and so
    // fails the comparison.
    return QString();
}

// n times the text, comma-separated.
QString repeated(int n, const QString &text)
{
    // There are n - 1 commas, so repeated(3, "7") is "7,7,7", the form in which the page state
    // lists its channels.
    return QVector<QString>(n, text).toList().join(',');
}

// value() returns a null pointer for an index out of range, which grid() reports instead of
// crashing. A kind that matches none of the four names falls through to the output fields, so a
// misspelt kind is looked up there.
QWidget *channelWidget(const CTestDialog_Trelm_Device *page, const QString &kind, int index)
{
    if (kind == "lamp")
        return page->lamps().value(index);
    if (kind == "switch")
        return page->switches().value(index);
    if (kind == "input")
        return page->inputFields().value(index);
    if (kind == "temperature")
        return page->temperatureLabels().value(index);
    return page->outputEdits().value(index);
}

} // namespace

// QtTest runs the private slots as tests and calls a slot ending in _data first to fill the rows
// of its namesake. A new data-driven test therefore needs both slots declared here with matching
// names.
class TestTrelmPages : public QObject
{
    Q_OBJECT
private slots:
    void readSetAndHeaders_data();
    void readSetAndHeaders();
    void grid_data();
    void grid();
    void analogLabelsClearOfFields();
    void decoding_data();
    void decoding();
    void writes_data();
    void writes();
    void focusedFieldKeepsItsText();
    void valueSwitchOnlyRelabels();
    void destroyedPageTakesNoWrite_data();
    void destroyedPageTakesNoWrite();

private:
    // A page that misses its replies must not block the run with a box.
    MessageBoxRecorder mBoxes;
};

// Each read frame is unit, function, start address and count, both as two bytes with the high byte
// first. Function 02 reads inputs, 01 switches, 04 analog inputs and 03 analog outputs. The header
// range runs from start to start + count - 1 on top of the area's base.
void TestTrelmPages::readSetAndHeaders_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("headers");

    // The blanks in these prefixes are compared too. The pages differ slightly: the DI range has
    // blanks around its dash, and the DT and DR pages have one more blank before the DQ bracket
    // than the QT and QR pages.
    const QString di = "  数字量输入  ";
    const QString dq = "  数字量输出  ";
    const QString ai = "  模拟量输入 0~20mA对应0~27648  ";
    const QString aq = "  AQ输出值  ";
    QTest::newRow("DE08") << "DE08" << 1 << "0,0,0,0" << QStringList{"=01 02 00 00 00 08 79 CC"}
                          << QStringList{di + "[ DI:10000 - 10007 ]"};
    // Unit 17 is 11 in hex and changes only the first byte and the CRC of the request. The header
    // shows channel addresses, so it stays as for unit 1.
    QTest::newRow("DE08 unit 17") << "DE08" << 17 << "0,0,0,0" << QStringList{"11 02 00 00 00 08"}
                                  << QStringList{di + "[ DI:10000 - 10007 ]"};
    // Start 8 and 16 channels give 00 08 and 00 10 in the frame, and 10000 + 8 to 10000 + 23 in
    // the header.
    QTest::newRow("DE16 at 8") << "DE16" << 1 << "8,0,0,0" << QStringList{"01 02 00 08 00 10"}
                               << QStringList{di + "[ DI:10008 - 10023 ]"};
    QTest::newRow("DE32 at 16") << "DE32" << 1 << "16,0,0,0" << QStringList{"01 02 00 10 00 20"}
                                << QStringList{di + "[ DI:10016 - 10047 ]"};
    QTest::newRow("DT08") << "DT08" << 1 << "0,0,0,0" << QStringList{"=01 01 00 00 00 08 3D CC"}
                          << QStringList{dq + " [ DQ:00000-00007 ]"};
    QTest::newRow("DR08 at 8") << "DR08" << 1 << "0,8,0,0" << QStringList{"01 01 00 08 00 08"}
                               << QStringList{dq + " [ DQ:00008-00015 ]"};
    // 10000 is 27 10 in hex. The DQ address is a leading 0 followed by the number padded to four
    // digits, so 8 reads 00008 while 10000 grows to six digits as 010000.
    QTest::newRow("DT08 past 9999") << "DT08" << 1 << "0,10000,0,0" << QStringList{"01 01 27 10 00 08"}
                                    << QStringList{dq + " [ DQ:010000-010007 ]"};
    QTest::newRow("QT16 at 8") << "QT16" << 1 << "0,8,0,0" << QStringList{"=01 01 00 08 00 10 BC 04"}
                               << QStringList{dq + "[ DQ:00008-00023 ]"};
    QTest::newRow("QR16 at 8") << "QR16" << 1 << "0,8,0,0" << QStringList{"=01 01 00 08 00 10 BC 04"}
                               << QStringList{dq + "[ DQ:00008-00023 ]"};
    QTest::newRow("QT32") << "QT32" << 1 << "0,0,0,0" << QStringList{"01 01 00 00 00 20"}
                          << QStringList{dq + "[ DQ:00000-00031 ]"};
    QTest::newRow("QR32") << "QR32" << 1 << "0,0,0,0" << QStringList{"01 01 00 00 00 20"}
                          << QStringList{dq + "[ DQ:00000-00031 ]"};
    // Mixed pages read their inputs first and their outputs second, each from its own start: 8 for
    // the inputs, 16 (10 in hex) for the outputs. DT16 and DR16 must produce the same frames and
    // headers.
    const QStringList dt16Reads{"=01 02 00 08 00 08 F8 0E", "=01 01 00 10 00 08 3C 09"};
    const QStringList dt16Headers{di + "[ DI:10008 - 10015 ]", dq + " [ DQ:00016-00023 ]"};
    QTest::newRow("DT16") << "DT16" << 1 << "8,16,0,0" << dt16Reads << dt16Headers;
    QTest::newRow("DR16") << "DR16" << 1 << "8,16,0,0" << dt16Reads << dt16Headers;
    QTest::newRow("DT32") << "DT32" << 1 << "0,0,0,0" << QStringList{"01 02 00 00 00 10", "01 01 00 00 00 10"}
                          << QStringList{di + "[ DI:10000 - 10015 ]", dq + " [ DQ:00000-00015 ]"};
    QTest::newRow("DR32") << "DR32" << 1 << "0,0,0,0" << QStringList{"01 02 00 00 00 10", "01 01 00 00 00 10"}
                          << QStringList{di + "[ DI:10000 - 10015 ]", dq + " [ DQ:00000-00015 ]"};
    QTest::newRow("AE04") << "AE04" << 1 << "0,0,0,0" << QStringList{"=01 04 00 00 00 04 F1 C9"}
                          << QStringList{ai + "[ AI:30000-30003 ]"};
    QTest::newRow("AE08") << "AE08" << 1 << "0,0,0,0" << QStringList{"=01 04 00 00 00 08 F1 CC"}
                          << QStringList{ai + "[ AI:30000-30007 ]"};
    QTest::newRow("AE08 at 4") << "AE08" << 1 << "0,0,4,0" << QStringList{"01 04 00 04 00 08"}
                               << QStringList{ai + "[ AI:30004-30011 ]"};
    // The NTC, RTD and TC pages use the same function 04 and address range as the AE pages; only
    // the header text tells them apart here.
    QTest::newRow("AN04 at 8") << "AN04" << 1 << "0,0,8,0" << QStringList{"=01 04 00 08 00 04 70 0B"}
                               << QStringList{"  NTC采集值，单位°C，显示值=10*实际值  [ AI:30008-30011 ]"};
    QTest::newRow("AN08") << "AN08" << 1 << "0,0,0,0" << QStringList{"01 04 00 00 00 08"}
                          << QStringList{"  NTC采集值，单位°C，显示值=10*实际值  [ AI:30000-30007 ]"};
    QTest::newRow("AR04") << "AR04" << 1 << "0,0,0,0" << QStringList{"01 04 00 00 00 04"}
                          << QStringList{"  RTD采集值，单位°C，显示值=10*实际值  [ AI:30000-30003 ]"};
    QTest::newRow("AR08") << "AR08" << 1 << "0,0,4,0" << QStringList{"01 04 00 04 00 08"}
                          << QStringList{"  RTD采集值，单位°C，显示值=10*实际值  [ AI:30004-30011 ]"};
    QTest::newRow("AT04") << "AT04" << 1 << "0,0,0,0" << QStringList{"01 04 00 00 00 04"}
                          << QStringList{"  TC采集值，单位°C，显示值=10*实际值  [ AI:30000-30003 ]"};
    QTest::newRow("AT08") << "AT08" << 1 << "0,0,0,0" << QStringList{"01 04 00 00 00 08"}
                          << QStringList{"  TC采集值，单位°C，显示值=10*实际值  [ AI:30000-30007 ]"};
    QTest::newRow("AQ02") << "AQ02" << 1 << "0,0,0,0" << QStringList{"=01 03 00 00 00 02 C4 0B"}
                          << QStringList{aq + "[ AQ:40000-40001 ]"};
    QTest::newRow("AQ04 at 2") << "AQ04" << 1 << "0,0,0,2" << QStringList{"=01 03 00 02 00 04 E5 C9"}
                               << QStringList{aq + "[ AQ:40002-40005 ]"};
    QTest::newRow("AQ08") << "AQ08" << 1 << "0,0,0,0" << QStringList{"01 03 00 00 00 08"}
                          << QStringList{aq + "[ AQ:40000-40007 ]"};
    // The number in an AM code is the sum of both directions: AM04 has 2 inputs and 2 outputs,
    // AM06 has 4 and 2, AM08 has 4 and 4, AM12 has 8 and 4, AM16 has 8 and 8. The two counts must
    // not be swapped in the frames.
    QTest::newRow("AM04") << "AM04" << 1 << "0,0,0,0"
                          << QStringList{"=01 04 00 00 00 02 71 CB", "=01 03 00 00 00 02 C4 0B"}
                          << QStringList{ai + "[ AI:30000-30001 ]", aq + "[ AQ:40000-40001 ]"};
    QTest::newRow("AM06") << "AM06" << 1 << "0,0,0,0"
                          << QStringList{"=01 04 00 00 00 04 F1 C9", "=01 03 00 00 00 02 C4 0B"}
                          << QStringList{ai + "[ AI:30000-30003 ]", aq + "[ AQ:40000-40001 ]"};
    QTest::newRow("AM08") << "AM08" << 1 << "0,0,0,0" << QStringList{"01 04 00 00 00 04", "01 03 00 00 00 04"}
                          << QStringList{ai + "[ AI:30000-30003 ]", aq + "[ AQ:40000-40003 ]"};
    QTest::newRow("AM12") << "AM12" << 1 << "0,0,0,0" << QStringList{"01 04 00 00 00 08", "01 03 00 00 00 04"}
                          << QStringList{ai + "[ AI:30000-30007 ]", aq + "[ AQ:40000-40003 ]"};
    // An AE08 takes inputs 0 to 7 and an AQ02 takes outputs 0 and 1, so the module behind them
    // starts at input 8 and output 2.
    QTest::newRow("AM16 behind AE08 and AQ02")
        << "AM16" << 1 << "0,0,8,2" << QStringList{"=01 04 00 08 00 08 70 0E", "=01 03 00 02 00 08 E5 CC"}
        << QStringList{ai + "[ AI:30008-30015 ]", aq + "[ AQ:40002-40009 ]"};
}

void TestTrelmPages::readSetAndHeaders()
{
    QFETCH(QString, code);
    QFETCH(int, unit);
    QFETCH(QString, starts);
    QFETCH(QStringList, reads);
    QFETCH(QStringList, headers);
    const QList<QByteArray> readFrames = framesOf(reads);

    auto page = createPage(code, starts, unit);
    QVERIFY(page);
    QCOMPARE(page->headerTexts(), headers);
    // The read set waits once in the queue; nothing leaves before the page starts.
    QCOMPARE(hexLines(page->poller()->pendingFrames()), hexLines(readFrames));

    // Both spies must be connected before startTest(), because the first frame is sent during that
    // call and would otherwise be missed.
    QSignalSpy sent(page.get(), SIGNAL(sendModbusCmdSignal(QByteArray)));
    QSignalSpy monitor(page.get(), SIGNAL(monitorInfoSignal(QString, QColor)));
    // Polling is started and stopped at once, so that no timer tick can add a frame of its own.
    // The ticks are then made by calling sendModbusCmd() by hand, which still works on a stopped
    // page.
    page->startTest(QString());
    QVERIFY(page->poller()->isPolling());
    page->stopTest();
    QVERIFY(!page->poller()->isPolling());
    // One frame at once, then one per tick: the reads take turns, cycle after cycle.
    for (int tick = 0; tick < 3; ++tick)
        page->sendModbusCmd();
    QList<QByteArray> expected;
    // One frame from the start plus three ticks make four. A page with two reads gives in, out,
    // in, out; a page with a single read repeats it four times.
    for (int i = 0; i < 4; ++i)
        expected << readFrames.at(i % readFrames.size());
    QList<QByteArray> got;
    for (const QList<QVariant> &args : sent)
        got << args.at(0).toByteArray();
    QCOMPARE(hexLines(got), hexLines(expected));
    // Each sent frame must also appear once in the monitor. The text and the red colour are
    // checked on the first entry only.
    QCOMPARE(monitor.size(), 4);
    QCOMPARE(monitor.at(0).at(0).toString(), byteArrayToHexString(readFrames.at(0)));
    QCOMPARE(monitor.at(0).at(1).value<QColor>(), QColor("#ff0000"));
}

// Digital channels fill rows of label and widget pairs, so the widget's column is 2 * (n % perRow)
// + 1. With two per row DI15 lands at 7,3; the 32-channel pages and the 16-channel halves of DR32
// use four per row, so DQ31 lands at 7,7.
void TestTrelmPages::grid_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("cell"); // label row,column margins/spacing

    QTest::newRow("DE08 DI1") << "DE08" << "lamp" << 1 << "DI1 0,3 0,0,0,0/-1,-1";
    QTest::newRow("DE16 DI15") << "DE16" << "lamp" << 15 << "DI15 7,3 0,0,0,0/-1,-1";
    QTest::newRow("DE32 DI5") << "DE32" << "lamp" << 5 << "DI5 1,3 0,0,0,0/-1,-1";
    QTest::newRow("DT08 DQ6") << "DT08" << "switch" << 6 << "DQ6 3,1 0,0,0,0/-1,-1";
    QTest::newRow("QT32 DQ31") << "QT32" << "switch" << 31 << "DQ31 7,7 0,0,0,0/-1,-1";
    QTest::newRow("DT16 DI7") << "DT16" << "lamp" << 7 << "DI7 3,3 0,0,0,0/-1,-1";
    QTest::newRow("DR32 DQ15") << "DR32" << "switch" << 15 << "DQ15 3,7 0,0,0,0/-1,-1";
    // Analog inputs stand two per row, one cell each: channel 3 is at row 3 / 2 = 1, column 3 % 2
    // = 1. Margins and spacing are compared as written on the analog pages, unlike on the digital
    // ones.
    QTest::newRow("AE04 AI3") << "AE04" << "input" << 3 << "AI3 1,1 30,30,30,30/30,30";
    QTest::newRow("AE08 AI6") << "AE08" << "input" << 6 << "AI6 3,0 30,30,30,30/30,30";
    QTest::newRow("AN08 NTC5") << "AN08" << "temperature" << 5 << "NTC5 2,1 30,30,30,30/30,30";
    QTest::newRow("AR04 RTD0") << "AR04" << "temperature" << 0 << "RTD0 0,0 30,30,30,30/30,30";
    QTest::newRow("AT08 TC7") << "AT08" << "temperature" << 7 << "TC7 3,1 30,30,30,30/30,30";
    // Output fields also stand two per row, but the second one sits in column 2 instead of 1, so
    // AQ1 is at 0,2 and AQ7 at 3,2.
    QTest::newRow("AQ02 AQ1") << "AQ02" << "output" << 1 << "AQ1 0,2 30,10,30,10/60,10";
    QTest::newRow("AQ08 AQ6") << "AQ08" << "output" << 6 << "AQ6 3,0 30,10,30,10/60,10";
    QTest::newRow("AM12 AI7") << "AM12" << "input" << 7 << "AI7 3,1 30,10,30,10/60,10";
    QTest::newRow("AM16 AQ7") << "AM16" << "output" << 7 << "AQ7 3,2 30,10,30,10/60,10";
}

void TestTrelmPages::grid()
{
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(int, index);
    QFETCH(QString, cell);

    auto page = createPage(code, "0,0,0,0");
    QWidget *widget = channelWidget(page.get(), kind, index);
    QVERIFY(widget);
    // The digital grids keep the style's margins and spacing: compare those as read.
    QString expected = cell;
    // The ending 0,0,0,0/-1,-1 marks a digital row. Its figures are replaced by those of the
    // widget's own grid, so for these rows the comparison really tests the label and the cell:
    // "DI1 0,3" is kept and the rest is filled in.
    if (cell.endsWith("0,0,0,0/-1,-1")) {
        QGridLayout *grid = nullptr;
        // indexOf() finds only items placed directly in the grid, which is how the lamps and
        // switches are laid out. A digital widget moved into a nested layout would leave the
        // pointer null and fail below.
        for (QGridLayout *g : page->findChildren<QGridLayout *>()) {
            if (g->indexOf(widget) >= 0)
                grid = g;
        }
        QVERIFY(grid);
        const QMargins m = grid->contentsMargins();
        expected = cell.section(' ', 0, 1) + QString(" %1,%2,%3,%4/%5,%6")
                                                  .arg(m.left())
                                                  .arg(m.top())
                                                  .arg(m.right())
                                                  .arg(m.bottom())
                                                  .arg(grid->horizontalSpacing())
                                                  .arg(grid->verticalSpacing());
    }
    QCOMPARE(cellOf(page.get(), widget), expected);
}

// On every analog page, shown in the gateway window, each channel's label stands as far
// from its field as on any other: the output pages' labels touched their fields.
void TestTrelmPages::analogLabelsClearOfFields()
{
    // Gaps from all pages go into one set, so a single differing channel on any page makes the
    // final size 2 or more.
    QSet<int> gaps;
    for (const char *code : {"AE04", "AN08", "AT04", "AQ02", "AQ04", "AQ08", "AM04", "AM12", "AM16"}) {
        // The page is measured inside the real window because its surroundings decide the widths.
        // The list reply with one code makes the gateway create page 0, and waiting for exposure
        // lets the layouts settle before positions are read.
        CTestDialog_TrelmGateway gateway(1);
        gateway.show();
        gateway.reveModbusCmd(trelmListReply(1, {code}));
        QVERIFY(QTest::qWaitForWindowExposed(&gateway));
        CTestDialog_Trelm_Device *page = gateway.page(0);
        QVERIFY(page && page->isVisible());
        int cells = 0;
        // A layout added to a grid becomes its child, so the parent check keeps the channel rows
        // and drops row layouts nested elsewhere.
        for (QHBoxLayout *cell : page->findChildren<QHBoxLayout *>()) {
            if (!qobject_cast<QGridLayout *>(cell->parent()))
                continue; // inside a temperature field
            auto *label = cell->count() == 2 ? qobject_cast<QLabel *>(cell->itemAt(0)->widget()) : nullptr;
            QWidget *field = cell->count() == 2 ? cell->itemAt(1)->widget() : nullptr;
            if (!label || !field)
                continue;
            // Both ends are mapped to page coordinates, since label and field positions are
            // otherwise relative to their own parents. For a label starting at 30, 60 wide with 40
            // of text, labelEnd is 90 and textEnd is 70; a field at 100 then leaves 30 after the
            // text and a gap of 10. This takes the text as left-aligned.
            const int labelEnd = label->mapTo(page, QPoint(label->width(), 0)).x();
            const int textEnd = labelEnd - label->width() + label->fontMetrics().horizontalAdvance(label->text());
            const int fieldStart = field->mapTo(page, QPoint(0, 0)).x();
            // Two different things are measured: the visible text must end at least 10 pixels
            // before the field, while the set collects the distance from the label's edge, which
            // must be equal everywhere.
            QVERIFY2(fieldStart - textEnd >= 10, qPrintable(QString("%1 %2").arg(code, label->text())));
            gaps << fieldStart - labelEnd;
            ++cells;
        }
        // Without this a page on which no row was recognised would pass unchecked. Two is the
        // channel count of the smallest page in the list, AQ02.
        QVERIFY2(cells >= 2, code);
        gateway.close();
    }
    QCOMPARE(gaps.size(), 1);
}

// A reply is unit, function, byte count and data. In the shown text a digital state lists channel
// 0 first, one digit per channel, although channel 0 is the lowest bit of the first data byte: 02
// reads 01000000.
void TestTrelmPages::decoding_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("actual");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("shown");

    // Rows expecting this text feed replies that the page must ignore, so it stays as it was
    // created, with every channel off.
    const QString off8 = "00000000";
    QTest::newRow("DT08 coils 0 and 7") << "DT08" << false << QStringList{"01 01 01 81"} << QStringList{"DQ:10000001"};
    QTest::newRow("DT08 each reply sets all") << "DT08" << false << QStringList{"01 01 01 FF", "01 01 01 02"}
                                              << QStringList{"DQ:01000000"};
    // The byte count must fit the page exactly: 8 channels need 1 byte, 16 need 2 and 32 need 4.
    // Larger counts are ignored as well as smaller ones, not cut down to the first channels.
    QTest::newRow("DT08 byte count 2") << "DT08" << false << QStringList{"01 01 02 FF FF"} << QStringList{"DQ:" + off8};
    // The echo of a write does not turn the switch on. Only a read-back changes what is shown, so
    // the page displays what the device reports.
    QTest::newRow("DT08 write echo") << "DT08" << false << QStringList{"=01 05 00 03 FF 00 7C 3A"}
                                     << QStringList{"DQ:" + off8};
    // Bytes are counted from 0 with the unit first, so data starts at byte 3. Byte 4 is the second
    // data byte and its bit 0 is channel 8; on QT32 byte 6 bit 7 is channel 24 + 7 = 31.
    QTest::newRow("QT16 byte 4 bit 0 is DQ8") << "QT16" << false << QStringList{"01 01 02 00 01"}
                                              << QStringList{"DQ:0000000010000000"};
    QTest::newRow("QT32 byte 6 bit 7 is DQ31") << "QT32" << false << QStringList{"01 01 04 00 00 00 80"}
                                               << QStringList{"DQ:" + QString(31, '0') + "1"};
    QTest::newRow("QR32 byte count 1") << "QR32" << false << QStringList{"01 01 01 FF"}
                                       << QStringList{"DQ:" + QString(32, '0')};
    QTest::newRow("DE08 exception") << "DE08" << false << QStringList{"01 82 02"} << QStringList{"DI:" + off8};
    QTest::newRow("DE16 01 80") << "DE16" << false << QStringList{"01 02 02 01 80"}
                                << QStringList{"DI:1000000000000001"};
    QTest::newRow("DE16 byte counts 1 and 4") << "DE16" << false << QStringList{"01 02 01 FF", "01 02 04 FF FF FF FF"}
                                              << QStringList{"DI:" + QString(16, '0')};
    QTest::newRow("DE32 lamp 31") << "DE32" << false << QStringList{"01 02 04 00 00 00 80"}
                                  << QStringList{"DI:" + QString(31, '0') + "1"};
    QTest::newRow("DE32 all") << "DE32" << false << QStringList{"01 02 04 FF FF FF FF"}
                              << QStringList{"DI:" + QString(32, '1')};
    // Both halves of a DT32 reply have the same length, so only the function code tells them
    // apart: 01 fills the outputs and 02 the inputs.
    QTest::newRow("DT32 read-back") << "DT32" << false << QStringList{"01 01 02 01 80"}
                                    << QStringList{"DI:" + QString(16, '0'), "DQ:1000000000000001"};
    QTest::newRow("DT32 inputs") << "DT32" << false << QStringList{"01 02 02 01 80"}
                                 << QStringList{"DI:1000000000000001", "DQ:" + QString(16, '0')};
    // The last reply has a byte count of 2 where the page has 8 outputs, and it must not disturb
    // the values already shown.
    QTest::newRow("DR16 both") << "DR16" << false << QStringList{"01 01 01 0F", "01 02 01 F0", "01 01 02 FF FF"}
                               << QStringList{"DI:00001111", "DQ:11110000"};
    QTest::newRow("DR32 byte count 1") << "DR32" << false << QStringList{"01 02 01 FF", "01 01 01 FF"}
                                       << QStringList{"DI:" + QString(16, '0'), "DQ:" + QString(16, '0')};

    // Analog inputs are signed 16-bit numbers with the high byte first: FF FF is -1 and 80 00 is
    // -32768, while 6C 00 is 27648, the top of the nominal range.
    QTest::newRow("AE04 raw, signed") << "AE04" << false << QStringList{"01 04 08 FF FF 80 00 6C 00 15 9A"}
                                      << QStringList{"AI:-1,-32768,27648,5530"};
    // The actual value is raw * 20 / 27648 with two decimals. 36 00 is 13824 and gives 10.00, and
    // 15 9A is 5530 and gives 4.00. Values outside the nominal range are scaled rather than
    // clipped: 30000 gives 21.70.
    QTest::newRow("AE04 actual") << "AE04" << true << QStringList{"01 04 08 36 00 80 00 75 30 15 9A"}
                                 << QStringList{"AI:10.00,-23.70,21.70,4.00"};
    QTest::newRow("AE04 byte count 16") << "AE04" << false << QStringList{"01 04 10" + QString(" 00 01").repeated(8)}
                                        << QStringList{"AI:,,,"};
    QTest::newRow("AE08 byte count 8") << "AE08" << false << QStringList{"01 04 08" + QString(" 00 01").repeated(4)}
                                       << QStringList{"AI:,,,,,,,"};
    // The byte count promises 8 bytes but only 6 follow, so nothing is shown, not even the three
    // complete values. The next row shows the opposite case: a surplus byte at the end does no
    // harm.
    QTest::newRow("AE04 short") << "AE04" << false << QStringList{"01 04 08 00 01 00 02 00 03"}
                                << QStringList{"AI:,,,"};
    QTest::newRow("AE04 one byte long") << "AE04" << false << QStringList{"01 04 08 00 01 00 02 00 03 00 04 00"}
                                        << QStringList{"AI:1,2,3,4"};
    // 83 00 is -32000 and 7D 00 is 32000. Only these exact values change the mark after the slash,
    // to B and S; their neighbours -31999 and 31999 keep N.
    QTest::newRow("AN04 faults raw") << "AN04" << false << QStringList{"01 04 08 83 00 7D 00 83 01 7C FF"}
                                     << QStringList{"T:-32000/B,32000/S,-31999/N,31999/N"};
    // Temperatures are divided by 10 for the actual value, so -32000 reads -3200.00. The marks
    // still follow the raw number and must not change with the display mode.
    QTest::newRow("AN04 faults actual") << "AN04" << true << QStringList{"01 04 08 83 00 7D 00 83 01 7C FF"}
                                        << QStringList{"T:-3200.00/B,3200.00/S,-3199.90/N,3199.90/N"};
    QTest::newRow("AR04 actual") << "AR04" << true << QStringList{"01 04 08 FF FF 00 FD FF C9 83 00"}
                                 << QStringList{"T:-0.10/N,25.30/N,-5.50/N,-3200.00/B"};
    // The thermocouple page marks the same numbers differently from the NTC page: 32000 is B here,
    // and -32000 counts as an ordinary N.
    QTest::newRow("AT04 faults") << "AT04" << false << QStringList{"01 04 08 83 00 7D 00 83 01 7C FF"}
                                 << QStringList{"T:-32000/N,32000/B,-31999/N,31999/N"};
    // A temperature field without a valid reading has no text and the mark B, which is what an
    // ignored reply leaves behind.
    QTest::newRow("AN08 byte count 8") << "AN08" << false << QStringList{"01 04 08 00 01 00 02 00 03 00 04"}
                                       << QStringList{"T:" + repeated(8, "/B")};
    QTest::newRow("AT08 all") << "AT08" << false << QStringList{"01 04 10" + QString(" 00 FD").repeated(8)}
                              << QStringList{"T:" + repeated(8, "253/N")};

    QTest::newRow("AQ02") << "AQ02" << false << QStringList{"=01 03 04 6C 00 00 00 E7 63"}
                          << QStringList{"AQ:27648,0"};
    // Outputs are read as unsigned, so FF FF is 65535 here and not -1 as on the input pages.
    // Read-backs above 27648 are shown as they are, although they could not be typed.
    QTest::newRow("AQ02 above the range") << "AQ02" << false << QStringList{"01 03 04 FF FF 6C 01"}
                                          << QStringList{"AQ:65535,27649"};
    QTest::newRow("AQ04 ignores AQ02's reply") << "AQ04" << false << QStringList{"=01 03 04 6C 00 00 00 E7 63"}
                                               << QStringList{"AQ:,,,"};
    QTest::newRow("AQ02 echo and exception") << "AQ02" << false
                                             << QStringList{"=01 06 00 01 6C 00 F5 0A", "01 83 02"}
                                             << QStringList{"AQ:,"};
    QTest::newRow("AQ08") << "AQ08" << false << QStringList{"01 03 10 00 00 00 01 00 02 00 03 00 04 00 05 00 06 6C 00"}
                          << QStringList{"AQ:0,1,2,3,4,5,6,27648"};
    QTest::newRow("AM04 inputs") << "AM04" << false << QStringList{"=01 04 04 36 00 00 00 F4 0C"}
                                 << QStringList{"AI:13824,0", "AQ:,"};
    QTest::newRow("AM04 inputs actual") << "AM04" << true << QStringList{"=01 04 04 36 00 00 00 F4 0C"}
                                        << QStringList{"AI:10.00,0.00", "AQ:,"};
    // The switch to actual values concerns the inputs only. The outputs stay raw, so 36 00 reads
    // 13824 here and not 10.00, which keeps the field's text equal to what would be written.
    QTest::newRow("AM04 read-back") << "AM04" << true << QStringList{"=01 03 04 36 00 00 00 F5 BB"}
                                    << QStringList{"AI:,", "AQ:13824,0"};
    // Four inputs need 8 bytes, so the first reply is ignored, while the same 4 bytes fit the two
    // outputs.
    QTest::newRow("AM06 byte counts") << "AM06" << false << QStringList{"01 04 04 00 01 00 02", "01 03 04 00 01 00 02"}
                                      << QStringList{"AI:,,,", "AQ:1,2"};
    QTest::newRow("AM16") << "AM16" << false
                          << QStringList{"01 04 10" + QString(" FF FF").repeated(8), "01 03 10" + QString(" 00 07").repeated(8)}
                          << QStringList{"AI:" + repeated(8, "-1"), "AQ:" + repeated(8, "7")};
}

void TestTrelmPages::decoding()
{
    QFETCH(QString, code);
    QFETCH(bool, actual);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, shown);

    // Replies travel the way they do in use: through the gateway window to its page.
    CTestDialog_TrelmGateway gateway(1);
    gateway.reveModbusCmd(trelmListReply(1, {code}));
    CTestDialog_Trelm_Device *page = gateway.page(0);
    QVERIFY(page);
    // The mode is set before the replies are fed in, because it applies to values as they arrive
    // and does not convert those already shown.
    if (actual)
        page->valueSwitch()->setChecked(true);
    for (const QString &reply : replies) {
        // A frame is sent first so that there is something to answer. Even replies that change
        // nothing on the page, such as exceptions or wrong byte counts, must leave the miss count
        // at 0.
        page->sendModbusCmd();
        gateway.reveModbusCmd(frameOf(reply));
        // Every frame that reaches the page is an answer.
        QCOMPARE(page->poller()->missCount(), 0);
    }
    QCOMPARE(trelmPageState(page), shown);
    gateway.close();
}

// The rows show two queue orders. A switch write goes behind the waiting reads and is followed by
// a fresh read set; an output write goes ahead of the waiting reads and adds no further ones.
void TestTrelmPages::writes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QStringList>("actions"); // "click <n>", "type <n> <text>", "enter <n>", "reply <hex>"
    QTest::addColumn<QStringList>("queue");   // what waits to be sent afterwards

    QTest::newRow("DT08 DQ3 on") << "DT08" << "0,0,0,0" << QStringList{"click 3"}
                                 << QStringList{"01 01 00 00 00 08", "=01 05 00 03 FF 00 7C 3A", "01 01 00 00 00 08"};
    // The reply 08 has bit 3 set, so channel 3 is on and the click asks for off (00 00 instead of
    // FF 00). The value written is the opposite of the last reported state.
    QTest::newRow("DT08 DQ3 off") << "DT08" << "0,0,0,0" << QStringList{"reply 01 01 01 08", "click 3"}
                                  << QStringList{"01 01 00 00 00 08", "=01 05 00 03 00 00 3D CA", "01 01 00 00 00 08"};
    // The written address is start + channel: 16 + 3 = 19, which is 13 in hex.
    QTest::newRow("DT08 at 16") << "DT08" << "0,16,0,0" << QStringList{"click 3"}
                                << QStringList{"01 01 00 10 00 08", "01 05 00 13 FF 00", "01 01 00 10 00 08"};
    const QString in = "=01 02 00 08 00 08 F8 0E", out = "=01 01 00 10 00 08 3C 09";
    // No reply arrives between the clicks, so the switch is still off and both clicks ask for on.
    // Each write brings its own read set, and the second does not cancel the first.
    QTest::newRow("DT16 twice before the read-back")
        << "DT16" << "8,16,0,0" << QStringList{"click 3", "click 3"}
        << QStringList{in, out, "=01 05 00 13 FF 00 7D FF", in, out, "=01 05 00 13 FF 00 7D FF", in, out};
    QTest::newRow("QR32 DQ31") << "QR32" << "0,0,0,0" << QStringList{"click 31"}
                               << QStringList{"01 01 00 00 00 20", "01 05 00 1F FF 00", "01 01 00 00 00 20"};
    QTest::newRow("AQ02 AQ1") << "AQ02" << "0,0,0,0" << QStringList{"type 1 27648"}
                              << QStringList{"=01 06 00 01 6C 00 F5 0A", "=01 03 00 00 00 02 C4 0B"};
    QTest::newRow("AQ02 leading zeros") << "AQ02" << "0,0,0,0" << QStringList{"type 0 0042"}
                                        << QStringList{"01 06 00 00 00 2A", "01 03 00 00 00 02"};
    // The field refuses the last digit, because 27649 exceeds 27648. What remains is 2764, or 0A
    // CC, and that is what gets written.
    QTest::newRow("AQ02 27649 cannot be typed") << "AQ02" << "0,0,0,0" << QStringList{"type 0 27649"}
                                                << QStringList{"01 06 00 00 0A CC", "01 03 00 00 00 02"};
    // The action ends in a blank, so the text to type is empty. The field is cleared and left, and
    // only the read remains in the queue.
    QTest::newRow("AQ02 empty") << "AQ02" << "0,0,0,0" << QStringList{"type 0 "} << QStringList{"01 03 00 00 00 02"};
    // Writes of two outputs within one cycle both go out, in order; a later value of the
    // same output replaces the waiting one and takes its turn as the latest write.
    QTest::newRow("AQ02 two outputs within a cycle")
        << "AQ02" << "0,0,0,0" << QStringList{"type 0 100", "type 1 200"}
        << QStringList{"01 06 00 00 00 64", "01 06 00 01 00 C8", "01 03 00 00 00 02"};
    QTest::newRow("AQ02 same output twice") << "AQ02" << "0,0,0,0" << QStringList{"type 1 100", "type 0 7", "type 1 200"}
                                            << QStringList{"01 06 00 00 00 07", "01 06 00 01 00 C8", "01 03 00 00 00 02"};
    // Writes leave in the order of typing, not of address: outputs 3, 0 and 2 with start 4 become
    // addresses 7, 4 and 6.
    QTest::newRow("AM08 three outputs") << "AM08" << "0,0,4,4" << QStringList{"type 3 3", "type 0 1", "type 2 2"}
                                        << QStringList{"01 06 00 07 00 03", "01 06 00 04 00 01", "01 06 00 06 00 02",
                                                       "01 04 00 04 00 04", "01 03 00 04 00 04"};
    // Pressing Return on an untouched field counts as a write of the value it shows, here the 6
    // from the read-back.
    QTest::newRow("AQ02 in and out writes again") << "AQ02" << "0,0,0,0" << QStringList{"reply 01 03 04 00 05 00 06", "enter 1"}
                                                  << QStringList{"01 06 00 01 00 06", "01 03 00 00 00 02"};
    // The read-back put a number into the field that is outside the typing range, so Return is not
    // accepted and the value is not sent back to the device.
    QTest::newRow("AQ02 65535 writes nothing") << "AQ02" << "0,0,0,0" << QStringList{"reply 01 03 04 FF FF 00 06", "enter 0"}
                                               << QStringList{"01 03 00 00 00 02"};
    QTest::newRow("AQ04 at 2") << "AQ04" << "0,0,0,2" << QStringList{"type 3 1"}
                               << QStringList{"01 06 00 05 00 01", "01 03 00 02 00 04"};
    QTest::newRow("AM04 AQ0") << "AM04" << "0,0,0,0" << QStringList{"type 0 13824"}
                              << QStringList{"=01 06 00 00 36 00 9E 6A", "01 04 00 00 00 02", "01 03 00 00 00 02"};
    QTest::newRow("AM16 at 2") << "AM16" << "0,0,8,2" << QStringList{"type 7 27648"}
                               << QStringList{"01 06 00 09 6C 00", "01 04 00 08 00 08", "01 03 00 02 00 08"};
}

void TestTrelmPages::writes()
{
    QFETCH(QString, code);
    QFETCH(QString, starts);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, queue);

    // The page is never started here, so its queue holds the read set from the beginning plus
    // whatever the actions add, and nothing is taken out of it.
    auto page = createPage(code, starts);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->activateWindow();
    // Keyboard focus is only given in an active window; without the wait, hasFocus() below could
    // stay false.
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    QSignalSpy sent(page.get(), SIGNAL(sendModbusCmdSignal(QByteArray)));

    for (const QString &action : actions) {
        const QStringList f = action.split(' ');
        if (f.at(0) == "reply") {
            // mid(6) skips "reply " and keeps the rest whole, as the hex text contains blanks of
            // its own and cannot be taken from the split parts.
            page->reveModbusCmd(frameOf(action.mid(6)));
            continue;
        }
        const int n = f.at(1).toInt();
        if (f.at(0) == "click") {
            CSwitchButton *button = page->switches().at(n);
            const bool before = button->isChecked();
            QTest::mouseClick(button, Qt::LeftButton);
            // The switch follows the device, not the click.
            QCOMPARE(button->isChecked(), before);
            continue;
        }
        QLineEdit *edit = page->outputEdits().at(n);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        if (f.at(0) == "type") {
            // Real key strokes pass through the field's validator one by one, which setText()
            // would bypass; the row with 27649 depends on that.
            edit->clear();
            QTest::keyClicks(edit, f.value(2));
        }
        QTest::keyClick(edit, Qt::Key_Return);
        // QLineEdit does not finish an edit on Return while its text is unacceptable, so the focus
        // stays and has to be taken away by hand. For accepted text the page itself must give up
        // the focus.
        if (!edit->hasAcceptableInput())
            edit->clearFocus(); // the user clicks elsewhere
        // After a write the field takes read-backs again.
        QVERIFY(!edit->hasFocus());
    }
    // Clicks and entries must only fill the queue. Sending is left to the poller, so that a write
    // cannot collide with a request still waiting for its answer.
    QCOMPARE(sent.size(), 0);
    QCOMPARE(hexLines(page->poller()->pendingFrames()), hexLines(framesOf(queue)));
}

// A read-back arriving while the user types must not replace the text in that field. The other
// output and the inputs still update: AQ1 takes 6 and the inputs take 7 and 8, while AQ0 keeps 12
// instead of 5.
void TestTrelmPages::focusedFieldKeepsItsText()
{
    auto page = createPage("AM04", "0,0,0,0");
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    QLineEdit *aq0 = page->outputEdits().at(0);
    aq0->setFocus();
    QTRY_VERIFY(aq0->hasFocus());
    aq0->setText("12");

    page->reveModbusCmd(hexFrame("01 03 04 00 05 00 06"));
    page->reveModbusCmd(hexFrame("01 04 04 00 07 00 08"));
    QCOMPARE(trelmPageState(page.get()), QStringList({"AI:7,8", "AQ:12,6"}));
}

void TestTrelmPages::valueSwitchOnlyRelabels()
{
    auto page = createPage("AN04", "0,0,0,0");
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QSignalSpy sent(page.get(), SIGNAL(sendModbusCmdSignal(QByteArray)));
    QRadioButton *button = page->valueSwitch();
    // The caption names the mode a click leads to, not the current one, so it offers the actual
    // value while raw values are shown.
    QCOMPARE(button->text(), QString("切换实际值"));
    // On the round mark: the button is wider than its text.
    const QPoint indicator(8, button->height() / 2);
    page->reveModbusCmd(hexFrame("01 04 08 00 FD 00 FD 00 FD 00 FD"));

    QTest::mouseClick(button, Qt::LeftButton, {}, indicator);
    QVERIFY(button->isChecked());
    QCOMPARE(button->text(), QString("切换采集值"));
    // The switch leaves the number on screen alone: 253 stays until the next reply, and only that
    // one is shown as 25.30.
    QCOMPARE(trelmPageState(page.get()), QStringList{"T:" + repeated(4, "253/N")});
    page->reveModbusCmd(hexFrame("01 04 08 00 FD 00 FD 00 FD 00 FD"));
    QCOMPARE(trelmPageState(page.get()), QStringList{"T:" + repeated(4, "25.30/N")});

    // A second click turns it off again.
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator);
    // A radio button that is auto-exclusive, as by default, stays checked when clicked again. This
    // guards its use as an on/off toggle.
    QVERIFY(!button->isChecked());
    QCOMPARE(button->text(), QString("切换实际值"));
    // Changing the display mode concerns the page alone and must cause no traffic to the device.
    QCOMPARE(sent.size(), 0);
}

void TestTrelmPages::destroyedPageTakesNoWrite_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("AQ02") << "AQ02";
    QTest::newRow("AM16") << "AM16";
}

// A page deleted while the user types in one of its fields: the field loses the focus
// while the page goes, and that edit must not be written into the half-destroyed page.
void TestTrelmPages::destroyedPageTakesNoWrite()
{
    QFETCH(QString, code);
    auto page = createPage(code, "0,0,0,0");
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    // With all starts at 0, channel 1 also has address 1, the number asked of the poller below.
    QLineEdit *aq1 = page->outputEdits().at(1);
    QTest::mouseClick(aq1, Qt::LeftButton);
    QTRY_VERIFY(aq1->hasFocus());
    QTest::keyClicks(aq1, "123");

    // The engine outlives the page's own part for a moment: what reaches it then shows.
    const CModbusPoller *poller = page->poller();
    // The count proves that the edit really finished during the destruction. Without it the test
    // would also pass if the signal were not emitted at all.
    int finished = 0;
    bool written = false;
    // Slots run in the order they were connected, so a handler the page connected when it was
    // built has already run when this one looks at the queue. The captured locals outlive the
    // field, which dies with the page.
    connect(aq1, &QLineEdit::editingFinished, this, [&] {
        ++finished;
        written = poller->isWriteQueued(1);
    });
    // Deleting the page takes the focus from the field, and since 123 is acceptable text, this
    // finishes the edit in the middle of the destruction.
    page.reset();
    QCOMPARE(finished, 1);
    QVERIFY(!written);
}

#include "support/testmain.h"
// The moc output has to be included in this source, because the class with Q_OBJECT is declared
// here and not in a header.
QUILLVANE_TEST_MAIN(TestTrelmPages)
#include "tst_testdialog_trelmpages.moc"
