/*
 * Drives the test windows of the digital modules without a worker or a device: a test opens a
 * window through the dispatch functions, plays the worker by calling its slots, and then looks at
 * the frames it emits and at its lamps and switches. The connect status sends the first frame, a
 * call of sendModbusCmd() the next one, and a call of reveTimeout() stands for one missed reply,
 * so the tests set the pace themselves. A serial window knows its unit from the start, while an
 * Ethernet window learns it from the status text. Expected states are compared as strings with one
 * character per channel, channel 0 first.
 */
#include <QtTest>
#include <QGridLayout>
#include <QLabel>

#include "common/common.h"
#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/testdialog/testdialogbase.h"
#include "modbus/modbusframe.h"
#include "testdialogdispatch.h"
#include "support/messageboxrecorder.h"
#include "support/testdialogview.h"

namespace {

// fromHex() skips whatever is not a hex digit, so the spaces only group the bytes: "01 80" and
// "0180" give the same two bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// RTU sends the CRC low byte first: the request 01 02 00 00 00 10 has the CRC C679h and so ends in
// 79 C6. The array is taken by value, so the caller's own bytes stay unchanged.
QByteArray withCrc(QByteArray bytes)
{
    const quint16 crc = serialCalulatCrc(bytes);
    return bytes.append(char(crc & 0xFF)).append(char(crc >> 8));
}

// A read reply of unit 1 in the form of the transport.
QByteArray reply(bool ethernet, quint8 function, const QByteArray &data, quint8 unit = 1)
{
    // The byte count comes from data, so it agrees with what follows: the data 01 80 under
    // function 02 gives 01 02 02 01 80. Rows that need a damaged reply cut or extend the finished
    // frame.
    const QByteArray pdu = QByteArray(1, char(unit)).append(char(function)).append(char(data.size())).append(data);
    if (!ethernet)
        return withCrc(pdu);
    // The length field counts from the unit byte to the end, high byte first. The five bytes 01 02
    // 02 01 80 get the header AB CD 00 00 00 05, and no CRC follows, since Modbus TCP has none.
    QByteArray frame = hex("AB CD 00 00");
    return frame.append(char(pdu.size() >> 8)).append(char(pdu.size() & 0xFF)).append(pdu);
}

// The window a row of that type opens, for unit 1 (serial) or a MAC text.
CTestDialogBase *openWindow(const QString &designation, bool ethernet)
{
    // The caller owns the window and holds it in a scoped pointer. The Ethernet call passes no
    // unit: that window takes it from the connect status later.
    QDialog *dialog = ethernet ? createEthernetTestDialog(designation + "_E", "00:1A:2B:3C:4D:5E")
                               : createSerialTestDialog(designation + "_S", 1);
    return qobject_cast<CTestDialogBase *>(dialog);
}

// The connect status that starts polling with unit 1.
void startPolling(CTestDialogBase *w, bool ethernet)
{
    // On Ethernet the status text is the unit id itself, which must match the unit that reply()
    // uses by default. On the serial side the unit was fixed when the window was opened, so the
    // text carries only the result.
    w->showConnectStatus(ethernet ? "1" : "success");
}

// Turns a space-separated list of channel numbers into a state string: "0 2" with count 8, '1' and
// '0' gives "10100000". Each number must be below count, since it is used directly as an index.
QString pattern(const char *ones, int count, char one, char zero)
{
    QString text(count, zero);
    for (const QString &bit : QString(ones).split(' ', Qt::SkipEmptyParts))
        text[bit.toInt()] = one;
    return text;
}

} // namespace

// Qt Test runs a slot whose name ends in _data first to fill the table, then calls the slot
// without that ending once per row. The two names must therefore stay in step.
class TestDigitalTestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void panels_data();
    void panels();
    void readSet_data();
    void readSet();
    void decode_data();
    void decode();
    void coilWrite_data();
    void coilWrite();
    void clickBeforeConnectStatus();
    void timeOutMessage_data();
    void timeOutMessage();
};

// The 16 and 32 channel panels both come out eight rows high, as 16 / 2 and 32 / 4 are both 8. The
// eight outputs of 16DI8DO fill four rows.
void TestDigitalTestDialogs::panels_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("pairsPerRow");
    QTest::newRow("16DI") << "16DI" << 16 << 0 << 2;
    QTest::newRow("32DI") << "32DI" << 32 << 0 << 4;
    QTest::newRow("16DO") << "16DO" << 0 << 16 << 2;
    QTest::newRow("32DO") << "32DO" << 0 << 32 << 4;
    QTest::newRow("16DI16DO") << "16DI16DO" << 16 << 16 << 2;
    QTest::newRow("16DI8DO") << "16DI8DO" << 16 << 8 << 2;
}

// Derives the expected headers, panels and cells from the two channel counts, so one body serves
// the windows with one panel and those with two. A count of 0 means that the panel must be missing
// altogether, not empty.
void TestDigitalTestDialogs::panels()
{
    QFETCH(QString, designation);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    QFETCH(int, pairsPerRow);
    QScopedPointer<CTestDialogBase> w(openWindow(designation, false));
    QVERIFY(w);
    QCOMPARE(w->metaObject()->className(), QByteArray("CTestDialog_" + designation.toLatin1()).constData());
    QCOMPARE(w->size(), QSize(600, 400));
    QCOMPARE(w->lamps().size(), inputs);
    QCOMPARE(w->switches().size(), outputs);
    // Before the first reply every channel must show as off.
    QCOMPARE(lampPattern(w.data()), QString(inputs, '.'));
    QCOMPARE(switchPattern(w.data()), QString(outputs, '0'));

    // One panel per channel kind, inputs first, each drawn like the body.
    QStringList headers;
    QList<QWidget *> panels;
    // A header label is a direct child of its panel, so its parent gives the panel. Both lists
    // grow together, and an index into headers is also an index into panels.
    for (QLabel *header : w->findChildren<QLabel *>("TestDialogSubTitle")) {
        headers << header->text();
        panels << header->parentWidget();
        QCOMPARE(header->parentWidget()->objectName(), QString("Window"));
    }
    QStringList expectedHeaders;
    if (inputs)
        expectedHeaders << "  数字量输入";
    if (outputs)
        expectedHeaders << "  数字量输出";
    QCOMPARE(headers, expectedHeaders);
    if (inputs && outputs) {
        // With two panels, the layout of their common parent must hold the inputs on the left and
        // the outputs on the right of the same row.
        QGridLayout *content = qobject_cast<QGridLayout *>(panels.at(0)->parentWidget()->layout());
        QVERIFY(content);
        QCOMPARE(content->itemAtPosition(0, 0)->widget(), panels.at(0));
        QCOMPARE(content->itemAtPosition(0, 1)->widget(), panels.at(1));
    }

    // Channel k: label "DIN k" / "DOUT k" in row k / p, column 2 (k mod p), widget beside it.
    const auto checkCells = [&](QWidget *panel, const QList<QWidget *> &widgets, const QString &prefix) {
        QGridLayout *grid = panel->findChild<QGridLayout *>();
        QVERIFY(grid);
        // This division rounds up, so a last row that is only partly filled would still count: 32
        // channels at four pairs per row give (32 + 3) / 4 = 8 rows.
        QCOMPARE(grid->rowCount(), (widgets.size() + pairsPerRow - 1) / pairsPerRow);
        QCOMPARE(grid->columnCount(), 2 * pairsPerRow);
        for (int k = 0; k < widgets.size(); ++k) {
            // With two pairs per row, channel 5 lies in row 2, its label in column 2 and its lamp
            // or switch in column 3.
            const int row = k / pairsPerRow, column = 2 * (k % pairsPerRow);
            QLabel *label = qobject_cast<QLabel *>(grid->itemAtPosition(row, column)->widget());
            QVERIFY(label);
            QCOMPARE(label->text(), prefix + QString::number(k));
            QCOMPARE(grid->itemAtPosition(row, column + 1)->widget(), widgets.at(k));
        }
    };
    // As the user sees it: each lamp or switch stands right beside its own label, on
    // its line, and at least twice as far from the next label of the row.
    const auto checkPairs = [&](const QList<QWidget *> &widgets) {
        QGridLayout *grid = widgets.first()->parentWidget()->findChild<QGridLayout *>();
        for (int k = 0; k < widgets.size(); ++k) {
            const int row = k / pairsPerRow, column = 2 * (k % pairsPerRow);
            const QRect label = grid->itemAtPosition(row, column)->widget()->geometry();
            const QRect widget = widgets.at(k)->geometry();
            // QRect::right() is left + width - 1, so two widgets that touch have a gap of 1, and a
            // gap of 0 or less means that they overlap.
            const int gap = widget.left() - label.right();
            QVERIFY2(gap > 0 && gap <= 6, qPrintable(QString("channel %1: %2 px from its label").arg(k).arg(gap)));
            QVERIFY(qAbs(widget.center().y() - label.center().y()) <= 2);
            // The last channel of a row and the last channel of the panel have no neighbour to the
            // right, so only the others are measured. A gap of 6 to the own label asks for at
            // least 12 to the next one.
            if (k % pairsPerRow + 1 < pairsPerRow && k + 1 < widgets.size()) {
                const QRect next = grid->itemAtPosition(row, column + 2)->widget()->geometry();
                QVERIFY2(next.left() - widget.right() >= 2 * gap,
                         qPrintable(QString("channel %1: %2 px from its label, %3 px from the next")
                                        .arg(k).arg(gap).arg(next.left() - widget.right())));
            }
        }
    };
    // The layouts give the cells their final positions when the window is shown. The distances in
    // checkPairs would mean nothing before that.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.data()));
    // Counts the panels used so far: the outputs are at index 1 after an input panel, but at index
    // 0 in a window that has outputs only.
    int panel = 0;
    if (inputs) {
        // A list of lamp pointers does not convert to a list of widget pointers, so the elements
        // are copied one by one. The same holds for the switches below.
        QList<QWidget *> lamps;
        for (CCircleLight *lamp : w->lamps())
            lamps << lamp;
        checkCells(panels.at(panel++), lamps, "DIN");
        checkPairs(lamps);
    }
    if (outputs) {
        QList<QWidget *> switches;
        for (CSwitchButton *button : w->switches())
            switches << button;
        checkCells(panels.at(panel++), switches, "DOUT");
        checkPairs(switches);
    }
}

// A request is the unit, the function, the start address and the channel count: 0010 asks for 16
// channels, 0020 for 32. Where a window has both kinds, the coils (01) are read before the inputs
// (02), and the order of the frames in a row is part of what is tested.
void TestDigitalTestDialogs::readSet_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<QList<QByteArray>>("frames");
    const struct {
        const char *designation;
        QList<QByteArray> tcp, rtu;
    } rows[] = {
        {"16DI", {hex("ABCD00000006 01 02 0000 0010")}, {hex("01 02 00 00 00 10 79 C6")}},
        {"32DI", {hex("ABCD00000006 01 02 0000 0020")}, {hex("01 02 00 00 00 20 79 D2")}},
        {"16DO", {hex("ABCD00000006 01 01 0000 0010")}, {hex("01 01 00 00 00 10 3D C6")}},
        {"32DO", {hex("ABCD00000006 01 01 0000 0020")}, {hex("01 01 00 00 00 20 3D D2")}},
        {"16DI16DO",
         {hex("ABCD00000006 01 01 0000 0010"), hex("ABCD00000006 01 02 0000 0010")},
         {hex("01 01 00 00 00 10 3D C6"), hex("01 02 00 00 00 10 79 C6")}},
        {"16DI8DO",
         {hex("AB CD 00 00 00 06 01 01 00 00 00 08"), hex("AB CD 00 00 00 06 01 02 00 00 00 10")},
         {hex("01 01 00 00 00 08 3D CC"), hex("01 02 00 00 00 10 79 C6")}},
    };
    // Each entry becomes two rows, one per transport. Their requests differ only in the framing, a
    // header in front or a CRC behind.
    for (const auto &row : rows) {
        QTest::addRow("%s tcp", row.designation) << row.designation << true << row.tcp;
        QTest::addRow("%s rtu", row.designation) << row.designation << false << row.rtu;
    }
}

// The text given to the monitor is checked along with each frame: it must be the hex form of that
// same frame, emitted in the same order.
void TestDigitalTestDialogs::readSet()
{
    QFETCH(QString, designation);
    QFETCH(bool, ethernet);
    QFETCH(QList<QByteArray>, frames);
    QScopedPointer<CTestDialogBase> w(openWindow(designation, ethernet));
    QSignalSpy sent(w.data(), SIGNAL(sendModbusCmdSignal(QByteArray)));
    QSignalSpy monitor(w.data(), SIGNAL(monitorInfoSignal(QString, QColor)));
    startPolling(w.data(), ethernet);
    // Two whole poll cycles: the read set in order, again and again.
    for (int tick = 1; tick < 2 * frames.size(); ++tick)
        w->sendModbusCmd();
    // The connect status has already sent one frame, so the loop above starts at 1. With a read
    // set of two frames, three ticks follow and four frames are expected.
    QCOMPARE(sent.count(), 2 * frames.size());
    for (int i = 0; i < sent.count(); ++i) {
        QCOMPARE(sent.at(i).at(0).toByteArray(), frames.at(i % frames.size()));
        QCOMPARE(monitor.at(i).at(0).toString(), byteArrayToHexString(frames.at(i % frames.size())));
    }
}

// Channel states are packed eight to a byte, the lowest channel in the lowest bit. In 01 80, bit 0
// of the first byte is channel 0 and bit 7 of the second is channel 15.
void TestDigitalTestDialogs::decode_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<QByteArray>("replyBytes");
    QTest::addColumn<QString>("lamps");    // expected afterwards
    QTest::addColumn<QString>("switches");

    // These rows exist for both transports, and the transport at the end of the name tells them
    // apart. decode() looks rows up by that full name.
    for (bool ethernet : {true, false}) {
        const char *t = ethernet ? "tcp" : "rtu";
        const auto none = [](int n, char off) { return QString(n, off); };
        QTest::addRow("16DI 01 80 %s", t) << "16DI" << ethernet << reply(ethernet, 0x02, hex("01 80"))
                                          << pattern("0 15", 16, 'G', '.') << QString();
        QTest::addRow("32DI last %s", t) << "32DI" << ethernet << reply(ethernet, 0x02, hex("00 00 00 80"))
                                         << pattern("31", 32, 'G', '.') << QString();
        QTest::addRow("32DI first %s", t) << "32DI" << ethernet << reply(ethernet, 0x02, hex("01 00 00 00"))
                                          << pattern("0", 32, 'G', '.') << QString();
        // A5h is 1010 0101, which sets channels 0, 2, 5 and 7; 0Fh in the second byte sets 8 to
        // 11.
        QTest::addRow("16DO A5 0F %s", t) << "16DO" << ethernet << reply(ethernet, 0x01, hex("A5 0F"))
                                          << QString() << pattern("0 2 5 7 8 9 10 11", 16, '1', '0');
        // The second byte holds channels 8 to 15 and the third 16 to 23, so 01 sets channel 8 and
        // 80 sets channel 23. A swapped byte order would light other switches.
        QTest::addRow("32DO bytes %s", t) << "32DO" << ethernet << reply(ethernet, 0x01, hex("00 01 80 00"))
                                          << QString() << pattern("8 23", 32, '1', '0');
        QTest::addRow("16DI8DO coils 05 %s", t) << "16DI8DO" << ethernet << reply(ethernet, 0x01, hex("05"))
                                                << none(16, '.') << pattern("0 2", 8, '1', '0');
        QTest::addRow("16DI8DO inputs %s", t) << "16DI8DO" << ethernet << reply(ethernet, 0x02, hex("00 40"))
                                              << pattern("14", 16, 'G', '.') << none(8, '0');
        // Same length and byte count: the function code tells coils from inputs.
        QTest::addRow("16DI16DO coils %s", t) << "16DI16DO" << ethernet << reply(ethernet, 0x01, hex("03 80"))
                                              << none(16, '.') << pattern("0 1 15", 16, '1', '0');
        QTest::addRow("16DI16DO inputs %s", t) << "16DI16DO" << ethernet << reply(ethernet, 0x02, hex("03 80"))
                                               << pattern("0 1 15", 16, 'G', '.') << none(16, '0');

        // Ignored as a whole: nothing changes from the initial state.
        QTest::addRow("16DI8DO coil reply with 2 bytes %s", t)
            << "16DI8DO" << ethernet << reply(ethernet, 0x01, hex("FF FF")) << none(16, '.') << none(8, '0');
        // The frame is intact but comes from unit 2, while the window polls unit 1.
        QTest::addRow("16DI other unit %s", t)
            << "16DI" << ethernet << reply(ethernet, 0x02, hex("FF FF"), 2) << none(16, '.') << QString();
        // Over TCP the extra byte contradicts the length field. Over RTU a 00 after the CRC leaves
        // a chunk whose last two bytes are again the right CRC of all the bytes before them, so
        // there the chunk counts as an answer and only its size keeps the lamps off.
        QTest::addRow("16DI byte more %s", t)
            << "16DI" << ethernet << reply(ethernet, 0x02, hex("FF FF")).append(char(0)) << none(16, '.') << QString();
        QTest::addRow("16DI byte less %s", t)
            << "16DI" << ethernet << reply(ethernet, 0x02, hex("FF FF")).chopped(1) << none(16, '.') << QString();
        QTest::addRow("16DO exception %s", t)
            << "16DO" << ethernet << reply(ethernet, 0x81, hex("02")) << QString() << none(16, '0');
        // The echo names coil 1 as switched on, yet the switches must stay as they are: only a
        // read reply moves them.
        QTest::addRow("16DI16DO write echo %s", t)
            << "16DI16DO" << ethernet
            << (ethernet ? hex("AB CD 00 00 00 06 01 05 00 01 FF 00") : hex("01 05 00 01 FF 00 DD FA"))
            << none(16, '.') << none(16, '0');
        // Neither transport may decode the pair, but only the TCP chunk counts as an answer. In
        // RTU the CRC runs on from the first frame into the second, so the last two bytes do not
        // fit the whole chunk.
        QTest::addRow("16DI two replies in one %s", t)
            << "16DI" << ethernet << reply(ethernet, 0x02, hex("FF FF")) + reply(ethernet, 0x02, hex("FF FF"))
            << none(16, '.') << QString();
    }
    QTest::newRow("16DI bad crc") << "16DI" << false << hex("01 02 02 FF FF 00 00") << QString(16, '.') << QString();
    // FF FF carries a valid CRC of its own; nothing past it may be read.
    QTest::newRow("16DI FF FF") << "16DI" << false << hex("FF FF") << QString(16, '.') << QString();
    // The count byte announces two data bytes that are not there. The valid CRC makes it an answer
    // all the same, so the lamps must be protected by the size check and not by the CRC.
    QTest::newRow("16DI header only, crc valid") << "16DI" << false << withCrc(hex("01 02 02")) << QString(16, '.')
                                                 << QString();
    QTest::newRow("16DI8DO empty chunk") << "16DI8DO" << true << QByteArray() << QString(16, '.') << QString(8, '0');
}

// Checks two effects of one chunk that do not depend on each other: whether the lamps and switches
// change, and whether the count of missed replies starts again.
void TestDigitalTestDialogs::decode()
{
    QFETCH(QString, designation);
    QFETCH(bool, ethernet);
    QFETCH(QByteArray, replyBytes);
    QFETCH(QString, lamps);
    QFETCH(QString, switches);
    QScopedPointer<CTestDialogBase> w(openWindow(designation, ethernet));
    startPolling(w.data(), ethernet);
    // Two misses are the most a window survives, as the third closes it. From 2, a count that was
    // reset (0) can be told from one that was left alone (2).
    w->reveTimeout();
    w->reveTimeout();
    w->reveModbusCmd(replyBytes);
    QCOMPARE(lampPattern(w.data()), lamps);
    QCOMPARE(switchPattern(w.data()), switches);
    // Any intact frame of the unit counts as an answer, decoded or not; a chunk that is
    // none (another unit's, cut, damaged, empty) leaves the count of missed replies.
    const QStringList noAnswer{"16DI other unit tcp", "16DI other unit rtu", "16DI byte more tcp",
                               "16DI byte less tcp",  "16DI byte less rtu",  "16DI two replies in one rtu",
                               "16DI bad crc",        "16DI FF FF",          "16DI8DO empty chunk"};
    // The list holds row names, so renaming a row in decode_data() without changing it here turns
    // the expected count from 2 to 0.
    QCOMPARE(w->poller()->missCount(), noAnswer.contains(QTest::currentDataTag()) ? 2 : 0);
}

// A coil write carries the channel as its address and FF 00 for on or 00 00 for off: channel 31 is
// 00 1F. The value written is the opposite of the position shown before the click.
void TestDigitalTestDialogs::coilWrite_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("showOn");    // shown position before the click
    QTest::addColumn<QByteArray>("write");
    QTest::newRow("16DI8DO ch3 on tcp") << "16DI8DO" << true << 3 << false
                                        << hex("AB CD 00 00 00 06 01 05 00 03 FF 00");
    QTest::newRow("16DI8DO ch3 on rtu") << "16DI8DO" << false << 3 << false << hex("01 05 00 03 FF 00 7C 3A");
    QTest::newRow("16DO ch0 off rtu") << "16DO" << false << 0 << true << hex("01 05 00 00 00 00 CD CA");
    QTest::newRow("32DO ch31 on rtu") << "32DO" << false << 31 << false << hex("01 05 00 1F FF 00 BD FC");
    QTest::newRow("32DO ch31 off tcp") << "32DO" << true << 31 << true << hex("AB CD 00 00 00 06 01 05 00 1F 00 00");
    QTest::newRow("16DI16DO ch15 on rtu") << "16DI16DO" << false << 15 << false << hex("01 05 00 0F FF 00 BC 39");
    QTest::newRow("16DI8DO ch7 off rtu") << "16DI8DO" << false << 7 << true << hex("01 05 00 07 00 00 7C 0B");
}

// Follows a click through the whole path: the write enters the queue, goes out in its turn, and
// the switch moves when a coil reply confirms it.
void TestDigitalTestDialogs::coilWrite()
{
    QFETCH(QString, designation);
    QFETCH(bool, ethernet);
    QFETCH(int, channel);
    QFETCH(bool, showOn);
    QFETCH(QByteArray, write);
    QScopedPointer<CTestDialogBase> w(openWindow(designation, ethernet));
    w->show();
    QSignalSpy sent(w.data(), SIGNAL(sendModbusCmdSignal(QByteArray)));
    startPolling(w.data(), ethernet);
    // The status and this tick send two frames, a whole read set where there are two requests. The
    // queue then starts at the head of a set again, which the copy of its first readSetSize frames
    // below depends on.
    w->sendModbusCmd();
    if (showOn) {
        // One byte covers eight switches, so the reply has 1, 2 or 4 data bytes. With another size
        // the window would ignore it and the switch would still show off.
        QByteArray allOn(w->switches().size() / 8, char(0xFF));
        w->reveModbusCmd(reply(ethernet, 0x01, allOn));
    }
    const QList<QByteArray> pendingBefore = w->poller()->pendingFrames();
    // A window with both kinds of channel polls two requests, any other window one. "16DO" does
    // not contain "DI", so it counts as one.
    const int readSetSize = designation.contains("DI") && designation.contains("DO") ? 2 : 1;

    // Two clicks before any read-back: the switch still shows the old state, so both
    // ask for the same new one.
    CSwitchButton *button = w->switches().at(channel);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->isChecked(), showOn);

    // Each write waits behind what was queued, with one read set behind it.
    QList<QByteArray> expected = pendingBefore;
    // For 16DI8DO this adds write, coils, inputs, and then the same three again, so a read of the
    // coils follows soon after each write.
    for (int click = 0; click < 2; ++click) {
        expected << write;
        expected << pendingBefore.mid(0, readSetSize);
    }
    QCOMPARE(w->poller()->pendingFrames(), expected);
    // The spy has been recording since before polling began, so the frames sent so far are skipped
    // when the drained queue is compared.
    const int sentBefore = sent.count();
    for (int tick = 0; tick < expected.size(); ++tick)
        w->sendModbusCmd();
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(sent.at(sentBefore + i).at(0).toByteArray(), expected.at(i));

    // The switch follows the read-back, not the click.
    QByteArray coils(w->switches().size() / 8, char(showOn ? 0xFF : 0x00));
    // Flips just the clicked channel: channel 3 turns 00 into 08, and channel 31 turns the fourth
    // byte from FF into 7F.
    coils[channel / 8] = char(coils.at(channel / 8) ^ (1 << (channel % 8)));
    w->reveModbusCmd(reply(ethernet, 0x01, coils));
    QCOMPARE(button->isChecked(), !showOn);
}

// The two transports differ on purpose: only a serial window can address a write before the
// connection is reported.
void TestDigitalTestDialogs::clickBeforeConnectStatus()
{
    // Ethernet: no unit id yet, so the click has nowhere to go and nothing is queued;
    // the frames after the status are reads only, with the reported unit.
    {
        QScopedPointer<CTestDialogBase> w(openWindow("16DI8DO", true));
        w->show();
        QSignalSpy sent(w.data(), SIGNAL(sendModbusCmdSignal(QByteArray)));
        QTest::mouseClick(w->switches().at(3), Qt::LeftButton);
        QVERIFY(w->poller()->pendingFrames().isEmpty());
        w->showConnectStatus("4");
        for (int tick = 0; tick < 3; ++tick)
            w->sendModbusCmd();
        // One frame comes from the status and three from the ticks. Coils and inputs take turns
        // under unit 4, and a write that had been kept would show up among them.
        QCOMPARE(sent.count(), 4);
        for (int i = 0; i < sent.count(); ++i)
            QCOMPARE(sent.at(i).at(0).toByteArray(),
                     i % 2 ? hex("AB CD 00 00 00 06 04 02 00 00 00 10") : hex("AB CD 00 00 00 06 04 01 00 00 00 08"));
    }
    // Serial: the write waits behind the first read set and goes out in its turn.
    {
        QScopedPointer<CTestDialogBase> w(openWindow("16DI8DO", false));
        w->show();
        QSignalSpy sent(w.data(), SIGNAL(sendModbusCmdSignal(QByteArray)));
        QTest::mouseClick(w->switches().at(3), Qt::LeftButton);
        QCOMPARE(sent.count(), 0);
        // The status sends the coil read and the first tick the input read, so the write is the
        // third frame, at index 2.
        w->showConnectStatus("success");
        w->sendModbusCmd();
        w->sendModbusCmd();
        QCOMPARE(sent.at(2).at(0).toByteArray(), hex("01 05 00 03 FF 00 7C 3A"));
    }
}

// Windows with outputs only name the network configuration in the warning, the others the
// communication configuration. The text depends on the module type and not on the transport, as
// all rows are opened as serial windows.
void TestDigitalTestDialogs::timeOutMessage_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QString>("text");
    const QString usual = "Modbus通信失败，请检查通信配置！";
    const QString network = "Modbus通信失败，请检查网络配置！";
    QTest::newRow("16DI") << "16DI" << usual;
    QTest::newRow("32DI") << "32DI" << usual;
    QTest::newRow("16DO") << "16DO" << network;
    QTest::newRow("32DO") << "32DO" << network;
    QTest::newRow("16DI16DO") << "16DI16DO" << usual;
    QTest::newRow("16DI8DO") << "16DI8DO" << usual;
}

void TestDigitalTestDialogs::timeOutMessage()
{
    QFETCH(QString, designation);
    QFETCH(QString, text);
    QScopedPointer<CTestDialogBase> w(openWindow(designation, false));
    w->show();
    // The recorder has to exist before the third miss: it takes the warning in place of a box on
    // the screen that would wait for the user.
    MessageBoxRecorder boxes;
    startPolling(w.data(), false);
    for (int miss = 0; miss < 3; ++miss)
        w->reveTimeout();
    QCOMPARE(boxes.shown(), QList<QStringList>{testWindowWarning(text)});
    QVERIFY(!w->isVisible());
}

#include "support/testmain.h"
// The class with Q_OBJECT is defined in a source file, so its moc output has to be included here,
// after the class, for the test to link.
QUILLVANE_TEST_MAIN(TestDigitalTestDialogs)
#include "tst_testdialog_digital.moc"
