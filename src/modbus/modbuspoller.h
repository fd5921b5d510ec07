#ifndef MODBUSPOLLER_H
#define MODBUSPOLLER_H

#include <functional>

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QVector>

#include "modbus/modbusframe.h"

class QTimer;
class CModbusPoller;

// One serial line that several pollers take turns on (the gateway's sub-module pages).
// A request goes out only while no request is waiting for its answer, that is until the
// answer came or its reply timer ran out; a poller that finds the line taken sends as
// soon as it is free. Each chunk received is handed to the poller whose request it
// answers, not to whichever poller happens to be the current one.
class CModbusLine : public QObject
{
    Q_OBJECT
public:
    explicit CModbusLine(QObject *parent = nullptr);

    // The poller whose request a chunk just received answers (it passed the envelope
    // checks), or nullptr while nothing was sent yet.
    CModbusPoller *answerer();
    bool isFree() const;

private:
    friend class CModbusPoller;
    void requestSent(CModbusPoller *poller);
    // first: ahead of those already waiting (the further writes of a page left).
    void waitFor(CModbusPoller *poller, bool first = false);
    void replyWindowClosed();

    struct Sent_t {
        QPointer<CModbusPoller> poller;
        qint64 at;
    };
    // Requests not answered yet, oldest first: the newest, and the one before it whose
    // reply may still come late.
    QVector<Sent_t> mUnanswered;
    QPointer<CModbusPoller> mLastSender;
    // Pollers waiting for the line, first come first served: a page that was left and
    // still has writes to send, then the page chosen after it.
    QVector<QPointer<CModbusPoller>> mWaiting;
    QElapsedTimer mClock;
};

// One read of a window's read set and what to do with its accepted data.
struct ModbusRead_t {
    quint8 function = 0;     // 01 coils, 02 discrete inputs, 03 holding, 04 input registers
    quint16 startAddr = 0;
    quint16 count = 0;       // coils, inputs or registers
    // Called with the data bytes of an accepted reply (modbusReplyByteCount bytes).
    std::function<void(const QByteArray &data)> decode;
};

// What differs between the owners of a poller. The defaults are those of the module
// test windows that want an RTU reply of exactly 5 + byte count bytes.
struct ModbusPollSettings_t {
    // Missed replies in a row that end the test (windows 3, gateway pages 7).
    int missLimit = 3;
    // Text the owner shows when the test ends that way.
    QString lostMessage = QStringLiteral("Modbus通信失败，请检查通信配置！");
    RtuReplyLength rtuReplyLength = RtuReplyLength::Exact;
    // The weighing window drops the first reply after each queued write that passes the
    // envelope checks, whatever it answers.
    bool dropFirstReplyAfterWrite = false;
    // A register write makes way only for the queued reads and for a queued write of the
    // same register: other writes still waiting (a coil switched or another register set
    // a moment before) go out ahead of it instead of being lost.
    bool keepQueuedWrites = false;
};

// The poll cycle under every module test window, the weighing window and each gateway
// page: a queue of complete request frames, one sent per 300 ms tick, a 200 ms reply
// timer per send, a refill with one read set whenever at most one frame is left, the
// count of missed replies, the two write policies and the connect-status texts.
// Lives in the GUI thread and owns no widget; the owner shows the message boxes and
// closes itself on the signals below.
//
// Use: construct with the owner's CONNECT value, setReadSet(), then
//  - serial windows and gateway pages: setUnitId(address) (queues the first read set);
//  - windows: wire showConnectStatus() and reveModbusCmd() to the worker (or call them),
//    relay sendModbusCmdSignal and monitorInfoSignal;
//  - gateway pages: startPolling() / stopPolling() on startTest / stopTest.
class CModbusPoller : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSendIntervalMs = 300;
    static constexpr int kReplyTimeoutMs = 200;

    explicit CModbusPoller(int connectStatus,
                           const ModbusPollSettings_t &settings = ModbusPollSettings_t(),
                           QObject *parent = nullptr);

    // The reads appended on each refill, in this order; a reply is held against them in
    // the same order and goes to the decode of the first it answers. Set it before the
    // unit id is known.
    void setReadSet(const QVector<ModbusRead_t> &reads);

    // The unit id is known from now on (an Ethernet poller learns it from its connect
    // status): one read set is appended to the queue. Call once.
    void setUnitId(quint8 unitId);

    // Writes are sent at a later tick, never at once, each followed by one read set.
    // A coil write (05) waits behind the frames already queued; a register write (06,
    // or 16 over two registers) empties the queue first (keepQueuedWrites: of its reads)
    // and so is the next frame sent (after the writes kept).
    // While the unit id is unknown (an Ethernet poller before its connect status) a
    // write has no unit to go to: nothing is queued and false is returned.
    bool writeCoil(quint16 address, bool on);
    bool writeRegister(quint16 address, quint16 value);
    bool writeDoubleRegister(quint16 firstAddress, quint32 value);

    // Pollers that share a serial line send one request at a time between them (set
    // before polling starts; the line must outlive the poller or be deleted first).
    void setLine(CModbusLine *line);

    // Sends the first queued frame at once and then one per tick (a running timer
    // restarts); on a shared line that is taken, the first frame leaves as soon as the
    // line is free and the ticks count from then. stopPolling() stops the ticks only:
    // the queue, the miss count and a running reply timer stay as they are.
    void startPolling();
    void stopPolling();
    // A poller that was stopped sends the writes still queued (reads stay queued), one
    // at a time as the line is free, each with its reply timer: a value set on a page
    // goes out when the page is left, not when it is chosen again. startPolling() and
    // stopPolling() end this.
    void sendQueuedWrites();

    ModbusTransport transport() const { return mTransport; }
    bool hasUnitId() const { return mUnitIdKnown; }
    quint8 unitId() const { return mModebusID; }
    bool isPolling() const;
    int missCount() const { return mReveTimeoutCnt; }
    // A request went out and neither its answer nor its time-out has come yet.
    bool replyPending() const;
    const QQueue<QByteArray> &pendingFrames() const { return mCmdQueue; }
    // Whether a write to this address (coil or first register) still waits its turn.
    bool isWriteQueued(quint16 address) const;

public slots:
    // "failed connect" -> connectFailedSignal(), "mode error" -> modeErrorSignal(), both
    // without sending; any other text starts polling (Modbus TCP: the text is the unit
    // id in decimal, low 8 bits kept) and emits pollingStartedSignal().
    void showConnectStatus(QString statusInfo);
    // A frame of the addressed device (modbusAnswerFromUnit, or an accepted reply) stops
    // the reply timer and clears the miss count, whatever it answers; any other chunk
    // counts for nothing, so its request is missed when the reply timer runs out. An
    // accepted reply goes to the decode of the read it answers. Over TCP the segments of
    // one reply are joined by its MBAP length first.
    void reveModbusCmd(QByteArray cmd);
    // One tick: the head frame goes out with its monitor line.
    void sendModbusCmd();
    // The reply timer ran out; the missLimit-th time in a row stops the ticks and emits
    // communicationLostSignal(lostMessage).
    void reveTimeout();

signals:
    void sendModbusCmdSignal(QByteArray cmd);
    void monitorInfoSignal(QString info, QColor color);
    void connectFailedSignal();
    void modeErrorSignal();
    void pollingStartedSignal();
    void communicationLostSignal(QString message);

private:
    friend class CModbusLine;
    void addModbusReadCmdToQueue();
    bool queueWrite(const QByteArray &frame, bool emptyQueueFirst);
    // Over frames built here (a whole request, so its PDU is there).
    bool isReadFrame(const QByteArray &frame) const;
    bool sameTarget(const QByteArray &a, const QByteArray &b) const;
    int pduStart() const;
    // The line is free again for a poller that waited for it.
    void sendOnFreeLine();
    // One frame onto the line: its reply timer and its monitor line; with refill, one
    // read set is appended when at most one frame is left.
    void sendFrame(const QByteArray &frame, bool refill);
    // The first write still queued, while sendQueuedWrites() holds.
    void sendNextQueuedWrite();
    // The reply to the last request came, or its time ran out.
    void replyWindowClosed();

    ModbusPollSettings_t mSettings;
    ModbusTransport mTransport;
    QVector<ModbusRead_t> mReadSet;
    QVector<ModbusReplyKind_t> mReplyKinds; // one per read, same order
    QTimer *mSendTimer;
    QTimer *mReveTimer;
    QQueue<QByteArray> mCmdQueue;
    int mReveTimeoutCnt = 0;
    quint8 mModebusID = 0;
    bool mUnitIdKnown = false;
    bool mDropNextReply = false;
    bool mSendingWrites = false;
    QPointer<CModbusLine> mLine;
    // The first segments of a Modbus TCP reply whose rest has not come yet.
    QByteArray mTcpRevBuf;
};

#endif // MODBUSPOLLER_H
