#ifndef TESTDIALOG_TRELMGATEWAY_H
#define TESTDIALOG_TRELMGATEWAY_H

#include <QByteArray>
#include <QQueue>
#include <QString>
#include <QStringList>

#include "common/common.h"
#include "dialog/channelpanel/testwindow.h"

class QLabel;
class QListWidget;
class QStackedWidget;
class QTimer;
class CModbusLine;
class CTitleBar;
class CTestDialog_Trelm_Device;

// The page of a sub-module code (exact, case-sensitive), without a parent; nullptr for
// a code the program has no page for.
CTestDialog_Trelm_Device *createTrelmDevicePage(const QString &code, int modbusID,
                                                const ModbusStartAddr_t &modbusStartAddr);

// Test window of the gateway (serial line only): asks the gateway for its plugged
// sub-modules (again every 300 ms while unanswered, a few times, then it says in the list
// area that the gateway did not answer), lists them on the left and gives each a page on
// the right. Only the page of the selected row polls, and only one request is on the
// line at a time; the window relays every page's frames and monitor lines, and hands
// every reply that is not the list to the page whose request it answers.
class CTestDialog_TrelmGateway : public CTestWindow
{
    Q_OBJECT
public:
    static constexpr int kWindowWidth = 720;
    static constexpr int kWindowHeight = 480;
    // The list request goes out this many times in all, this far apart, before the
    // window gives up on an answer.
    static constexpr int kListAttempts = 4;
    static constexpr int kListRetryMs = 300;

    CTestDialog_TrelmGateway(int modbusID, QWidget *parent = nullptr);

    QListWidget *deviceList() const { return mTrelmDevListWidget; }
    QStackedWidget *pageStack() const { return mTrelmDevTestStackedWidget; }
    // The note in the list area that tells the user the gateway did not answer.
    QLabel *listNote() const { return mListNote; }
    int pageCount() const;
    CTestDialog_Trelm_Device *page(int index) const;

public slots:
    // Whatever the worker answers, the list request goes out.
    void showConnectStatus(QString statusInfo) override;
    void reveModbusCmd(QByteArray cmd) override;
    // The selected row changed: every page stops, the selected one polls.
    void startTestDialog(int index);
    void sendModbusCmd();
    // However the window ends, no page sends any more.
    void done(int result) override;

private slots:
    // The list request got no answer within its time.
    void listRequestUnanswered();

private:
    QWidget *initWindow();
    void addModbusReadCmdToQueue();
    void insertTrelmTestWidget(QStackedWidget *pStackedWidget, const QStringList &trelmDevList);

    CTitleBar *mTitleBar;
    QQueue<QByteArray> mCmdQueue;
    quint8 mModebusID;
    QListWidget *mTrelmDevListWidget = nullptr;
    QStackedWidget *mTrelmDevTestStackedWidget = nullptr;
    QLabel *mListNote = nullptr;
    // One answer builds the pages; an answer to a repeated request must not again.
    bool mListReceived = false;
    int mListRequests = 0;
    QTimer *mListTimer = nullptr;
    CModbusLine *mLine = nullptr;
};

#endif // TESTDIALOG_TRELMGATEWAY_H
