#include <QtTest>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include <cstring>
#include <memory>

#include "common/common.h"
#include "dialog/configdialog/basicconfigdialog.h"
#include "dialog/configdialog/connectdialog.h"
#include "dialog/configdialog/lockdialog.h"
#include "dialog/configdialog/mqttconfigdialog.h"
#include "dialog/configdialog/searchdialog.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modaldialog.h"
#include "support/sidenetwork.h"

// The connect dialog opened from the main window, with its real network worker, inside
// a network namespace of the test's own: lo carries a second address, 10.71.5.1; qvt6
// leads to a module in the subnet of its second address only (10.71.16.0/24); qvt7 and
// qvt8 both carry 10.71.9.1, each leading to a module of its own at 10.71.9.2.
namespace {
const QString kAdapter = QStringLiteral("10.71.5.1");
const QStringList kAddAdapter = {"addr", "add", kAdapter + "/32", "dev", "lo"};
const QStringList kRemoveAdapter = {"addr", "del", kAdapter + "/32", "dev", "lo"};
const QString kSecondItem = QStringLiteral("[qvt6]10.71.16.1");
const QStringList kAddSecond = {"addr", "add", "10.71.16.1/24", "dev", "qvt6"};
const QStringList kRemoveSecond = {"addr", "del", "10.71.16.1/24", "dev", "qvt6"};

SimDevice module(int side, int subnet)
{
    SimDevice d;
    std::memcpy(d.mac, "\x02\x71\x00\x00\x00\x00", 6);
    d.mac[5] = quint8(side);
    d.type = DEV_16DI_E;
    const quint8 ip[4] = {10, 71, quint8(subnet), 2};
    std::memcpy(d.ip, ip, 4);
    d.name = "side" + QByteArray::number(side);
    return d;
}

QString macOf(int side)
{
    return UdpDeviceSim::macText(module(side, 0));
}

QStringList addressTexts(const QList<QHostAddress> &addresses)
{
    QStringList texts;
    for (const QHostAddress &address : addresses)
        texts << address.toString();
    return texts;
}

// Shows the Ethernet page by a click on its tab and picks the adapter item by keys.
void chooseAdapterItem(CConnectDialog *d, const QString &item)
{
    QTabBar *tabs = d->findChild<QTabBar *>();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    QComboBox *adapters = d->findChild<QComboBox *>(QStringLiteral("m_nwkAdapterComCBox"));
    for (int i = 0; i < adapters->count() && adapters->currentText() != item; ++i)
        QTest::keyClick(adapters, Qt::Key_Down);
    QCOMPARE(adapters->currentText(), item);
}

QString adapterText(const QString &item)
{
    return QStringLiteral("网卡%1已不可用，请检查网线或网卡设置！").arg(item);
}

QStringList adapterBox(const QString &item)
{
    return {QStringLiteral("警告"), adapterText(item), QStringLiteral("/img/warning.png"), QStringLiteral("modal")};
}
} // namespace

class TestConnectAdapter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void adapterGoneBeforeConnect_data();
    void adapterGoneBeforeConnect();
    void secondAddressOfAnAdapter();
    void oneAddressOnTwoAdapters_data();
    void oneAddressOnTwoAdapters();
    void addressGoneAfterConnect();

private:
    QAbstractButton *toolButton(const QString &text) const;
    QString statusText() const { return mWindow->findChild<QStatusBar *>()->currentMessage(); }
    QTableWidget *table() const { return mWindow->findChild<QTableWidget *>(); }
    QAbstractButton *rowButton(const char *group, int row) const
    {
        return mWindow->findChild<QButtonGroup *>(QLatin1String(group))->button(row);
    }
    // Picks the adapter item by keys in the connect dialog and presses "开启连接"; the
    // dialog closes once the worker has bound its port.
    void connectThrough(const QString &item);
    // Runs a search from the search dialog, waits until `rows` rows stand and `moreMs`
    // longer, then closes the dialog with its title bar's close button.
    void search(int rows, int moreMs = 0);
    QStringList tableMacs() const;

    std::unique_ptr<SideNetwork> mSixth;
    std::unique_ptr<SideNetwork> mSeventh;
    std::unique_ptr<SideNetwork> mEighth;
    CMainWindow *mWindow = nullptr;
    MessageBoxRecorder *mBoxes = nullptr;
};

void TestConnectAdapter::initTestCase()
{
    mSixth.reset(new SideNetwork(6, module(6, 16), 16));
    mSeventh.reset(new SideNetwork(7, module(7, 9), 9));
    mEighth.reset(new SideNetwork(8, module(8, 9), 9));
    for (SideNetwork *network : {mSixth.get(), mSeventh.get(), mEighth.get()}) {
        const QString refused = network->setUp();
        if (!refused.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no side network here: ") + refused));
    }
    QCOMPARE(runIp(kAddSecond), QString());
    for (SideNetwork *network : {mSeventh.get(), mEighth.get()}) {
        QCOMPARE(runIp({"addr", "del", network->hostAddress() + "/24", "dev", network->link()}), QString());
        QCOMPARE(runIp({"addr", "add", "10.71.9.1/24", "dev", network->link()}), QString());
    }
}

void TestConnectAdapter::cleanupTestCase()
{
    mSixth.reset();
    mSeventh.reset();
    mEighth.reset();
}

void TestConnectAdapter::init()
{
    const QString refused = runIp(kAddAdapter);
    if (!refused.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no second address on lo here: ") + refused));
    mBoxes = new MessageBoxRecorder;
    mWindow = new CMainWindow;
    mWindow->show();
}

void TestConnectAdapter::cleanup()
{
    runIp(kRemoveAdapter);
    if (mWindow) {
        finishWorkerThread(mWindow->networkThread());
        finishWorkerThread(mWindow->serialThread());
    }
    delete mWindow;
    mWindow = nullptr;
    delete mBoxes;
    mBoxes = nullptr;
}

QAbstractButton *TestConnectAdapter::toolButton(const QString &text) const
{
    QToolBar *tools = mWindow->findChild<QToolBar *>();
    for (QAction *action : tools->actions()) {
        if (action->text() == text)
            return qobject_cast<QAbstractButton *>(tools->widgetForAction(action));
    }
    return nullptr;
}

void TestConnectAdapter::connectThrough(const QString &item)
{
    QAbstractButton *opener = toolButton(QStringLiteral("未连接"));
    QVERIFY(opener);
    const bool ran = runModalDialog<CConnectDialog>(opener, [&](CConnectDialog *d) {
        chooseAdapterItem(d, item);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("m_ethernetConnectBtn")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 10000);
    });
    QVERIFY(ran);
    QCOMPARE(mWindow->connectInfo(), item);
    QCOMPARE(statusText(), QStringLiteral("端口连接成功：") + item);
}

void TestConnectAdapter::search(int rows, int moreMs)
{
    QAbstractButton *opener = toolButton(QStringLiteral("搜索"));
    QVERIFY(opener);
    const bool ran = runModalDialog<CSearchDialog>(opener, [&](CSearchDialog *d) {
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("m_ethernetSearchBtn")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), rows, 10000);
        QTest::qWait(moreMs);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("TitleCloseBtn")), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QVERIFY(ran);
}

QStringList TestConnectAdapter::tableMacs() const
{
    QStringList macs;
    for (int row = 0; row < table()->rowCount(); ++row)
        macs << table()->item(row, 0)->text();
    return macs;
}

void TestConnectAdapter::adapterGoneBeforeConnect_data()
{
    QTest::addColumn<bool>("gone");
    QTest::newRow("adapter still there") << false;
    QTest::newRow("adapter gone after it was picked") << true;
}

// The user picks the adapter; it goes before "开启连接" is pressed: the connect fails
// with the dialog's usual box, and the dialog stays open to pick another.
void TestConnectAdapter::adapterGoneBeforeConnect()
{
    QFETCH(bool, gone);
    QAbstractButton *opener = toolButton(QStringLiteral("未连接"));
    QVERIFY(opener);
    bool stayedOpen = false;
    const bool ran = runModalDialog<CConnectDialog>(opener, [&](CConnectDialog *d) {
        chooseAdapterItem(d, QStringLiteral("[lo]") + kAdapter);
        if (gone)
            QCOMPARE(runIp(kRemoveAdapter), QString());
        auto *button = d->findChild<QPushButton *>(QStringLiteral("m_ethernetConnectBtn"));
        QTest::mouseClick(button, Qt::LeftButton);
        if (gone) {
            QTRY_COMPARE(mBoxes->texts(), QStringList{QStringLiteral("UDP端口打开失败，请检查网络配置！")});
            QCOMPARE(button->text(), QStringLiteral("开启连接"));
        } else {
            QTRY_VERIFY(!d->isVisible());
            QCOMPARE(mBoxes->texts(), QStringList());
        }
        stayedOpen = d->isVisible();
    });
    QVERIFY(ran);
    QCOMPARE(stayedOpen, gone);
    QVERIFY(toolButton(gone ? QStringLiteral("未连接") : QStringLiteral("已连接")));
}

// qvt6's second address reaches the module that its first cannot: the dialog lists each
// address as an item of its own, and the requests leave from the one chosen.
void TestConnectAdapter::secondAddressOfAnAdapter()
{
    QAbstractButton *opener = toolButton(QStringLiteral("未连接"));
    QVERIFY(opener);
    QVERIFY(runModalDialog<CConnectDialog>(opener, [](CConnectDialog *d) {
        QComboBox *adapters = d->findChild<QComboBox *>(QStringLiteral("m_nwkAdapterComCBox"));
        const int first = adapters->findText(QStringLiteral("[qvt6]10.71.6.1"));
        QVERIFY(first >= 0);
        QCOMPARE(adapters->itemText(first + 1), kSecondItem);
    }));
    const int before = mSixth->senders().size();
    connectThrough(kSecondItem);
    search(1, 1000);
    QCOMPARE(tableMacs(), QStringList{macOf(6)});
    const QStringList senders = addressTexts(mSixth->senders().mid(before));
    QVERIFY(!senders.isEmpty());
    QCOMPARE(senders.count(QStringLiteral("10.71.16.1")), senders.size());
    QCOMPARE(mBoxes->texts(), QStringList());
}

void TestConnectAdapter::oneAddressOnTwoAdapters_data()
{
    QTest::addColumn<int>("own");
    QTest::newRow("[qvt7]10.71.9.1") << 7;
    QTest::newRow("[qvt8]10.71.9.1") << 8;
}

// The same address on two adapters, a module behind each: the item chosen finds only its
// own adapter's module.
void TestConnectAdapter::oneAddressOnTwoAdapters()
{
    QFETCH(int, own);
    SideNetwork *other = own == 7 ? mEighth.get() : mSeventh.get();
    const int otherBefore = other->requests().size();
    connectThrough(QStringLiteral("[qvt%1]10.71.9.1").arg(own));
    search(1, 1000);
    QCOMPARE(tableMacs(), QStringList{macOf(own)});
    QCOMPARE(other->requests().size(), otherBefore);
    QCOMPARE(mBoxes->texts(), QStringList());
}

// The chosen address goes after the connect: every request says so in a box of its own,
// the status bar says so, no device is blamed; once the address is back the status bar
// says connected again and a search finds the module, without connecting again.
void TestConnectAdapter::addressGoneAfterConnect()
{
    connectThrough(kSecondItem);
    search(1);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(runIp(kRemoveSecond), QString());
    const QString gone = QStringLiteral("网卡已不可用：") + kSecondItem;
    const QString box = adapterText(kSecondItem);
    QStringList expected;

    QTest::mouseClick(rowButton("mLightBtnGroup", 0), Qt::LeftButton);
    expected << box;
    QTRY_COMPARE(mBoxes->texts(), expected);
    QCOMPARE(statusText(), gone);

    QVERIFY(runModalDialog<CLockDialog>(rowButton("mSecurityBtnGroup", 0), [](CLockDialog *d) {
        for (int n = 1; n <= 4; ++n)
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("m_securityCodeLEdit%1").arg(n)), "7");
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("lockFuncBtn")), Qt::LeftButton);
    }));
    expected << box;
    QTRY_COMPARE(mBoxes->texts(), expected);

    for (const char *group : {"mBasicConfigBtnGroup", "mModbusConfigBtnGroup", "mMqttConfigBtnGroup"}) {
        expected << box;
        QVERIFY(runModalDialog<QDialog>(rowButton(group, 0), [&](QDialog *d) {
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("readConfigBtn")), Qt::LeftButton);
            QTRY_COMPARE(mBoxes->texts(), expected);
            // The dialog stays usable: nothing waits for an answer.
            QVERIFY(d->isVisible());
        }));
    }

    // The search empties the table and says so once, not once per request.
    expected << box;
    search(0, 1500);
    QCOMPARE(mBoxes->texts(), expected);
    QTest::qWait(1200); // past every reply time-out
    QCOMPARE(mBoxes->texts(), expected);
    for (const QStringList &shown : mBoxes->shown())
        QCOMPARE(shown, adapterBox(kSecondItem));
    QCOMPARE(statusText(), gone);

    QCOMPARE(runIp(kAddSecond), QString());
    QTRY_COMPARE_WITH_TIMEOUT(statusText(), QStringLiteral("端口连接成功：") + kSecondItem, 5000);
    search(1);
    QCOMPARE(tableMacs(), QStringList{macOf(6)});
    QCOMPARE(mBoxes->texts(), expected);
    QCOMPARE(mWindow->connectInfo(), kSecondItem);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestConnectAdapter)
#include "tst_connectadapter.moc"
