#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "dialog/configdialog/dialogframe.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AE04.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AE08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AM04.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AM06.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AM08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AM12.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AM16.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AN04.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AN08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AQ02.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AQ04.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AQ08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AR04.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AR08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AT04.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_AT08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DE08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DE16.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DE32.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DR08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DR16.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DR32.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DT08.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DT16.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_DT32.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_QR16.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_QR32.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_QT16.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_QT32.h"
#include "modbus/modbusframe.h"
#include "modbus/trelmdevicelist.h"

namespace {

using PageFactory = CTestDialog_Trelm_Device *(*)(int modbusID, const ModbusStartAddr_t &modbusStartAddr);

template <class Page>
CTestDialog_Trelm_Device *createPage(int modbusID, const ModbusStartAddr_t &modbusStartAddr)
{
    return new Page(modbusID, modbusStartAddr, nullptr);
}

struct TrelmPageType_t {
    const char *code;
    PageFactory create;
};

const TrelmPageType_t kPageTypes[] = {
    {"DE08", &createPage<CTestDialog_Trelm_DE08>}, {"DE16", &createPage<CTestDialog_Trelm_DE16>},
    {"DE32", &createPage<CTestDialog_Trelm_DE32>}, {"DT08", &createPage<CTestDialog_Trelm_DT08>},
    {"DR08", &createPage<CTestDialog_Trelm_DR08>}, {"QT16", &createPage<CTestDialog_Trelm_QT16>},
    {"QR16", &createPage<CTestDialog_Trelm_QR16>}, {"QR32", &createPage<CTestDialog_Trelm_QR32>},
    {"QT32", &createPage<CTestDialog_Trelm_QT32>}, {"DT16", &createPage<CTestDialog_Trelm_DT16>},
    {"DR16", &createPage<CTestDialog_Trelm_DR16>}, {"DT32", &createPage<CTestDialog_Trelm_DT32>},
    {"DR32", &createPage<CTestDialog_Trelm_DR32>}, {"AE04", &createPage<CTestDialog_Trelm_AE04>},
    {"AE08", &createPage<CTestDialog_Trelm_AE08>}, {"AN04", &createPage<CTestDialog_Trelm_AN04>},
    {"AN08", &createPage<CTestDialog_Trelm_AN08>}, {"AR04", &createPage<CTestDialog_Trelm_AR04>},
    {"AR08", &createPage<CTestDialog_Trelm_AR08>}, {"AT04", &createPage<CTestDialog_Trelm_AT04>},
    {"AT08", &createPage<CTestDialog_Trelm_AT08>}, {"AQ02", &createPage<CTestDialog_Trelm_AQ02>},
    {"AQ04", &createPage<CTestDialog_Trelm_AQ04>}, {"AQ08", &createPage<CTestDialog_Trelm_AQ08>},
    {"AM04", &createPage<CTestDialog_Trelm_AM04>}, {"AM06", &createPage<CTestDialog_Trelm_AM06>},
    {"AM08", &createPage<CTestDialog_Trelm_AM08>}, {"AM12", &createPage<CTestDialog_Trelm_AM12>},
    {"AM16", &createPage<CTestDialog_Trelm_AM16>},
};

} // namespace

CTestDialog_Trelm_Device *createTrelmDevicePage(const QString &code, int modbusID,
                                                const ModbusStartAddr_t &modbusStartAddr)
{
    for (const TrelmPageType_t &type : kPageTypes) {
        if (code == QLatin1String(type.code))
            return type.create(modbusID, modbusStartAddr);
    }
    return nullptr;
}

CTestDialog_TrelmGateway::CTestDialog_TrelmGateway(int modbusID, QWidget *parent)
    : CTestWindow(parent)
    , mModebusID(quint8(modbusID & 0xFF))
    , mListTimer(new QTimer(this))
    , mLine(new CModbusLine(this))
{
    mTitleBar = newDialogTitleBar(QStringLiteral("%1 ID:%2").arg(tr("测试设备 ")).arg(modbusID));
    QWidget *body = new QWidget;
    QVBoxLayout *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(initWindow());
    layOutDialogFrame(this, mTitleBar, body);
    setFixedSize(kWindowWidth, kWindowHeight);
    // Focus on the window itself, not on a page's first output field (see CTestDialogBase).
    setFocus();

    mListTimer->setInterval(kListRetryMs);
    connect(mListTimer, &QTimer::timeout, this, &CTestDialog_TrelmGateway::listRequestUnanswered);
    addModbusReadCmdToQueue();
}

QWidget *CTestDialog_TrelmGateway::initWindow()
{
    QLabel *listTitle = new QLabel(tr("  Trelm子设备列表"));
    listTitle->setMinimumHeight(25);
    listTitle->setObjectName(QStringLiteral("TestDialogSubTitle"));

    mTrelmDevListWidget = new QListWidget;
    mTrelmDevListWidget->setObjectName(QStringLiteral("TrelmListWidget"));
    // Tab reaches the list, and Up and Down choose a page as a click does.
    mTrelmDevListWidget->setFocusPolicy(Qt::StrongFocus);

    // Without it an unanswered list would look like a gateway without sub-modules.
    mListNote = new QLabel(tr("网关无应答，未读到子模块列表"));
    mListNote->setWordWrap(true);
    mListNote->setAlignment(Qt::AlignCenter);
    mListNote->setContentsMargins(5, 10, 5, 10);
    mListNote->hide();

    QVBoxLayout *listLayout = new QVBoxLayout;
    listLayout->setSpacing(0);
    listLayout->addWidget(listTitle);
    listLayout->addWidget(mListNote);
    listLayout->addWidget(mTrelmDevListWidget);

    mTrelmDevTestStackedWidget = new QStackedWidget;
    connect(mTrelmDevListWidget, &QListWidget::currentRowChanged, this, &CTestDialog_TrelmGateway::startTestDialog);

    QWidget *container = new QWidget;
    QHBoxLayout *layout = new QHBoxLayout(container);
    layout->addLayout(listLayout, 3);
    layout->addWidget(mTrelmDevTestStackedWidget, 7);
    return container;
}

int CTestDialog_TrelmGateway::pageCount() const
{
    return mTrelmDevTestStackedWidget->count();
}

CTestDialog_Trelm_Device *CTestDialog_TrelmGateway::page(int index) const
{
    return qobject_cast<CTestDialog_Trelm_Device *>(mTrelmDevTestStackedWidget->widget(index));
}

void CTestDialog_TrelmGateway::addModbusReadCmdToQueue()
{
    mCmdQueue.enqueue(trelmDeviceListRequest(mModebusID));
}

void CTestDialog_TrelmGateway::showConnectStatus(QString statusInfo)
{
    // After "failed" too: the request then gets no answer and the window says so.
    Q_UNUSED(statusInfo);
    if (mCmdQueue.isEmpty())
        return; // asked already
    sendModbusCmd();
    ++mListRequests;
    mListTimer->start();
}

void CTestDialog_TrelmGateway::listRequestUnanswered()
{
    if (mListReceived) {
        mListTimer->stop();
        return;
    }
    if (mListRequests < kListAttempts) {
        addModbusReadCmdToQueue();
        sendModbusCmd();
        ++mListRequests;
        return;
    }
    mListTimer->stop();
    mListNote->show();
}

void CTestDialog_TrelmGateway::sendModbusCmd()
{
    if (mCmdQueue.isEmpty())
        return;
    const QByteArray frame = mCmdQueue.dequeue();
    emit sendModbusCmdSignal(frame);
    emit monitorInfoSignal(byteArrayToHexString(frame), kSentColor);
}

void CTestDialog_TrelmGateway::reveModbusCmd(QByteArray cmd)
{
    // A damaged frame or one from another unit reaches no page.
    if (!modbusReplyEnvelopeOk(ModbusTransport::Rtu, cmd, mModebusID))
        return;
    if (isTrelmDeviceListReply(cmd)) {
        if (cmd.size() < kTrelmListReplySize || mListReceived)
            return;
        mListReceived = true;
        mListTimer->stop();
        mListNote->hide();
        insertTrelmTestWidget(mTrelmDevTestStackedWidget, trelmDeviceCodes(cmd));
        mTrelmDevListWidget->setCurrentRow(0);
        return;
    }
    // The page whose request it answers, which after a switch may no longer be the
    // current one.
    CModbusPoller *answering = mLine->answerer();
    if (auto *answeringPage = answering ? qobject_cast<CTestDialog_Trelm_Device *>(answering->parent()) : nullptr)
        answeringPage->reveModbusCmd(cmd);
}

void CTestDialog_TrelmGateway::insertTrelmTestWidget(QStackedWidget *pStackedWidget, const QStringList &trelmDevList)
{
    ModbusStartAddr_t running;
    for (const QString &code : trelmDevList) {
        CTestDialog_Trelm_Device *page = createTrelmDevicePage(code, mModebusID, running);
        // A code without a page takes neither a row nor addresses.
        if (!page)
            continue;
        mTrelmDevListWidget->addItem(QStringLiteral("QZ-") + code);
        pStackedWidget->addWidget(page);
        connect(page, &CTestWindow::sendModbusCmdSignal, this, &CTestWindow::sendModbusCmdSignal);
        connect(page, &CTestWindow::monitorInfoSignal, this, &CTestWindow::monitorInfoSignal);
        page->poller()->setLine(mLine);
        running = page->nextStartAddresses();
    }
}

void CTestDialog_TrelmGateway::startTestDialog(int index)
{
    // The keyboard focus stays with the window, or with the list when the row was
    // chosen there (by keys or a click), so that Up and Down go on choosing pages.
    // Handed on into the new page it would sit in a value field that is then never
    // refreshed (and leaving that field writes what it shows); a field has the focus
    // only when the user clicks into it.
    if (focusWidget() != mTrelmDevListWidget)
        setFocus();
    for (int i = 0; i < pageCount(); ++i) {
        page(i)->stopTest();
        // What the user set on the page being left (the field that just lost the focus,
        // a switch clicked a moment ago) goes out now, not when the page is chosen again.
        page(i)->poller()->sendQueuedWrites();
    }
    if (index < 0 || index >= pageCount())
        return;
    mTrelmDevTestStackedWidget->setCurrentIndex(index);
    page(index)->startTest(QString());
}

void CTestDialog_TrelmGateway::done(int result)
{
    mListTimer->stop();
    for (int i = 0; i < pageCount(); ++i)
        page(i)->stopTest();
    QDialog::done(result);
}
