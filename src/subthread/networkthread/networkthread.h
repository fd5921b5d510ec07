#ifndef NETWORKTHREAD_H
#define NETWORKTHREAD_H

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include "subthread/networkthread/udpprotocol.h"

class QTcpSocket;
class QTimer;
class QUdpSocket;

// Ethernet worker: the private UDP protocol (scan, blink, lock, settings) and the
// Modbus TCP connection of the test windows. Lives in a thread of its own; every
// call into it is a queued slot call.
class CNetworkThread : public QObject
{
    Q_OBJECT
public:
    explicit CNetworkThread(QObject *parent = nullptr);
    ~CNetworkThread() override;

signals:
    void monitorInfoSignal(QString info, QColor color);
    void udpConnectStatusSignal(bool status);
    void tcpConnectStatusSignal(QString statusInfo);
    void findNewDeviceSignal(QString devInfo);
    void udpReveTimeoutSignal();
    // The device awaited answered a settings request with a reply that cannot be read.
    void udpReplyUnreadableSignal();
    // The adapter chosen no longer carries its address (unplugged, address taken away):
    // once for each request or scan that could not leave through it, or whose answer
    // could not come back to it. No device is to blame.
    void udpAdapterLostSignal();
    // The lost adapter carries its address again; the next request goes out as usual.
    void udpAdapterBackSignal();
    void blinkLightStateSignal(int id, bool state);
    void returnLockSignal(int id, QString lockResultInfo);
    void nwkWriteParaResultSignal(int id, QString result);
    void nwkReadParaResultSignal(QString info);
    void reveModbusResultSignal(QByteArray data);
    void scanProgressInfoSignal(QString info);

public slots:
    void start();
    void udpDataReceived();
    void tcpDataReceived();
    void startUdpConnect(QString connectInfo);
    void stopUdpConnect();
    void startTcpConnect(QString devMac);
    void stopTcpConnect();
    void sendBlinkLightCmd(int id);
    void sendDevLockCmd(QString lockInfo);
    void sendReadDevBasicCmd(QString devMac);
    void sendWriteDevBasicCmd(QString basicInfo);
    void sendReadDevModbusCmd(QString devMac);
    void sendWriteDevModbusCmd(QString modbusInfo);
    void sendReadDevMqttCmd(QString devMac);
    void sendWriteDevMqttCmd(QString mqttInfo);
    void sendModbusCmd(QByteArray cmd);
    void startDeviceScan(QString scanInfo);
    void stopDeviceScan();
    void sendDeviceScanCmd();
    // The settings dialog that asked is gone: an answer still due ends the wait but is
    // not handed on, so it cannot fill the next dialog, opened for another device; nor
    // does a missing or unreadable answer raise a box about a dialog no longer there.
    void settingsDialogClosed();

private:
    // Checks one received datagram and acts on the reply it carries.
    void updDataProcess(QByteArray buf, const QHostAddress &sender);
    enum class SendResult {
        Sent,
        // The adapter no longer carries its address; said already (udpAdapterLostSignal).
        AdapterGone,
        // No frame, the port not bound, or the system refused the datagram.
        Failed,
    };
    // Sends MQTT settings pack index (0 to 5) of an mqttInfo text.
    SendResult sendWriteDevMqttSubCmd(int index, QString mqttInfo);
    // Writes one request frame through the chosen adapter and logs it.
    SendResult sendUdpFrame(const QByteArray &frame, const QHostAddress &address, quint16 port);
    // Index of the interface of the adapter chosen; 0 while it does not carry its address.
    int adapterInterface() const;
    void reportAdapterLost();
    void reportAdapterBack();
    // Sends a request to every device (the MAC inside names the one meant) and
    // starts the reply time-out.
    void sendUdpRequest(const QByteArray &frame);
    // Position of the device with this MAC in mDeviceList, -1 when it is not there.
    int deviceIndex(const quint8 *mac) const;
    // Whether the reply answers the request last sent: its code and its device, by the
    // MAC where the data reaches that far, else by the sender's address.
    bool isAwaitedReply(const UdpFrame_t &frame, const QHostAddress &sender) const;
    // The awaited reply has come (or cannot come any more): stops waiting for it.
    void endAwaitedReply();
    // The awaited reply came but cannot be read: ends the wait, and says so to the
    // dialog that asked, if still open.
    void reportUnreadableReply();
    // The result of the settings reply awaited, for the dialog that asked, if still open.
    void handOnReadResult(const QString &info);
    void handOnWriteResult(int index, const QString &result);
    // A pack of the read-MQTT reply awaited; emits the result once all are in.
    void takeReadMqttPack(const UdpFrame_t &frame);

    QUdpSocket *mUdpSocket = nullptr;
    QTimer *mUdpReveTimeoutTimer = nullptr;
    QTcpSocket *mTcpSocket = nullptr;
    // Room for the largest datagram, reused for every read.
    QByteArray mUdpReadBuffer;

    QList<NetworkDevice_t> mDeviceList;
    // Position in mDeviceList by MAC (the six bytes as one number): a scan answered by
    // thousands of modules would otherwise compare every reply with every device found.
    QHash<quint64, int> mDevicePositions;
    // Address of the adapter chosen in the connect dialog, through which everything leaves,
    // and its interface's name (empty: the first interface carrying the address).
    QHostAddress mAdapterAddress;
    QString mAdapterName;
    // Set once the adapter was found without its address; while set, a timer watches for
    // its return.
    bool mAdapterLost = false;
    QTimer *mAdapterWatchTimer = nullptr;
    QHostAddress mScanTargetIP;
    quint16 mScanTargetPort = 0;
    int mScanCount = 0;
    QString mCurSendModbusTcpInfo;
    QString mMqttInfo;
    NetworkDevice_t mDeivce;
    // The reply to the request last sent (code 0: none awaited) and its device. Settings
    // replies are taken only as that answer, so that an open dialog never shows what
    // another device sent; only that answer stops the reply time-out.
    quint8 mAwaitedCmd = 0;
    quint8 mAwaitedMac[6] = {};
    // False once the settings dialog that asked is closed: its answer, a missing answer
    // and an unreadable one then reach no one.
    bool mAwaitedResultWanted = true;
    // The read-MQTT result by pack (pack 0: port and broker address) and the packs in,
    // one bit each: a pack that comes again is ignored.
    QString mReadMqttTexts[NMQTT_PACK_COUNT];
    quint8 mReadMqttPacks = 0;
    // The write-MQTT pack last sent, the only one whose answer moves the sequence on.
    int mWriteMqttPack = -1;
};

#endif // NETWORKTHREAD_H
