#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>

#include <algorithm>
#include <memory>

#include "component/switchbutton/switchbutton.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/trelmgatewayfixture.h"
#include "testdialogdispatch.h"

// The gateway test window: its one list request, the pages it builds from the list
// reply with their start addresses, where replies go, page switching, and the end of
// the test after the seventh missed reply of a page.

namespace {

// Per code: page class and the channels it takes of each kind (din, dout, ain, aout).
struct CodeRow {
    const char *code;
    const char *className;
    int din, dout, ain, aout;
};
const CodeRow kCodes[] = {
    {"DE08", "CTestDialog_Trelm_DE08", 8, 0, 0, 0},   {"DE16", "CTestDialog_Trelm_DE16", 16, 0, 0, 0},
    {"DE32", "CTestDialog_Trelm_DE32", 32, 0, 0, 0},  {"DT08", "CTestDialog_Trelm_DT08", 0, 8, 0, 0},
    {"DR08", "CTestDialog_Trelm_DR08", 0, 8, 0, 0},   {"QT16", "CTestDialog_Trelm_QT16", 0, 16, 0, 0},
    {"QR16", "CTestDialog_Trelm_QR16", 0, 16, 0, 0},  {"QR32", "CTestDialog_Trelm_QR32", 0, 32, 0, 0},
    {"QT32", "CTestDialog_Trelm_QT32", 0, 32, 0, 0},  {"DT16", "CTestDialog_Trelm_DT16", 8, 8, 0, 0},
    {"DR16", "CTestDialog_Trelm_DR16", 8, 8, 0, 0},   {"DT32", "CTestDialog_Trelm_DT32", 16, 16, 0, 0},
    {"DR32", "CTestDialog_Trelm_DR32", 16, 16, 0, 0}, {"AE04", "CTestDialog_Trelm_AE04", 0, 0, 4, 0},
    {"AE08", "CTestDialog_Trelm_AE08", 0, 0, 8, 0},   {"AN04", "CTestDialog_Trelm_AN04", 0, 0, 4, 0},
    {"AN08", "CTestDialog_Trelm_AN08", 0, 0, 8, 0},   {"AR04", "CTestDialog_Trelm_AR04", 0, 0, 4, 0},
    {"AR08", "CTestDialog_Trelm_AR08", 0, 0, 8, 0},   {"AT04", "CTestDialog_Trelm_AT04", 0, 0, 4, 0},
    {"AT08", "CTestDialog_Trelm_AT08", 0, 0, 8, 0},   {"AQ02", "CTestDialog_Trelm_AQ02", 0, 0, 0, 2},
    {"AQ04", "CTestDialog_Trelm_AQ04", 0, 0, 0, 4},   {"AQ08", "CTestDialog_Trelm_AQ08", 0, 0, 0, 8},
    {"AM04", "CTestDialog_Trelm_AM04", 0, 0, 2, 2},   {"AM06", "CTestDialog_Trelm_AM06", 0, 0, 4, 2},
    {"AM08", "CTestDialog_Trelm_AM08", 0, 0, 4, 4},   {"AM12", "CTestDialog_Trelm_AM12", 0, 0, 8, 4},
    {"AM16", "CTestDialog_Trelm_AM16", 0, 0, 8, 8},
};

const CodeRow *codeRow(const QString &code)
{
    for (const CodeRow &row : kCodes) {
        if (code == QLatin1String(row.code))
            return &row;
    }
    return nullptr;
}

// Rows, classes and "din,dout,ain,aout" start addresses of the pages that the listed
// codes give, worked out from the table above.
void expectedPages(const QStringList &codes, QStringList *rows, QStringList *classes, QStringList *starts)
{
    int din = 0, dout = 0, ain = 0, aout = 0;
    for (const QString &code : codes) {
        const CodeRow *row = codeRow(code);
        if (!row)
            continue;
        *rows << "QZ-" + code;
        *classes << row->className;
        *starts << QString("%1,%2,%3,%4").arg(din).arg(dout).arg(ain).arg(aout);
        din += row->din;
        dout += row->dout;
        ain += row->ain;
        aout += row->aout;
    }
}

QString startText(const ModbusStartAddr_t &a)
{
    return QString("%1,%2,%3,%4").arg(a.dinStartAddr).arg(a.doutStartAddr).arg(a.ainStartAddr).arg(a.aoutStartAddr);
}

QStringList listRows(const CTestDialog_TrelmGateway &gateway)
{
    QStringList rows;
    for (int i = 0; i < gateway.deviceList()->count(); ++i)
        rows << gateway.deviceList()->item(i)->text();
    return rows;
}

} // namespace

class TestTrelmGateway : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void windowFrame();
    void listRequestRetriedThenReported();
    void listAnsweredAfterRetry();
    void subModuleList_data();
    void subModuleList();
    void listReplyHandledOnce();
    void repliesGoToCurrentPage();
    void repliesGoToThePageThatAsked();
    void pageSwitching();
    void keysChoosePages();
    void seventhMissEndsWindow();
    void escapeInPageClosesWindow();
    void noFieldFocusedAfterSwitch();
    void dispatch();

private:
    std::unique_ptr<MessageBoxRecorder> mBoxes;
};

void TestTrelmGateway::init()
{
    mBoxes.reset();
    mBoxes.reset(new MessageBoxRecorder);
}

void TestTrelmGateway::windowFrame()
{
    CTestDialog_TrelmGateway gateway(5);
    QCOMPARE(gateway.size(), QSize(720, 480));
    QVERIFY(gateway.windowFlags() & Qt::FramelessWindowHint);
    QStringList labels;
    for (const QLabel *label : gateway.findChildren<QLabel *>())
        labels << label->text();
    QVERIFY2(labels.contains("测试设备  ID:5"), qPrintable(labels.join('|')));
    QVERIFY(labels.contains("  Trelm子设备列表"));
    QCOMPARE(gateway.deviceList()->objectName(), QString("TrelmListWidget"));
    QCOMPARE(gateway.deviceList()->count(), 0);
    QCOMPARE(gateway.pageCount(), 0);
}

void TestTrelmGateway::listRequestRetriedThenReported()
{
    CTestDialog_TrelmGateway gateway(1);
    QSignalSpy connectSpy(&gateway, SIGNAL(startTestConnectSignal(QString)));
    QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
    QSignalSpy monitor(&gateway, SIGNAL(monitorInfoSignal(QString, QColor)));
    const QByteArray request = hexFrame("01 04 01 00 00 23 B0 2F", false);

    gateway.startConnect("9600,N,8,1");
    QCOMPARE(connectSpy.size(), 1);
    QCOMPARE(connectSpy.at(0).at(0).toString(), QString("9600,N,8,1"));
    QCOMPARE(sent.size(), 0);

    // The port failed to reopen: the request goes out all the same.
    QElapsedTimer clock;
    clock.start();
    gateway.showConnectStatus("failed");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).at(0).toByteArray(), request);
    QCOMPARE(monitor.size(), 1);
    QCOMPARE(monitor.at(0).at(0).toString(), QString("01 04 01 00 00 23 B0 2F"));
    QCOMPARE(monitor.at(0).at(1).value<QColor>(), QColor("#ff0000"));
    // A second status does not ask once more.
    gateway.showConnectStatus("success");
    QCOMPARE(sent.size(), 1);

    // Unanswered: asked again 300 ms apart, then the list area says so, without a box.
    QVERIFY(!gateway.listNote()->isVisibleTo(&gateway));
    QTRY_VERIFY_WITH_TIMEOUT(gateway.listNote()->isVisibleTo(&gateway), 3000);
    QVERIFY(clock.elapsed() >= 4 * CTestDialog_TrelmGateway::kListRetryMs * 95 / 100); // coarse timers may fire 5% early
    QCOMPARE(gateway.listNote()->text(), QString("网关无应答，未读到子模块列表"));
    QCOMPARE(sent.size(), CTestDialog_TrelmGateway::kListAttempts);
    for (const QList<QVariant> &frame : sent)
        QCOMPARE(frame.at(0).toByteArray(), request);
    QCOMPARE(monitor.size(), CTestDialog_TrelmGateway::kListAttempts);
    QTest::qWait(700);
    QCOMPARE(sent.size(), CTestDialog_TrelmGateway::kListAttempts);
    QVERIFY(mBoxes->boxes.isEmpty());
    QCOMPARE(gateway.pageCount(), 0);

    // An answer that comes after all builds the pages and the note goes.
    gateway.reveModbusCmd(trelmListReply(1, {"DE08"}));
    QCOMPARE(gateway.pageCount(), 1);
    QVERIFY(!gateway.listNote()->isVisibleTo(&gateway));
}

// Answered at the second request: no further request and no note.
void TestTrelmGateway::listAnsweredAfterRetry()
{
    CTestDialog_TrelmGateway gateway(1);
    QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
    gateway.showConnectStatus("success");
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 2, 2000);
    gateway.reveModbusCmd(trelmListReply(1, {"AE04"}));
    QCOMPARE(gateway.pageCount(), 1);
    // The page's first read goes out, and nothing but its reads from then on.
    QTest::qWait(1000);
    for (int i = 2; i < sent.size(); ++i)
        QCOMPARE(sent.at(i).at(0).toByteArray(), hexFrame("01 04 00 00 00 04 F1 C9", false));
    QVERIFY(!gateway.listNote()->isVisibleTo(&gateway));
    gateway.close();
}

void TestTrelmGateway::subModuleList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("codes"); // the codes that reach the page table, in order

    const QStringList example{"DT08", "AE04", "QT16", "DE08"};
    QTest::newRow("four modules") << trelmListReply(1, example) << example;

    QStringList gaps = QVector<QString>(16).toList();
    gaps[0] = "AQ02";
    gaps[3] = "AQ04";
    gaps[15] = "AM16";
    QTest::newRow("slots 0, 3, 15") << trelmListReply(1, gaps) << QStringList{"AQ02", "AQ04", "AM16"};
    QTest::newRow("all empty") << trelmListReply(1, QVector<QString>(16).toList()) << QStringList{};
    QTest::newRow("unknown code between") << trelmListReply(1, {"DT08", "XY99", "AE04"})
                                          << QStringList{"DT08", "XY99", "AE04"};
    QTest::newRow("lower case is unknown") << trelmListReply(1, {"dt08", "DE16"}) << QStringList{"dt08", "DE16"};
    QTest::newRow("code cut at NUL") << trelmListReply(1, {QString("DT") + QChar(0) + "8", "DE16"})
                                     << QStringList{"DT", "DE16"};
    // The first character is the low byte of its register: with the second one zero the
    // slot is empty, whatever the others hold.
    QTest::newRow("second character zero") << trelmListReply(1, {QString("D") + QChar(0) + "08", "DE16"})
                                           << QStringList{"DE16"};
    QTest::newRow("same code twice") << trelmListReply(1, {"AQ04", "AQ04"}) << QStringList{"AQ04", "AQ04"};

    QStringList first, second;
    for (const CodeRow &row : kCodes)
        (first.size() < 16 ? first : second) << row.code;
    QTest::newRow("codes 1-16") << trelmListReply(1, first) << first;
    QTest::newRow("codes 17-29") << trelmListReply(1, second) << second;

    // A list one byte longer whose CRC still holds is read from its front.
    QByteArray longer = trelmListReply(1, {"DE08"});
    longer = hexFrame(QString::fromLatin1(longer.left(73).toHex() + "00"));
    QTest::newRow("longer than 75") << longer << QStringList{"DE08"};

    QByteArray shorter = trelmListReply(1, {"DE08"});
    shorter = hexFrame(QString::fromLatin1(shorter.left(72).toHex()));
    QTest::newRow("74 bytes, CRC fits") << shorter << QStringList{};
    QByteArray corrupt = trelmListReply(1, {"DE08"});
    corrupt[20] = char(corrupt.at(20) ^ 0x01);
    QTest::newRow("damaged CRC") << corrupt << QStringList{};
    QTest::newRow("other unit") << trelmListReply(2, {"DE08"}) << QStringList{};
    QTest::newRow("exception reply") << hexFrame("01 84 02") << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("two bytes with a CRC of their own") << hexFrame("FF FF", false) << QStringList{};
}

void TestTrelmGateway::subModuleList()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, codes);
    QStringList rows, classes, starts;
    expectedPages(codes, &rows, &classes, &starts);

    CTestDialog_TrelmGateway gateway(1);
    QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
    gateway.showConnectStatus("success");
    gateway.reveModbusCmd(reply);

    QCOMPARE(listRows(gateway), rows);
    QCOMPARE(gateway.pageCount(), rows.size());
    for (int i = 0; i < gateway.pageCount(); ++i) {
        CTestDialog_Trelm_Device *page = gateway.page(i);
        QCOMPARE(QString(page->metaObject()->className()), classes.at(i));
        QCOMPARE(startText(page->startAddresses()), starts.at(i));
        QCOMPARE(page->poller()->isPolling(), i == 0);
    }
    if (rows.isEmpty()) {
        // Nothing polls; the list request was the only frame.
        QCOMPARE(gateway.deviceList()->currentRow(), -1);
        QCOMPARE(sent.size(), 1);
    } else {
        // Row 0 is selected and its page sends its first read at once.
        QCOMPARE(gateway.deviceList()->currentRow(), 0);
        QCOMPARE(gateway.pageStack()->currentIndex(), 0);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).at(0).toByteArray().size(), 8);
        QCOMPARE(sent.at(1).at(0).toByteArray().at(0), char(1));
    }
}

void TestTrelmGateway::listReplyHandledOnce()
{
    CTestDialog_TrelmGateway gateway(1);
    // A short list does not count: the whole one after it still builds the pages.
    QByteArray shorter = trelmListReply(1, {"DE08"});
    gateway.reveModbusCmd(hexFrame(QString::fromLatin1(shorter.left(72).toHex())));
    QCOMPARE(gateway.pageCount(), 0);
    gateway.reveModbusCmd(trelmListReply(1, {"DE08", "AQ02"}));
    QCOMPARE(listRows(gateway), QStringList({"QZ-DE08", "QZ-AQ02"}));
    gateway.deviceList()->setCurrentRow(1);

    // The gateway answered the one request twice: the pages stay as they are.
    gateway.reveModbusCmd(trelmListReply(1, {"DT08"}));
    QCOMPARE(listRows(gateway), QStringList({"QZ-DE08", "QZ-AQ02"}));
    QCOMPARE(gateway.pageCount(), 2);
    QCOMPARE(gateway.deviceList()->currentRow(), 1);
}

void TestTrelmGateway::repliesGoToCurrentPage()
{
    CTestDialog_TrelmGateway gateway(1);
    gateway.reveModbusCmd(trelmListReply(1, {"DE08", "AE04"}));
    CTestDialog_Trelm_Device *de08 = gateway.page(0);
    CTestDialog_Trelm_Device *ae04 = gateway.page(1);

    gateway.reveModbusCmd(hexFrame("01 02 01 81"));
    QCOMPARE(trelmPageState(de08), QStringList{"DI:10000001"});
    // Damaged or foreign frames stop at the window and do not count as an answer: the
    // page's reply timer runs out.
    gateway.page(0)->sendModbusCmd();
    QByteArray damaged = hexFrame("01 02 01 FF");
    damaged[3] = char(0x7F);
    gateway.reveModbusCmd(damaged);
    gateway.reveModbusCmd(hexFrame("02 02 01 FF"));
    QTRY_COMPARE(de08->poller()->missCount(), 1);
    QCOMPARE(trelmPageState(de08), QStringList{"DI:10000001"});
    // Any frame that reaches the page is an answer, decoded or not.
    gateway.reveModbusCmd(hexFrame("01 05 00 03 FF 00"));
    QCOMPARE(de08->poller()->missCount(), 0);

    // A reply goes to the page that asked: one that fits the other page's read is not
    // decoded there.
    gateway.reveModbusCmd(hexFrame("01 04 08 00 01 00 02 00 03 00 04"));
    QCOMPARE(trelmPageState(ae04), QStringList{"AI:,,,"});
    QCOMPARE(de08->poller()->missCount(), 0);
}

// One request on the line at a time, and each reply to the page whose request it
// answers: after a switch the new page's first request waits for the answer to the
// previous one or for its 200 ms; a late answer to the previous request that comes
// after the new one went out is still the previous page's; so is nothing that comes
// once the new request has had time to be answered.
void TestTrelmGateway::repliesGoToThePageThatAsked()
{
    CTestDialog_TrelmGateway gateway(1);
    QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
    gateway.reveModbusCmd(trelmListReply(1, {"DE08", "DE08", "AE04"}));
    CTestDialog_Trelm_Device *first = gateway.page(0);
    CTestDialog_Trelm_Device *second = gateway.page(1);
    CTestDialog_Trelm_Device *ae04 = gateway.page(2);
    const QByteArray readFirst = hexFrame("01 02 00 00 00 08 79 CC", false);
    const QByteArray readSecond = hexFrame("01 02 00 08 00 08 F8 0E", false);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.last().at(0).toByteArray(), readFirst);

    // Switched while the first page's request waits: the second page waits too.
    gateway.deviceList()->setCurrentRow(1);
    QCOMPARE(sent.size(), 1);
    gateway.reveModbusCmd(hexFrame("01 02 01 0F"));
    QCOMPARE(trelmPageState(first), QStringList{"DI:11110000"});
    QCOMPARE(trelmPageState(second), QStringList{"DI:00000000"});
    // Answered: the line is free and the second page's read goes out at once.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.last().at(0).toByteArray(), readSecond);
    gateway.reveModbusCmd(hexFrame("01 02 01 F0"));
    QCOMPARE(trelmPageState(second), QStringList{"DI:00001111"});
    QCOMPARE(trelmPageState(first), QStringList{"DI:11110000"});

    // The second page's next request goes unanswered for its 200 ms; then the third
    // page's request goes out, and the late answer right after is the second page's.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 3, 1000);
    gateway.deviceList()->setCurrentRow(2);
    QCOMPARE(sent.size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 4, 1000);
    QCOMPARE(sent.last().at(0).toByteArray(), hexFrame("01 04 00 00 00 04 F1 C9", false));
    QCOMPARE(second->poller()->missCount(), 1);
    gateway.reveModbusCmd(hexFrame("01 02 01 3C"));
    QCOMPARE(trelmPageState(second), QStringList{"DI:00111100"});
    QCOMPARE(second->poller()->missCount(), 0);
    QVERIFY(ae04->poller()->replyPending());
    QTest::qWait(CSerialThread::kFrameEndMs + 20);
    gateway.reveModbusCmd(hexFrame("01 04 08 00 01 00 02 00 03 00 04"));
    QCOMPARE(trelmPageState(ae04), QStringList{"AI:1,2,3,4"});

    // Lost for good: the first page's request gets no answer, the second page's goes out
    // after its 200 ms, and what comes once it could be answered is the second page's.
    gateway.deviceList()->setCurrentRow(0);
    QTRY_COMPARE_WITH_TIMEOUT(sent.last().at(0).toByteArray(), readFirst, 1000);
    gateway.deviceList()->setCurrentRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(sent.last().at(0).toByteArray(), readSecond, 1000);
    QTest::qWait(CSerialThread::kFrameEndMs + 20);
    gateway.reveModbusCmd(hexFrame("01 02 01 81"));
    QCOMPARE(trelmPageState(second), QStringList{"DI:10000001"});
    QCOMPARE(trelmPageState(first), QStringList{"DI:11110000"});
    gateway.close();
}

void TestTrelmGateway::pageSwitching()
{
    CTestDialog_TrelmGateway gateway(1);
    gateway.show();
    QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
    QSignalSpy monitor(&gateway, SIGNAL(monitorInfoSignal(QString, QColor)));
    gateway.showConnectStatus("success");
    gateway.reveModbusCmd(trelmListReply(1, {"DT08", "AE04", "AQ02"}));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).at(0).toByteArray(), hexFrame("01 01 00 00 00 08 3D CC", false));
    // The page's monitor line travels through the window.
    QCOMPARE(monitor.last().at(0).toString(), QString("01 01 00 00 00 08 3D CC"));

    // A write queued on DT08 still goes out when the page is left: once DT08's read has
    // had its reply window, before AE04's first read.
    const QByteArray coilWrite = hexFrame("01 05 00 03 FF 00 7C 3A", false);
    QVERIFY(QMetaObject::invokeMethod(gateway.page(0)->switches().at(3), "checkedChanged", Q_ARG(bool, true)));
    gateway.deviceList()->setCurrentRow(1);
    QVERIFY(!gateway.page(0)->poller()->isPolling());
    QVERIFY(gateway.page(1)->poller()->isPolling());
    QVERIFY(!gateway.page(2)->poller()->isPolling());
    QCOMPARE(gateway.pageStack()->currentIndex(), 1);
    QCOMPARE(sent.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 3, 1000);
    QCOMPARE(sent.last().at(0).toByteArray(), coilWrite);
    // AE04's first read waits for the write's reply window to run out.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 4, 1000);
    QCOMPARE(sent.last().at(0).toByteArray(), hexFrame("01 04 00 00 00 04 F1 C9", false));
    QVERIFY(!gateway.page(0)->poller()->pendingFrames().contains(coilWrite));

    // Only the current page sends, one frame per tick.
    const int before = sent.size();
    QTest::qWait(1000);
    for (int i = before; i < sent.size(); ++i)
        QCOMPARE(sent.at(i).at(0).toByteArray(), hexFrame("01 04 00 00 00 04 F1 C9", false));
    QVERIFY(sent.size() - before >= 2);

    // Back on DT08: reads only, the write is not sent again.
    sent.clear();
    gateway.deviceList()->setCurrentRow(0);
    QVERIFY(!gateway.page(1)->poller()->isPolling());
    QTRY_VERIFY_WITH_TIMEOUT(sent.size() >= 3, 5000);
    for (const QList<QVariant> &frame : sent)
        QCOMPARE(frame.at(0).toByteArray(), hexFrame("01 01 00 00 00 08 3D CC", false));

    // Closing ends every page's polling.
    gateway.close();
    for (int i = 0; i < gateway.pageCount(); ++i)
        QVERIFY(!gateway.page(i)->poller()->isPolling());
}

// Keyboard only: Tab reaches the list and Down chooses the next page as a click does.
// The page left sends the switch set on it at once, the page chosen is shown and polls,
// and the list keeps the focus for the next key.
void TestTrelmGateway::keysChoosePages()
{
    CTestDialog_TrelmGateway gateway(1);
    QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
    gateway.show();
    gateway.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&gateway));
    gateway.showConnectStatus("success");
    gateway.reveModbusCmd(trelmListReply(1, {"DT08", "AE04", "AQ02"}));
    QListWidget *list = gateway.deviceList();
    const QByteArray dt08Read = hexFrame("01 01 00 00 00 08 3D CC", false);
    const QByteArray ae04Read = hexFrame("01 04 00 00 00 04 F1 C9", false);
    QCOMPARE(sent.last().at(0).toByteArray(), dt08Read);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(list->hasFocus());
    // On into DT08's first switch, Space turns it on, and back to the list.
    CSwitchButton *first = gateway.page(0)->switches().at(0);
    QTest::keyClick(list, Qt::Key_Tab);
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Space);
    QTest::keyClick(first, Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_VERIFY(list->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(gateway.pageStack()->currentIndex(), 1);
    QVERIFY(!gateway.page(0)->poller()->isPolling());
    QVERIFY(gateway.page(1)->poller()->isPolling());
    // The coil write goes out (now, unless DT08's next tick came first), then AE04's read.
    const QByteArray coilWrite = hexFrame("01 05 00 00 FF 00");
    QTRY_COMPARE_WITH_TIMEOUT(sent.last().at(0).toByteArray(), ae04Read, 1000);
    QVERIFY(!gateway.page(0)->poller()->pendingFrames().contains(coilWrite));
    QCOMPARE(std::count_if(sent.cbegin(), sent.cend(),
                           [&](const QList<QVariant> &frame) { return frame.at(0).toByteArray() == coilWrite; }),
             1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(gateway.pageStack()->currentIndex(), 2);
    QVERIFY(!gateway.page(1)->poller()->isPolling());
    QVERIFY(gateway.page(2)->poller()->isPolling());
    QVERIFY(list->hasFocus());
    QTRY_VERIFY_WITH_TIMEOUT(sent.last().at(0).toByteArray() != ae04Read, 1000);
    QCOMPARE(sent.last().at(0).toByteArray(), hexFrame("01 03 00 00 00 02"));
    gateway.close();
}

void TestTrelmGateway::seventhMissEndsWindow()
{
    CTestDialog_TrelmGateway gateway(1);
    QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
    gateway.show();
    gateway.showConnectStatus("success");
    gateway.reveModbusCmd(trelmListReply(1, {"AE04", "DE08"}));
    CTestDialog_Trelm_Device *ae04 = gateway.page(0);

    // Five misses, then any answer: the count starts again.
    QTRY_COMPARE_WITH_TIMEOUT(ae04->poller()->missCount(), 5, 5000);
    gateway.reveModbusCmd(hexFrame("01 84 02"));
    QCOMPARE(ae04->poller()->missCount(), 0);

    // Misses add up across a switch away and back.
    QTRY_COMPARE_WITH_TIMEOUT(ae04->poller()->missCount(), 3, 5000);
    gateway.deviceList()->setCurrentRow(1);
    gateway.deviceList()->setCurrentRow(0);
    QVERIFY(ae04->poller()->missCount() >= 3);
    QVERIFY(mBoxes->boxes.isEmpty());

    sent.clear();
    QTRY_COMPARE_WITH_TIMEOUT(mBoxes->boxes.size(), 1, 5000);
    QCOMPARE(mBoxes->shown().at(0),
             QStringList({"警  告", "Modbus通信失败，请检查网络配置！", "/image/warning.png", "modal"}));
    QVERIFY(!gateway.isVisible());
    QVERIFY(!ae04->poller()->isPolling());
    // The seventh miss in a row: four more sends after the third.
    QVERIFY(sent.size() <= 4);
    const int total = sent.size();
    QTest::qWait(700);
    QCOMPARE(sent.size(), total);
    QCOMPARE(mBoxes->boxes.size(), 1);
}

void TestTrelmGateway::escapeInPageClosesWindow()
{
    CTestDialog_TrelmGateway gateway(1);
    gateway.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gateway));
    gateway.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&gateway));
    gateway.reveModbusCmd(trelmListReply(1, {"AQ02"}));
    QLineEdit *aq0 = gateway.page(0)->outputEdits().at(0);
    aq0->setFocus();
    QTRY_VERIFY(aq0->hasFocus());

    // The whole window ends, as any dialog does; the page is not left hidden in it.
    QTest::keyClick(aq0, Qt::Key_Escape);
    QVERIFY(!gateway.isVisible());
    QVERIFY(gateway.page(0)->isVisibleTo(&gateway));
    QVERIFY(!gateway.page(0)->poller()->isPolling());
}

namespace {

void clickRow(QListWidget *list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace

// A click on one page, then another page chosen: the keyboard focus does not move on
// into a value field of the new page (where it would keep the read-back out and then
// write what the field shows), and every field shows the device's value.
void TestTrelmGateway::noFieldFocusedAfterSwitch()
{
    CTestDialog_TrelmGateway gateway(1);
    QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
    gateway.show();
    gateway.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&gateway));
    gateway.reveModbusCmd(trelmListReply(1, {"AE04", "AQ04", "AM04"}));
    gateway.reveModbusCmd(hexFrame("01 04 08 00 01 00 02 00 03 00 04"));

    QLineEdit *ai0 = gateway.page(0)->inputFields().at(0);
    QTest::mouseClick(ai0, Qt::LeftButton);
    QTRY_VERIFY(ai0->hasFocus());
    clickRow(gateway.deviceList(), 1);
    QCOMPARE(gateway.pageStack()->currentIndex(), 1);
    CTestDialog_Trelm_Device *aq04 = gateway.page(1);
    QVERIFY(!gateway.pageStack()->isAncestorOf(QApplication::focusWidget()));
    QTRY_COMPARE_WITH_TIMEOUT(sent.last().at(0).toByteArray(), hexFrame("01 03 00 00 00 04 44 09", false), 1000);
    gateway.reveModbusCmd(hexFrame("01 03 08 00 0A 00 0B 00 0C 00 0D"));
    QCOMPARE(trelmPageState(aq04), QStringList{"AQ:10,11,12,13"});

    // A field the user clicks into keeps its text; leaving the page writes it, and
    // the next page's fields are not focused either.
    QLineEdit *aq2 = aq04->outputEdits().at(2);
    QTest::mouseClick(aq2, Qt::LeftButton);
    QTRY_VERIFY(aq2->hasFocus());
    QTest::keyClick(aq2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(aq2, "99");
    gateway.reveModbusCmd(hexFrame("01 03 08 00 0A 00 0B 00 0C 00 0D"));
    QCOMPARE(aq2->text(), QString("99"));
    sent.clear();
    clickRow(gateway.deviceList(), 2);
    QVERIFY(!gateway.pageStack()->isAncestorOf(QApplication::focusWidget()));
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), 1000);
    QCOMPARE(sent.first().at(0).toByteArray(), hexFrame("01 06 00 02 00 63"));
    QVERIFY(!aq04->poller()->isWriteQueued(2));
    // The window comes back to the front: still no field of the page takes the focus.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    gateway.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&gateway));
    QVERIFY(!gateway.pageStack()->isAncestorOf(QApplication::focusWidget()));
    gateway.close();
}

void TestTrelmGateway::dispatch()
{
    std::unique_ptr<QDialog> dialog(createSerialTestDialog("TRELM_GW_S", 7));
    QVERIFY(dialog);
    QCOMPARE(QString(dialog->metaObject()->className()), QString("CTestDialog_TrelmGateway"));
    QVERIFY(!dialog->parent());
    QSignalSpy sent(dialog.get(), SIGNAL(sendModbusCmdSignal(QByteArray)));
    // The way the main window reaches any test window.
    QVERIFY(QMetaObject::invokeMethod(dialog.get(), "startConnect", Q_ARG(QString, "9600,N,8,1")));
    QVERIFY(QMetaObject::invokeMethod(dialog.get(), "showConnectStatus", Q_ARG(QString, "success")));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(quint8(sent.at(0).at(0).toByteArray().at(0)), quint8(7));

    QVERIFY(!createEthernetTestDialog("TRELM_GW_E", "00:1A:2B:3C:4D:5E"));
    QVERIFY(!createEthernetTestDialog("TRELM_GW_S", "00:1A:2B:3C:4D:5E"));
    QVERIFY(!createSerialTestDialog("TRELM_GW_E", 7));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestTrelmGateway)
#include "tst_testdialog_trelmgateway.moc"
