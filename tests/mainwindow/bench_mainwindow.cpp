// Cost of the main window at plant scale, under the program's style sheet: rows added to
// the device table (first hundred against last hundred, and against the floor that the
// row widgets themselves set), and the monitor pane with a long day's lines in it
// (resize, one more line, memory per line); keys pressed in the table while a burst of
// announced rows is still being laid out.
//
// CTest runs it at a small scale; QUILLVANE_BENCH_FULL=1 runs the full one:
// 1000 Ethernet rows, 255 serial rows, 100,000 monitor lines, a burst of 5,000 rows.
#include <QtTest>

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <malloc.h>
#include <time.h>

#include <memory>

#include "common/common.h"
#include "common/resources.h"
#include "devicetable.h"
#include "mainwindow.h"
#include "monitorview.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"

namespace {

bool fullScale()
{
    return qEnvironmentVariableIntValue("QUILLVANE_BENCH_FULL") != 0;
}

QString nwkLine(int n)
{
    return QStringLiteral("00:1A:2B:%1:%2:%3;192.168.%4.%5;16DI8DO_E;1.2.%6;车间设备%7;%8;%9;%10;1")
        .arg(n >> 8, 2, 16, QLatin1Char('0')).arg(n & 0xFF, 2, 16, QLatin1Char('0')).arg(n % 7, 2, 16, QLatin1Char('0'))
        .arg(n / 250).arg(n % 250 + 1).arg(n % 10).arg(n).arg(n % 2).arg(n % 3 == 0).arg(n % 5 == 0);
}

QString serialLine(int n)
{
    return QStringLiteral("%1;19200,E,8,1;8NTC_S;2.0.%2;节点%1;%3;%4").arg(n).arg(n % 10).arg(n % 2).arg(n % 8);
}

// Lets the window lay itself out and paint until nothing is left to do.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Bytes the heap holds for the program.
qint64 heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

struct Window {
    CMainWindow w;
    Window()
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        settle();
    }
    ~Window()
    {
        finishWorkerThread(w.networkThread());
        finishWorkerThread(w.serialThread());
    }
    QTableWidget *table() { return w.findChild<QTableWidget *>(); }
};

// CPU time of the window's thread: what the window costs, whatever else the machine does
// meanwhile, and without the idle time of timers that pace painting.
class CpuClock
{
public:
    void start() { mStart = now(); }
    qint64 nsecsElapsed() const { return now() - mStart; }

private:
    static qint64 now()
    {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 mStart = 0;
};

// The floor: the same rows with the same items and container-plus-button cell widgets,
// built into a table that is hidden while they go in, then shown.
qint64 floorTable(bool serial, int rows, QTableWidget *&out)
{
    const QStringList nwkHeaders = {"MAC地址", "IP地址", "设备类型", "设备版本", "设备名称", "看门狗", "指示灯",
                                    "加锁状态", "基本信息", "ModbusTCP", "MQTT", "测试", "设备手册"};
    const QStringList serialHeaders = {"Modbus地址", "串口参数", "设备类型", "设备版本", "设备名称", "指示灯",
                                       "配置参数", "测试", "设备手册"};
    const QStringList headers = serial ? serialHeaders : nwkHeaders;
    const QList<int> contents = serial ? QList<int>{0, 1, 2, 3, 4} : QList<int>{0, 1, 2, 4, 9};
    const int textColumns = serial ? 5 : 6;
    const QIcon icon(QCoreApplication::applicationDirPath() + QStringLiteral("/img/setting.png"));

    CpuClock clock;
    clock.start();
    QTableWidget *table = new QTableWidget;
    table->resize(925, 260);
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int c : contents)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->setAlternatingRowColors(true);
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const QStringList fields = (serial ? serialLine(row + 1) : nwkLine(row + 1)).split(QLatin1Char(';'));
        for (int c = 0; c < textColumns; ++c) {
            QTableWidgetItem *item = new QTableWidgetItem(fields.value(c));
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, c, item);
        }
        for (int c = textColumns; c < headers.size(); ++c) {
            table->setCellWidget(row, c, newTableButtonCell(icon, nullptr));
        }
    }
    table->show();
    if (!QTest::qWaitForWindowExposed(table))
        return -1;
    settle();
    out = table;
    return clock.nsecsElapsed();
}

double ms(qint64 ns)
{
    return ns / 1e6;
}

} // namespace

class BenchMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tableRows_data();
    void tableRows();
    void monitorPane();
    void monitorLineLength_data();
    void monitorLineLength();
    void keysDuringRowBurst();
};

void BenchMainWindow::initTestCase()
{
    initQuillvaneResources();
    const QString styleSheet = readStyleSheet();
    QVERIFY(!styleSheet.isEmpty());
    qApp->setStyleSheet(styleSheet);
}

void BenchMainWindow::tableRows_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("batch"); // rows that arrive together, one event-loop turn each batch
    const bool full = fullScale();
    QTest::newRow("ethernet, one row per turn") << false << (full ? 1000 : 200) << 1;
    QTest::newRow("ethernet, arriving together") << false << (full ? 1000 : 200) << 100;
    QTest::newRow("serial, one row per turn") << true << (full ? 255 : 100) << 1;
}

void BenchMainWindow::tableRows()
{
    QFETCH(bool, serial);
    QFETCH(int, rows);
    QFETCH(int, batch);

    // The machine may be busy with other work: each figure is the least of a few rounds.
    const int rounds = fullScale() ? 3 : 1;
    const int block = qMin(100, rows / 2);
    const char *slot = serial ? "insertSerialDeviceList" : "insertNwkDeviceList";
    qint64 floorNs = LLONG_MAX, first = LLONG_MAX, last = LLONG_MAX, total = LLONG_MAX;
    qint64 heapPerRow = LLONG_MAX;
    for (int round = 0; round < rounds; ++round) {
        QTableWidget *floor = nullptr;
        const qint64 floorRound = floorTable(serial, rows, floor);
        QVERIFY(floorRound > 0);
        QCOMPARE(floor->rowCount(), rows);
        delete floor;
        settle();
        floorNs = qMin(floorNs, floorRound);

        Window window;
        const qint64 heapBefore = heapInUse();
        qint64 firstRound = 0, lastRound = 0, totalRound = 0;
        CpuClock clock;
        for (int start = 0; start < rows; start += batch) {
            clock.start();
            for (int n = start; n < qMin(rows, start + batch); ++n)
                QMetaObject::invokeMethod(&window.w, slot, Qt::QueuedConnection,
                                          Q_ARG(QString, serial ? serialLine(n + 1) : nwkLine(n + 1)));
            QCoreApplication::processEvents();
            // Rows that arrive together are laid out and painted before the next ones come.
            if (batch > 1)
                settle();
            const qint64 spent = clock.nsecsElapsed();
            totalRound += spent;
            if (start < block)
                firstRound += spent;
            if (start >= rows - block)
                lastRound += spent;
        }
        // Until the last rows are laid out (rows streaming in below the view are laid out
        // a few times a second) and painted.
        clock.start();
        QTableWidget *table = window.table();
        const QModelIndex lastIndex = table->model()->index(rows - 1, table->columnCount() - 1);
        QTRY_COMPARE(table->cellWidget(rows - 1, table->columnCount() - 1)->geometry(), table->visualRect(lastIndex));
        settle();
        totalRound += clock.nsecsElapsed();
        lastRound += clock.nsecsElapsed();
        QCOMPARE(table->rowCount(), rows);
        heapPerRow = qMin(heapPerRow, (heapInUse() - heapBefore) / rows);
        first = qMin(first, firstRound);
        last = qMin(last, lastRound);
        total = qMin(total, totalRound);
    }

    qInfo("%s rows: %d; first %d rows %.0f ms, last %d rows %.0f ms (x%.2f); all %.0f ms, "
          "floor %.0f ms (x%.2f); heap %.1f KB per row",
          serial ? "serial" : "ethernet", rows, block, ms(first), block, ms(last), double(last) / first,
          ms(total), ms(floorNs), double(total) / floorNs, heapPerRow / 1024.0);
}

void BenchMainWindow::monitorPane()
{
    const int lines = fullScale() ? 100000 : 10000;
    Window window;
    window.w.resize(935, 550);
    settle();
    CMonitorView *pane = window.w.findChild<CMonitorView *>();
    QVERIFY(pane);

    // A resize to a large window and back, as maximise and restore do, each until painted.
    const auto resizeCost = [&] {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 3; ++i) {
            window.w.resize(1600, 1000);
            settle();
            window.w.resize(935, 550);
            settle();
        }
        return clock.nsecsElapsed() / 6;
    };
    // One more line, painted.
    const auto appendCost = [&] {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 50; ++i) {
            window.w.printMonitorInfo(QStringLiteral("AB CD 00 00 00 06 01 03 00 00 00 08"), QColor("#ff0000"));
            settle();
        }
        return clock.nsecsElapsed() / 50;
    };

    const qint64 emptyResize = resizeCost();
    window.w.clearMonitorInfo();
    const qint64 emptyAppend = appendCost();
    window.w.clearMonitorInfo();
    settle();

    const QString request = QStringLiteral("AB CD 00 00 00 06 01 03 00 00 00 08");
    const QString reply = QStringLiteral("AB CD 00 00 00 13 01 03 10 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08");
    const qint64 before = heapInUse();
    for (int i = 0; i < lines; ++i)
        window.w.printMonitorInfo(i % 2 ? reply : request, QColor(i % 2 ? "#0000ff" : "#ff0000"));
    // Lines that came faster than a turn stores them are stored over the next turns.
    QTRY_VERIFY_WITH_TIMEOUT(!pane->hasQueuedLines(), 60000);
    QVERIFY(pane->lineCount() >= 2 * lines);
    settle();
    const qint64 afterAppend = heapInUse();
    const qint64 fullResize = resizeCost();
    const qint64 afterResize = heapInUse();
    const qint64 fullAppend = appendCost();
    QCOMPARE(pane->lineCount(), 2 * (lines + 50));

    qInfo("monitor pane, %d lines: resize %.1f ms (empty pane %.1f ms, x%.2f); one more line painted "
          "%.2f ms (empty pane %.2f ms, x%.2f); %.0f bytes per line, %.0f after resizing",
          lines, ms(fullResize), ms(emptyResize), double(fullResize) / emptyResize, ms(fullAppend),
          ms(emptyAppend), double(fullAppend) / emptyAppend, double(afterAppend - before) / lines,
          double(afterResize - before) / lines);
}

void BenchMainWindow::monitorLineLength_data()
{
    QTest::addColumn<int>("bytes");
    QTest::newRow("100 B") << 100;
    QTest::newRow("8 KB") << 8 * 1024;
    QTest::newRow("65 KB") << 65 * 1024;
}

// One more monitor line for a datagram of the size given (its hex text, three characters
// a byte), into a pane already showing lines of that size: appended alone, and appended
// and painted.
void BenchMainWindow::monitorLineLength()
{
    QFETCH(int, bytes);
    Window window;
    window.w.resize(935, 550);
    settle();
    CMonitorView *pane = window.w.findChild<CMonitorView *>();
    QVERIFY(pane);
    QString hex;
    hex.reserve(3 * bytes);
    for (int i = 0; i < bytes; ++i)
        hex += QStringLiteral("%1 ").arg(i & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    hex.chop(1);
    for (int i = 0; i < 20; ++i)
        window.w.printMonitorInfo(hex, QColor("#0000ff"));
    settle();

    const int lines = fullScale() ? 200 : 20;
    qint64 appendNs = LLONG_MAX, paintedNs = LLONG_MAX;
    for (int round = 0; round < 3; ++round) {
        CpuClock clock;
        clock.start();
        for (int i = 0; i < lines; ++i)
            window.w.printMonitorInfo(hex, QColor("#0000ff"));
        appendNs = qMin(appendNs, clock.nsecsElapsed() / lines);
        settle();
        clock.start();
        for (int i = 0; i < lines; ++i) {
            window.w.printMonitorInfo(hex, QColor("#0000ff"));
            settle();
        }
        paintedNs = qMin(paintedNs, clock.nsecsElapsed() / lines);
    }
    qInfo("monitor line of a %d-byte datagram (%d characters): appended %.3f ms, appended and painted %.3f ms", bytes,
          int(hex.size()), ms(appendNs), ms(paintedNs));
}

// A scan answered by a crowd: thousands of rows announced at once, laid out over the
// following turns of the event loop. Meanwhile the user presses Down, End and Ctrl+End
// in the table; each press holds the event loop for as long as the table takes to answer it.
void BenchMainWindow::keysDuringRowBurst()
{
    const int rows = fullScale() ? 5000 : 500;
    Window window;
    QTableWidget *table = window.table();
    table->setFocus(Qt::TabFocusReason);
    // Queued calls, as the worker makes them, delivered in one run.
    for (int n = 0; n < rows; ++n)
        QMetaObject::invokeMethod(&window.w, "insertNwkDeviceList", Qt::QueuedConnection,
                                  Q_ARG(QString, nwkLine(n + 1)));
    QCoreApplication::sendPostedEvents(&window.w, QEvent::MetaCall);
    QVERIFY(table->rowCount() < rows);

    // Presses that leave the view where it is, and those that scroll it.
    qint64 longestNs[2] = {0, 0};
    int presses = 0;
    QScrollBar *bar = table->verticalScrollBar();
    QElapsedTimer burst;
    burst.start();
    while (table->rowCount() < rows && burst.elapsed() < 120000) {
        // Down, Down, End (last column), Ctrl+End (last row laid out), over again.
        const Qt::Key key = presses % 4 < 2 ? Qt::Key_Down : Qt::Key_End;
        const int top = bar->value();
        QElapsedTimer press;
        press.start();
        QTest::keyClick(table, key, presses % 4 == 3 ? Qt::ControlModifier : Qt::NoModifier);
        qint64 &longest = longestNs[bar->value() != top];
        longest = qMax(longest, press.nsecsElapsed());
        ++presses;
        QTest::qWait(20);
    }
    QCOMPARE(table->rowCount(), rows);

    qInfo("%d rows announced at once, all laid out after %lld ms; %d presses of Down, End and Ctrl+End in "
          "the table meanwhile: the longest that left the view in place held the event loop %.1f ms, the "
          "longest that scrolled it %.1f ms",
          rows, burst.elapsed(), presses, ms(longestNs[0]), ms(longestNs[1]));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(BenchMainWindow)
#include "bench_mainwindow.moc"
