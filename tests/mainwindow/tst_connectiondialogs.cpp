/*
 * Drives one main window through its connect, search and lock dialogs and checks what reaches the
 * simulated devices and what comes back to the table. A test clicks a tool-bar button or calls a
 * window slot, works the modal dialog from inside its own event loop, then waits for a worker's
 * answer to show in the window. The window, the UDP simulator and the message-box recorder are
 * made once and shared by the test functions, while the serial simulator is replaced whenever a
 * new line is needed. Connection state and table rows therefore carry over from one function to
 * the next, so their order matters.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QUdpSocket>

#include <functional>
#include <memory>

#include "common/common.h"
#include "dialog/configdialog/connectdialog.h"
#include "dialog/configdialog/lockdialog.h"
#include "dialog/configdialog/searchdialog.h"
#include "mainwindow.h"
#include "support/messageboxrecorder.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/serialdevicesim.h"
#include "support/udpdevicesim.h"

// The connection road from the main window's own slots, against simulated devices on
// UDP and on a pty line: connect, scan, lock and unlock, disconnect. Runs in a network
// namespace of its own.
namespace {

// Must equal the adapter combo's entry to the letter; the window gives the same text back as its
// connection info.
const QString LOOPBACK_ITEM = QStringLiteral("[lo]127.0.0.1");
// Tool-bar actions, in their order.
const int CONNECT_TOOL = 0;
const int SEARCH_TOOL = 1;

// Finds a child by object name and type. A missing widget ends the whole program through qFatal,
// so callers may use the result without a null check.
template <typename T>
T *part(QWidget *dialog, const QString &name)
{
    T *widget = dialog->findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// Runs opener, a main-window slot that runs a dialog of type T with exec(), and calls
// inside(dialog) once that dialog is up. A dialog still open afterwards is closed, so a
// failed check cannot leave the test waiting in exec(). True when the dialog came up.
template <typename T>
bool whileOpen(const std::function<void()> &opener, const std::function<void(T *)> &inside)
{
    // Stays false when opener returns without ever showing a T, which is how the refusal checks
    // use this function.
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    // opener blocks in exec(), so the work on the dialog has to come from a timer that fires
    // inside that nested event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran)
            return;
        T *dialog = nullptr;
        // Hidden dialogs of the same type are passed over; only one that is on screen counts as
        // open.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (T *candidate = qobject_cast<T *>(w))
                if (candidate->isVisible())
                    dialog = candidate;
        if (!dialog)
            return;
        // Set, and the timer stopped, before inside runs: its QTRY waits spin the event loop and
        // could otherwise enter this handler a second time.
        ran = true;
        poll.stop();
        // The waits in inside process events, so the dialog may be gone when it returns; the
        // QPointer is then null and is not touched.
        QPointer<T> guard(dialog);
        inside(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
    poll.start();
    // Returns only after the dialog has closed, or at once if none was opened; by then inside has
    // finished, so lambdas may capture the caller's locals by reference.
    opener();
    return ran;
}

// The devices differ in the last MAC byte, lock state and code. That byte matters because rowOf
// tells table rows apart by MAC text.
SimDevice simDevice(quint8 last, bool locked, const QByteArray &code)
{
    SimDevice d;
    const quint8 mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, last};
    std::copy(mac, mac + 6, d.mac);
    d.type = DEV_16DI_E;
    d.version = 0x0102;
    d.locked = locked;
    d.lockCode = code;
    d.name = "dev";
    return d;
}

} // namespace

// Qt Test runs the slots in declaration order, and they build on each other: ethernetConnect opens
// the connection that the scans and lock tests use, broadcastScan and oneAddressScan leave the two
// rows that lockAndUnlock looks up, and serialScanStopsWithDialog works on the line opened by
// serialRangeScan. Moving or running one alone can break its preconditions.
class TestConnectionDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void refusedWithoutConnection();
    void ethernetConnect();
    void broadcastScan();
    void oneAddressScan_data();
    void oneAddressScan();
    void lockAndUnlock();
    void emptyCodeSendsNothing();
    void ethernetDisconnect();

    void serialRangeScan();
    void serialScanStopsWithDialog();
    void serialAllRatesScan();
    void serialLineLost_data();
    void serialLineLost();

private:
    QTableWidget *table() { return mWin->findChild<QTableWidget *>(); }
    QToolBar *toolBar() { return mWin->findChild<QToolBar *>(QStringLiteral("ToolBar")); }
    // A mouse click on the button of the tool bar's action at index, which runs the
    // action's dialog.
    std::function<void()> clickTool(int index);
    // Row whose first column holds the device's MAC, or -1 when it is not listed.
    int rowOf(const SimDevice &device);
    int scanRequests() const;
    // Scans from the search dialog until count rows stand (static target when not
    // empty), then closes the dialog.
    void scan(const QStringList &octets, int count);
    // Returns once the dialog has closed, before the device's answer is in; callers wait for the
    // new state or the notice themselves.
    void lockRow(int row, const QString &code);
    // Opens the simulator's pty from the connect dialog at that baud entry.
    void serialConnect(const QString &baud);
    void serialDisconnect();
    // Starts a serial scan over first..last from the search dialog; waits for the
    // dialog to close itself at the end of the scan unless stopAfter requests are
    // given, after which it is closed with Esc.
    void serialScan(const QString &first, const QString &last, int stopAfter = 0);
    // Addresses of the scan requests in the order received, over the simulator's whole life. When
    // rates is given, one baud rate is appended to it per address, so the two lists run in step.
    QList<int> scannedAddresses(QList<int> *rates = nullptr) const;

    std::unique_ptr<CMainWindow> mWin;
    std::unique_ptr<UdpDeviceSim> mSim;
    // Collects the message boxes shown; init() empties it, so a test sees only its own.
    std::unique_ptr<MessageBoxRecorder> mBoxes;
    // Null until serialRangeScan makes the first line; the serial helpers need it set.
    std::unique_ptr<SerialDeviceSim> mSerialSim;
};

void TestConnectionDialogs::initTestCase()
{
    mSim.reset(new UdpDeviceSim);
    // Later tests pick these by index: 0 starts unlocked, 1 starts locked with the code Q7z1.
    mSim->devices << simDevice(0x01, false, "0000") << simDevice(0x02, true, "Q7z1");
    QVERIFY(mSim->start(5000));
    mWin.reset(new CMainWindow);
    mWin->show();
    mBoxes.reset(new MessageBoxRecorder);
}

void TestConnectionDialogs::cleanupTestCase()
{
    // The extra port list is static, shared by all connect dialogs, so it is emptied rather than
    // left naming a simulator's path.
    CConnectDialog::setExtraSerialPorts({});
    // The worker threads are reached through the window, so they must be finished before it is
    // destroyed.
    finishWorkerThread(mWin->networkThread());
    finishWorkerThread(mWin->serialThread());
    mWin.reset();
    mBoxes.reset();
}

// Runs before each test function and also before each data row.
void TestConnectionDialogs::init()
{
    mBoxes->boxes.clear();
}

// Hands back a closure instead of clicking at once, so whileOpen can start its timer before the
// click blocks in the dialog's exec().
std::function<void()> TestConnectionDialogs::clickTool(int index)
{
    return [this, index] {
        // An index past the last action gives a null action and so no button, which the check
        // below reports.
        QWidget *button = toolBar()->widgetForAction(toolBar()->actions().value(index));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

int TestConnectionDialogs::rowOf(const SimDevice &device)
{
    const QString mac = UdpDeviceSim::macText(device);
    for (int row = 0; row < table()->rowCount(); ++row)
        if (table()->item(row, 0) && table()->item(row, 0)->text() == mac)
            return row;
    return -1;
}

int TestConnectionDialogs::scanRequests() const
{
    int n = 0;
    // The fourth byte is the command, 0 for a scan. The size test comes first, so a request of
    // three bytes or fewer counts as none instead of being read past its end.
    for (const QByteArray &request : mSim->requests)
        n += (request.size() > 3 && request[3] == 0) ? 1 : 0;
    return n;
}

void TestConnectionDialogs::refusedWithoutConnection()
{
    // Holds only while no earlier test has connected; the refusals below depend on it.
    QCOMPARE(mWin->connectStatus(), int(NONE_CONNECTED));
    const QStringList refusal = noticeBox("设备未连接，请先选择连接方式！", "/img/warning.png");
    // Puts a row in directly, without a scan, so that the lock button of row 0 has a device to act
    // on.
    mWin->insertNwkDeviceList(QStringLiteral("00:1A:2B:3C:4D:99;127.0.0.1;16DI_E;1.0.0;x;0;0;0;1"));
    QVERIFY(!whileOpen<CSearchDialog>(clickTool(SEARCH_TOOL), [](CSearchDialog *) {}));
    QVERIFY(!whileOpen<CLockDialog>([this] { mWin->securityButtonsClicked(0); }, [](CLockDialog *) {}));
    // One refusal from the search tool and one from the lock button.
    QCOMPARE(mBoxes->shown(), (QList<QStringList>{refusal, refusal}));

    // Under a serial connection the Ethernet row cannot be reached; serial devices have
    // no lock: nothing at all.
    mBoxes->boxes.clear();
    // Sets the state through the window's slot alone; no serial simulator exists at this point.
    mWin->showConnectState(SERIAL_CONNECTED, QStringLiteral("COM3;9600;NONE;1bit"));
    QVERIFY(!whileOpen<CLockDialog>([this] { mWin->securityButtonsClicked(0); }, [](CLockDialog *) {}));
    QCOMPARE(mBoxes->shown(),
             QList<QStringList>{noticeBox("该设备不属于当前连接方式，请重新连接后再操作！", "/img/warning.png")});
    mBoxes->boxes.clear();
    // The Ethernet row has to go first, so that the serial device becomes row 0.
    mWin->clearDeviceList();
    mWin->insertSerialDeviceList(QStringLiteral("3;9600,N,8,1;16DI_S;1.0.0;x;0;0"));
    QVERIFY(!whileOpen<CLockDialog>([this] { mWin->securityButtonsClicked(0); }, [](CLockDialog *) {}));
    QCOMPARE(mBoxes->shown(), QList<QStringList>());
    // Puts back the unconnected state and the empty table, since the next test connects from
    // there.
    mWin->showConnectState(NONE_CONNECTED, QString());
    mWin->clearDeviceList();
}

void TestConnectionDialogs::ethernetConnect()
{
    const bool opened = whileOpen<CConnectDialog>(clickTool(CONNECT_TOOL), [](CConnectDialog *dialog) {
        dialog->findChild<QTabWidget *>()->setCurrentIndex(0);
        QComboBox *adapters = part<QComboBox>(dialog, "m_nwkAdapterComCBox");
        const int index = adapters->findText(LOOPBACK_ITEM);
        // findText gives -1 when the loopback entry is missing; selecting that would leave the
        // combo without a choice.
        QVERIFY(index >= 0);
        adapters->setCurrentIndex(index);
        QTest::mouseClick(part<QPushButton>(dialog, "m_ethernetConnectBtn"), Qt::LeftButton);
        // Closes itself once the worker has bound its port.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
    });
    QVERIFY(opened);
    QCOMPARE(mBoxes->shown(), QList<QStringList>());
    QCOMPARE(mWin->connectStatus(), int(UDP_CONNECTED));
    QCOMPARE(mWin->connectInfo(), LOOPBACK_ITEM);

    // The next dialog shows the open connection.
    QVERIFY(whileOpen<CConnectDialog>(clickTool(CONNECT_TOOL), [](CConnectDialog *dialog) {
        QCOMPARE(part<QComboBox>(dialog, "m_nwkAdapterComCBox")->currentText(), LOOPBACK_ITEM);
        QCOMPARE(part<QPushButton>(dialog, "m_ethernetConnectBtn")->text(), QStringLiteral("断开连接"));
    }));
    // whileOpen closed the second dialog with reject(), and merely looking at it must not drop the
    // connection.
    QCOMPARE(mWin->connectStatus(), int(UDP_CONNECTED));
}

void TestConnectionDialogs::scan(const QStringList &octets, int count)
{
    QVERIFY(whileOpen<CSearchDialog>(clickTool(SEARCH_TOOL), [&](CSearchDialog *dialog) {
        // With no octets the dialog stays in the search mode it opens with, the broadcast one.
        if (!octets.isEmpty()) {
            QTest::mouseClick(part<QRadioButton>(dialog, "m_sSearchRBtn"), Qt::LeftButton);
            for (int n = 1; n <= 4; ++n) {
                QLineEdit *edit = part<QLineEdit>(dialog, QStringLiteral("m_searchIpLEdit%1").arg(n));
                edit->clear();
                QTest::keyClicks(edit, octets.at(n - 1));
            }
        }
        QTest::mouseClick(part<QPushButton>(dialog, "m_ethernetSearchBtn"), Qt::LeftButton);
        QCOMPARE(table()->rowCount(), 0); // emptied by the start
        if (count > 0)
            QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), count, 10000);
        else
            QTest::qWait(1500); // three requests out
        QTest::mouseClick(part<QPushButton>(dialog, "TitleCloseBtn"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }));
}

void TestConnectionDialogs::broadcastScan()
{
    // A row from before the scan goes with the start.
    mWin->insertNwkDeviceList(QStringLiteral("00:1A:2B:3C:4D:99;127.0.0.1;16DI_E;1.0.0;x;0;0;0;1"));
    // Leaves only this scan's requests for scanRequests() to count.
    mSim->requests.clear();
    scan({}, 2);
    // A failed check inside a helper or its lambda only returns from there, so the caller has to
    // ask whether to go on.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rowOf(mSim->devices[0]) >= 0);
    QVERIFY(rowOf(mSim->devices[1]) >= 0);

    // Closing the dialog stopped the scan: no further requests of its ten.
    const int sent = scanRequests();
    // Had all ten already gone out, an unchanged count after the wait would prove nothing about
    // stopping.
    QVERIFY(sent < 10);
    QTest::qWait(1500);
    QCOMPARE(scanRequests(), sent);
    QCOMPARE(table()->rowCount(), 2);
}

void TestConnectionDialogs::oneAddressScan_data()
{
    QTest::addColumn<QStringList>("octets");
    QTest::addColumn<int>("rows");
    QTest::newRow("no device there") << QStringList{"10", "1", "2", "3"} << 0;
    QTest::newRow("the devices' address") << QStringList{"127", "0", "0", "1"} << 2;
}

void TestConnectionDialogs::oneAddressScan()
{
    QFETCH(QStringList, octets);
    QFETCH(int, rows);
    mSim->requests.clear();
    scan(octets, rows);
    if (QTest::currentTestFailed())
        return;
    if (rows == 0) {
        // Requests went out, but to the typed address, where nothing answers.
        QTest::qWait(1000);
        QCOMPARE(mSim->requests.size(), 0);
    }
    QCOMPARE(table()->rowCount(), rows);
    QCOMPARE(mBoxes->shown(), QList<QStringList>());
}

void TestConnectionDialogs::lockRow(int row, const QString &code)
{
    QVERIFY(whileOpen<CLockDialog>([this, row] { mWin->securityButtonsClicked(row); }, [&](CLockDialog *dialog) {
        QCOMPARE(part<QLabel>(dialog, "mTitleLabel")->text(), table()->item(row, 0)->text());
        // One button serves both ways; its text follows the row's present lock state, so this also
        // checks that the dialog was given the right state.
        QCOMPARE(part<QPushButton>(dialog, "lockFuncBtn")->text(),
                 mWin->devLockStateList().at(row) ? QStringLiteral("解除锁定") : QStringLiteral("加密锁定"));
        for (int n = 1; n <= 4; ++n)
            QTest::keyClicks(part<QLineEdit>(dialog, QStringLiteral("m_securityCodeLEdit%1").arg(n)), code.mid(n - 1, 1));
        QTest::mouseClick(part<QPushButton>(dialog, "lockFuncBtn"), Qt::LeftButton);
        // Closes at once; the answer goes to the table.
        QVERIFY(!dialog->isVisible());
    }));
}

void TestConnectionDialogs::lockAndUnlock()
{
    // References, not copies: the checks below read the lock state and code as the simulator
    // changes them.
    SimDevice &open = mSim->devices[0];
    SimDevice &locked = mSim->devices[1];
    // The rows are looked up because the order in which the devices answered is not fixed.
    const int openRow = rowOf(open);
    const int lockedRow = rowOf(locked);
    QVERIFY(openRow >= 0 && lockedRow >= 0);
    QVERIFY(!mWin->devLockStateList().at(openRow));
    QVERIFY(mWin->devLockStateList().at(lockedRow));

    lockRow(openRow, QStringLiteral("k3Y9"));
    QTRY_VERIFY_WITH_TIMEOUT(mWin->devLockStateList().at(openRow), 10000);
    QVERIFY(open.locked);
    QCOMPARE(open.lockCode, QByteArray("k3Y9"));

    // A wrong code: the device refuses, the table says so and keeps the lock.
    lockRow(lockedRow, QStringLiteral("0000"));
    // Compares the whole list, so it also shows that the successful lock before it raised no box.
    QTRY_COMPARE_WITH_TIMEOUT(mBoxes->shown(),
                              QList<QStringList>{noticeBox("设备解锁失败，请检查密码！", "/img/warning.png")},
                              10000);
    QVERIFY(locked.locked);
    QVERIFY(mWin->devLockStateList().at(lockedRow));

    lockRow(lockedRow, QStringLiteral("Q7z1"));
    QTRY_VERIFY_WITH_TIMEOUT(!mWin->devLockStateList().at(lockedRow), 10000);
    QVERIFY(!locked.locked);

    // Unlocks device 0 again; emptyCodeSendsNothing later expects to find it unlocked.
    lockRow(openRow, QStringLiteral("k3Y9"));
    QTRY_VERIFY_WITH_TIMEOUT(!mWin->devLockStateList().at(openRow), 10000);
    QVERIFY(!open.locked);
}

void TestConnectionDialogs::emptyCodeSendsNothing()
{
    const int row = rowOf(mSim->devices[0]);
    QVERIFY(row >= 0);
    mSim->requests.clear();
    QVERIFY(whileOpen<CLockDialog>([this, row] { mWin->securityButtonsClicked(row); }, [](CLockDialog *dialog) {
        // Fills three of the four fields, so the code is one character short.
        for (int n = 1; n <= 3; ++n)
            QTest::keyClicks(part<QLineEdit>(dialog, QStringLiteral("m_securityCodeLEdit%1").arg(n)), "1");
        QTest::mouseClick(part<QPushButton>(dialog, "lockFuncBtn"), Qt::LeftButton);
        // The dialog stays up after the refusal; whileOpen closes it afterwards.
        QVERIFY(dialog->isVisible());
    }));
    // Gives a request sent by mistake the time to arrive before the count is taken.
    QTest::qWait(500);
    QCOMPARE(mSim->requests.size(), 0);
    QVERIFY(!mSim->devices[0].locked);
    QCOMPARE(mBoxes->shown(), QList<QStringList>{inputWarning("请在4个密码框中各输入1位字母或数字！")});
}

void TestConnectionDialogs::ethernetDisconnect()
{
    QVERIFY(whileOpen<CConnectDialog>(clickTool(CONNECT_TOOL), [](CConnectDialog *dialog) {
        // The button that connected now disconnects, as the dialog opened on a live connection.
        QTest::mouseClick(part<QPushButton>(dialog, "m_ethernetConnectBtn"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }));
    QCOMPARE(mWin->connectStatus(), int(NONE_CONNECTED));
    QCOMPARE(mWin->connectInfo(), QString());
    // The table keeps its rows; the worker's port is free again.
    QCOMPARE(table()->rowCount(), 2);
    QUdpSocket probe;
    // The window already reports no connection, but the worker closes its socket in its own time,
    // so the bind waits a little.
    QTest::qWait(500);
    QVERIFY2(probe.bind(QHostAddress::AnyIPv4, 6000), qPrintable(probe.errorString()));
}

void TestConnectionDialogs::serialConnect(const QString &baud)
{
    const QString path = mSerialSim->path();
    // Must come before the dialog opens, which is where the ports are listed.
    CConnectDialog::setExtraSerialPorts({path});
    QVERIFY(whileOpen<CConnectDialog>(clickTool(CONNECT_TOOL), [&](CConnectDialog *dialog) {
        // The tab is not chosen here: the dialog has to open on the serial page by itself.
        QCOMPARE(dialog->findChild<QTabWidget *>()->currentIndex(), 1);
        QComboBox *ports = part<QComboBox>(dialog, "m_serialComCBox");
        // findText wants the exact text, and an entry that is not connected carries five spaces
        // after the path. While connected the entry is the bare path, as serialDisconnect checks.
        const int index = ports->findText(path + "     ");
        QVERIFY(index >= 0);
        ports->setCurrentIndex(index);
        part<QComboBox>(dialog, "m_serialBaudCBox")->setCurrentText(baud);
        QTest::mouseClick(part<QPushButton>(dialog, "m_serialConnectBtn"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
    }));
    QCOMPARE(mBoxes->shown(), QList<QStringList>());
    QCOMPARE(mWin->connectStatus(), int(SERIAL_CONNECTED));
    // For 9600 baud this reads as the path followed by ;9600;NONE;1bit.
    QCOMPARE(mWin->connectInfo(), path + ";" + baud + ";NONE;1bit");
}

void TestConnectionDialogs::serialDisconnect()
{
    QVERIFY(whileOpen<CConnectDialog>(clickTool(CONNECT_TOOL), [this](CConnectDialog *dialog) {
        QComboBox *ports = part<QComboBox>(dialog, "m_serialComCBox");
        // During a connection the combo offers just the open port and cannot be changed.
        QCOMPARE(ports->count(), 1);
        QCOMPARE(ports->currentText(), mSerialSim->path());
        QVERIFY(!ports->isEnabled());
        QTest::mouseClick(part<QPushButton>(dialog, "m_serialConnectBtn"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }));
    QCOMPARE(mWin->connectStatus(), int(NONE_CONNECTED));
}

void TestConnectionDialogs::serialScan(const QString &first, const QString &last, int stopAfter)
{
    QVERIFY(whileOpen<CSearchDialog>(clickTool(SEARCH_TOOL), [&](CSearchDialog *dialog) {
        QLineEdit *left = part<QLineEdit>(dialog, "m_serialIdLEdit1");
        QLineEdit *right = part<QLineEdit>(dialog, "m_serialIdLEdit2");
        left->clear();
        QTest::keyClicks(left, first);
        right->clear();
        QTest::keyClicks(right, last);
        QTest::mouseClick(part<QPushButton>(dialog, "m_serialSearchBtn"), Qt::LeftButton);
        QCOMPARE(table()->rowCount(), 0);
        QLabel *progress = part<QLabel>(dialog, "m_serialIdEditErrLable");
        QTRY_VERIFY_WITH_TIMEOUT(progress->text().startsWith(QStringLiteral("扫描波特率：")), 10000);
        if (stopAfter > 0) {
            // requestCount() covers the simulator's whole life, not this scan alone, so stopAfter
            // is a total: with 4 requests from before, 6 stops after two new ones.
            QTRY_VERIFY_WITH_TIMEOUT(mSerialSim->requestCount() >= stopAfter, 10000);
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
            return;
        }
        // Ends by itself with the last report.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
        // The dialog is hidden but not gone: exec() cannot return before this lambda does, so its
        // widgets can still be read.
        QCOMPARE(part<QProgressBar>(dialog, "m_serialSearchPBar")->value(), 100);
    }));
}

QList<int> TestConnectionDialogs::scannedAddresses(QList<int> *rates) const
{
    QList<int> addresses;
    for (const SimRequest &request : mSerialSim->requests()) {
        // "IO", LEN, ID, CMD: a scan request has CMD 0 and no data.
        if (request.frame.size() == 8 && request.frame.at(4) == 0) {
            // The cast keeps addresses above 127 positive; as a signed char, 200 would come out as
            // -56.
            addresses << quint8(request.frame.at(3));
            if (rates)
                *rates << request.baudRate;
        }
    }
    return addresses;
}

void TestConnectionDialogs::serialRangeScan()
{
    SimSerialDevice atRate;
    atRate.address = 3;
    atRate.type = DEV_8NTC_S;
    atRate.baudCode = 2; // 9600
    atRate.name = "node3";
    // Copies the type too, then changes what must differ: address, rate and name.
    SimSerialDevice otherRate = atRate;
    otherRate.address = 2;
    otherRate.baudCode = 4; // 38400
    otherRate.name = "node2";
    mSerialSim.reset(new SerialDeviceSim({atRate, otherRate}));
    QVERIFY(mSerialSim->isValid());

    serialConnect(QStringLiteral("9600"));
    if (QTest::currentTestFailed())
        return;
    serialScan(QStringLiteral("1"), QStringLiteral("4"));
    if (QTest::currentTestFailed())
        return;
    QList<int> rates;
    // One request per address, in rising order and without repeats; device 2 is asked as well, but
    // at 9600 while it works at 38400.
    QCOMPARE(scannedAddresses(&rates), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(rates, (QList<int>{9600, 9600, 9600, 9600}));
    // Only the device at the opened rate answers.
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("3"));
    QCOMPARE(table()->item(0, 4)->text(), QStringLiteral("node3"));
}

void TestConnectionDialogs::serialScanStopsWithDialog()
{
    const int before = mSerialSim->requestCount();
    // The range is far longer than the two requests waited for, so the scan is still under way
    // when Esc closes the dialog.
    serialScan(QStringLiteral("1"), QStringLiteral("255"), before + 2);
    if (QTest::currentTestFailed())
        return;
    const int sent = mSerialSim->requestCount();
    QTest::qWait(1500);
    QCOMPARE(mSerialSim->requestCount(), sent);
    // Closes the connection opened in serialRangeScan; the simulator stays for the next test.
    serialDisconnect();
}

void TestConnectionDialogs::serialAllRatesScan()
{
    // This entry stands for no single rate: the scan then goes through seven of them.
    serialConnect(QStringLiteral("自动扫描"));
    if (QTest::currentTestFailed())
        return;
    // The simulator still holds the requests of the earlier scans; both lists are cut at this
    // point below.
    const int before = scannedAddresses().size();
    serialScan(QStringLiteral("2"), QStringLiteral("3"));
    if (QTest::currentTestFailed())
        return;
    QList<int> rates;
    const QList<int> addresses = scannedAddresses(&rates).mid(before);
    rates = rates.mid(before);
    // Seven rates times the two addresses 2 and 3.
    QCOMPARE(addresses.size(), 14);
    // The rate changes only after both addresses have been asked, so each rate is expected twice
    // in a row: 2400, 2400, 4800, 4800 and so on.
    QList<int> expectedRates;
    for (int rate : {2400, 4800, 9600, 19200, 38400, 57600, 115200})
        expectedRates << rate << rate;
    QCOMPARE(rates, expectedRates);
    // Each device answers at its own rate: 9600 (address 3) comes before 38400 (address 2).
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("3"));
    QCOMPARE(table()->item(1, 0)->text(), QStringLiteral("2"));
    QCOMPARE(mBoxes->shown(), QList<QStringList>());
    serialDisconnect();
}

void TestConnectionDialogs::serialLineLost_data()
{
    QTest::addColumn<bool>("scanning");
    QTest::newRow("during a scan") << true;
    QTest::newRow("idle") << false;
}

void TestConnectionDialogs::serialLineLost()
{
    QFETCH(bool, scanning);
    SimSerialDevice device;
    device.address = 2;
    device.type = DEV_8NTC_S;
    device.name = "node2";
    mSerialSim.reset(new SerialDeviceSim({device}));
    QVERIFY(mSerialSim->isValid());
    serialConnect(QStringLiteral("9600"));
    if (QTest::currentTestFailed())
        return;
    int reports = 0;
    // The signal comes from the worker, but with the window as context the lambda runs in the
    // window's thread, so the plain counter needs no lock.
    QObject::connect(mWin->serialThread(), &CSerialThread::scanProgressInfoSignal, mWin.get(),
                     [&reports] { ++reports; });

    if (scanning) {
        QVERIFY(whileOpen<CSearchDialog>(clickTool(SEARCH_TOOL), [&](CSearchDialog *dialog) {
            QTest::mouseClick(part<QPushButton>(dialog, "m_serialSearchBtn"), Qt::LeftButton);
            // Waits for the device's row first, so that the line is lost with a result already
            // listed and the later row count means something.
            QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), 1, 10000);
            mSerialSim->unplug(); // the adapter goes: pty closed, its path gone
            // The scan ends with the line: the dialog closes by itself.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
        }));
    } else {
        mSerialSim->unplug();
    }
    // The recorder's four entries for a box: title, text, icon and modality.
    const QList<QStringList> lostBox{
        {QStringLiteral("警  告"), QStringLiteral("串口已断开，请检查串口连接！"), "/img/warning.png", "modal"}};
    QTRY_COMPARE_WITH_TIMEOUT(mBoxes->shown(), lostBox, 10000);
    QCOMPARE(mWin->connectStatus(), int(NONE_CONNECTED));
    QCOMPARE(mWin->connectInfo(), QString());
    QCOMPARE(toolBar()->actions().value(CONNECT_TOOL)->text(), QStringLiteral("未连接"));
    QCOMPARE(mWin->findChild<QStatusBar *>()->currentMessage(), QStringLiteral("端口已断开"));
    // Nothing is counted any more, and the loss is told once.
    const int reportsAtLoss = reports;
    QTest::qWait(1500);
    QCOMPARE(reports, reportsAtLoss);
    QCOMPARE(mBoxes->shown(), lostBox);
    // What the scan found stays listed.
    QCOMPARE(table()->rowCount(), scanning ? 1 : 0);

    // The adapter back (a new line): the connect dialog opens it as before.
    mBoxes->boxes.clear();
    // The new simulator is built before the old one is destroyed, so its path may differ;
    // serialConnect asks for the path afresh.
    mSerialSim.reset(new SerialDeviceSim({device}));
    QVERIFY(mSerialSim->isValid());
    serialConnect(QStringLiteral("9600"));
    if (QTest::currentTestFailed())
        return;
    serialScan(QStringLiteral("2"), QStringLiteral("2"));
    if (QTest::currentTestFailed())
        return;
    // The scan's one request has gone out; its answer follows.
    QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), 1, 10000);
    QCOMPARE(table()->item(0, 4)->text(), QStringLiteral("node2"));
    serialDisconnect();
    // The idle row expects an empty table after the loss and runs no scan before that check to
    // clear it, so nothing may stay behind here.
    mWin->clearDeviceList();
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestConnectionDialogs)
#include "tst_connectiondialogs.moc"
