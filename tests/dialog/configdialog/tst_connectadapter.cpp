#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>

#include "common/common.h"
#include "dialog/configdialog/connectdialog.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modaldialog.h"
#include "support/sidenetwork.h"

// The connect dialog opened from the main window, with its real network worker, inside
// a network namespace of the test's own where lo carries a second address: the adapter
// the user picks, 10.71.5.1.
namespace {
const QString kAdapter = QStringLiteral("10.71.5.1");
const QStringList kAddAdapter = {"addr", "add", kAdapter + "/32", "dev", "lo"};
const QStringList kRemoveAdapter = {"addr", "del", kAdapter + "/32", "dev", "lo"};
} // namespace

class TestConnectAdapter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void adapterGoneBeforeConnect_data();
    void adapterGoneBeforeConnect();

private:
    CMainWindow *mWindow = nullptr;
    MessageBoxRecorder *mBoxes = nullptr;
};

void TestConnectAdapter::init()
{
    const QString refused = runIp(kAddAdapter);
    if (!refused.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no second address on lo here: ") + refused));
    mBoxes = new MessageBoxRecorder;
    mWindow = new CMainWindow;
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
    QAction *connectAction = nullptr;
    for (QAction *action : mWindow->findChild<QToolBar *>()->actions()) {
        if (action->text() == QStringLiteral("未连接"))
            connectAction = action;
    }
    QVERIFY(connectAction);
    auto *opener = qobject_cast<QAbstractButton *>(mWindow->findChild<QToolBar *>()->widgetForAction(connectAction));
    QVERIFY(opener);

    bool stayedOpen = false;
    const bool ran = runModalDialog<CConnectDialog>(opener, [&](CConnectDialog *d) {
        QTabBar *tabs = d->findChild<QTabBar *>();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
        QComboBox *adapters = d->findChild<QComboBox *>(QStringLiteral("m_nwkAdapterComCBox"));
        for (int i = 0; i < adapters->count() && !adapters->currentText().endsWith(kAdapter); ++i)
            QTest::keyClick(adapters, Qt::Key_Down);
        QCOMPARE(adapters->currentText(), QStringLiteral("[lo]") + kAdapter);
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
    QCOMPARE(connectAction->text(), gone ? QStringLiteral("未连接") : QStringLiteral("已连接"));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestConnectAdapter)
#include "tst_connectadapter.moc"
