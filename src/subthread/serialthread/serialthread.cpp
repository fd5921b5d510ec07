#include "subthread/serialthread/serialthread.h"

#include <algorithm>
#include <iterator>

#include <QColor>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>

#include "common/common.h"

namespace {

// A blink or write request not answered within this long is reported.
constexpr int kReplyTimeoutMs = 1000;
// Each scan request has this long to be answered before the next one goes out.
constexpr int kScanStepMs = 500;
constexpr int kModbusWriteTimeoutMs = 30000;

const QList<qint32> kScanBaudRates = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A decimal field within [min, max]; false for anything else.
bool readNumber(const QString &text, int min, int max, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= min && *value <= max;
}

} // namespace

CSerialThread::CSerialThread(QObject *parent)
    : QObject(parent)
{
    mSerialRevBuf.clear();
    startWorkerThread(this);
}

CSerialThread::~CSerialThread()
{
    // Runs in the worker thread once its event loop has ended (see startWorkerThread).
    delete mSerialPort;
    delete mSerialReveDelayTimer;
    delete mSerialReveTimeoutTimer;
}

void CSerialThread::start()
{
    mSerialPort = new QSerialPort;
    connect(mSerialPort, &QSerialPort::readyRead, this, &CSerialThread::serialDataReceived);
    connect(mSerialPort, &QSerialPort::errorOccurred, this, &CSerialThread::serialPortError);

    mSerialReveDelayTimer = new QTimer;
    mSerialReveDelayTimer->setSingleShot(true);
    connect(mSerialReveDelayTimer, &QTimer::timeout, this, &CSerialThread::serialDataFinished);

    mSerialReveTimeoutTimer = new QTimer;
    mSerialReveTimeoutTimer->setSingleShot(true);
    connect(mSerialReveTimeoutTimer, &QTimer::timeout, this, &CSerialThread::serialReveTimeoutSignal);

    mScanMode = SINGLE_BADU_SCAN;
}

void CSerialThread::setBaudRate(QSerialPort *port, const QString &text)
{
    const int index = serialBaudStrList().indexOf(text);
    port->setBaudRate(index < 0 ? 1200 : kScanBaudRates.at(index));
}

void CSerialThread::setParity(QSerialPort *port, const QString &text)
{
    if (text == QLatin1String("ODD"))
        port->setParity(QSerialPort::OddParity);
    else if (text == QLatin1String("EVEN"))
        port->setParity(QSerialPort::EvenParity);
    else
        port->setParity(QSerialPort::NoParity);
}

void CSerialThread::setStopBits(QSerialPort *port, const QString &text)
{
    port->setStopBits(text == QLatin1String("2bit") ? QSerialPort::TwoStop : QSerialPort::OneStop);
}

bool CSerialThread::openPort()
{
    if (!mLinkEnabled)
        return false;
    if (!mSerialPort->open(QIODevice::ReadWrite))
        return false;
    ++mPortOpenCount;
    mPortLostClosing = false;
    return true;
}

bool CSerialThread::reopenPort(const QString &baudText)
{
    if (mSerialPort->isOpen())
        mSerialPort->close();
    setBaudRate(mSerialPort, baudText);
    return openPort();
}

void CSerialThread::sendPrivateFrame(const QByteArray &frame)
{
    // A shut port sends nothing, so nothing is reported as sent either.
    if (!mSerialPort->isOpen())
        return;
    mSerialPort->write(frame);
    emit monitorInfoSignal(byteArrayToHexString(frame), kSentColor);
}

void CSerialThread::serialPortError(QSerialPort::SerialPortError error)
{
    // A line that went away shows as a failed read: ResourceError where the read fails
    // (an unplugged adapter), ReadError where it finds the line's end (a pty whose far
    // end closed); the latter comes again on every poll.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!mSerialPort->isOpen() || mPortLostClosing)
        return;
    // Close once, outside the port's own notification, and only if nothing reopened it
    // since.
    mPortLostClosing = true;
    const quint64 openCount = mPortOpenCount;
    QTimer::singleShot(0, this, [this, openCount] {
        if (openCount != mPortOpenCount || !mSerialPort->isOpen())
            return;
        // What arrived before the line went is still an answer.
        if (!mSerialRevBuf.isEmpty()) {
            mSerialReveDelayTimer->stop();
            serialDataFinished();
        }
        const bool scanning = mScanCurrentCnt < mScanCountSum;
        shutLink();
        // The search dialog takes the short progress text as the end of its scan.
        if (scanning)
            emit scanProgressInfoSignal(QStringLiteral("%1;%2").arg(mScanCountSum).arg(mScanCountSum));
        emit serialPortLostSignal();
    });
}

void CSerialThread::serialDataReceived()
{
    const QByteArray bytes = mSerialPort->readAll();
    // Only silence ends a frame. Under continuous noise the buffer would grow for as long
    // as the noise lasts, and nothing would be parsed; once it is longer than any frame
    // the program accepts, no silence can make it one: it is reported and dropped, and
    // collecting starts afresh.
    for (int from = 0; from < bytes.size();) {
        const int take = qMin(bytes.size() - from, SERIAL_FRAME_MAX_SIZE + 1 - mSerialRevBuf.size());
        mSerialRevBuf.append(bytes.constData() + from, take);
        from += take;
        if (mSerialRevBuf.size() > SERIAL_FRAME_MAX_SIZE) {
            emit monitorInfoSignal(byteArrayToHexString(mSerialRevBuf), kReceivedColor);
            mSerialRevBuf.clear();
        }
    }
    mSerialReveDelayTimer->start(kFrameEndMs);
    mSerialReveTimeoutTimer->stop();
}

void CSerialThread::serialDataFinished()
{
    if (mSerialRevBuf.isEmpty())
        return;
    serialDataProcess(mSerialRevBuf);
    emit monitorInfoSignal(byteArrayToHexString(mSerialRevBuf), kReceivedColor);
    mSerialRevBuf.clear();
}

void CSerialThread::serialDataProcess(QByteArray buf)
{
    // The device written to did answer, but what it sent cannot be read.
    if (mPendingWriteId >= 0 && serialUnreadableWriteReply(buf, quint8(mPendingWriteId))) {
        mPendingWriteId = -1;
        emit serialReplyUnreadableSignal();
        return;
    }
    const SerialReply_t reply = parseSerialBuffer(buf);
    if (reply.type == SERIAL_BUF_MODBUS) {
        emit reveModbusResultSignal(buf);
        return;
    }
    if (reply.type == SERIAL_BUF_SCAN_RSP) {
        if (searchSameIdDev(reply.device, mDeviceList) == 0) {
            mDeviceList.append(reply.device);
            emit findNewDeviceSignal(serialDeviceInfoPack(reply.device));
        }
        return;
    }
    if (reply.type != SERIAL_BUF_BLINK_RSP && reply.type != SERIAL_BUF_WRITE_RSP)
        return;

    SerialDevice_t key;
    key.modbusrtuID = reply.id;
    const int index = searchSameIdDev(key, mDeviceList) - 1;
    if (index < 0)
        return;
    SerialDevice_t &device = mDeviceList[index];
    if (reply.type == SERIAL_BUF_BLINK_RSP) {
        device.blinkFlag = reply.flag;
        emit blinkLightStateSignal(index, reply.flag == 1);
        return;
    }
    const bool written = reply.flag == 0;
    if (written && mPendingWriteId == reply.id) {
        // The device now answers at the written address and line settings.
        device.modbusrtuID = mPendingWrite.modbusrtuID;
        device.serialBaud = mPendingWrite.serialBaud;
        device.serialParity = mPendingWrite.serialParity;
        device.serialStopbit = mPendingWrite.serialStopbit;
        device.filterCoefficient = mPendingWrite.filterCoefficient;
        std::copy(std::begin(mPendingWrite.devName), std::end(mPendingWrite.devName), std::begin(device.devName));
    }
    if (mPendingWriteId == reply.id)
        mPendingWriteId = -1;
    emit serialWriteParaResultSignal(index, written ? QStringLiteral("success") : QStringLiteral("failed"));
}

void CSerialThread::startSerialConnect(QString connectInfo)
{
    const QStringList fields = connectInfo.split(QLatin1Char(';'));
    if (fields.size() < 4) {
        emit connectStatusSignal(false);
        return;
    }
    mCurSerialPortStr = fields.at(0);
    mCurSerialBuadStr = fields.at(1);
    mCurSerialParityStr = fields.at(2);
    mCurSerialStopbitStr = fields.at(3);

    if (mSerialPort->isOpen())
        mSerialPort->close();
    mSerialPort->setPortName(mCurSerialPortStr);
    mSerialPort->setDataBits(QSerialPort::Data8);
    setBaudRate(mSerialPort, mCurSerialBuadStr);
    setParity(mSerialPort, mCurSerialParityStr);
    setStopBits(mSerialPort, mCurSerialStopbitStr);
    mLinkEnabled = true;
    const bool opened = openPort();
    // Whatever the line brought while nobody listened is not an answer to anything.
    if (opened)
        mSerialPort->clear(QSerialPort::Input);
    emit connectStatusSignal(opened);

    mScanMode = mCurSerialBuadStr == QStringLiteral("自动扫描") ? MULTI_BAUD_SCAN : SINGLE_BADU_SCAN;
}

void CSerialThread::stopSerialConnect()
{
    shutLink();
}

void CSerialThread::shutLink()
{
    mLinkEnabled = false;
    mScanCurrentCnt = mScanCountSum; // a running scan ends at its next step
    if (mSerialPort->isOpen())
        mSerialPort->close();
    mSerialReveDelayTimer->stop();
    mSerialReveTimeoutTimer->stop();
    mSerialRevBuf.clear();
    mPendingWriteId = -1;
}

void CSerialThread::startDeviceScan(QString scanInfo)
{
    // The search dialog empties its table with every start; the list follows it.
    mDeviceList.clear();
    const QStringList fields = scanInfo.split(QLatin1Char(';'));
    int minId = 0;
    int maxId = 0;
    if (fields.size() < 2 || !readNumber(fields.at(0), 1, 255, &minId) || !readNumber(fields.at(1), 1, 255, &maxId)
        || minId > maxId)
        return;

    mScanMinID = minId;
    mScanMaxID = maxId;
    mScanCurrentCnt = 0;
    const int count = maxId - minId + 1;
    mScanCountSum = mScanMode == MULTI_BAUD_SCAN ? int(kScanBaudRates.size()) * count : count;

    // Child of the worker only so that a scan still running at shutdown is cleaned up.
    QTimer *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CSerialThread::sendDeviceScanCmd);
    timer->start(kScanStepMs);
}

void CSerialThread::sendDeviceScanCmd()
{
    if (mScanCurrentCnt >= mScanCountSum) {
        mBaudIndex = 0;
        if (QTimer *timer = qobject_cast<QTimer *>(sender())) {
            timer->stop();
            timer->deleteLater();
        }
        return;
    }

    const int id = mScanCurrentCnt % (mScanMaxID - mScanMinID + 1) + mScanMinID;
    if (mScanMode == MULTI_BAUD_SCAN && id == mScanMinID) {
        if (mSerialPort->isOpen())
            mSerialPort->close();
        if (mBaudIndex < kScanBaudRates.size())
            mSerialPort->setBaudRate(kScanBaudRates.at(mBaudIndex));
        ++mBaudIndex;
        if (!openPort()) {
            emit scanProgressInfoSignal(QStringLiteral("%1;%2").arg(mScanCountSum).arg(mScanCountSum));
            // The dialog takes this report as the end of the scan; so does the worker.
            mScanCurrentCnt = mScanCountSum;
            return;
        }
    }

    sendPrivateFrame(serialScanRequest(quint8(id)));
    ++mScanCurrentCnt;
    const QString line = QStringLiteral("扫描波特率：%1bps, 扫描ID：%2").arg(mSerialPort->baudRate()).arg(id);
    emit scanProgressInfoSignal(QStringLiteral("%1;%2;%3").arg(mScanCountSum).arg(mScanCurrentCnt).arg(line));
}

void CSerialThread::stopDeviceScan()
{
    mScanCurrentCnt = mScanCountSum;
}

void CSerialThread::sendBlinkLightCmd(int index, QString serialParaInfo)
{
    if (index < 0 || index >= mDeviceList.size())
        return;
    if (!reopenPort(serialParaInfo.split(QLatin1Char(',')).at(0)))
        return;
    const SerialDevice_t &device = mDeviceList.at(index);
    sendPrivateFrame(serialBlinkRequest(device.modbusrtuID, device.blinkFlag == 1 ? 0 : 1));
    mSerialReveTimeoutTimer->start(kReplyTimeoutMs);
}

void CSerialThread::sendWriteDevBasicCmd(QString basicInfo)
{
    // The name is the last field and may itself hold ";" (a name the device reported).
    if (basicInfo.endsWith(QLatin1Char(';')))
        basicInfo.chop(1);
    const QStringList fields = splitTextRecord(basicInfo, 7, 0);
    if (fields.isEmpty())
        return;
    int currentId = 0;
    int newId = 0;
    int baud = 0;
    int parity = 0;
    int stopBits = 0;
    int filter = 0;
    if (!readNumber(fields.at(0), 1, 255, &currentId) || !readNumber(fields.at(2), 1, 255, &newId)
        || !readNumber(fields.at(3), 0, serialBaudStrList().size() - 1, &baud)
        || !readNumber(fields.at(4), 0, serialCrcbitStrList().size() - 1, &parity)
        || !readNumber(fields.at(5), 0, serialStopbitStrList().size() - 1, &stopBits)
        || !readNumber(fields.at(6), 0, 255, &filter))
        return;

    if (!reopenPort(fields.at(1).split(QLatin1Char(',')).at(0)))
        return;

    SerialDevice_t settings;
    settings.modbusrtuID = quint8(newId);
    settings.serialBaud = quint8(baud);
    settings.serialParity = quint8(parity);
    settings.serialStopbit = quint8(stopBits);
    settings.filterCoefficient = quint8(filter);
    const QByteArray name = serialDevNameField(fields.at(7));
    std::copy(name.cbegin(), name.cend(), std::begin(settings.devName));
    mPendingWriteId = currentId;
    mPendingWrite = settings;

    sendPrivateFrame(serialWriteBasicRequest(quint8(currentId), settings));
    mSerialReveTimeoutTimer->start(kReplyTimeoutMs);
}

void CSerialThread::startTestConnect(QString para)
{
    const QStringList fields = para.split(QLatin1Char(','));
    if (fields.size() < 4) {
        emit serialTestConnectStatusSignal(QStringLiteral("failed"));
        return;
    }
    if (mSerialPort->isOpen())
        mSerialPort->close();
    setBaudRate(mSerialPort, fields.at(0));
    if (fields.at(1) == QLatin1String("O"))
        mSerialPort->setParity(QSerialPort::OddParity);
    else if (fields.at(1) == QLatin1String("E"))
        mSerialPort->setParity(QSerialPort::EvenParity);
    else
        mSerialPort->setParity(QSerialPort::NoParity);
    mSerialPort->setStopBits(fields.at(3) == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop);
    emit serialTestConnectStatusSignal(openPort() ? QStringLiteral("success") : QStringLiteral("failed"));
}

void CSerialThread::sendModbusCmd(QByteArray cmd)
{
    if (!mSerialPort->isOpen())
        return;
    mSerialPort->write(cmd);
    mSerialPort->waitForBytesWritten(kModbusWriteTimeoutMs);
}
