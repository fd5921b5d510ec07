#include "mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/common.h"
#include "common/textfileopener.h"
#include "component/buttongroupclick.h"
#include "devicetable.h"
#include "monitorview.h"
#include "component/titlebar/titlebar.h"
#include "dialog/configdialog/basicconfigdialog.h"
#include "dialog/configdialog/connectdialog.h"
#include "dialog/configdialog/lockdialog.h"
#include "dialog/configdialog/messageboxdialog.h"
#include "dialog/configdialog/modbusconfigdialog.h"
#include "dialog/configdialog/mqttconfigdialog.h"
#include "dialog/configdialog/searchdialog.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "testdialogdispatch.h"

namespace {

void showWarning(const QString &title, const QString &text)
{
    CMessageBoxDialog::showMessageBox(title, text, programFilePath(QStringLiteral("/img/warning.png")), true, nullptr);
}

void warnNotConnected()
{
    showWarning(QStringLiteral("提示"), notConnectedText());
}

} // namespace

CMainWindow::CMainWindow(QWidget *parent)
    : QWidget(parent)
    , mConnectStatus(NONE_CONNECTED)
    // Rows announced in a burst are laid out a tenth of a second at a time, the table
    // painted and the window answering between.
    , mRowQueue(100, [this](const QueuedRow &row) { insertDeviceRow(row.device, row.ethernet); })
{
    // Window flags first and widgets made inside their final parents: new flags
    // re-parent the window, and moving a built subtree under a styled parent restyles
    // all of it once more.
    setObjectName(QStringLiteral("MainWindow"));
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    createTitleBar();
    QWidget *mainWidget = new QWidget(this);
    mainWidget->setObjectName(QStringLiteral("MainWidget"));
    createToolBar(mainWidget);
    createCenterWidget(mainWidget);
    createStatusBar(mainWidget);

    QVBoxLayout *mainLayout = new QVBoxLayout(mainWidget);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(2, 0, 2, 2);
    mainLayout->addWidget(mToolBar);
    mainLayout->addWidget(mCenterWidget);
    mainLayout->addWidget(mStatusBar);

    QVBoxLayout *windowLayout = new QVBoxLayout(this);
    windowLayout->setSpacing(0);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(mTitleBar);
    windowLayout->addWidget(mainWidget);

    resize(935, 550);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    }

    initButtonGroup();
    createWorkers();
    // Mouse events go to the child under the pointer; the window's edges are the
    // children's edges too, so the window watches them all.
    qApp->installEventFilter(this);
}

CMainWindow::~CMainWindow() = default;

namespace {
// Width of the band along each edge that resizes the window.
const int RESIZE_BORDER = 5;

Qt::CursorShape edgeCursor(Qt::Edges edges)
{
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}
} // namespace

Qt::Edges CMainWindow::resizeEdgesAt(const QPoint &globalPos) const
{
    Qt::Edges edges;
    if (isMaximized() || isFullScreen())
        return edges;
    const QPoint pos = mapFromGlobal(globalPos);
    if (!rect().contains(pos))
        return edges;
    if (pos.x() < RESIZE_BORDER)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= width() - RESIZE_BORDER)
        edges |= Qt::RightEdge;
    if (pos.y() < RESIZE_BORDER)
        edges |= Qt::TopEdge;
    else if (pos.y() >= height() - RESIZE_BORDER)
        edges |= Qt::BottomEdge;
    return edges;
}

void CMainWindow::dragResize(const QPoint &globalPos)
{
    // The dragged edges follow the pointer; the others stay. The window does not get
    // smaller than its layout allows.
    const QSize minimum = minimumSizeHint().expandedTo(minimumSize());
    const QPoint delta = globalPos - mResizeStartPos;
    QRect geometry = mResizeStartGeometry;
    if (mResizeEdges & Qt::LeftEdge)
        geometry.setLeft(qMin(geometry.left() + delta.x(), geometry.right() + 1 - minimum.width()));
    if (mResizeEdges & Qt::RightEdge)
        geometry.setRight(qMax(geometry.right() + delta.x(), geometry.left() + minimum.width() - 1));
    if (mResizeEdges & Qt::TopEdge)
        geometry.setTop(qMin(geometry.top() + delta.y(), geometry.bottom() + 1 - minimum.height()));
    if (mResizeEdges & Qt::BottomEdge)
        geometry.setBottom(qMax(geometry.bottom() + delta.y(), geometry.top() + minimum.height() - 1));
    setGeometry(geometry);
}

bool CMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == mDevTabelWidget && (type == QEvent::KeyPress || type == QEvent::ContextMenu))
        return tableKeyEvent(event);
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    QWidget *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    const QMouseEvent *mouse = static_cast<QMouseEvent *>(event);

    if (mResizeEdges) {
        // A drag this window runs itself, until the button goes up.
        if (type == QEvent::MouseMove)
            dragResize(mouse->globalPos());
        else if (type == QEvent::MouseButtonRelease)
            mResizeEdges = Qt::Edges();
        return true;
    }

    const Qt::Edges edges = resizeEdgesAt(mouse->globalPos());
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        if (edges) {
            setCursor(edgeCursor(edges));
            mEdgeCursorSet = true;
        } else if (mEdgeCursorSet) {
            unsetCursor();
            mEdgeCursorSet = false;
        }
    } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges) {
        // The desktop resizes the window where it can; elsewhere the window follows the
        // pointer itself.
        QWindow *window = windowHandle();
        if (!window || !window->startSystemResize(edges)) {
            mResizeEdges = edges;
            mResizeStartGeometry = geometry();
            mResizeStartPos = mouse->globalPos();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CMainWindow::createTitleBar()
{
    const QString title = QStringLiteral("%1 %2").arg(tr("Quillvane"), QStringLiteral("v1.1.12"));
    mTitleBar = new CTitleBar(title, programFilePath(QStringLiteral("/img/logo24_24.ico")), this);
    // The title bar draws it; the frameless window carries it too, for the taskbar and
    // the desktop's window lists, which would show the program's file name otherwise.
    setWindowTitle(title);
    mTitleBar->setMaximumHeight(50);
    mTitleBar->setShowPolicy(CTitleBar::MENU_BTN_HIDE);
}

void CMainWindow::createToolBar(QWidget *parent)
{
    mToolBar = new QToolBar(parent);
    mToolBar->setObjectName(QStringLiteral("ToolBar"));
    mToolBar->setMaximumHeight(50);
    mToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    mConnectAction = mToolBar->addAction(icon(QStringLiteral("/img/disconnect.png")), QStringLiteral("未连接"));
    QAction *search = mToolBar->addAction(icon(QStringLiteral("/img/search.png")), QStringLiteral("搜索"));
    QAction *monitor = mToolBar->addAction(icon(QStringLiteral("/img/commMonitor.png")), QStringLiteral("通信监控"));
    QAction *clear = mToolBar->addAction(icon(QStringLiteral("/img/clearMonitor.png")), QStringLiteral("清空监控"));
    QAction *about = mToolBar->addAction(icon(QStringLiteral("/img/about.png")), QStringLiteral("关于"));

    // Keys for keyboard-only use, named in the tool tips.
    setActionShortcut(mConnectAction, QKeySequence(Qt::CTRL + Qt::Key_L));
    setActionShortcut(search, QKeySequence(Qt::CTRL + Qt::Key_F));
    setActionShortcut(monitor, QKeySequence(Qt::CTRL + Qt::Key_M));
    setActionShortcut(clear, QKeySequence(Qt::CTRL + Qt::Key_Delete));

    connect(mConnectAction, &QAction::triggered, this, &CMainWindow::showConnectDialog);
    connect(search, &QAction::triggered, this, &CMainWindow::showSearchDeviceDialog);
    connect(monitor, &QAction::triggered, this, &CMainWindow::showCommMonitorDialog);
    connect(clear, &QAction::triggered, this, &CMainWindow::clearMonitorInfo);
    connect(about, &QAction::triggered, this, &CMainWindow::showAboutDialog);
}

void CMainWindow::setActionShortcut(QAction *action, const QKeySequence &keys)
{
    action->setShortcut(keys);
    updateActionToolTip(action);
}

void CMainWindow::updateActionToolTip(QAction *action)
{
    action->setToolTip(
        QStringLiteral("%1 (%2)").arg(action->text(), action->shortcut().toString(QKeySequence::NativeText)));
}

void CMainWindow::createCenterWidget(QWidget *parent)
{
    mCenterWidget = new QWidget(parent);
    QVBoxLayout *centerLayout = new QVBoxLayout(mCenterWidget);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    QSplitter *splitter = new QSplitter(Qt::Vertical, mCenterWidget);
    splitter->setObjectName(QStringLiteral("CenterWidget"));
    centerLayout->addWidget(splitter);

    QTabWidget *devListTabWidget = new QTabWidget(splitter);
    splitter->addWidget(devListTabWidget);
    mDevTabelWidget = new CDeviceTable(devListTabWidget);
    // The right button, Shift+F10 and the menu key offer the row's buttons as a menu.
    mDevTabelWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mDevTabelWidget, &QWidget::customContextMenuRequested, this, &CMainWindow::showRowMenu);
    devListTabWidget->addTab(mDevTabelWidget, QStringLiteral("设备列表"));

    mMonitorTabWidget = new QTabWidget(splitter);
    splitter->addWidget(mMonitorTabWidget);
    QWidget *monitorPage = new QWidget(mMonitorTabWidget);
    QVBoxLayout *monitorLayout = new QVBoxLayout(monitorPage);
    monitorLayout->setContentsMargins(0, 0, 0, 0);
    monitorLayout->setSpacing(0);
    mMonitorTedit = new CMonitorView(monitorPage);
    monitorLayout->addWidget(mMonitorTedit);
    mMonitorTabWidget->addTab(monitorPage, QStringLiteral("通信监控"));
}

void CMainWindow::createStatusBar(QWidget *parent)
{
    mStatusBar = new QStatusBar(parent);
    mStatusBar->setObjectName(QStringLiteral("StatusBar"));
    mStatusBar->setMaximumHeight(30);
    mStatusBar->showMessage(QStringLiteral("就绪"));
}

void CMainWindow::initButtonGroup()
{
    struct Column {
        QButtonGroup **group;
        const char *name;
        void (CMainWindow::*slot)(int);
    };
    const Column columns[] = {
        {&mLightBtnGroup, "mLightBtnGroup", &CMainWindow::lightButtonsClicked},
        {&mSecurityBtnGroup, "mSecurityBtnGroup", &CMainWindow::securityButtonsClicked},
        {&mBasicConfigBtnGroup, "mBasicConfigBtnGroup", &CMainWindow::basicConfigButtonsClicked},
        {&mModbusConfigBtnGroup, "mModbusConfigBtnGroup", &CMainWindow::modbusConfigButtonsClicked},
        {&mMqttConfigBtnGroup, "mMqttConfigBtnGroup", &CMainWindow::mqttConfigButtonsClicked},
        {&mTestBtnGroup, "mTestBtnGroup", &CMainWindow::testButtonsClicked},
        {&mManualBtnGroup, "mManualBtnGroup", &CMainWindow::manualBookButtonsClicked},
    };
    for (const Column &column : columns) {
        QButtonGroup *group = new QButtonGroup(this);
        group->setObjectName(QLatin1String(column.name));
        // The clicked button's row becomes the current one before the slot runs its
        // dialog: Enter and the row menu then act on the row the user last touched.
        connect(group, kButtonGroupIdClicked, this, [this, group](int row) { makeButtonRowCurrent(group, row); });
        connect(group, kButtonGroupIdClicked, this, column.slot);
        *column.group = group;
    }
}

void CMainWindow::makeButtonRowCurrent(QButtonGroup *group, int row)
{
    const QAbstractButton *button = group->button(row);
    if (!button)
        return;
    for (int column = 0; column < mDevTabelWidget->columnCount(); ++column) {
        if (mDevTabelWidget->cellWidget(row, column) == button->parentWidget()) {
            mDevTabelWidget->setCurrentCell(row, column);
            return;
        }
    }
}

void CMainWindow::createWorkers()
{
    mNetworkProcessThread = new CNetworkThread;
    connect(this, &CMainWindow::nwkDevLightBlinkSignal, mNetworkProcessThread, &CNetworkThread::sendBlinkLightCmd);
    connect(mNetworkProcessThread, &CNetworkThread::blinkLightStateSignal, this, &CMainWindow::changedBlinkLightState);
    connect(mNetworkProcessThread, &CNetworkThread::monitorInfoSignal, this, &CMainWindow::printMonitorInfo);
    connect(mNetworkProcessThread, &CNetworkThread::findNewDeviceSignal, this, &CMainWindow::insertNwkDeviceList);
    connect(mNetworkProcessThread, &CNetworkThread::udpReveTimeoutSignal, this, &CMainWindow::alarmCommTimeOut);
    connect(mNetworkProcessThread, &CNetworkThread::udpReplyUnreadableSignal, this, &CMainWindow::alarmReplyUnreadable);
    connect(mNetworkProcessThread, &CNetworkThread::returnLockSignal, this, &CMainWindow::changedDevLockState);
    connect(mNetworkProcessThread, &CNetworkThread::udpAdapterLostSignal, this, &CMainWindow::adapterLost);
    connect(mNetworkProcessThread, &CNetworkThread::udpAdapterBackSignal, this, &CMainWindow::adapterBack);

    mSerialProcessThread = new CSerialThread;
    connect(this, &CMainWindow::serialDevLightBlinkSignal, mSerialProcessThread, &CSerialThread::sendBlinkLightCmd);
    connect(mSerialProcessThread, &CSerialThread::blinkLightStateSignal, this, &CMainWindow::changedBlinkLightState);
    connect(mSerialProcessThread, &CSerialThread::monitorInfoSignal, this, &CMainWindow::printMonitorInfo);
    connect(mSerialProcessThread, &CSerialThread::findNewDeviceSignal, this, &CMainWindow::insertSerialDeviceList);
    connect(mSerialProcessThread, &CSerialThread::serialReveTimeoutSignal, this, &CMainWindow::alarmCommTimeOut);
    connect(mSerialProcessThread, &CSerialThread::serialPortLostSignal, this, &CMainWindow::serialPortLost);
    connect(mSerialProcessThread, &CSerialThread::serialReplyUnreadableSignal, this,
            &CMainWindow::alarmReplyUnreadable);
}

// ---- Tool bar, monitor and status bar ----

void CMainWindow::showCommMonitorDialog()
{
    mMonitorTabWidget->setVisible(mMonitorTabWidget->isHidden());
}

void CMainWindow::clearMonitorInfo()
{
    mMonitorTedit->clear();
}

void CMainWindow::showAboutDialog()
{
    CMessageBoxDialog::showMessageBox(QStringLiteral("关于"), QString(),
                                      programFilePath(QStringLiteral("/img/about1.png")), true, nullptr);
}

void CMainWindow::showConnectState(int connectStatus, QString connectInfo)
{
    mConnectStatus = connectStatus;
    mConnectInfo = connectInfo;
    if (connectStatus != NONE_CONNECTED) {
        mConnectAction->setIcon(icon(QStringLiteral("/img/connected.png")));
        mConnectAction->setText(QStringLiteral("已连接"));
        showConnectedMessage();
    } else {
        mConnectAction->setIcon(icon(QStringLiteral("/img/disconnect.png")));
        mConnectAction->setText(QStringLiteral("未连接"));
        mStatusBar->showMessage(QStringLiteral("端口已断开"));
    }
    updateActionToolTip(mConnectAction);
}

void CMainWindow::showConnectedMessage()
{
    mStatusBar->showMessage(QStringLiteral("端口连接成功：") + mConnectInfo);
}

void CMainWindow::adapterLost()
{
    // A report that crossed with the user's own disconnect has nothing left to say.
    if (mConnectStatus != UDP_CONNECTED)
        return;
    mStatusBar->showMessage(QStringLiteral("网卡已不可用：") + mConnectInfo);
    showCommWarning(QStringLiteral("网卡") + mConnectInfo + QStringLiteral("已不可用，请检查网线或网卡设置！"));
}

void CMainWindow::adapterBack()
{
    if (mConnectStatus == UDP_CONNECTED)
        showConnectedMessage();
}

void CMainWindow::serialPortLost()
{
    // A loss that crossed with the user's own disconnect has nothing left to report.
    if (mConnectStatus != SERIAL_CONNECTED)
        return;
    showConnectState(NONE_CONNECTED, QString());
    showWarning(QStringLiteral("警  告"), QStringLiteral("串口已断开，请检查串口连接！"));
}

void CMainWindow::printMonitorInfo(QString str, QColor color)
{
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-dd-MM hh:mm:ss.zzz"));
    const QString content = str + QStringLiteral("\r\n");
    mMonitorTedit->appendLine(QStringLiteral("%1-> %2").arg(time, content), color);
}

// ---- Device table ----

void CMainWindow::setTableLayout(const QStringList &headers, const QList<int> &stretchColumns)
{
    CDeviceTable *table = mDevTabelWidget;
    // The address and link columns (MAC and IP, or Modbus address and line parameters)
    // are what a row is read for: they never give way.
    table->resetContentWidths(stretchColumns, {0, 1});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *header = table->horizontalHeader();
    // The style's: no text column gets narrower than that.
    header->setMinimumSectionSize(-1);
    // The table sets the widths itself (fitColumns), from its contents and its width.
    header->setSectionResizeMode(QHeaderView::Fixed);
    table->setAlternatingRowColors(true);
}

void CMainWindow::setTextCell(int row, int column, const QString &text)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    mDevTabelWidget->setItem(row, column, item);
}

void CMainWindow::setButtonCell(int row, int column, const QString &iconFile, QButtonGroup *group)
{
    // A row of the other kind in a table that kept its narrower layout has no such
    // column; a button there would belong to no cell.
    if (column >= mDevTabelWidget->columnCount())
        return;
    QPushButton *button = nullptr;
    mDevTabelWidget->setNewCellWidget(row, column, newTableButtonCell(icon(iconFile), &button));
    group->addButton(button, row);
}

bool CMainWindow::hasRow(int row) const
{
    // Rows announced are rows, whether laid out yet or still waiting: the records and the
    // table's rows come and go together, and the waiting rows follow them in order.
    return row >= 0 && row < mDevRows.size() + mRowQueue.waitingCount();
}

const DeviceRow &CMainWindow::deviceRow(int row) const
{
    static const DeviceRow none;
    if (!hasRow(row))
        return none;
    return row < mDevRows.size() ? mDevRows.at(row) : mRowQueue.waiting(row - mDevRows.size()).device;
}

DeviceRow *CMainWindow::waitingRow(int row)
{
    if (row < mDevRows.size() || !hasRow(row))
        return nullptr;
    return &mRowQueue.waiting(row - mDevRows.size()).device;
}

void CMainWindow::layOutForListEntry(int row, int listSize)
{
    // The per-row lists only grow as rows are laid out, so an entry they hold already is
    // the same without the waiting rows; one past their end is read as if all were laid out.
    if (row >= listSize && hasRow(row))
        mRowQueue.flush();
}

int CMainWindow::appendRow(const DeviceRow &device, const QStringList &headers, const QList<int> &stretchColumns)
{
    if (mDevTabelWidget->rowCount() == 0)
        setTableLayout(headers, stretchColumns);
    const int row = mDevTabelWidget->appendRow();
    mDevRows.append(device);
    // Address, line parameters or MAC and IP, type, version, name: the same five
    // columns in both layouts.
    const QStringList fields = device.leadingFields();
    for (int column = 0; column < fields.size(); ++column)
        setTextCell(row, column, fields.at(column));
    return row;
}

QIcon CMainWindow::icon(const QString &file)
{
    // Each picture is read from disk once; every row button shares it.
    auto it = mIconCache.constFind(file);
    if (it == mIconCache.constEnd())
        it = mIconCache.insert(file, QIcon(programFilePath(file)));
    return *it;
}

void CMainWindow::fitColumns()
{
    mDevTabelWidget->fitColumns();
}

QString CMainWindow::lightIcon(bool blinking)
{
    return blinking ? QStringLiteral("/img/lightUp.png") : QStringLiteral("/img/lightDown.png");
}

void CMainWindow::insertNwkDeviceList(QString devInfo)
{
    if (const std::optional<DeviceRow> device = DeviceRow::fromLine(devInfo, true))
        mRowQueue.add({*device, true});
}

void CMainWindow::insertDeviceRow(const DeviceRow &row, bool ethernet)
{
    if (ethernet)
        insertNwkRow(row);
    else
        insertSerialRow(row);
}

void CMainWindow::insertNwkRow(const DeviceRow &announced)
{
    const DeviceRow *device = &announced;

    // Headers in column order.
    static const QStringList headers = {
        QStringLiteral("MAC地址"),  QStringLiteral("IP地址"),    QStringLiteral("设备类型"), QStringLiteral("设备版本"),
        QStringLiteral("设备名称"), QStringLiteral("看门狗"),    QStringLiteral("指示灯"),   QStringLiteral("加锁状态"),
        QStringLiteral("基本信息"), QStringLiteral("ModbusTCP"), QStringLiteral("MQTT"),     QStringLiteral("测试"),
        QStringLiteral("设备手册")};
    // The addresses, type and name keep their widths in a wide window; the others share
    // the rest.
    static const QList<int> stretchColumns = {NWK_COL_VERSION,     NWK_COL_WATCHDOG,     NWK_COL_LIGHT,
                                              NWK_COL_LOCK,        NWK_COL_BASIC_CONFIG, NWK_COL_MODBUS_CONFIG,
                                              NWK_COL_MQTT_CONFIG, NWK_COL_TEST,         NWK_COL_MANUAL};
    const int row = appendRow(*device, headers, stretchColumns);
    setTextCell(row, NWK_COL_WATCHDOG, device->watchdog ? QStringLiteral(" 已启用 ") : QStringLiteral(" 未启用 "));
    setButtonCell(row, NWK_COL_LIGHT, lightIcon(device->blinking), mLightBtnGroup);
    const QString lockIcon = device->locked ? QStringLiteral("/img/lock.png") : QStringLiteral("/img/unlock.png");
    setButtonCell(row, NWK_COL_LOCK, lockIcon, mSecurityBtnGroup);
    mDevLockStateList.append(device->locked);
    setButtonCell(row, NWK_COL_BASIC_CONFIG, QStringLiteral("/img/setting.png"), mBasicConfigBtnGroup);
    setButtonCell(row, NWK_COL_MODBUS_CONFIG, QStringLiteral("/img/setting.png"), mModbusConfigBtnGroup);
    setButtonCell(row, NWK_COL_MQTT_CONFIG, QStringLiteral("/img/setting.png"), mMqttConfigBtnGroup);
    setButtonCell(row, NWK_COL_TEST, QStringLiteral("/img/test.png"), mTestBtnGroup);
    setButtonCell(row, NWK_COL_MANUAL, QStringLiteral("/img/book.png"), mManualBtnGroup);
    fitColumns();
}

void CMainWindow::insertSerialDeviceList(QString devInfo)
{
    if (const std::optional<DeviceRow> device = DeviceRow::fromLine(devInfo, false)) {
        mSerialRowAnnounced = true;
        mRowQueue.add({*device, false});
    }
}

void CMainWindow::insertSerialRow(const DeviceRow &announced)
{
    const DeviceRow *device = &announced;

    // Headers in column order.
    static const QStringList headers = {
        QStringLiteral("Modbus地址"), QStringLiteral("串口参数"), QStringLiteral("设备类型"),
        QStringLiteral("设备版本"),   QStringLiteral("设备名称"), QStringLiteral("指示灯"),
        QStringLiteral("配置参数"),   QStringLiteral("测试"),     QStringLiteral("设备手册")};
    // The name takes the width the others leave; the button columns keep theirs.
    static const QList<int> stretchColumns = {SERIAL_COL_NAME};
    const int row = appendRow(*device, headers, stretchColumns);
    setButtonCell(row, SERIAL_COL_LIGHT, lightIcon(device->blinking), mLightBtnGroup);
    setButtonCell(row, SERIAL_COL_CONFIG, QStringLiteral("/img/setting.png"), mBasicConfigBtnGroup);
    setButtonCell(row, SERIAL_COL_TEST, QStringLiteral("/img/test.png"), mTestBtnGroup);
    setButtonCell(row, SERIAL_COL_MANUAL, QStringLiteral("/img/book.png"), mManualBtnGroup);
    mDevFilterConffientList.append(device->filterCoefficient);
    fitColumns();
}

void CMainWindow::clearDeviceList()
{
    mRowQueue.clear();
    mSerialRowAnnounced = false;
    // The table deletes its cell widgets later, from the event loop; until then a dead
    // button would still answer to its id. Take every button out of its group now so
    // the next scan's row 0 is the only button with id 0.
    const QList<QButtonGroup *> groups = {mLightBtnGroup, mSecurityBtnGroup, mBasicConfigBtnGroup,
                                          mModbusConfigBtnGroup, mMqttConfigBtnGroup, mTestBtnGroup,
                                          mManualBtnGroup};
    for (QButtonGroup *group : groups) {
        const QList<QAbstractButton *> buttons = group->buttons();
        for (QAbstractButton *button : buttons)
            group->removeButton(button);
    }
    // All rows in one step: the table visits every cell widget once per removal.
    mDevTabelWidget->setRowCount(0);
    mDevRows.clear();
    mDevLockStateList.clear();
    mDevFilterConffientList.clear();
}

void CMainWindow::changedBlinkLightState(int index, bool state)
{
    // A row still waiting is laid out with the picture of the result.
    if (DeviceRow *waiting = waitingRow(index)) {
        waiting->blinking = state;
        return;
    }
    // A reply can arrive after a scan start has emptied the table.
    QAbstractButton *button = mLightBtnGroup->button(index);
    if (!button)
        return;
    button->setIcon(icon(lightIcon(state)));
}

void CMainWindow::changedDevLockState(int index, QString lockResultInfo)
{
    // A row still waiting takes the state in its record and is laid out with it, where
    // its lock-list entry will be its row's: in a table of Ethernet rows only.
    DeviceRow *waiting = mSerialRowAnnounced ? nullptr : waitingRow(index);
    if (!waiting)
        layOutForListEntry(index, mDevLockStateList.size());
    QAbstractButton *button = waiting ? nullptr : mSecurityBtnGroup->button(index);
    const QStringList fields = lockResultInfo.split(QLatin1Char(';'));
    if ((!waiting && (!button || index >= mDevLockStateList.size())) || fields.size() < 2)
        return;

    const bool lock = fields.at(0) == QLatin1String("lock");
    if (fields.at(1) != QLatin1String("sucess")) {
        showWarning(QStringLiteral("提示"),
                    lock ? QStringLiteral("设备加锁失败，请检查密码！") : QStringLiteral("设备解锁失败，请检查密码！"));
        return;
    }
    if (waiting) {
        waiting->locked = lock;
        return;
    }
    button->setIcon(icon(lock ? QStringLiteral("/img/lock.png") : QStringLiteral("/img/unlock.png")));
    mDevLockStateList[index] = lock;
}

void CMainWindow::alarmCommTimeOut()
{
    showCommWarning(QStringLiteral("设备无响应，请检查设备连接或重新扫描设备"));
}

void CMainWindow::alarmReplyUnreadable()
{
    showCommWarning(QStringLiteral("设备应答无法解析，请检查设备固件"));
}

void CMainWindow::showCommWarning(const QString &text)
{
    // The box runs its own event loop, where queued warnings keep arriving.
    if (mCommTimeOutShown)
        return;
    mCommTimeOutShown = true;
    showWarning(QStringLiteral("警告"), text);
    mCommTimeOutShown = false;
}

void CMainWindow::updateTableDebBasicInfo(int index, QString updateInfo)
{
    // The name comes last and may hold ";".
    const QStringList fields = splitTextRecord(updateInfo, 2, 0);
    if (!hasRow(index) || fields.isEmpty())
        return;
    // A row still waiting is laid out, with those before it, for its cells to change.
    if (index >= mDevRows.size())
        mRowQueue.flush(index - mDevRows.size() + 1);

    auto setText = [this, index](int column, const QString &text) {
        if (QTableWidgetItem *item = mDevTabelWidget->item(index, column))
            item->setText(text);
    };
    DeviceRow &device = mDevRows[index];
    if (mConnectStatus == UDP_CONNECTED) {
        // IP address, watchdog flag, name.
        device.link = fields.at(0);
        device.watchdog = fields.at(1) == QLatin1String("1");
        device.name = fields.at(2);
        setText(NWK_COL_IP, device.link);
        setText(NWK_COL_NAME, device.name);
        setText(NWK_COL_WATCHDOG, device.watchdog ? QStringLiteral("已启用") : QStringLiteral("未启用"));
    } else {
        // Modbus address, line parameters, name.
        device.address = fields.at(0);
        device.link = fields.at(1);
        device.name = fields.at(2);
        setText(SERIAL_COL_ADDRESS, device.address);
        setText(SERIAL_COL_LINE_PARA, device.link);
        setText(SERIAL_COL_NAME, device.name);
    }
    fitColumns();
}

bool CMainWindow::tableKeyEvent(QEvent *event)
{
    // Some desktops turn the menu key into a context-menu event of their own; the key
    // itself opens the menu here, on every desktop alike.
    if (event->type() == QEvent::ContextMenu)
        return static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    const QKeyEvent *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const QModelIndex current = mDevTabelWidget->currentIndex();
    if (!hasRow(current.row()))
        return false;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // As the row's test button does.
        testButtonsClicked(current.row());
        return true;
    }
    if ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        mDevTabelWidget->scrollTo(current);
        showRowMenu(mDevTabelWidget->visualRect(current).center());
        return true;
    }
    return false;
}

void CMainWindow::showRowMenu(const QPoint &pos)
{
    const int row = mDevTabelWidget->indexAt(pos).row();
    if (!hasRow(row))
        return;
    mDevTabelWidget->selectRow(row);
    // One entry per row button, named by its column, in column order.
    QMenu menu(this);
    QList<QPushButton *> buttons;
    for (int column = 0; column < mDevTabelWidget->columnCount(); ++column) {
        QWidget *cell = mDevTabelWidget->cellWidget(row, column);
        QPushButton *button = cell ? cell->findChild<QPushButton *>() : nullptr;
        const QTableWidgetItem *header = mDevTabelWidget->horizontalHeaderItem(column);
        if (!button || !header)
            continue;
        menu.addAction(button->icon(), header->text())->setData(buttons.size());
        buttons << button;
    }
    const QAction *chosen = menu.exec(mDevTabelWidget->viewport()->mapToGlobal(pos));
    // The row's button does the rest, as if clicked, once the menu is gone.
    if (chosen)
        buttons.at(chosen->data().toInt())->click();
}

bool CMainWindow::refuseOtherTransportRow(int row)
{
    if (mConnectStatus != UDP_CONNECTED && mConnectStatus != SERIAL_CONNECTED)
        return false;
    if (deviceRow(row).ethernet == (mConnectStatus == UDP_CONNECTED))
        return false;
    showWarning(QStringLiteral("提示"), QStringLiteral("该设备不属于当前连接方式，请重新连接后再操作！"));
    return true;
}

void CMainWindow::lightButtonsClicked(int id)
{
    if (!hasRow(id) || refuseOtherTransportRow(id))
        return;
    if (mConnectStatus == UDP_CONNECTED) {
        emit nwkDevLightBlinkSignal(id);
    } else if (mConnectStatus == SERIAL_CONNECTED) {
        // The line parameters tell the worker at which baud rate to reach the device.
        emit serialDevLightBlinkSignal(id, deviceRow(id).link);
    } else {
        warnNotConnected();
    }
}

void CMainWindow::manualBookButtonsClicked(int id)
{
    if (!hasRow(id))
        return;
    const QString typeText = mConnectStatus == NONE_CONNECTED ? QString() : deviceRow(id).typeText;
    const QString path = programFilePath(QStringLiteral("/doc/%1").arg(typeText));
    printMonitorInfo(path, QColor(Qt::black));
    // Otherwise a manual missing from doc/, or one that neither the desktop nor the text
    // viewer opens, gives no sign.
    if (!openTextFile(path))
        showWarning(QStringLiteral("提示"), QStringLiteral("无法打开设备手册：") + QDir::toNativeSeparators(path));
}

// ---- Dialog openers ----
// Each opens its dialog or test window; they are filled in with those windows.

void CMainWindow::showConnectDialog()
{
    CConnectDialog *dialog = new CConnectDialog(mConnectStatus, mConnectInfo, nullptr);
    connect(dialog, &CConnectDialog::connectStateChangedSignal, this, &CMainWindow::showConnectState);
    connect(dialog, &CConnectDialog::startUdpConnectSignal, mNetworkProcessThread, &CNetworkThread::startUdpConnect);
    connect(dialog, &CConnectDialog::stopUdpConnectSignal, mNetworkProcessThread, &CNetworkThread::stopUdpConnect);
    connect(mNetworkProcessThread, &CNetworkThread::udpConnectStatusSignal, dialog,
            &CConnectDialog::processConnectStatus);
    connect(dialog, &CConnectDialog::startSerialConnectSignal, mSerialProcessThread,
            &CSerialThread::startSerialConnect);
    connect(dialog, &CConnectDialog::stopSerialConnectSignal, mSerialProcessThread, &CSerialThread::stopSerialConnect);
    connect(mSerialProcessThread, &CSerialThread::connectStatusSignal, dialog, &CConnectDialog::processConnectStatus);
    dialog->exec();
    dialog->deleteLater();
}

void CMainWindow::showSearchDeviceDialog()
{
    if (mConnectStatus == NONE_CONNECTED) {
        warnNotConnected();
        return;
    }
    CSearchDialog *dialog = new CSearchDialog(mConnectStatus, nullptr);
    connect(dialog, &CSearchDialog::clearDevListSignal, this, &CMainWindow::clearDeviceList);
    connect(dialog, &CSearchDialog::startUdpDevScanSignal, mNetworkProcessThread, &CNetworkThread::startDeviceScan);
    connect(dialog, &CSearchDialog::stopDevScanSignal, mNetworkProcessThread, &CNetworkThread::stopDeviceScan);
    connect(mNetworkProcessThread, &CNetworkThread::scanProgressInfoSignal, dialog, &CSearchDialog::showScanProgress);
    connect(dialog, &CSearchDialog::startSerialDevScanSignal, mSerialProcessThread, &CSerialThread::startDeviceScan);
    connect(dialog, &CSearchDialog::stopDevScanSignal, mSerialProcessThread, &CSerialThread::stopDeviceScan);
    connect(mSerialProcessThread, &CSerialThread::scanProgressInfoSignal, dialog, &CSearchDialog::showScanProgress);
    dialog->exec();
    delete dialog;
}

void CMainWindow::securityButtonsClicked(int id)
{
    if (hasRow(id) && refuseOtherTransportRow(id))
        return;
    if (mConnectStatus == SERIAL_CONNECTED)
        return; // serial devices have no lock
    if (mConnectStatus != UDP_CONNECTED) {
        warnNotConnected();
        return;
    }
    layOutForListEntry(id, mDevLockStateList.size());
    if (!hasRow(id) || id >= mDevLockStateList.size())
        return;
    CLockDialog *dialog = new CLockDialog(deviceRow(id).address, mDevLockStateList.at(id), nullptr);
    connect(dialog, &CLockDialog::nwkDevLockSignal, mNetworkProcessThread, &CNetworkThread::sendDevLockCmd);
    dialog->exec();
    delete dialog;
}

void CMainWindow::basicConfigButtonsClicked(int id)
{
    if (mConnectStatus != UDP_CONNECTED && mConnectStatus != SERIAL_CONNECTED) {
        warnNotConnected();
        return;
    }
    if (!hasRow(id) || refuseOtherTransportRow(id))
        return;
    // A copy: rows announced while a dialog is open may move the records.
    const DeviceRow device = deviceRow(id);
    CBasicConfigDialog *dialog;
    if (mConnectStatus == UDP_CONNECTED) {
        dialog = new CBasicConfigDialog(device.address, nullptr);
        connectSettingsDialog(dialog, &CBasicConfigDialog::nwkReadDevBasicInfoSignal,
                              &CNetworkThread::sendReadDevBasicCmd, &CBasicConfigDialog::nwkWriteDevBasicInfoSignal,
                              &CNetworkThread::sendWriteDevBasicCmd);
    } else {
        // Line parameters, filter level, name and type of the row.
        layOutForListEntry(id, mDevFilterConffientList.size());
        const QString para = QStringLiteral("%1,%2,%3,%4")
                                 .arg(device.link)
                                 .arg(mDevFilterConffientList.value(id))
                                 .arg(device.name, device.typeText);
        dialog = new CBasicConfigDialog(device.address.toInt(), para, nullptr);
        connect(dialog, &CBasicConfigDialog::serialWriteDevBasicInfoSignal, mSerialProcessThread,
                &CSerialThread::sendWriteDevBasicCmd);
        connect(mSerialProcessThread, &CSerialThread::serialWriteParaResultSignal, dialog,
                &CBasicConfigDialog::serialShowWriteParaResult);
    }
    connect(dialog, &CBasicConfigDialog::updateDevBasicInfoSignal, this, &CMainWindow::updateTableDebBasicInfo);
    dialog->exec();
    dialog->deleteLater();
}

void CMainWindow::modbusConfigButtonsClicked(int id)
{
    if (mConnectStatus == NONE_CONNECTED)
        warnNotConnected();
    // Serial rows have no Modbus TCP or MQTT settings.
    if (mConnectStatus == NONE_CONNECTED || !hasRow(id) || refuseOtherTransportRow(id)
        || mConnectStatus != UDP_CONNECTED)
        return;
    CModbusConfigDialog *dialog = new CModbusConfigDialog(deviceRow(id).address, nullptr);
    connectSettingsDialog(dialog, &CModbusConfigDialog::nwkReadDevModbusInfoSignal,
                          &CNetworkThread::sendReadDevModbusCmd, &CModbusConfigDialog::nwkWriteDevModbusInfoSignal,
                          &CNetworkThread::sendWriteDevModbusCmd);
    dialog->exec();
    dialog->deleteLater();
}

void CMainWindow::mqttConfigButtonsClicked(int id)
{
    if (mConnectStatus == NONE_CONNECTED)
        warnNotConnected();
    // Serial rows have no Modbus TCP or MQTT settings.
    if (mConnectStatus == NONE_CONNECTED || !hasRow(id) || refuseOtherTransportRow(id)
        || mConnectStatus != UDP_CONNECTED)
        return;
    CMqttConfigDialog *dialog = new CMqttConfigDialog(deviceRow(id).address, nullptr);
    connectSettingsDialog(dialog, &CMqttConfigDialog::nwkReadDevMqttInfoSignal, &CNetworkThread::sendReadDevMqttCmd,
                          &CMqttConfigDialog::nwkWriteDevMqttInfoSignal, &CNetworkThread::sendWriteDevMqttCmd);
    dialog->exec();
    dialog->deleteLater();
}

// The network worker's two result signals serve whichever settings dialog is open; each
// such dialog is connected to them for its lifetime.
template <class Dialog>
void CMainWindow::connectSettingsDialog(Dialog *dialog, void (Dialog::*readSignal)(QString),
                                        void (CNetworkThread::*readSlot)(QString), void (Dialog::*writeSignal)(QString),
                                        void (CNetworkThread::*writeSlot)(QString))
{
    connect(dialog, readSignal, mNetworkProcessThread, readSlot);
    connect(mNetworkProcessThread, &CNetworkThread::nwkReadParaResultSignal, dialog, &Dialog::nwkShowReadParaResult);
    connect(dialog, writeSignal, mNetworkProcessThread, writeSlot);
    connect(mNetworkProcessThread, &CNetworkThread::nwkWriteParaResultSignal, dialog, &Dialog::nwkShowWriteParaResult);
    connect(dialog, &QDialog::finished, mNetworkProcessThread, &CNetworkThread::settingsDialogClosed);
}

void CMainWindow::testButtonsClicked(int id)
{
    // Every state but UDP_CONNECTED reads the row the serial way, a disconnected table
    // included; a type text without a window for that reading opens nothing.
    if (!hasRow(id) || refuseOtherTransportRow(id))
        return;
    // A copy: rows announced while a dialog is open may move the records.
    const DeviceRow device = deviceRow(id);
    if (mConnectStatus == UDP_CONNECTED) {
        if (CTestWindow *dialog = createEthernetTestDialog(device.typeText, device.address))
            startTestDialog(dialog, true, device.address);
        return;
    }
    const int modbusID = device.address.toInt(nullptr, 10);
    if (CTestWindow *dialog = createSerialTestDialog(device.typeText, modbusID))
        startTestDialog(dialog, false, device.link);
}

namespace {

// A test window and the worker of its transport: the test connection and the Modbus
// frames, each both ways.
template <class Worker>
void connectTestWindow(CTestWindow *dialog, Worker *worker, void (Worker::*startSlot)(QString),
                       void (Worker::*statusSignal)(QString))
{
    QObject::connect(dialog, &CTestWindow::startTestConnectSignal, worker, startSlot);
    QObject::connect(worker, statusSignal, dialog, &CTestWindow::showConnectStatus);
    QObject::connect(dialog, &CTestWindow::sendModbusCmdSignal, worker, &Worker::sendModbusCmd);
    QObject::connect(worker, &Worker::reveModbusResultSignal, dialog, &CTestWindow::reveModbusCmd);
}

} // namespace

void CMainWindow::startTestDialog(CTestWindow *dialog, bool ethernet, const QString &connectArg)
{
    if (ethernet)
        connectTestWindow(dialog, mNetworkProcessThread, &CNetworkThread::startTcpConnect,
                          &CNetworkThread::tcpConnectStatusSignal);
    else
        connectTestWindow(dialog, mSerialProcessThread, &CSerialThread::startTestConnect,
                          &CSerialThread::serialTestConnectStatusSignal);
    connect(dialog, &CTestWindow::monitorInfoSignal, this, &CMainWindow::printMonitorInfo);
    dialog->startConnect(connectArg);
    dialog->exec();
    dialog->deleteLater();
}
