#include "subthread/networkthread/networkthread.h"

#include <QSignalBlocker>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <cstring>

#include "common/common.h"
#include "subthread/networkthread/adapterdatagram.h"

namespace {

constexpr int kReplyTimeoutMs = 1000;
constexpr int kScanIntervalMs = 500;
constexpr int kScanRequests = 10;
constexpr int kTcpConnectTimeoutMs = 3000;
constexpr int kTcpWriteTimeoutMs = 30000;
// Every module on the segment answers a broadcast scan at the same moment: the kernel
// must hold a burst of several hundred replies (and whatever else arrives meanwhile)
// until the worker reads them. The system may grant less than asked.
constexpr int kUdpReceiveBufferBytes = 8 * 1024 * 1024;
constexpr int kUdpMaxDatagramBytes = 65536;
// How often a lost adapter is looked for.
constexpr int kAdapterWatchMs = 1000;

} // namespace

CNetworkThread::CNetworkThread(QObject *parent)
    : QObject(parent)
{
    startWorkerThread(this);
}

CNetworkThread::~CNetworkThread()
{
    // Runs in the worker thread once its event loop has ended (see startWorkerThread).
    delete mUdpSocket;
    delete mUdpReveTimeoutTimer;
    delete mAdapterWatchTimer;
    delete mTcpSocket;
}

void CNetworkThread::start()
{
    mUdpSocket = new QUdpSocket;
    connect(mUdpSocket, &QUdpSocket::readyRead, this, &CNetworkThread::udpDataReceived);

    mUdpReveTimeoutTimer = new QTimer;
    mUdpReveTimeoutTimer->setSingleShot(true);
    connect(mUdpReveTimeoutTimer, &QTimer::timeout, this, [this] {
        // The answer cannot come back to an address the adapter no longer carries.
        if (mUdpSocket->state() == QAbstractSocket::BoundState && adapterInterface() == 0)
            reportAdapterLost();
        else if (mAwaitedResultWanted)
            emit udpReveTimeoutSignal();
    });
    mAdapterWatchTimer = new QTimer;
    connect(mAdapterWatchTimer, &QTimer::timeout, this, [this] {
        if (adapterInterface() != 0)
            reportAdapterBack();
    });

    mTcpSocket = new QTcpSocket;
    connect(mTcpSocket, &QTcpSocket::readyRead, this, &CNetworkThread::tcpDataReceived);
    connect(mTcpSocket, &QTcpSocket::disconnected, this, &CNetworkThread::tcpDataReceived);

    mDeviceList.clear();
    mDevicePositions.clear();
}

// ---- UDP side -------------------------------------------------------------------

void CNetworkThread::startUdpConnect(QString connectInfo)
{
    // Address, local port and, where the dialog gave it, the interface's name.
    const QStringList fields = connectInfo.split(QLatin1Char(':'));
    if (fields.size() < 2) {
        emit udpConnectStatusSignal(false);
        return;
    }
    // Connecting again (another adapter) starts from a closed socket.
    stopUdpConnect();
    // Requests leave through the adapter the user chose (see sendUdpFrame): one that no
    // interface carries any more cannot serve.
    mAdapterAddress = QHostAddress(fields.at(0));
    mAdapterName = fields.mid(2).join(QLatin1Char(':'));
    if (adapterInterface() == 0) {
        emit udpConnectStatusSignal(false);
        return;
    }
    const quint16 port = quint16(fields.at(1).toUInt());
    const bool bound = mUdpSocket->bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress);
    if (bound)
        mUdpSocket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kUdpReceiveBufferBytes);
    emit udpConnectStatusSignal(bound);
}

void CNetworkThread::stopUdpConnect()
{
    mUdpSocket->close();
    mAdapterLost = false;
    mAdapterWatchTimer->stop();
}

int CNetworkThread::adapterInterface() const
{
    return adapterInterfaceIndex(mAdapterAddress, mAdapterName);
}

void CNetworkThread::reportAdapterLost()
{
    mAdapterLost = true;
    mAdapterWatchTimer->start(kAdapterWatchMs);
    emit udpAdapterLostSignal();
}

void CNetworkThread::reportAdapterBack()
{
    mAdapterLost = false;
    mAdapterWatchTimer->stop();
    emit udpAdapterBackSignal();
}

CNetworkThread::SendResult CNetworkThread::sendUdpFrame(const QByteArray &frame, const QHostAddress &address,
                                                        quint16 port)
{
    // An unbound socket would bind itself to a random port on the first write, and
    // replies would then go nowhere.
    if (frame.isEmpty() || mUdpSocket->state() != QAbstractSocket::BoundState)
        return SendResult::Failed;
    // The socket listens on every interface, so that replies to a broadcast arrive; left
    // to the routing, the limited broadcast would leave through the default route's
    // adapter (the office Wi-Fi) and never reach the plant's. So each datagram names the
    // adapter chosen, looked up at every send: an adapter plugged in again (under a new
    // index) goes on serving, one without its address fails the send.
    const int interfaceIndex = adapterInterface();
    if (interfaceIndex != 0 && sendAdapterDatagram(mUdpSocket, frame, address, port, interfaceIndex, mAdapterAddress)) {
        if (mAdapterLost)
            reportAdapterBack();
        emit monitorInfoSignal(udpMonitorHexString(frame), kSentColor);
        return SendResult::Sent;
    }
    // The address may also have gone between the look-up and the send.
    if (interfaceIndex == 0 || adapterInterface() == 0) {
        reportAdapterLost();
        return SendResult::AdapterGone;
    }
    return SendResult::Failed;
}

void CNetworkThread::sendUdpRequest(const QByteArray &frame)
{
    // No frame could be made of the caller's text: there is nothing to wait for.
    if (frame.isEmpty())
        return;
    if (!udpRequestTarget(frame, &mAwaitedCmd, mAwaitedMac))
        mAwaitedCmd = 0;
    mAwaitedResultWanted = true;
    // No answer can come: the user is told about the adapter, not about the device.
    if (sendUdpFrame(frame, QHostAddress(QHostAddress::Broadcast), UDP_DEVICE_PORT) == SendResult::AdapterGone) {
        endAwaitedReply();
        return;
    }
    mUdpReveTimeoutTimer->start(kReplyTimeoutMs);
}

bool CNetworkThread::isAwaitedReply(const UdpFrame_t &frame, const QHostAddress &sender) const
{
    if (mAwaitedCmd == 0 || frame.cmd != mAwaitedCmd)
        return false;
    const int at = udpReplyMacOffset(frame.cmd);
    if (frame.data.size() >= at + 6)
        return std::memcmp(frame.data.constData() + at, mAwaitedMac, 6) == 0;
    // A reply cut before its MAC is the awaited one only when it comes from that
    // device's address: another device's fault must not end the wait.
    const int index = deviceIndex(mAwaitedMac);
    if (index < 0)
        return false;
    const quint8 *ip = mDeviceList.at(index).devIp;
    bool isIPv4 = false;
    const quint32 from = sender.toIPv4Address(&isIPv4);
    return isIPv4 && from == ((quint32(ip[0]) << 24) | (quint32(ip[1]) << 16) | (quint32(ip[2]) << 8) | ip[3]);
}

void CNetworkThread::endAwaitedReply()
{
    mAwaitedCmd = 0;
    mUdpReveTimeoutTimer->stop();
}

void CNetworkThread::settingsDialogClosed()
{
    mAwaitedResultWanted = false;
}

void CNetworkThread::reportUnreadableReply()
{
    endAwaitedReply();
    if (mAwaitedResultWanted)
        emit udpReplyUnreadableSignal();
}

void CNetworkThread::handOnReadResult(const QString &info)
{
    if (mAwaitedResultWanted)
        emit nwkReadParaResultSignal(info);
}

void CNetworkThread::handOnWriteResult(int index, const QString &result)
{
    if (mAwaitedResultWanted)
        emit nwkWriteParaResultSignal(index, result);
}

namespace {

quint64 macKey(const quint8 *mac)
{
    quint64 key = 0;
    for (int i = 0; i < 6; ++i)
        key = (key << 8) | mac[i];
    return key;
}

} // namespace

int CNetworkThread::deviceIndex(const quint8 *mac) const
{
    return mDevicePositions.value(macKey(mac), -1);
}

void CNetworkThread::startDeviceScan(QString scanInfo)
{
    const QStringList fields = scanInfo.split(QLatin1Char(';'));
    if (fields.size() < 2)
        return;
    mScanTargetIP = QHostAddress(fields.at(0));
    mScanTargetPort = quint16(fields.at(1).toUInt());
    mScanCount = 0;
    // Emptied now, together with the device table, so that a row and a list position
    // always name the same device.
    mDeviceList.clear();
    mDevicePositions.clear();
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CNetworkThread::sendDeviceScanCmd);
    timer->start(kScanIntervalMs);
}

void CNetworkThread::stopDeviceScan()
{
    mScanCount = kScanRequests;
}

void CNetworkThread::sendDeviceScanCmd()
{
    if (mScanCount >= kScanRequests) {
        if (auto *timer = qobject_cast<QTimer *>(sender())) {
            timer->stop();
            timer->deleteLater();
        }
        return;
    }
    const SendResult sent = sendUdpFrame(udpScanRequest(), mScanTargetIP, mScanTargetPort);
    if (sent != SendResult::Sent && mUdpSocket->state() == QAbstractSocket::BoundState) {
        // An empty table would not tell the user why; a lost adapter is said already.
        mScanCount = kScanRequests;
        if (sent == SendResult::Failed)
            emit udpReveTimeoutSignal();
        return;
    }
    ++mScanCount;
}

void CNetworkThread::sendBlinkLightCmd(int id)
{
    if (id < 0 || id >= mDeviceList.size())
        return;
    const NetworkDevice_t device = mDeviceList.at(id);
    sendUdpRequest(udpBlinkRequest(device.devMac, device.blinkFlag != 1));
}

void CNetworkThread::sendDevLockCmd(QString lockInfo)
{
    sendUdpRequest(udpLockRequest(lockInfo));
}

void CNetworkThread::sendReadDevBasicCmd(QString devMac)
{
    sendUdpRequest(udpMacRequest(UDP_READ_BASIC_CMD, devMac));
}

void CNetworkThread::sendWriteDevBasicCmd(QString basicInfo)
{
    sendUdpRequest(udpWriteBasicRequest(basicInfo));
}

void CNetworkThread::sendReadDevModbusCmd(QString devMac)
{
    sendUdpRequest(udpMacRequest(UDP_READ_MODBUS_CMD, devMac));
}

void CNetworkThread::sendWriteDevModbusCmd(QString modbusInfo)
{
    const QByteArray frame = udpWriteModbusRequest(modbusInfo);
    if (frame.isEmpty())
        return;
    // The record takes the new values only when the device accepts them.
    mCurSendModbusTcpInfo = modbusInfo;
    sendUdpRequest(frame);
}

void CNetworkThread::sendReadDevMqttCmd(QString devMac)
{
    mReadMqttPacks = 0;
    sendUdpRequest(udpMacRequest(UDP_READ_MQTT_CMD, devMac));
}

void CNetworkThread::sendWriteDevMqttCmd(QString mqttInfo)
{
    // A sequence is started only when every one of its packs fits a frame.
    for (int pack = 0; pack < NMQTT_PACK_COUNT; ++pack) {
        if (udpWriteMqttRequest(pack, mqttInfo).isEmpty())
            return;
    }
    mMqttInfo = mqttInfo;
    mWriteMqttPack = 0;
    sendUdpRequest(udpWriteMqttRequest(0, mMqttInfo));
}

CNetworkThread::SendResult CNetworkThread::sendWriteDevMqttSubCmd(int index, QString mqttInfo)
{
    return sendUdpFrame(udpWriteMqttRequest(index, mqttInfo), QHostAddress(QHostAddress::Broadcast), UDP_DEVICE_PORT);
}

void CNetworkThread::udpDataReceived()
{
    // Read straight into a buffer of the largest datagram: one system call per datagram
    // (no size query), so that a burst is drained as fast as it comes. The sender tells
    // whose a reply cut before its MAC is.
    if (mUdpReadBuffer.size() != kUdpMaxDatagramBytes)
        mUdpReadBuffer = QByteArray(kUdpMaxDatagramBytes, Qt::Uninitialized);
    QHostAddress sender;
    while (mUdpSocket->hasPendingDatagrams()) {
        const qint64 size = mUdpSocket->readDatagram(mUdpReadBuffer.data(), mUdpReadBuffer.size(), &sender);
        if (size < 0)
            break;
        const QByteArray datagram(mUdpReadBuffer.constData(), int(size));
        emit monitorInfoSignal(udpMonitorHexString(datagram), kReceivedColor);
        updDataProcess(datagram, sender);
    }
}

void CNetworkThread::updDataProcess(QByteArray buf, const QHostAddress &sender)
{
    UdpFrame_t frame;
    if (!udpParseDatagram(buf, &frame)) {
        // The device asked did answer, but what it sent cannot be read: saying it does
        // not answer would send the user after the wrong fault.
        if (udpUnreadableSettingsReply(buf, &frame) && isAwaitedReply(frame, sender))
            reportUnreadableReply();
        return;
    }
    const QByteArray &data = frame.data;
    auto *bytes = reinterpret_cast<unsigned char *>(frame.data.data());

    if (frame.cmd == (UDP_RSP_FLAG | UDP_DEV_SCAN_CMD)) {
        const NetworkDevice_t device = udpScanDeviceCmdRsp(bytes);
        if (deviceIndex(device.devMac) < 0) {
            mDevicePositions.insert(macKey(device.devMac), mDeviceList.size());
            mDeviceList.append(device);
            emit findNewDeviceSignal(nwkDeviceInfoPack(device));
        }
        return;
    }

    const int index = deviceIndex(udpReplyMac(frame));
    if (index < 0)
        return;
    const bool awaited = isAwaitedReply(frame, sender);
    // Blink and lock replies name the row they change; a settings reply is taken only as
    // the answer awaited, since the dialog it goes to cannot tell whose it is.
    if (!awaited && frame.cmd >= (UDP_RSP_FLAG | UDP_READ_BASIC_CMD))
        return;
    NetworkDevice_t &device = mDeviceList[index];

    switch (frame.cmd) {
    case UDP_RSP_FLAG | UDP_BLINK_LIGHT_CMD:
        if (awaited)
            endAwaitedReply();
        device.blinkFlag = bytes[NBTDC_DEV_BLINK_FLAG];
        emit blinkLightStateSignal(index, device.blinkFlag == 1);
        break;
    case UDP_RSP_FLAG | UDP_DEV_LOCK_CMD:
    case UDP_RSP_FLAG | UDP_DEV_UNLOCK_CMD: {
        if (awaited)
            endAwaitedReply();
        const bool locking = frame.cmd == (UDP_RSP_FLAG | UDP_DEV_LOCK_CMD);
        const bool done = bytes[NLOCK_STATE_FLAG] == 0;
        if (done)
            device.secretState = locking ? 1 : 0;
        // "sucess" is what the device table looks for.
        emit returnLockSignal(index, QStringLiteral("%1;%2").arg(locking ? QStringLiteral("lock") : QStringLiteral("unlock"),
                                                                 done ? QStringLiteral("sucess") : QStringLiteral("failed")));
        break;
    }
    case UDP_RSP_FLAG | UDP_READ_BASIC_CMD:
        endAwaitedReply();
        std::memcpy(device.devIp, bytes + NBASIC_DEV_IP_BYTE0, sizeof device.devIp);
        handOnReadResult(nwkBasicInfoText(data));
        break;
    case UDP_RSP_FLAG | UDP_WRITE_BASIC_CMD:
        endAwaitedReply();
        handOnWriteResult(index,
                          bytes[NBASIC_RSP_STATE_FLAG] == 0 ? QStringLiteral("success") : QStringLiteral("failed"));
        break;
    case UDP_RSP_FLAG | UDP_READ_MODBUS_CMD:
        endAwaitedReply();
        device.modbusTcpID = bytes[NMODBUS_DEV_ID_BYTE0];
        device.modusTcpMode = bytes[NMODBUS_DEV_MODE_BYTE0];
        device.modbusTcpPort = quint16(bytes[NMODBUS_DEV_LOCAL_PORT_L] | (bytes[NMODBUS_DEV_LOCAL_PORT_H] << 8));
        handOnReadResult(nwkModbusInfoText(data));
        break;
    case UDP_RSP_FLAG | UDP_WRITE_MODBUS_CMD: {
        endAwaitedReply();
        // MAC;unit id;mode;remote port;local port;remote address, as sent
        const QStringList fields = mCurSendModbusTcpInfo.split(QLatin1Char(';'));
        if (bytes[NMODBUS_RSP_STATE_FLAG] != 0 || fields.size() < 5) {
            handOnWriteResult(index, QStringLiteral("failed"));
            break;
        }
        device.modbusTcpID = quint8(fields.at(1).toUInt());
        device.modusTcpMode = quint8(fields.at(2).toUInt());
        device.modbusTcpPort = quint16(fields.at(4).toUInt());
        handOnWriteResult(index, QStringLiteral("success"));
        break;
    }
    case UDP_RSP_FLAG | UDP_READ_MQTT_CMD:
        takeReadMqttPack(frame);
        break;
    case UDP_RSP_FLAG | UDP_WRITE_MQTT_CMD: {
        const int pack = bytes[NBASIC_RSP_PACK_NO];
        // A repeated answer, or one to another pack, must not send a pack again.
        if (pack != mWriteMqttPack)
            break;
        const quint8 state = bytes[NMQTT_RSP_STATE_FLAG];
        if (state == NMQTT_RSP_REFUSED) {
            endAwaitedReply();
            handOnWriteResult(index, QStringLiteral("failed"));
        } else if (state != 0) {
            reportUnreadableReply();
        } else if (pack < NMQTT_PACK_COUNT - 1) {
            // Every pack fits a frame (checked when the sequence began).
            if (sendWriteDevMqttSubCmd(pack + 1, mMqttInfo) == SendResult::AdapterGone) {
                endAwaitedReply();
            } else {
                mWriteMqttPack = pack + 1;
                mUdpReveTimeoutTimer->start(kReplyTimeoutMs);
            }
        } else {
            endAwaitedReply();
            handOnWriteResult(index, QStringLiteral("success"));
        }
        break;
    }
    default:
        break;
    }
}

void CNetworkThread::takeReadMqttPack(const UdpFrame_t &frame)
{
    const QByteArray &data = frame.data;
    const int pack = quint8(data.at(NMQTT_DEV_PACK_NO));
    const quint8 bit = quint8(1u << pack);
    if (mReadMqttPacks & bit)
        return;
    mReadMqttPacks |= bit;
    if (pack == 0) {
        const quint16 port = quint16(quint8(data.at(NMQTT_DEV_SERVER_PORT_L))
                                     | (quint8(data.at(NMQTT_DEV_SERVER_PORT_H)) << 8));
        mReadMqttTexts[0] = QString::number(port) + QLatin1Char(';') + udpReplyText(data, NMQTT_DEV_SERVER_ADDR);
    } else {
        mReadMqttTexts[pack] = udpReplyText(data, NMQTT_DEV_CLIENT_ID);
    }
    if (mReadMqttPacks != (1u << NMQTT_PACK_COUNT) - 1) {
        // Each new pack gives the rest another full time-out.
        mUdpReveTimeoutTimer->start(kReplyTimeoutMs);
        return;
    }
    endAwaitedReply();
    QString info;
    for (const QString &text : mReadMqttTexts)
        info += text + QLatin1Char(';');
    handOnReadResult(info);
}

// ---- Modbus TCP ------------------------------------------------------------------

void CNetworkThread::startTcpConnect(QString devMac)
{
    NetworkDevice_t probe;
    if (!nwkMacFromString(devMac, probe.devMac))
        return;
    const int position = deviceIndex(probe.devMac);
    if (position < 0)
        return;
    const NetworkDevice_t &device = mDeviceList.at(position);
    if (device.modusTcpMode == 0) {
        emit tcpConnectStatusSignal(QStringLiteral("mode error"));
        return;
    }
    mDeivce = device;
    // A connection left open by an earlier test window may lead to another device; the
    // new window must talk to the device it names. Dropping it is no news to anyone.
    if (mTcpSocket->state() != QAbstractSocket::UnconnectedState) {
        const QSignalBlocker blocker(mTcpSocket);
        mTcpSocket->abort();
    }
    mTcpSocket->connectToHost(nwkIpString(mDeivce.devIp), mDeivce.modbusTcpPort, QIODevice::ReadWrite,
                              QAbstractSocket::AnyIPProtocol);
    if (mTcpSocket->waitForConnected(kTcpConnectTimeoutMs))
        emit tcpConnectStatusSignal(QStringLiteral("%1").arg(mDeivce.modbusTcpID));
    else
        emit tcpConnectStatusSignal(QStringLiteral("failed connect"));
}

void CNetworkThread::stopTcpConnect()
{
    mTcpSocket->close();
}

void CNetworkThread::sendModbusCmd(QByteArray cmd)
{
    if (mTcpSocket->state() != QAbstractSocket::ConnectedState)
        return;
    mTcpSocket->write(cmd);
    mTcpSocket->waitForBytesWritten(kTcpWriteTimeoutMs);
}

void CNetworkThread::tcpDataReceived()
{
    // After the device has closed the connection there is nothing left to read, and the
    // window learns of the close from the empty array.
    const QByteArray data = mTcpSocket->isOpen() ? mTcpSocket->readAll() : QByteArray();
    emit monitorInfoSignal(byteArrayToHexString(data), kSentColor);
    emit reveModbusResultSignal(data);
}
