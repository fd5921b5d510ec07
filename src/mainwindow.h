#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QRect>
#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

#include "common/turnqueue.h"
#include "devicetable.h"

class QAction;
class QKeySequence;
class QButtonGroup;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class CMonitorView;
class CNetworkThread;
class CSerialThread;
class CTestWindow;
class CTitleBar;

// The one top-level window: title bar, tool bar, the device table above the
// communication monitor, and the status bar. Owns the two workers and every dialog.
class CMainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CMainWindow(QWidget *parent = nullptr);
    ~CMainWindow() override;

    // The workers run in threads of their own until the program ends them at exit
    // (finishWorkerThread); they have no parent.
    CNetworkThread *networkThread() const { return mNetworkProcessThread; }
    CSerialThread *serialThread() const { return mSerialProcessThread; }

    int connectStatus() const { return mConnectStatus; }
    QString connectInfo() const { return mConnectInfo; }
    // Per-row records of the device table: lock state of each Ethernet row, filter
    // coefficient of each serial row.
    const QList<bool> &devLockStateList() const { return mDevLockStateList; }
    const QList<int> &devFilterConffientList() const { return mDevFilterConffientList; }

protected:
    // Edges and corners of the frameless window resize it.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void nwkDevLightBlinkSignal(int id);
    void serialDevLightBlinkSignal(int id, QString serialParaInfo);

public slots:
    // Tool bar.
    void showConnectDialog();
    void showSearchDeviceDialog();
    void showCommMonitorDialog();
    void clearMonitorInfo();
    void showAboutDialog();
    void showConnectState(int connectStatus, QString connectInfo);
    // The serial worker lost its line: the program is no longer connected.
    void serialPortLost();
    // The Ethernet adapter connected no longer carries its address, or carries it again.
    void adapterLost();
    void adapterBack();
    void printMonitorInfo(QString str, QColor color);

    // Device table.
    void insertNwkDeviceList(QString devInfo);
    void insertSerialDeviceList(QString devInfo);
    void clearDeviceList();
    void changedBlinkLightState(int index, bool state);
    void changedDevLockState(int index, QString lockResultInfo);
    void alarmCommTimeOut();
    void alarmReplyUnreadable();
    void updateTableDebBasicInfo(int index, QString updateInfo);

    // Row buttons; id is the row.
    void lightButtonsClicked(int id);
    void securityButtonsClicked(int id);
    void basicConfigButtonsClicked(int id);
    void modbusConfigButtonsClicked(int id);
    void mqttConfigButtonsClicked(int id);
    void testButtonsClicked(int id);
    void manualBookButtonsClicked(int id);

private:
    void createTitleBar();
    void createToolBar(QWidget *parent);
    void createCenterWidget(QWidget *parent);
    void createStatusBar(QWidget *parent);
    void setActionShortcut(QAction *action, const QKeySequence &keys);
    // "text (keys)": the tool tip names the action's shortcut.
    static void updateActionToolTip(QAction *action);
    // Enter opens the current row's test window; Shift+F10 and the menu key its menu.
    // True for an event it took.
    bool tableKeyEvent(QEvent *event);
    // The row's buttons as a menu; pos is in the table's viewport.
    void showRowMenu(const QPoint &pos);
    void initButtonGroup();
    // The table's current cell becomes that of the group's button in the row.
    void makeButtonRowCurrent(QButtonGroup *group, int row);
    void createWorkers();
    template <class Dialog>
    void connectSettingsDialog(Dialog *dialog, void (Dialog::*readSignal)(QString),
                               void (CNetworkThread::*readSlot)(QString), void (Dialog::*writeSignal)(QString),
                               void (CNetworkThread::*writeSlot)(QString));
    // The warning of a device that does not answer or answers unreadably, or of a lost
    // adapter; one at a time.
    void showCommWarning(const QString &text);
    // The status bar's text while connected: "端口连接成功：" and the connection text.
    void showConnectedMessage();

    // Column count and headers of an emptied table take the layout of its first row;
    // the stretching columns share the room a wide window leaves.
    void setTableLayout(const QStringList &headers, const QList<int> &stretchColumns);
    // Appends a row with the five leading text cells and keeps its record; returns its index.
    int appendRow(const DeviceRow &device, const QStringList &headers, const QList<int> &stretchColumns);
    void insertDeviceRow(const DeviceRow &row, bool ethernet);
    void insertNwkRow(const DeviceRow &row);
    void insertSerialRow(const DeviceRow &row);
    static QString lightIcon(bool blinking);
    // A picture by its path under the executable's folder, read from disk once.
    QIcon icon(const QString &file);
    void fitColumns();
    void setTextCell(int row, int column, const QString &text);
    void setButtonCell(int row, int column, const QString &iconFile, QButtonGroup *group);
    bool hasRow(int row) const;
    // A row announced over the other transport than the one connected now cannot be
    // reached: says so and returns true. Without a connection the slots decide.
    bool refuseOtherTransportRow(int row);
    // Wires a test window to the worker of its transport and to the monitor, starts its
    // test connection with connectArg, runs it and releases it once closed.
    void startTestDialog(CTestWindow *dialog, bool ethernet, const QString &connectArg);
    // The record of a row, laid out or waiting; an empty one for a row that is not there.
    const DeviceRow &deviceRow(int row) const;
    // The record of a row still waiting to be laid out; null for any other row.
    DeviceRow *waitingRow(int row);
    // Lays out the waiting rows when entry `row` of a per-row list of `listSize` entries
    // is not there yet.
    void layOutForListEntry(int row, int listSize);

    CTitleBar *mTitleBar = nullptr;
    QToolBar *mToolBar = nullptr;
    QAction *mConnectAction = nullptr;
    CMonitorView *mMonitorTedit = nullptr;
    CDeviceTable *mDevTabelWidget = nullptr;
    QTabWidget *mMonitorTabWidget = nullptr;
    QWidget *mCenterWidget = nullptr;
    QStatusBar *mStatusBar = nullptr;

    QButtonGroup *mLightBtnGroup = nullptr;
    QButtonGroup *mSecurityBtnGroup = nullptr;
    QButtonGroup *mBasicConfigBtnGroup = nullptr;
    QButtonGroup *mModbusConfigBtnGroup = nullptr;
    QButtonGroup *mMqttConfigBtnGroup = nullptr;
    QButtonGroup *mTestBtnGroup = nullptr;
    QButtonGroup *mManualBtnGroup = nullptr;

    int mConnectStatus;
    QString mConnectInfo;
    struct QueuedRow {
        DeviceRow device;
        bool ethernet;
    };
    // Announced rows not laid out yet. A row is looked up where it waits, so that a
    // lookup costs the same however many wait.
    CTurnQueue<QueuedRow> mRowQueue;
    // A serial row was announced since the table was last emptied: a row's index is then
    // not its place in the lock list.
    bool mSerialRowAnnounced = false;
    // One record per table row, in row order.
    QVector<DeviceRow> mDevRows;
    QList<bool> mDevLockStateList;
    QList<int> mDevFilterConffientList;
    // Set while the no-response or unreadable-reply warning is open, so further ones do
    // not pile up modal boxes on top of it.
    bool mCommTimeOutShown = false;
    QHash<QString, QIcon> mIconCache;

    CNetworkThread *mNetworkProcessThread = nullptr;
    CSerialThread *mSerialProcessThread = nullptr;

    // Resizing from the window's edges.
    Qt::Edges resizeEdgesAt(const QPoint &globalPos) const;
    void dragResize(const QPoint &globalPos);
    Qt::Edges mResizeEdges;        // edges being dragged where the desktop does not do it
    QRect mResizeStartGeometry;
    QPoint mResizeStartPos;
    bool mEdgeCursorSet = false;
};

#endif // MAINWINDOW_H
