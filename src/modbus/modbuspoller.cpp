#include "modbus/modbuspoller.h"

#include <algorithm>

#include <QTimer>

#include "common/common.h"
#include "subthread/serialthread/serialprotocol.h"

CModbusLine::CModbusLine(QObject *parent)
    : QObject(parent)
{
    mClock.start();
}

bool CModbusLine::isFree() const
{
    if (mUnanswered.isEmpty())
        return true;
    const CModbusPoller *newest = mUnanswered.last().poller;
    return !newest || !newest->replyPending();
}

void CModbusLine::requestSent(CModbusPoller *poller)
{
    // An older request that got no answer while two newer ones went out never will.
    if (mUnanswered.size() >= 2)
        mUnanswered.removeFirst();
    mUnanswered.append({poller, mClock.elapsed()});
    mLastSender = poller;
}

CModbusPoller *CModbusLine::answerer()
{
    if (mUnanswered.isEmpty())
        return mLastSender; // a further chunk after the answer: still that request's
    // The serial worker hands a chunk on only after a pause of its frame end: one that
    // arrives sooner after the newest request left cannot hold that request's answer;
    // it is the late answer of the request before.
    if (mUnanswered.size() >= 2 && mClock.elapsed() - mUnanswered.last().at < SERIAL_FRAME_END_MS)
        return mUnanswered.takeFirst().poller;
    CModbusPoller *newest = mUnanswered.last().poller;
    mUnanswered.clear();
    return newest;
}

void CModbusLine::waitFor(CModbusPoller *poller, bool first)
{
    mWaiting.removeAll(poller);
    if (first)
        mWaiting.prepend(poller);
    else
        mWaiting.append(poller);
}

void CModbusLine::replyWindowClosed()
{
    // One that has nothing to send any more (stopped meanwhile) leaves the line to the next.
    while (!mWaiting.isEmpty() && isFree()) {
        const QPointer<CModbusPoller> waiting = mWaiting.takeFirst();
        if (waiting)
            waiting->sendOnFreeLine();
    }
}

CModbusPoller::CModbusPoller(int connectStatus, const ModbusPollSettings_t &settings, QObject *parent)
    : QObject(parent)
    , mSettings(settings)
    , mTransport(modbusTransportOf(connectStatus))
    , mSendTimer(new QTimer(this))
    , mReveTimer(new QTimer(this))
{
    mReveTimer->setSingleShot(true);
    connect(mReveTimer, &QTimer::timeout, this, &CModbusPoller::reveTimeout);
    connect(mSendTimer, &QTimer::timeout, this, &CModbusPoller::sendModbusCmd);
}

void CModbusPoller::setReadSet(const QVector<ModbusRead_t> &reads)
{
    mReadSet = reads;
    mReplyKinds.clear();
    for (const ModbusRead_t &read : reads)
        mReplyKinds.append({read.function, modbusReplyByteCount(read.function, read.count)});
}

void CModbusPoller::setUnitId(quint8 unitId)
{
    mModebusID = unitId;
    mUnitIdKnown = true;
    addModbusReadCmdToQueue();
}

bool CModbusPoller::writeCoil(quint16 address, bool on)
{
    return queueWrite(buildWriteCoilRequest(mTransport, mModebusID, address, on), false);
}

bool CModbusPoller::writeRegister(quint16 address, quint16 value)
{
    return queueWrite(buildWriteRegisterRequest(mTransport, mModebusID, address, value), true);
}

bool CModbusPoller::writeDoubleRegister(quint16 firstAddress, quint32 value)
{
    return queueWrite(buildWriteDoubleRegisterRequest(mTransport, mModebusID, firstAddress, value), true);
}

bool CModbusPoller::queueWrite(const QByteArray &frame, bool emptyQueueFirst)
{
    if (!mUnitIdKnown)
        return false;
    if (emptyQueueFirst) {
        if (mSettings.keepQueuedWrites) {
            // A queued write of the same register is replaced by the new value (a field
            // that is left emits its editingFinished twice: Return, then the focus loss).
            QQueue<QByteArray> writes;
            for (const QByteArray &queued : qAsConst(mCmdQueue)) {
                if (!isReadFrame(queued) && !sameTarget(queued, frame))
                    writes.enqueue(queued);
            }
            mCmdQueue = writes;
        } else {
            mCmdQueue.clear();
        }
    }
    mCmdQueue.enqueue(frame);
    addModbusReadCmdToQueue();
    if (mSettings.dropFirstReplyAfterWrite)
        mDropNextReply = true;
    return true;
}

bool CModbusPoller::isWriteQueued(quint16 address) const
{
    const int at = pduStart();
    for (const QByteArray &queued : mCmdQueue) {
        if (!isReadFrame(queued) && quint16(quint8(queued.at(at + 1)) << 8 | quint8(queued.at(at + 2))) == address)
            return true;
    }
    return false;
}

bool CModbusPoller::isReadFrame(const QByteArray &frame) const
{
    const quint8 function = quint8(frame.at(pduStart()));
    return function >= MODBUS_READ_COILS && function <= MODBUS_READ_INPUT_REGISTERS;
}

bool CModbusPoller::sameTarget(const QByteArray &a, const QByteArray &b) const
{
    // Function code and address.
    return a.mid(pduStart(), 3) == b.mid(pduStart(), 3);
}

int CModbusPoller::pduStart() const
{
    return modbusFraming(mTransport).pduStart;
}

void CModbusPoller::setLine(CModbusLine *line)
{
    mLine = line;
}

void CModbusPoller::startPolling()
{
    mSendingWrites = false;
    mSendTimer->start(kSendIntervalMs);
    sendModbusCmd();
}

void CModbusPoller::stopPolling()
{
    mSendingWrites = false;
    mSendTimer->stop();
}

void CModbusPoller::sendQueuedWrites()
{
    if (isPolling())
        return;
    mSendingWrites = true;
    sendNextQueuedWrite();
}

void CModbusPoller::sendNextQueuedWrite()
{
    const auto write = std::find_if(mCmdQueue.begin(), mCmdQueue.end(),
                                    [this](const QByteArray &frame) { return !isReadFrame(frame); });
    if (write == mCmdQueue.end()) {
        mSendingWrites = false;
        return;
    }
    // Only one request on the line at a time.
    if ((mLine && !mLine->isFree()) || (!mLine && replyPending())) {
        if (mLine)
            mLine->waitFor(this);
        return;
    }
    const QByteArray frame = *write;
    mCmdQueue.erase(write);
    sendFrame(frame, false);
    // The next write follows as soon as this one's reply window closes, before the next
    // page's reads.
    if (mLine && std::any_of(mCmdQueue.cbegin(), mCmdQueue.cend(), [this](const QByteArray &queued) {
            return !isReadFrame(queued);
        }))
        mLine->waitFor(this, true);
}

bool CModbusPoller::isPolling() const
{
    return mSendTimer->isActive();
}

bool CModbusPoller::replyPending() const
{
    return mReveTimer->isActive();
}

void CModbusPoller::sendOnFreeLine()
{
    if (mSendingWrites) {
        sendNextQueuedWrite();
        return;
    }
    // Stopped meanwhile (another page was chosen): that page waits instead.
    if (!isPolling())
        return;
    // The ticks count from the frame that actually left.
    mSendTimer->start(kSendIntervalMs);
    sendModbusCmd();
}

void CModbusPoller::showConnectStatus(QString statusInfo)
{
    const StatusWord word = statusWordOf(statusInfo);
    if (word == StatusWord::FailedConnect) {
        emit connectFailedSignal();
        return;
    }
    if (word == StatusWord::ModeError) {
        emit modeErrorSignal();
        return;
    }
    if (modbusFraming(mTransport).unitIdFromConnectStatus)
        setUnitId(static_cast<quint8>(statusInfo.toInt() & 0xFF));
    startPolling();
    emit pollingStartedSignal();
}

void CModbusPoller::reveModbusCmd(QByteArray cmd)
{
    if (modbusFraming(mTransport).segmented) {
        // TCP may hand a reply over in several segments; it is checked once whole. Until
        // then the reply timer runs on: a reply whose rest never comes is a miss.
        const std::optional<QByteArray> whole = joinModbusTcpSegments(&mTcpRevBuf, cmd);
        if (!whole)
            return;
        cmd = *whole;
    }
    QByteArray data;
    const int kind = matchModbusReply(mTransport, mSettings.rtuReplyLength, cmd, mModebusID, mReplyKinds, &data);
    // Only the addressed device's own frame proves it alive, even one that is then
    // ignored (a write echo, an exception reply); junk, a damaged frame or another
    // unit's leaves the reply timer running, so a device that never answers properly
    // ends the test like a silent one.
    if (kind < 0 && !modbusAnswerFromUnit(mTransport, cmd, mModebusID))
        return;
    mReveTimer->stop();
    mReveTimeoutCnt = 0;
    replyWindowClosed();

    if (mDropNextReply) {
        mDropNextReply = false;
        return;
    }
    if (kind < 0)
        return;
    // A copy: a decode may queue a write or even replace the read set.
    const auto decode = mReadSet.at(kind).decode;
    if (decode)
        decode(data);
}

void CModbusPoller::sendModbusCmd()
{
    if (mCmdQueue.isEmpty())
        return;
    // Another request on the line still waits for its answer: two at once would
    // collide, and the answer to the one could be taken for the other's.
    if (mLine && !mLine->isFree()) {
        mLine->waitFor(this);
        return;
    }
    sendFrame(mCmdQueue.dequeue(), true);
}

void CModbusPoller::sendFrame(const QByteArray &frame, bool refill)
{
    emit sendModbusCmdSignal(frame);
    mReveTimer->start(kReplyTimeoutMs);
    if (mLine)
        mLine->requestSent(this);
    if (refill && mCmdQueue.size() <= 1)
        addModbusReadCmdToQueue();
    emit monitorInfoSignal(byteArrayToHexString(frame), kSentColor);
}

void CModbusPoller::replyWindowClosed()
{
    if (mLine)
        mLine->replyWindowClosed();
    else if (mSendingWrites)
        sendNextQueuedWrite();
}

void CModbusPoller::reveTimeout()
{
    replyWindowClosed();
    if (mReveTimeoutCnt++ < mSettings.missLimit - 1)
        return;
    mReveTimeoutCnt = 0;
    mSendTimer->stop();
    emit communicationLostSignal(mSettings.lostMessage);
}

void CModbusPoller::addModbusReadCmdToQueue()
{
    for (const ModbusRead_t &read : qAsConst(mReadSet))
        mCmdQueue.enqueue(buildReadRequest(mTransport, mModebusID, read.function, read.startAddr, read.count));
}
