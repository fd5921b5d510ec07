#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolTip>

#include <memory>

#include "common/common.h"
#include "common/resources.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "mainwindow.h"
#include "monitorview.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/modaldialog.h"
#include "support/testmain.h"

namespace {

QString appFile(const QString &relative)
{
    return QCoreApplication::applicationDirPath() + relative;
}

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// True when the icon shows the picture file (relative to the executable's folder).
bool showsPicture(const QIcon &icon, const QString &relative)
{
    return !icon.isNull() && iconImage(icon) == iconImage(QIcon(appFile(relative)));
}

struct Box {
    QString title;
    QString text;
    QString icon;
    bool modal;
};

const QString NWK_LINE = QStringLiteral("00:1A:2B:3C:4D:5E;192.168.1.10;16DI8DO_E;1.2.3;车间一号;1;0;1;1");
const QString SERIAL_LINE = QStringLiteral("3;9600,N,8,1;4AW_S;1.0.5;称重;1;3");

QString nwkLine(int n)
{
    return QStringLiteral("00:00:00:00:00:%1;192.168.1.%2;16DI_E;1.0.0;dev%2;0;0;0;1")
        .arg(n, 2, 16, QLatin1Char('0')).arg(n);
}

QString serialLine(int n)
{
    return QStringLiteral("%1;19200,E,8,1;8NTC_S;2.0.1;node%1;0;%1").arg(n);
}

// MAC of row n of a burst.
QString burstMac(int n)
{
    return QStringLiteral("00:1A:2B:3C:%1:%2")
        .arg(n >> 8, 2, 16, QLatin1Char('0'))
        .arg(n & 0xFF, 2, 16, QLatin1Char('0'));
}

// Rows announced by queued calls, as the worker makes them, delivered in one run: the
// table takes what a turn of the event loop allows, the rest wait.
void announceBurst(CMainWindow &w, int rows)
{
    for (int n = 0; n < rows; ++n)
        QMetaObject::invokeMethod(
            &w, "insertNwkDeviceList", Qt::QueuedConnection,
            Q_ARG(QString, burstMac(n) + QStringLiteral(";10.0.0.1;16DI_E;1.0.0;dev%1;0;0;0;1").arg(n)));
    QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
}

// A main window with its two worker threads, ended when the window goes.
struct Window {
    CMainWindow w;
    ~Window()
    {
        finishWorkerThread(w.networkThread());
        finishWorkerThread(w.serialThread());
    }
    // Rows 0..count-1 of one kind, devices numbered from 1.
    void addRows(bool serial, int count)
    {
        for (int n = 1; n <= count; ++n) {
            if (serial)
                w.insertSerialDeviceList(serialLine(n));
            else
                w.insertNwkDeviceList(nwkLine(n));
        }
    }
    QTableWidget *table() { return w.findChild<QTableWidget *>(); }
    // One row of the line's layout, the window shown in the state given, the row's manual
    // button scrolled into view; null when it is not there to click.
    QPushButton *shownManualButton(bool serial, int state, const QString &line)
    {
        if (serial)
            w.insertSerialDeviceList(line);
        else
            w.insertNwkDeviceList(line);
        w.showConnectState(state, QString());
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return nullptr;
        QPushButton *manual = cellButton(0, serial ? 8 : 12);
        table()->scrollToItem(table()->item(0, 0));
        table()->horizontalScrollBar()->setValue(table()->horizontalScrollBar()->maximum());
        return manual && manual->isVisible() ? manual : nullptr;
    }
    // Shows the window, gives the table the focus as Tab does (the first cell becomes
    // current) and selects the row with Down; the table, or null when that failed.
    QTableWidget *keyToRow(int row)
    {
        w.show();
        if (!QTest::qWaitForWindowActive(&w))
            return nullptr;
        table()->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([this] { return table()->hasFocus(); }))
            return nullptr;
        for (int n = 0; n < row; ++n)
            QTest::keyClick(table(), Qt::Key_Down);
        return table()->selectionModel()->selectedRows().value(0).row() == row ? table() : nullptr;
    }
    CMonitorView *monitor() { return w.findChild<CMonitorView *>(); }
    QStatusBar *statusBar() { return w.findChild<QStatusBar *>(QStringLiteral("StatusBar")); }
    QToolBar *toolBar() { return w.findChild<QToolBar *>(QStringLiteral("ToolBar")); }
    QAction *action(const QString &text)
    {
        for (QAction *a : toolBar()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    QAction *connectAction() { return toolBar()->actions().value(0); }
    QButtonGroup *group(const char *name) { return w.findChild<QButtonGroup *>(QLatin1String(name)); }
    QPushButton *cellButton(int row, int column)
    {
        QWidget *cell = table()->cellWidget(row, column);
        return cell ? cell->findChild<QPushButton *>() : nullptr;
    }
    QStringList headers()
    {
        QStringList out;
        for (int c = 0; c < table()->columnCount(); ++c)
            out << table()->horizontalHeaderItem(c)->text();
        return out;
    }
    QString text(int row, int column)
    {
        QTableWidgetItem *item = table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Monitor lines: the text of every non-empty line with its colour.
    QList<QPair<QString, QColor>> monitorLines()
    {
        QList<QPair<QString, QColor>> out;
        for (int line = 0; line < monitor()->lineCount(); ++line)
            if (!monitor()->lineText(line).isEmpty())
                out << qMakePair(monitor()->lineText(line), monitor()->lineColor(line));
        return out;
    }
};

// True when the cell as drawn has ink in the last pixels before its right edge: a text
// too long for it that runs into the edge, where an elided one ends in "…" before it.
bool inkNearRightEdge(QTableWidget *table, const QRect &cell)
{
    const QImage shown = table->viewport()->grab(cell).toImage();
    const QColor background = shown.pixelColor(1, 1);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = shown.width() - 4; x < shown.width() - 1; ++x)
            if (qAbs(shown.pixelColor(x, y).value() - background.value()) > 60)
                return true;
    return false;
}

const char *const ALL_GROUPS[] = {"mLightBtnGroup", "mSecurityBtnGroup", "mBasicConfigBtnGroup",
                                  "mModbusConfigBtnGroup", "mMqttConfigBtnGroup", "mTestBtnGroup",
                                  "mManualBtnGroup"};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
public slots:
    void openUrl(const QUrl &url) { mOpenedUrls << url; }

private slots:
    void init();
    void cleanup();

    void build();
    void tableLayout_data();
    void tableLayout();
    void rowButtonsInGroups_data();
    void rowButtonsInGroups();
    void shortLinesIgnored_data();
    void shortLinesIgnored();
    void filledTableKeepsItsLayout();
    void connectionState();
    void monitorLine_data();
    void monitorLine();
    void monitorShowHideAndClear();
    void blinkButton_data();
    void blinkButton();
    void blinkResult();
    void lockResult_data();
    void lockResult();
    void rowUpdate_data();
    void rowUpdate();
    void rowUpdateReachesLaterRequests();
    void manualButton_data();
    void manualButton();
    void manualNothingOpens_data();
    void manualNothingOpens();
    void clearing();
    void timeOutWarningDoesNotStack();
    void aboutBox();
    void workerSignalsReachTheWindow();
    void edgesResizeTheWindow_data();
    void edgesResizeTheWindow();
    void monitorStaysAtItsEndThroughMaximise();
    void columnsFitTheWindow_data();
    void columnsFitTheWindow();
    void cutTextsEndInEllipsisWithTooltip();
    void burstOfRowsJoinsOverTurns();
    void lookupsDuringBurstLeaveItWaiting();
    void cellWidgetsFollowKeyScrolls();
    void selectedRowKeepsIconsReadable_data();
    void selectedRowKeepsIconsReadable();
    void toolBarShortcuts_data();
    void toolBarShortcuts();
    void enterOpensRowTestWindow_data();
    void enterOpensRowTestWindow();
    void rowMenuFromKeyboard_data();
    void rowMenuFromKeyboard();

private:
    QList<Box> mBoxes;
    QList<QUrl> mOpenedUrls;
    std::unique_ptr<Window> mWin;
};

void TestMainWindow::init()
{
    mBoxes.clear();
    mOpenedUrls.clear();
    CMessageBoxDialog::setHook([this](const QString &title, const QString &text, const QString &icon, bool modal) {
        mBoxes << Box{title, text, icon, modal};
        return 0;
    });
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    mWin.reset(new Window);
}

void TestMainWindow::cleanup()
{
    mWin.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    CMessageBoxDialog::setHook({});
}

void TestMainWindow::build()
{
    CMainWindow &w = mWin->w;
    QCOMPARE(w.objectName(), QStringLiteral("MainWindow"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(w.size(), QSize(935, 550));
    QCOMPARE(w.connectStatus(), int(NONE_CONNECTED));
    for (const char *name : {"TitleBar", "MainWidget", "ToolBar", "CenterWidget", "StatusBar"})
        QVERIFY2(w.findChild<QWidget *>(QLatin1String(name)), name);
    QVERIFY(qobject_cast<QSplitter *>(w.findChild<QWidget *>(QStringLiteral("CenterWidget"))));

    // Title bar: name and version, window icon, minimise / maximise / close shown.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("mTitleLabel"))->text(), QStringLiteral("Quillvane v1.1.12"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Quillvane v1.1.12"));
    QLabel *icon = w.findChild<QLabel *>(QStringLiteral("mIconLabel"));
    QVERIFY(!icon->isHidden());
    QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
    for (const char *name : {"TitleMinBtn", "TitleMaxBtn", "TitleCloseBtn"}) {
        QPushButton *button = w.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button && !button->isHidden(), name);
        QVERIFY2(!button->text().isEmpty(), name); // glyph, or its plain stand-in without the font
    }

    // Tool bar: five actions, text under the icons.
    const QList<QAction *> actions = mWin->toolBar()->actions();
    const QStringList texts = {"未连接", "搜索", "通信监控", "清空监控", "关于"};
    const QStringList icons = {"/img/disconnect.png", "/img/search.png", "/img/commMonitor.png",
                               "/img/clearMonitor.png", "/img/about.png"};
    QCOMPARE(actions.size(), texts.size());
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->text(), texts[i]);
        QVERIFY2(showsPicture(actions[i]->icon(), icons[i]), qPrintable(icons[i]));
    }
    QCOMPARE(mWin->toolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // Centre: the empty table and the monitor pane, each in its tab.
    QCOMPARE(mWin->table()->columnCount(), 0);
    QCOMPARE(mWin->table()->rowCount(), 0);
    QStringList tabs;
    for (QTabWidget *tab : w.findChildren<QTabWidget *>())
        tabs << tab->tabText(0);
    tabs.sort();
    QCOMPARE(tabs, (QStringList{"设备列表", "通信监控"}));
    QVERIFY(mWin->monitor()->isReadOnly());
    QCOMPARE(mWin->statusBar()->currentMessage(), QStringLiteral("就绪"));
}

void TestMainWindow::tableLayout_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("buttonIcons"); // one per button column, left to right
    QTest::addColumn<int>("perRowValue");          // lock state (Ethernet) or filter coefficient (serial)

    const QStringList nwkTail = {"/img/setting.png", "/img/setting.png", "/img/setting.png", "/img/test.png", "/img/book.png"};
    QTest::newRow("ethernet: watchdog on, dark, locked")
        << false << NWK_LINE
        << QStringList{"00:1A:2B:3C:4D:5E", "192.168.1.10", "16DI8DO_E", "1.2.3", "车间一号", " 已启用 "}
        << (QStringList{"/img/lightDown.png", "/img/lock.png"} + nwkTail) << 1;
    QTest::newRow("ethernet: watchdog off, blinking, unlocked")
        << false << QStringLiteral("0A:0B:0C:0D:0E:0F;10.0.0.2;TRELM_GW_E;0.1.31;;0;1;0;0")
        << QStringList{"0A:0B:0C:0D:0E:0F", "10.0.0.2", "TRELM_GW_E", "0.1.31", "", " 未启用 "}
        << (QStringList{"/img/lightUp.png", "/img/unlock.png"} + nwkTail) << 0;
    QTest::newRow("ethernet: name holding ';' stays in one column")
        << false << QStringLiteral("0A:0B:0C:0D:0E:0F;10.0.0.2;8AQ_E;1.0.0;line;2;bay;1;1;1;1")
        << QStringList{"0A:0B:0C:0D:0E:0F", "10.0.0.2", "8AQ_E", "1.0.0", "line;2;bay", " 已启用 "}
        << (QStringList{"/img/lightUp.png", "/img/lock.png"} + nwkTail) << 1;

    const QStringList serialTail = {"/img/setting.png", "/img/test.png", "/img/book.png"};
    QTest::newRow("serial: blinking, filter 3")
        << true << SERIAL_LINE
        << QStringList{"3", "9600,N,8,1", "4AW_S", "1.0.5", "称重"}
        << (QStringList{"/img/lightUp.png"} + serialTail) << 3;
    QTest::newRow("serial: dark, filter 12")
        << true << QStringLiteral("247;115200,O,8,2;TRELM_GW_S;3.2.1;gateway;0;12")
        << QStringList{"247", "115200,O,8,2", "TRELM_GW_S", "3.2.1", "gateway"}
        << (QStringList{"/img/lightDown.png"} + serialTail) << 12;
    QTest::newRow("serial: name holding ';' stays in one column")
        << true << QStringLiteral("9;4800,E,8,1;16DO_S;1.1.1;a;b;0;7")
        << QStringList{"9", "4800,E,8,1", "16DO_S", "1.1.1", "a;b"}
        << (QStringList{"/img/lightDown.png"} + serialTail) << 7;
}

void TestMainWindow::tableLayout()
{
    QFETCH(bool, serial);
    QFETCH(QString, line);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, buttonIcons);
    QFETCH(int, perRowValue);

    QTableWidget *table = mWin->table();
    if (serial)
        mWin->w.insertSerialDeviceList(line);
    else
        mWin->w.insertNwkDeviceList(line);

    QCOMPARE(table->rowCount(), 1);
    if (serial) {
        QCOMPARE(mWin->headers(), (QStringList{"Modbus地址", "串口参数", "设备类型", "设备版本", "设备名称",
                                               "指示灯", "配置参数", "测试", "设备手册"}));
        QCOMPARE(mWin->w.devFilterConffientList(), QList<int>{perRowValue});
        QVERIFY(mWin->w.devLockStateList().isEmpty());
    } else {
        QCOMPARE(mWin->headers(), (QStringList{"MAC地址", "IP地址", "设备类型", "设备版本", "设备名称", "看门狗",
                                               "指示灯", "加锁状态", "基本信息", "ModbusTCP", "MQTT", "测试",
                                               "设备手册"}));
        QCOMPARE(mWin->w.devLockStateList(), QList<bool>{perRowValue != 0});
        QVERIFY(mWin->w.devFilterConffientList().isEmpty());
    }
    QCOMPARE(table->columnCount(), texts.size() + buttonIcons.size());

    for (int c = 0; c < texts.size(); ++c) {
        QCOMPARE(mWin->text(0, c), texts[c]);
        QCOMPARE(table->item(0, c)->textAlignment(), int(Qt::AlignCenter));
        QVERIFY(!(table->item(0, c)->flags() & Qt::ItemIsEditable) || table->editTriggers() == QAbstractItemView::NoEditTriggers);
        QVERIFY(!table->cellWidget(0, c));
    }
    for (int i = 0; i < buttonIcons.size(); ++i) {
        const int c = texts.size() + i;
        QPushButton *button = mWin->cellButton(0, c);
        QVERIFY2(button, qPrintable(QString::number(c)));
        QVERIFY(!table->item(0, c));
        QCOMPARE(button->objectName(), QStringLiteral("TableButton"));
        QVERIFY(button->isFlat());
        QVERIFY(button->text().isEmpty());
        QCOMPARE(button->maximumSize(), QSize(32, 32));
        QVERIFY2(showsPicture(button->icon(), buttonIcons[i]), qPrintable(QString("column %1: %2").arg(c).arg(buttonIcons[i])));
    }

    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(table->alternatingRowColors());
}

void TestMainWindow::rowButtonsInGroups_data()
{
    QTest::addColumn<bool>("serial");
    // Button column of each group in that layout; -1 where the layout has none.
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("ethernet") << false << QList<int>{6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("serial") << true << QList<int>{5, -1, 6, -1, -1, 7, 8};
}

void TestMainWindow::rowButtonsInGroups()
{
    QFETCH(bool, serial);
    QFETCH(QList<int>, columns);

    mWin->addRows(serial, 3);
    QCOMPARE(mWin->table()->rowCount(), 3);

    for (int g = 0; g < 7; ++g) {
        QButtonGroup *group = mWin->group(ALL_GROUPS[g]);
        QVERIFY2(group, ALL_GROUPS[g]);
        if (columns[g] < 0) {
            QVERIFY2(group->buttons().isEmpty(), ALL_GROUPS[g]);
            continue;
        }
        QCOMPARE(group->buttons().size(), 3);
        for (int row = 0; row < 3; ++row) {
            QPushButton *button = mWin->cellButton(row, columns[g]);
            QCOMPARE(group->button(row), static_cast<QAbstractButton *>(button));
            QCOMPARE(group->id(button), row);
            QSignalSpy clicked(group, SIGNAL(buttonClicked(int)));
            button->click();
            QCOMPARE(clicked.count(), 1);
            QCOMPARE(clicked.at(0).at(0).toInt(), row);
        }
    }
}

void TestMainWindow::shortLinesIgnored_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("line");
    QTest::newRow("ethernet: empty") << false << QString();
    QTest::newRow("ethernet: eight fields") << false << QStringLiteral("00:1A:2B:3C:4D:5E;192.168.1.10;16DI_E;1.0.0;n;0;0;0");
    QTest::newRow("ethernet: MAC only") << false << QStringLiteral("00:1A:2B:3C:4D:5E");
    QTest::newRow("serial: empty") << true << QString();
    QTest::newRow("serial: six fields") << true << QStringLiteral("3;9600,N,8,1;4AW_S;1.0.5;n;1");
}

void TestMainWindow::shortLinesIgnored()
{
    QFETCH(bool, serial);
    QFETCH(QString, line);
    if (serial)
        mWin->w.insertSerialDeviceList(line);
    else
        mWin->w.insertNwkDeviceList(line);
    QCOMPARE(mWin->table()->rowCount(), 0);
    QCOMPARE(mWin->table()->columnCount(), 0);
    for (const char *name : ALL_GROUPS)
        QVERIFY(mWin->group(name)->buttons().isEmpty());
    QVERIFY(mWin->w.devLockStateList().isEmpty());
    QVERIFY(mWin->w.devFilterConffientList().isEmpty());

    // The next complete line still becomes row 0.
    if (serial)
        mWin->w.insertSerialDeviceList(SERIAL_LINE);
    else
        mWin->w.insertNwkDeviceList(NWK_LINE);
    QCOMPARE(mWin->table()->rowCount(), 1);
    QCOMPARE(mWin->group("mLightBtnGroup")->id(mWin->cellButton(0, serial ? 5 : 6)), 0);
}

void TestMainWindow::filledTableKeepsItsLayout()
{
    // A table with rows keeps its column count whichever kind of row comes next.
    mWin->w.insertNwkDeviceList(NWK_LINE);
    mWin->w.insertSerialDeviceList(SERIAL_LINE);
    QCOMPARE(mWin->table()->columnCount(), 13);
    QCOMPARE(mWin->table()->rowCount(), 2);
    QCOMPARE(mWin->text(1, 2), QStringLiteral("4AW_S"));

    mWin->w.clearDeviceList();
    mWin->w.insertSerialDeviceList(SERIAL_LINE);
    mWin->w.insertNwkDeviceList(NWK_LINE);
    QCOMPARE(mWin->table()->columnCount(), 9);
    QCOMPARE(mWin->table()->rowCount(), 2);
    // The columns the narrower layout lacks get no orphaned buttons.
    QCOMPARE(mWin->group("mModbusConfigBtnGroup")->buttons().size(), 0);
    QCOMPARE(mWin->group("mTestBtnGroup")->buttons().size(), 1);
}

void TestMainWindow::connectionState()
{
    QAction *action = mWin->connectAction();
    mWin->w.showConnectState(SERIAL_CONNECTED, QStringLiteral("/dev/ttyUSB0;9600;N;8;1"));
    QCOMPARE(mWin->w.connectStatus(), int(SERIAL_CONNECTED));
    QCOMPARE(mWin->w.connectInfo(), QStringLiteral("/dev/ttyUSB0;9600;N;8;1"));
    QCOMPARE(action->text(), QStringLiteral("已连接"));
    QVERIFY(showsPicture(action->icon(), "/img/connected.png"));
    QCOMPARE(mWin->statusBar()->currentMessage(), QStringLiteral("端口连接成功：/dev/ttyUSB0;9600;N;8;1"));

    mWin->w.showConnectState(NONE_CONNECTED, QString());
    QCOMPARE(mWin->w.connectStatus(), int(NONE_CONNECTED));
    QCOMPARE(action->text(), QStringLiteral("未连接"));
    QVERIFY(showsPicture(action->icon(), "/img/disconnect.png"));
    QCOMPARE(mWin->statusBar()->currentMessage(), QStringLiteral("端口已断开"));

    mWin->w.showConnectState(UDP_CONNECTED, QStringLiteral("以太网"));
    QCOMPARE(action->text(), QStringLiteral("已连接"));
    QCOMPARE(mWin->statusBar()->currentMessage(), QStringLiteral("端口连接成功：以太网"));
    // The table is not touched by the connection state.
    QCOMPARE(mWin->table()->columnCount(), 0);
}

void TestMainWindow::monitorLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("sent frame, red") << QStringLiteral("49 4F 00 80 00 00 D0") << QColor("#ff0000");
    QTest::newRow("received datagram, blue") << QStringLiteral("49 4F 01 80 00 21") << QColor("#0000ff");
    QTest::newRow("manual path, black") << QStringLiteral("/opt/q/doc/16DI_E") << QColor(Qt::black);
}

void TestMainWindow::monitorLine()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    const QString format = QStringLiteral("yyyy-dd-MM hh:mm:ss.zzz");

    mWin->w.printMonitorInfo(QStringLiteral("first"), QColor(Qt::darkGreen));
    const QDateTime before = QDateTime::currentDateTime();
    mWin->w.printMonitorInfo(text, color);
    const QDateTime after = QDateTime::currentDateTime();

    const auto lines = mWin->monitorLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].second, QColor(Qt::darkGreen));
    const QString line = lines[1].first;
    QCOMPARE(lines[1].second, color);
    QVERIFY2(line.endsWith(QStringLiteral("-> ") + text), qPrintable(line));
    // Day before month: read back with that format, the stamp lies between the two clocks.
    const QDateTime stamp = QDateTime::fromString(line.left(format.size()), format);
    QVERIFY2(stamp.isValid(), qPrintable(line));
    QVERIFY2(stamp >= before.addMSecs(-1) && stamp <= after.addMSecs(1), qPrintable(line));
    QCOMPARE(line.size(), format.size() + 3 + text.size());
    // The line ends with a line break: the pane shows a blank line after each entry.
    QVERIFY(mWin->monitor()->toPlainText().endsWith(text + QStringLiteral("\n")));
}

void TestMainWindow::monitorShowHideAndClear()
{
    QTabWidget *pane = qobject_cast<QTabWidget *>(mWin->monitor()->parentWidget()->parentWidget()->parentWidget());
    QVERIFY(pane);
    QVERIFY(!pane->isHidden());
    mWin->w.printMonitorInfo(QStringLiteral("AA BB"), QColor("#ff0000"));

    mWin->action(QStringLiteral("通信监控"))->trigger();
    QVERIFY(pane->isHidden());
    mWin->action(QStringLiteral("通信监控"))->trigger();
    QVERIFY(!pane->isHidden());
    QCOMPARE(mWin->monitorLines().size(), 1);

    mWin->action(QStringLiteral("通信监控"))->trigger();
    mWin->action(QStringLiteral("清空监控"))->trigger();
    QVERIFY(mWin->monitor()->toPlainText().isEmpty());
    mWin->action(QStringLiteral("通信监控"))->trigger();
    QVERIFY(!pane->isHidden());
    QVERIFY(mWin->monitorLines().isEmpty());
}

void TestMainWindow::blinkButton_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("serialRows");
    QTest::newRow("not connected") << int(NONE_CONNECTED) << false;
    QTest::newRow("ethernet") << int(UDP_CONNECTED) << false;
    QTest::newRow("serial") << int(SERIAL_CONNECTED) << true;
}

void TestMainWindow::blinkButton()
{
    QFETCH(int, state);
    QFETCH(bool, serialRows);
    mWin->addRows(serialRows, 2);
    mWin->w.showConnectState(state, QStringLiteral("x"));
    QSignalSpy nwk(&mWin->w, SIGNAL(nwkDevLightBlinkSignal(int)));
    QSignalSpy serial(&mWin->w, SIGNAL(serialDevLightBlinkSignal(int, QString)));

    mWin->cellButton(1, serialRows ? 5 : 6)->click();
    switch (state) {
    case NONE_CONNECTED:
        QCOMPARE(nwk.count() + serial.count(), 0);
        QCOMPARE(mBoxes.size(), 1);
        QCOMPARE(mBoxes[0].title, QStringLiteral("提示"));
        QCOMPARE(mBoxes[0].text, QStringLiteral("设备未连接，请先选择连接方式！"));
        QCOMPARE(mBoxes[0].icon, appFile("/img/warning.png"));
        QVERIFY(mBoxes[0].modal);
        break;
    case UDP_CONNECTED:
        QCOMPARE(serial.count(), 0);
        QCOMPARE(nwk.count(), 1);
        QCOMPARE(nwk.at(0).at(0).toInt(), 1);
        QVERIFY(mBoxes.isEmpty());
        break;
    default:
        QCOMPARE(nwk.count(), 0);
        QCOMPARE(serial.count(), 1);
        QCOMPARE(serial.at(0).at(0).toInt(), 1);
        QCOMPARE(serial.at(0).at(1).toString(), QStringLiteral("19200,E,8,1"));
        QVERIFY(mBoxes.isEmpty());
    }

    // A row that does not exist sends nothing and raises nothing.
    mBoxes.clear();
    mWin->w.lightButtonsClicked(2);
    mWin->w.lightButtonsClicked(-1);
    QCOMPARE(nwk.count() + serial.count(), state == NONE_CONNECTED ? 0 : 1);
    QVERIFY(mBoxes.isEmpty());
}

void TestMainWindow::blinkResult()
{
    mWin->addRows(false, 2);
    QPushButton *second = mWin->cellButton(1, 6);
    QVERIFY(showsPicture(second->icon(), "/img/lightDown.png"));

    mWin->w.changedBlinkLightState(1, true);
    QVERIFY(showsPicture(second->icon(), "/img/lightUp.png"));
    QVERIFY(showsPicture(mWin->cellButton(0, 6)->icon(), "/img/lightDown.png"));
    mWin->w.changedBlinkLightState(1, false);
    QVERIFY(showsPicture(second->icon(), "/img/lightDown.png"));

    // Results for rows that are gone (or never were) change nothing.
    mWin->w.changedBlinkLightState(2, true);
    mWin->w.changedBlinkLightState(-1, true);
    mWin->w.clearDeviceList();
    mWin->w.changedBlinkLightState(0, true);
    QCOMPARE(mWin->table()->rowCount(), 0);
}

void TestMainWindow::lockResult_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("boxText"); // empty: no box

    const QString unlocked = nwkLine(1);
    const QString locked = QStringLiteral("00:00:00:00:00:01;10.0.0.1;16DI_E;1.0.0;d;0;0;1;1");
    QTest::newRow("lock succeeds") << unlocked << "lock;sucess" << "/img/lock.png" << true << QString();
    QTest::newRow("lock refused") << unlocked << "lock;failed" << "/img/unlock.png" << false << QStringLiteral("设备加锁失败，请检查密码！");
    QTest::newRow("unlock succeeds") << locked << "unlock;sucess" << "/img/unlock.png" << false << QString();
    QTest::newRow("unlock refused") << locked << "unlock;failed" << "/img/lock.png" << true << QStringLiteral("设备解锁失败，请检查密码！");
    QTest::newRow("no result field") << locked << "unlock" << "/img/lock.png" << true << QString();
}

void TestMainWindow::lockResult()
{
    QFETCH(QString, line);
    QFETCH(QString, result);
    QFETCH(QString, icon);
    QFETCH(bool, locked);
    QFETCH(QString, boxText);

    mWin->w.insertNwkDeviceList(nwkLine(9));
    mWin->w.insertNwkDeviceList(line);
    mWin->w.changedDevLockState(1, result);
    QVERIFY(showsPicture(mWin->cellButton(1, 7)->icon(), icon));
    QCOMPARE(mWin->w.devLockStateList(), (QList<bool>{false, locked}));
    QVERIFY(showsPicture(mWin->cellButton(0, 7)->icon(), "/img/unlock.png"));
    if (boxText.isEmpty()) {
        QVERIFY(mBoxes.isEmpty());
    } else {
        QCOMPARE(mBoxes.size(), 1);
        QCOMPARE(mBoxes[0].title, QStringLiteral("提示"));
        QCOMPARE(mBoxes[0].text, boxText);
        QCOMPARE(mBoxes[0].icon, appFile("/img/warning.png"));
    }

    // A result for a row that does not exist is dropped, box and all.
    mBoxes.clear();
    mWin->w.changedDevLockState(2, QStringLiteral("lock;failed"));
    mWin->w.changedDevLockState(5, QStringLiteral("lock;sucess"));
    QVERIFY(mBoxes.isEmpty());
    QCOMPARE(mWin->w.devLockStateList().size(), 2);
}

void TestMainWindow::rowUpdate_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("serialRows");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QStringList>("texts"); // columns 0..5 (Ethernet) or 0..4 (serial) afterwards
    QTest::newRow("ethernet, watchdog ticked") << int(UDP_CONNECTED) << false << "10.0.0.77;1;新名字"
        << QStringList{"00:00:00:00:00:02", "10.0.0.77", "16DI_E", "1.0.0", "新名字", "已启用"};
    QTest::newRow("ethernet, watchdog cleared") << int(UDP_CONNECTED) << false << "10.0.0.78;0;x"
        << QStringList{"00:00:00:00:00:02", "10.0.0.78", "16DI_E", "1.0.0", "x", "未启用"};
    QTest::newRow("serial") << int(SERIAL_CONNECTED) << true << "17;38400,O,8,2;pump"
        << QStringList{"17", "38400,O,8,2", "8NTC_S", "2.0.1", "pump"};
    QTest::newRow("serial, name holding ;") << int(SERIAL_CONNECTED) << true << "17;38400,O,8,2;line;7"
        << QStringList{"17", "38400,O,8,2", "8NTC_S", "2.0.1", "line;7"};
    QTest::newRow("too few fields") << int(UDP_CONNECTED) << false << "10.0.0.77;1"
        << QStringList{"00:00:00:00:00:02", "192.168.1.2", "16DI_E", "1.0.0", "dev2", " 未启用 "};
}

void TestMainWindow::rowUpdate()
{
    QFETCH(int, state);
    QFETCH(bool, serialRows);
    QFETCH(QString, update);
    QFETCH(QStringList, texts);
    mWin->addRows(serialRows, 2);
    mWin->w.showConnectState(state, QString());
    mWin->w.updateTableDebBasicInfo(1, update);
    for (int c = 0; c < texts.size(); ++c) {
        QCOMPARE(mWin->text(1, c), texts[c]);
        QCOMPARE(mWin->table()->item(1, c)->textAlignment(), int(Qt::AlignCenter));
    }
    QCOMPARE(mWin->text(0, 0), serialRows ? QStringLiteral("1") : QStringLiteral("00:00:00:00:00:01"));

    // No row 2: nothing happens.
    mWin->w.updateTableDebBasicInfo(2, update);
    QCOMPARE(mWin->table()->rowCount(), 2);
}

// The blink request of a serial row reaches the device at the line parameters it was
// last given, not those of the scan.
void TestMainWindow::rowUpdateReachesLaterRequests()
{
    mWin->addRows(true, 2);
    mWin->w.showConnectState(SERIAL_CONNECTED, QString());
    mWin->w.updateTableDebBasicInfo(1, QStringLiteral("17;38400,O,8,2;pump"));
    QSignalSpy serial(&mWin->w, SIGNAL(serialDevLightBlinkSignal(int, QString)));
    QTest::mouseClick(mWin->cellButton(1, 5), Qt::LeftButton);
    QTest::mouseClick(mWin->cellButton(0, 5), Qt::LeftButton);
    QCOMPARE(serial.count(), 2);
    QCOMPARE(serial.at(0).at(1).toString(), QStringLiteral("38400,O,8,2"));
    QCOMPARE(serial.at(1).at(1).toString(), QStringLiteral("19200,E,8,1"));
}

void TestMainWindow::manualButton_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("there"); // the manual lies beside the program
    const QString unknownNwk = QStringLiteral("00:1A:2B:3C:4D:5F;192.168.1.11;未知设备;1.0.0;;0;0;0;1");
    const QString unknownSerial = QStringLiteral("5;9600,N,8,1;未知设备;1.0.0;;0;0");
    QTest::newRow("ethernet row") << false << int(UDP_CONNECTED) << NWK_LINE << "/doc/16DI8DO_E" << true;
    QTest::newRow("serial row") << true << int(SERIAL_CONNECTED) << SERIAL_LINE << "/doc/4AW_S" << true;
    QTest::newRow("after disconnect: the manual folder")
        << true << int(NONE_CONNECTED) << SERIAL_LINE << "/doc/" << true;
    QTest::newRow("ethernet row, no manual") << false << int(UDP_CONNECTED) << unknownNwk << "/doc/未知设备" << false;
    QTest::newRow("serial row, no manual")
        << true << int(SERIAL_CONNECTED) << unknownSerial << "/doc/未知设备" << false;
}

// A manual beside the program goes to the desktop; a missing one is said at once and
// goes nowhere (a desktop handed it may report success and show nothing).
void TestMainWindow::manualButton()
{
    QFETCH(bool, serial);
    QFETCH(int, state);
    QFETCH(QString, line);
    QFETCH(QString, relative);
    QFETCH(bool, there);
    const QString path = appFile(relative);
    QCOMPARE(QFileInfo::exists(path), there);
    QPushButton *manual = mWin->shownManualButton(serial, state, line);
    QVERIFY(manual);

    QTest::mouseClick(manual, Qt::LeftButton);
    if (there) {
        QCOMPARE(mOpenedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(mBoxes.isEmpty());
    } else {
        QVERIFY(mOpenedUrls.isEmpty());
        QCOMPARE(mBoxes.size(), 1);
        QCOMPARE(mBoxes[0].title, QStringLiteral("提示"));
        QCOMPARE(mBoxes[0].text, QStringLiteral("无法打开设备手册：") + QDir::toNativeSeparators(path));
        QCOMPARE(mBoxes[0].icon, appFile(QStringLiteral("/img/warning.png")));
        QVERIFY(mBoxes[0].modal);
    }
    const auto lines = mWin->monitorLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].first.endsWith(QStringLiteral("-> ") + path));
    QCOMPARE(lines[0].second, QColor(Qt::black));

    // No such row: nothing opened, nothing logged.
    mWin->w.manualBookButtonsClicked(3);
    QCOMPARE(mOpenedUrls.size(), there ? 1 : 0);
    QCOMPARE(mWin->monitorLines().size(), 1);
}

void TestMainWindow::manualNothingOpens_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("relative");
    QTest::newRow("ethernet row") << false << int(UDP_CONNECTED) << NWK_LINE << "/doc/16DI8DO_E";
    QTest::newRow("serial row") << true << int(SERIAL_CONNECTED) << SERIAL_LINE << "/doc/4AW_S";
}

// With no handler for the file the offscreen platform's desktop opens nothing, and Linux
// has no plain-text viewer to fall back on: the user is told which file did not open.
void TestMainWindow::manualNothingOpens()
{
#ifdef Q_OS_WIN
    QSKIP("Notepad is the fallback there (tst_textfileopener tests the chain)");
#endif
    QFETCH(bool, serial);
    QFETCH(int, state);
    QFETCH(QString, line);
    QFETCH(QString, relative);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QPushButton *manual = mWin->shownManualButton(serial, state, line);
    QVERIFY(manual);

    QuillvaneTest::expectMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openDocument")));
    QTest::mouseClick(manual, Qt::LeftButton);

    const QString path = appFile(relative);
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    QCOMPARE(mBoxes.size(), 1);
    QCOMPARE(mBoxes[0].title, QStringLiteral("提示"));
    QCOMPARE(mBoxes[0].text, QStringLiteral("无法打开设备手册：") + QDir::toNativeSeparators(path));
    QCOMPARE(mBoxes[0].icon, appFile(QStringLiteral("/img/warning.png")));
    QVERIFY(mBoxes[0].modal);
    // The path is still logged.
    const auto lines = mWin->monitorLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].first.endsWith(QStringLiteral("-> ") + path));
}

void TestMainWindow::clearing()
{
    mWin->addRows(false, 3);
    QCOMPARE(mWin->w.devLockStateList().size(), 3);

    mWin->w.clearDeviceList();
    // At once, before the event loop has deleted the old cell widgets.
    QCOMPARE(mWin->table()->rowCount(), 0);
    for (const char *name : ALL_GROUPS)
        QVERIFY2(mWin->group(name)->buttons().isEmpty(), name);
    QVERIFY(mWin->w.devLockStateList().isEmpty());
    QVERIFY(mWin->w.devFilterConffientList().isEmpty());
    // The header stays until the next row sets it.
    QCOMPARE(mWin->table()->columnCount(), 13);

    // The next row is id 0, and only it answers to that id.
    mWin->w.insertSerialDeviceList(SERIAL_LINE);
    QCOMPARE(mWin->table()->columnCount(), 9);
    QCOMPARE(mWin->w.devFilterConffientList(), QList<int>{3});
    QPushButton *light = mWin->cellButton(0, 5);
    QCOMPARE(mWin->group("mLightBtnGroup")->buttons(), QList<QAbstractButton *>{light});
    QCOMPARE(mWin->group("mLightBtnGroup")->button(0), static_cast<QAbstractButton *>(light));
    mWin->w.changedBlinkLightState(0, false);
    QVERIFY(showsPicture(light->icon(), "/img/lightDown.png"));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(mWin->group("mLightBtnGroup")->buttons(), QList<QAbstractButton *>{light});
    QSignalSpy clicked(mWin->group("mManualBtnGroup"), SIGNAL(buttonClicked(int)));
    mWin->cellButton(0, 8)->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 0);
}

void TestMainWindow::timeOutWarningDoesNotStack()
{
    // The hook stands in for the modal box; time-outs that arrive while it is open
    // call the slot again from inside it.
    int nested = 0;
    CMessageBoxDialog::setHook([&](const QString &title, const QString &text, const QString &icon, bool modal) {
        mBoxes << Box{title, text, icon, modal};
        if (nested++ == 0) {
            mWin->w.alarmCommTimeOut();
            mWin->w.alarmCommTimeOut();
        }
        return 0;
    });
    mWin->w.alarmCommTimeOut();
    QCOMPARE(mBoxes.size(), 1);
    QCOMPARE(mBoxes[0].title, QStringLiteral("警告"));
    QCOMPARE(mBoxes[0].text, QStringLiteral("设备无响应，请检查设备连接或重新扫描设备"));
    QCOMPARE(mBoxes[0].icon, appFile("/img/warning.png"));
    QVERIFY(mBoxes[0].modal);

    // Once it is closed, the next time-out warns again.
    mWin->w.alarmCommTimeOut();
    QCOMPARE(mBoxes.size(), 2);
}

void TestMainWindow::aboutBox()
{
    mWin->action(QStringLiteral("关于"))->trigger();
    QCOMPARE(mBoxes.size(), 1);
    QCOMPARE(mBoxes[0].title, QStringLiteral("关于"));
    QVERIFY(mBoxes[0].text.isEmpty());
    QCOMPARE(mBoxes[0].icon, appFile("/img/about1.png"));
    QVERIFY(mBoxes[0].modal);
}

void TestMainWindow::workerSignalsReachTheWindow()
{
    // The workers' results arrive through the connections the window made; emitted
    // here, they are delivered the same way as from the workers' threads.
    CNetworkThread *network = mWin->w.networkThread();
    CSerialThread *serial = mWin->w.serialThread();
    QVERIFY(network && serial);
    QVERIFY(network->thread() != QThread::currentThread());
    QVERIFY(serial->thread() != network->thread());

    QMetaObject::invokeMethod(network, "findNewDeviceSignal", Q_ARG(QString, NWK_LINE));
    QTRY_COMPARE(mWin->table()->rowCount(), 1);
    QMetaObject::invokeMethod(network, "blinkLightStateSignal", Q_ARG(int, 0), Q_ARG(bool, true));
    QTRY_VERIFY(showsPicture(mWin->cellButton(0, 6)->icon(), "/img/lightUp.png"));
    QMetaObject::invokeMethod(network, "returnLockSignal", Q_ARG(int, 0), Q_ARG(QString, "unlock;sucess"));
    QTRY_COMPARE(mWin->w.devLockStateList(), QList<bool>{false});
    QMetaObject::invokeMethod(network, "monitorInfoSignal", Q_ARG(QString, "49 4F"), Q_ARG(QColor, QColor("#0000ff")));
    QTRY_COMPARE(mWin->monitorLines().size(), 1);
    QMetaObject::invokeMethod(network, "udpReveTimeoutSignal");
    QTRY_COMPARE(mBoxes.size(), 1);

    mWin->w.clearDeviceList();
    QMetaObject::invokeMethod(serial, "findNewDeviceSignal", Q_ARG(QString, SERIAL_LINE));
    QTRY_COMPARE(mWin->table()->rowCount(), 1);
    QCOMPARE(mWin->table()->columnCount(), 9);
    QMetaObject::invokeMethod(serial, "blinkLightStateSignal", Q_ARG(int, 0), Q_ARG(bool, false));
    QTRY_VERIFY(showsPicture(mWin->cellButton(0, 5)->icon(), "/img/lightDown.png"));
    QMetaObject::invokeMethod(serial, "monitorInfoSignal", Q_ARG(QString, "01 03"), Q_ARG(QColor, QColor("#ff0000")));
    QTRY_COMPARE(mWin->monitorLines().size(), 2);
    QMetaObject::invokeMethod(serial, "serialReveTimeoutSignal");
    QTRY_COMPARE(mBoxes.size(), 2);
}

void TestMainWindow::edgesResizeTheWindow_data()
{
    QTest::addColumn<QPoint>("grab");  // where the button goes down, from the window's top left
    QTest::addColumn<QPoint>("drag");  // how far the pointer then moves
    QTest::addColumn<QRect>("change"); // left, top, right, bottom moves of the window's edges
    QTest::newRow("right edge") << QPoint(934, 300) << QPoint(60, 40) << QRect(QPoint(0, 0), QPoint(60, 0));
    QTest::newRow("bottom edge, in the status bar") << QPoint(400, 548) << QPoint(-30, 70) << QRect(QPoint(0, 0), QPoint(0, 70));
    QTest::newRow("bottom right corner") << QPoint(933, 549) << QPoint(25, 35) << QRect(QPoint(0, 0), QPoint(25, 35));
    QTest::newRow("left edge") << QPoint(1, 200) << QPoint(-50, 10) << QRect(QPoint(-50, 0), QPoint(0, 0));
    QTest::newRow("top edge, on the title bar") << QPoint(300, 1) << QPoint(5, -20) << QRect(QPoint(0, -20), QPoint(0, 0));
    QTest::newRow("top left corner, narrowing") << QPoint(2, 2) << QPoint(40, 30) << QRect(QPoint(40, 30), QPoint(0, 0));
}

void TestMainWindow::edgesResizeTheWindow()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, drag);
    QFETCH(QRect, change);
    CMainWindow &w = mWin->w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect before = w.geometry();

    // The widget under the pointer gets the events, as from the desktop.
    QWidget *target = w.childAt(grab) ? w.childAt(grab) : &w;
    const QPoint local = target->mapFrom(&w, grab);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local);
    QMouseEvent move(QEvent::MouseMove, local + drag, target->mapToGlobal(local + drag), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&move);
    qApp->notify(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local + drag);

    const QRect after = w.geometry();
    QCOMPARE(after.topLeft() - before.topLeft(), change.topLeft());
    QCOMPARE(after.bottomRight() - before.bottomRight(), change.bottomRight());

    // Away from the edges the same press and drag resize nothing.
    QWidget *inside = w.childAt(w.width() / 2, w.height() / 2);
    QVERIFY(inside);
    QTest::mousePress(inside, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(inside, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(w.geometry(), after);
}

void TestMainWindow::monitorStaysAtItsEndThroughMaximise()
{
    CMainWindow &w = mWin->w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 300; ++i)
        w.printMonitorInfo(QStringLiteral("AB CD 00 00 00 06 01 03 00 00 00 %1").arg(i), QColor("#ff0000"));
    QCoreApplication::processEvents();
    QScrollBar *bar = mWin->monitor()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    QPushButton *maximise = w.findChild<QPushButton *>(QStringLiteral("TitleMaxBtn"));
    QTest::mouseClick(maximise, Qt::LeftButton);
    QTRY_VERIFY(w.isMaximized());
    QCOMPARE(bar->value(), bar->maximum());
    QTest::mouseClick(maximise, Qt::LeftButton);
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(w.size(), QSize(935, 550));
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());

    // A pane the user scrolled back stays where it was left.
    bar->setValue(bar->maximum() / 2);
    const int kept = bar->value();
    QTest::mouseClick(maximise, Qt::LeftButton);
    QTRY_VERIFY(w.isMaximized());
    QVERIFY(bar->value() < bar->maximum());
    QTest::mouseClick(maximise, Qt::LeftButton);
    QTRY_VERIFY(!w.isMaximized());
    QCOMPARE(bar->value(), kept);
}

void TestMainWindow::columnsFitTheWindow_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("ethernet") << false;
    QTest::newRow("serial") << true;
}

// Rows of the longest identifiers beside long type texts and names, under the program's
// style sheet. At the default size every column is in view: the identifier columns (MAC
// and IP, or Modbus address and line parameters) show every text whole, every header text
// shows whole on one line or two, and a text cut short in the other columns ends in "…" and
// shows whole as its tooltip. A wider window shows every text whole and every header on
// one line. A window narrower than the columns' least widths scrolls sideways, the
// identifiers still whole. With QUILLVANE_SHOTS=<folder> the screen is saved there at the
// default size and at 1600x1000.
void TestMainWindow::columnsFitTheWindow()
{
    QFETCH(bool, serial);
    initQuillvaneResources();
    qApp->setStyleSheet(readStyleSheet());
    CMainWindow &w = mWin->w;
    w.show();
    // Tooltips show in the active window; an X server without a window manager activates
    // none by itself.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.size(), QSize(935, 550));
    // The widest texts a module can announce: six hex pairs of the widest digit, an
    // address of fifteen characters, the top baud rate, the longest type text, names of
    // 20 bytes.
    const QStringList names = {QStringLiteral("车间温度节点第十三号"), QStringLiteral("WWWWWWWWWWWWWWWWWWWW")};
    const QStringList macs = {QStringLiteral("00:0A:71:00:00:01"), QStringLiteral("DD:DD:DD:DD:DD:DD")};
    const QStringList links = serial
                                  ? QStringList{QStringLiteral("115200,E,8,2"), QStringLiteral("115200,O,8,2")}
                                  : QStringList{QStringLiteral("192.168.100.200"), QStringLiteral("255.255.255.255")};
    for (int n = 0; n < 12; ++n) {
        const QString type = n % 3 ? QStringLiteral("8DI8DO8NTC4ADI") : QStringLiteral("16DI8DO");
        if (serial)
            w.insertSerialDeviceList(QStringLiteral("%1;%2;%3_S;10.20.3%4;%5;0;3")
                                         .arg(247 - n)
                                         .arg(links.at(n % 2), type)
                                         .arg(n)
                                         .arg(names.at(n % 2)));
        else
            w.insertNwkDeviceList(QStringLiteral("%1;%2;%3_E;10.20.3%4;%5;1;0;1;1")
                                      .arg(macs.at(n % 2), links.at(n % 2), type)
                                      .arg(n)
                                      .arg(names.at(n % 2)));
    }
    QTableWidget *table = mWin->table();
    // A row selected: the header draws its texts in bold then, their widest.
    table->selectRow(1);
    QCoreApplication::processEvents();
    QHeaderView *header = table->horizontalHeader();
    QScrollBar *sideways = table->horizontalScrollBar();
    const int buttonColumns = serial ? int(SERIAL_COL_LIGHT) : int(NWK_COL_LIGHT);
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    // The cell's text and the item's margins.
    const auto fits = [&](int row, int column) {
        const int needed = table->itemDelegate()->sizeHint(option, table->model()->index(row, column)).width();
        return table->columnWidth(column) >= needed;
    };
    // Header texts are measured and drawn in bold, as for the selected row's columns.
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int headerMargin = table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Lines of ink in the header section's label as drawn (the frame around it left out).
    const auto inkLines = [&](int column) {
        table->scrollTo(table->model()->index(table->rowAt(0), column));
        QCoreApplication::processEvents();
        QStyleOptionHeader section;
        section.initFrom(header);
        section.orientation = Qt::Horizontal;
        section.state |= QStyle::State_Horizontal;
        section.section = column;
        section.rect = QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &section, header);
        const QImage shown = header->viewport()->grab(label).toImage();
        const QImage around = header->viewport()->grab(section.rect).toImage();
        const int background = around.pixelColor(around.width() / 2, 1).value();
        int lines = 0;
        bool inLine = false;
        for (int y = 0; y < shown.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < shown.width() && !ink; ++x)
                ink = qAbs(shown.pixelColor(x, y).value() - background) > 100;
            if (ink && !inLine)
                ++lines;
            inLine = ink;
        }
        return lines;
    };
    // Every header text whole: on one line where the section has room for it, otherwise
    // on two in a header two lines tall, each line within the section and broken between
    // words (not inside a run of Latin letters, but between a word's parts, "Modbus|TCP").
    const auto headersReadable = [&](const QString &when) {
        for (int c = 0; c < table->columnCount(); ++c) {
            const QString text = table->horizontalHeaderItem(c)->text();
            const QString where = QStringLiteral("%1, header %2").arg(when, text);
            const int textWidth = metrics.size(0, text).width();
            const int room = table->columnWidth(c) - (header->sectionSizeHint(c) - textWidth);
            const int lines = inkLines(c);
            if (textWidth <= room) {
                QVERIFY2(lines == 1, qPrintable(where));
                continue;
            }
            const auto latin = [](QChar ch) { return ch.unicode() < 0x80 && ch.isLetter(); };
            bool breaks = false;
            for (int at = 1; at < text.size() && !breaks; ++at) {
                const QChar before = text.at(at - 1);
                const QChar after = text.at(at);
                if (latin(before) && latin(after) && !(before.isLower() && after.isUpper()))
                    continue;
                breaks = metrics.size(0, text.left(at)).width() <= room
                         && metrics.size(0, text.mid(at)).width() <= room;
            }
            QVERIFY2(breaks, qPrintable(where));
            QVERIFY2(lines == 2, qPrintable(where));
            QVERIFY2(header->height() >= metrics.height() + metrics.lineSpacing() + 2 * headerMargin,
                     qPrintable(where));
        }
    };
    const auto identifiersWhole = [&](const QString &when) {
        for (int c : {0, 1}) {
            for (int row = 0; row < table->rowCount(); ++row)
                QVERIFY2(fits(row, c), qPrintable(QStringLiteral("%1: %2").arg(when, mWin->text(row, c))));
        }
    };
    const auto shot = [&](const QString &size) {
        const QString folder = qEnvironmentVariable("QUILLVANE_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::mouseMove(&w, QPoint(w.width() / 2, 5));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                 .arg(folder, serial ? QStringLiteral("serial") : QStringLiteral("ethernet"),
                                      QLocale::system().name(), size);
        QVERIFY2(w.screen()->grabWindow(0, w.x(), w.y(), w.width(), w.height()).save(file), qPrintable(file));
    };

    // The default size.
    QVERIFY(!sideways->isVisible());
    QVERIFY(header->length() <= table->viewport()->width());
    identifiersWhole(QStringLiteral("default size"));
    headersReadable(QStringLiteral("default size"));
    for (int c = buttonColumns; c < table->columnCount(); ++c)
        QVERIFY2(table->columnWidth(c) >= table->cellWidget(0, c)->sizeHint().width(),
                 qPrintable(table->horizontalHeaderItem(c)->text()));
    // In each other column cut short, the first cut cell: drawn shortened, whole as its
    // tooltip.
    for (int c = 2; c < buttonColumns; ++c) {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (fits(row, c))
                continue;
            const QModelIndex index = table->model()->index(row, c);
            table->scrollTo(index);
            QCoreApplication::processEvents();
            const QRect cell = table->visualRect(index);
            QVERIFY2(!inkNearRightEdge(table, cell), qPrintable(mWin->text(row, c)));
            QTest::mouseMove(table->viewport(), cell.center() + QPoint(0, 1));
            QTest::mouseMove(table->viewport(), cell.center());
            QTRY_COMPARE(QToolTip::text(), mWin->text(row, c));
            QVERIFY(QToolTip::isVisible());
            QToolTip::hideText();
            break;
        }
    }
    table->scrollToTop();
    shot(QStringLiteral("935x550"));

    // Wider: every text whole, every header on one line, still nothing to scroll sideways.
    w.move(0, 0);
    w.resize(1600, 1000);
    QTRY_COMPARE(table->viewport()->width() > 1400, true);
    QCoreApplication::processEvents();
    QVERIFY(!sideways->isVisible());
    for (int c = 0; c < buttonColumns; ++c) {
        for (int row = 0; row < table->rowCount(); ++row)
            QVERIFY2(fits(row, c), qPrintable(mWin->text(row, c)));
    }
    for (int c = 0; c < table->columnCount(); ++c)
        QVERIFY2(table->columnWidth(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
    headersReadable(QStringLiteral("1600x1000"));
    QVERIFY(header->height() < metrics.height() + metrics.lineSpacing());
    shot(QStringLiteral("1600x1000"));

    // Narrower than the columns can go: sideways to the last column, the identifiers
    // and every header text still whole.
    w.resize(420, 550);
    QTRY_VERIFY(table->viewport()->width() < 400);
    QCoreApplication::processEvents();
    QVERIFY(header->length() > table->viewport()->width());
    QVERIFY(sideways->isVisible());
    identifiersWhole(QStringLiteral("narrow"));
    QTest::keyClick(table, Qt::Key_End);
    sideways->setValue(sideways->maximum());
    QCoreApplication::processEvents();
    const int last = table->columnCount() - 1;
    QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last), table->viewport()->width());
    sideways->setValue(0);
    QCoreApplication::processEvents();
    headersReadable(QStringLiteral("narrow"));
    shot(QStringLiteral("420x550"));
    qApp->setStyleSheet(QString());
}

// Hundreds of rows announced at once, as a scan answered by a crowd delivers them: the
// table takes what a turn of the event loop allows and the rest in order over the next
// turns; a result for a row still waiting reaches it; a scan start drops what waits.
void TestMainWindow::burstOfRowsJoinsOverTurns()
{
    CMainWindow &w = mWin->w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableWidget *table = mWin->table();
    const int rows = 600;
    const auto mac = burstMac;
    const auto announce = [&] { announceBurst(w, rows); };

    announce();
    QVERIFY2(table->rowCount() < rows, "every row laid out in one turn");
    QTRY_COMPARE(table->rowCount(), rows);
    for (int row : {0, 1, rows / 2, rows - 1}) {
        QCOMPARE(mWin->text(row, NWK_COL_MAC), mac(row));
        QCOMPARE(mWin->group("mTestBtnGroup")->button(row), mWin->cellButton(row, NWK_COL_TEST));
    }
    QCOMPARE(w.devLockStateList().size(), rows);

    w.clearDeviceList();
    announce();
    QVERIFY(table->rowCount() < rows);
    w.changedBlinkLightState(rows - 1, true);
    QTRY_COMPARE(table->rowCount(), rows);
    QVERIFY(showsPicture(mWin->cellButton(rows - 1, NWK_COL_LIGHT)->icon(), "/img/lightUp.png"));
    QCOMPARE(mWin->text(rows - 1, NWK_COL_MAC), mac(rows - 1));

    w.clearDeviceList();
    announce();
    w.clearDeviceList();
    QTest::qWait(300);
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(w.devLockStateList().isEmpty());
}

// While a burst of rows waits to be laid out: keys move the current row among the rows
// laid out, a blink and a lock result for waiting rows reach those rows, and none of it
// lays out what waits; nor does reading the monitor lines logged meanwhile, which stores
// them.
void TestMainWindow::lookupsDuringBurstLeaveItWaiting()
{
    CMainWindow &w = mWin->w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTableWidget *table = mWin->table();
    table->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([table] { return table->hasFocus(); }));
    CMonitorView *monitor = mWin->monitor();

    // The first monitor line of the turn is stored at once; those logged after the rows
    // have spent the turn wait for the next.
    w.printMonitorInfo(QStringLiteral("before"), QColor(Qt::black));
    const int rows = 600;
    announceBurst(w, rows);
    const int entries = 40;
    const auto colour = [](int n) { return QColor(n % 2 ? "#0000ff" : "#ff0000"); };
    for (int n = 0; n < entries; ++n)
        w.printMonitorInfo(QStringLiteral("entry %1").arg(n), colour(n));
    const int laidOut = table->rowCount();
    QVERIFY(laidOut > 3 && laidOut < rows - 2);
    QVERIFY(monitor->hasQueuedLines());

    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 2);
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(table->currentIndex().row(), laidOut - 1);
    QCOMPARE(table->rowCount(), laidOut);

    w.changedBlinkLightState(rows - 1, true);
    w.changedDevLockState(rows - 2, QStringLiteral("lock;sucess"));
    QCOMPARE(table->rowCount(), laidOut);

    // Each entry makes its line and the empty one after it.
    const auto checkEntries = [&] {
        QCOMPARE(monitor->lineCount(), 2 * (entries + 1));
        for (int n : {0, entries / 2, entries - 1}) {
            QVERIFY(monitor->lineText(2 + 2 * n).endsWith(QStringLiteral("-> entry %1").arg(n)));
            QCOMPARE(monitor->lineColor(2 + 2 * n), colour(n));
            QCOMPARE(monitor->lineText(3 + 2 * n), QString());
        }
    };
    QVERIFY(monitor->hasQueuedLines());
    checkEntries();
    QVERIFY(!monitor->hasQueuedLines());
    QCOMPARE(table->rowCount(), laidOut);

    // Laid out over the next turns, each result on its own row.
    QTRY_COMPARE(table->rowCount(), rows);
    for (int row : {0, laidOut - 1, laidOut, rows - 2, rows - 1}) {
        QCOMPARE(mWin->text(row, NWK_COL_MAC), burstMac(row));
        QVERIFY(showsPicture(mWin->cellButton(row, NWK_COL_LIGHT)->icon(),
                             row == rows - 1 ? "/img/lightUp.png" : "/img/lightDown.png"));
        QVERIFY(showsPicture(mWin->cellButton(row, NWK_COL_LOCK)->icon(),
                             row == rows - 2 ? "/img/lock.png" : "/img/unlock.png"));
        QCOMPARE(w.devLockStateList().at(row), row == rows - 2);
    }
    QCOMPARE(table->currentIndex().row(), laidOut - 1);
}

// Keys that scroll the table while a burst of rows joins it, and after it: the cell
// widgets of the rows in view sit in their cells, those of the rows out of view outside
// the view, also once the view grows taller.
void TestMainWindow::cellWidgetsFollowKeyScrolls()
{
    CMainWindow &w = mWin->w;
    w.resize(935, 550);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTableWidget *table = mWin->table();
    table->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([table] { return table->hasFocus(); }));
    const int rows = 1500;
    announceBurst(w, rows);
    QTRY_COMPARE(table->cellWidget(0, NWK_COL_TEST)->geometry(),
                 table->visualRect(table->model()->index(0, NWK_COL_TEST)));

    // Every row's cell widgets, against where its cells are now.
    const auto check = [table](const char *when) {
        const QRect view = table->viewport()->rect();
        for (int row = 0; row < table->rowCount(); ++row) {
            const QRect rowRect = table->visualRect(table->model()->index(row, 0));
            const bool inView = rowRect.bottom() >= 0 && rowRect.top() < view.height();
            for (int column = NWK_COL_LIGHT; column < table->columnCount(); ++column) {
                QWidget *cell = table->cellWidget(row, column);
                if (!cell)
                    continue;
                const QString where = QStringLiteral("%1: row %2, column %3").arg(when).arg(row).arg(column);
                if (inView) {
                    QVERIFY2(cell->isVisibleTo(table), qPrintable(where));
                    QVERIFY2(cell->geometry() == table->visualRect(table->model()->index(row, column)),
                             qPrintable(where));
                } else {
                    QVERIFY2(!cell->geometry().intersects(view), qPrintable(where));
                }
            }
        }
    };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_PageUp, Qt::NoModifier},
                {Qt::Key_PageUp, Qt::NoModifier},   {Qt::Key_Home, Qt::ControlModifier},
                {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_End, Qt::ControlModifier}};
    int presses = 0;
    while (table->rowCount() < rows) {
        QTest::keyClick(table, keys[presses % 6].key, keys[presses % 6].modifiers);
        ++presses;
        check("during the burst, after a key");
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(10);
        check("during the burst, a turn later");
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(presses >= 2, "the burst over before the keys");
    QTest::qWait(200);
    for (const auto &key : keys) {
        QTest::keyClick(table, key.key, key.modifiers);
        check("after the burst");
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(table->verticalScrollBar()->value() > 0);

    // Taller, at the end of the rows and then in their middle.
    const int height = table->viewport()->height();
    w.resize(935, 900);
    QTRY_VERIFY(table->viewport()->height() > height + 100);
    QCoreApplication::processEvents();
    check("taller");
    if (QTest::currentTestFailed())
        return;
    w.resize(935, 550);
    QTRY_COMPARE(table->viewport()->height(), height);
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    for (int n = 0; n < 4; ++n)
        QTest::keyClick(table, Qt::Key_PageDown);
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    for (int n = 0; n < 10; ++n)
        QTest::keyClick(table, Qt::Key_PageUp);
    check("scrolled back");
    if (QTest::currentTestFailed())
        return;
    w.resize(935, 900);
    QTRY_VERIFY(table->viewport()->height() > height + 100);
    QCoreApplication::processEvents();
    check("taller again");
}

// A name too long for its cell: drawn shortened with "…", shown whole as the cell's
// tooltip under the mouse; a name that fits has no tooltip.
void TestMainWindow::cutTextsEndInEllipsisWithTooltip()
{
    initQuillvaneResources();
    qApp->setStyleSheet(readStyleSheet());
    CMainWindow &w = mWin->w;
    const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV"); // 22 bytes, as a device stores it
    w.insertSerialDeviceList(QStringLiteral("1;9600,N,8,1;4AW_S;2.0.1;%1;0;3").arg(longName));
    w.insertSerialDeviceList(QStringLiteral("2;9600,N,8,1;4AW_S;2.0.1;节点2;0;3"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableWidget *table = mWin->table();
    // Narrowed until the name column, which takes what the others leave, is too narrow
    // for the long name.
    const int needed = table->fontMetrics().horizontalAdvance(longName);
    for (int width = 935; width > 400 && table->columnWidth(SERIAL_COL_NAME) >= needed - 20; width -= 10) {
        w.resize(width, 550);
        QCoreApplication::processEvents();
    }
    QVERIFY(table->columnWidth(SERIAL_COL_NAME) < needed - 20);
    QVERIFY(table->columnWidth(SERIAL_COL_NAME) > needed / 2);

    // Drawn shortened: the text ends before the cell's edge (in "…"), where a cut text
    // would run into it.
    QCoreApplication::processEvents();
    const QRect cell = table->visualRect(table->model()->index(0, SERIAL_COL_NAME));
    QVERIFY2(!inkNearRightEdge(table, cell), "the name runs into the cell's edge instead of ending in an ellipsis");

    // The mouse over the long name: its tooltip shows it whole.
    QTest::mouseMove(table->viewport(), cell.center());
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), longName);
    // Over a name that fits: no tooltip.
    const QRect shortCell = table->visualRect(table->model()->index(1, SERIAL_COL_NAME));
    QTest::mouseMove(table->viewport(), shortCell.center() + QPoint(0, 1));
    QTest::mouseMove(table->viewport(), shortCell.center());
    QTRY_VERIFY(!QToolTip::isVisible() || QToolTip::text() != longName);
    QVERIFY(QToolTip::text() != QStringLiteral("节点2") || !QToolTip::isVisible());
    qApp->setStyleSheet(QString());
}

void TestMainWindow::selectedRowKeepsIconsReadable_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("ethernet") << false;
    QTest::newRow("serial") << true;
}

// A row clicked with the mouse is selected; its blue icons stand out from the selection
// as they do from an unselected row.
void TestMainWindow::selectedRowKeepsIconsReadable()
{
    QFETCH(bool, serial);
    initQuillvaneResources();
    qApp->setStyleSheet(readStyleSheet());
    CMainWindow &w = mWin->w;
    mWin->addRows(serial, 3);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableWidget *table = mWin->table();
    QCoreApplication::processEvents();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(1, 1)).center());
    QTRY_COMPARE(table->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(table->selectionModel()->selectedRows().first().row(), 1);
    QCoreApplication::processEvents();

    // The settings button's gear: the most distant colour in the button from the cell's
    // background, which is the selection's on row 1.
    const int column = serial ? int(SERIAL_COL_CONFIG) : int(NWK_COL_BASIC_CONFIG);
    const auto contrast = [&](int row) {
        const QImage image = table->viewport()->grab().toImage();
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QPushButton *button = mWin->cellButton(row, column);
        const QRect area(button->mapTo(table->viewport(), QPoint(0, 0)), button->size());
        const QColor background = image.pixelColor(cell.left() + 2, cell.top() + 2);
        int most = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                most = qMax(most, qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                                      + qAbs(c.blue() - background.blue()));
            }
        return most;
    };
    const int selected = contrast(1);
    const int unselected = contrast(0);
    QVERIFY2(selected >= 250, qPrintable(QStringLiteral("%1 (unselected row %2)").arg(selected).arg(unselected)));
    QVERIFY2(selected * 10 >= unselected * 6,
             qPrintable(QStringLiteral("%1 against %2").arg(selected).arg(unselected)));
    qApp->setStyleSheet(QString());
}

QUILLVANE_TEST_MAIN(TestMainWindow)
void TestMainWindow::toolBarShortcuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("connect") << QStringLiteral("未连接") << int(Qt::Key_L) << QStringLiteral("未连接 (Ctrl+L)");
    QTest::newRow("search") << QStringLiteral("搜索") << int(Qt::Key_F) << QStringLiteral("搜索 (Ctrl+F)");
    QTest::newRow("monitor") << QStringLiteral("通信监控") << int(Qt::Key_M) << QStringLiteral("通信监控 (Ctrl+M)");
    QTest::newRow("clear") << QStringLiteral("清空监控") << int(Qt::Key_Delete)
                           << QStringLiteral("清空监控 (Ctrl+Del)");
}

// Each tool-bar action but the about box has a Ctrl key, named in its tool tip, that
// works wherever the focus is in the window.
void TestMainWindow::toolBarShortcuts()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QString, toolTip);
    mWin->addRows(false, 2);
    mWin->w.show();
    QVERIFY(QTest::qWaitForWindowActive(&mWin->w));
    QAction *action = mWin->action(text);
    QVERIFY(action);
    QCOMPARE(action->toolTip(), toolTip);
    QCOMPARE(mWin->action(QStringLiteral("关于"))->shortcut(), QKeySequence());

    DialogCloser dialogs;
    QSignalSpy triggered(action, &QAction::triggered);
    for (QWidget *focus : {static_cast<QWidget *>(mWin->table()), static_cast<QWidget *>(mWin->monitor())}) {
        // A dialog the key opened has given the window back its activation.
        QApplication::setActiveWindow(&mWin->w);
        QVERIFY(QTest::qWaitForWindowActive(&mWin->w));
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);
    }
    QCOMPARE(triggered.count(), 2);

    // The connect action's tool tip follows its text.
    mWin->w.showConnectState(SERIAL_CONNECTED, QStringLiteral("x"));
    QCOMPARE(mWin->connectAction()->toolTip(), QStringLiteral("已连接 (Ctrl+L)"));
}

void TestMainWindow::enterOpensRowTestWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// Keyboard only: into the table, Down to the second row, Enter opens that row's test
// window as its test button does (serial rows, no connection: the serial reading).
void TestMainWindow::enterOpensRowTestWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    mWin->addRows(true, 3);
    QTableWidget *table = mWin->keyToRow(1);
    QVERIFY(table);

    DialogCloser dialogs;
    QTest::keyClick(table, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(dialogs.opened, QStringList{QStringLiteral("CTestDialog_8NTC: 测试设备  ID:2")});
    QVERIFY(mBoxes.isEmpty());
}

void TestMainWindow::rowMenuFromKeyboard_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("manual");
    const QStringList ethernet = {"指示灯", "加锁状态", "基本信息", "ModbusTCP", "MQTT", "测试", "设备手册"};
    QTest::newRow("ethernet row, Shift+F10")
        << false << int(Qt::Key_F10) << int(Qt::ShiftModifier) << ethernet << QStringLiteral("/doc/16DI_E");
    QTest::newRow("ethernet row, menu key")
        << false << int(Qt::Key_Menu) << int(Qt::NoModifier) << ethernet << QStringLiteral("/doc/16DI_E");
    QTest::newRow("serial row, Shift+F10")
        << true << int(Qt::Key_F10) << int(Qt::ShiftModifier) << QStringList{"指示灯", "配置参数", "测试", "设备手册"}
        << QStringLiteral("/doc/8NTC_S");
}

// Shift+F10 or the menu key on the current row offers that row's buttons, named by
// their columns; an entry chosen with the keys does what the button does (here the
// manual, the last entry, reached with Up from the top).
void TestMainWindow::rowMenuFromKeyboard()
{
    QFETCH(bool, serial);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, entries);
    QFETCH(QString, manual);
    mWin->addRows(serial, 3);
    mWin->w.showConnectState(serial ? SERIAL_CONNECTED : UDP_CONNECTED, QStringLiteral("x"));
    QTableWidget *table = mWin->keyToRow(2);
    QVERIFY(table);

    QStringList shown;
    QTimer chooser;
    connect(&chooser, &QTimer::timeout, [&] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        chooser.stop();
        for (QAction *action : menu->actions())
            shown << action->text();
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    chooser.start(10);
    QTest::keyClick(table, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(shown, entries);
    QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), 2);
    QCOMPARE(mOpenedUrls, QList<QUrl>{QUrl::fromLocalFile(appFile(manual))});
    QVERIFY(mBoxes.isEmpty());
}

#include "tst_mainwindow.moc"
