#ifndef NETWORKTHREAD_H
#define NETWORKTHREAD_H

#include <QByteArray>
#include <QColor>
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

private:
    // Checks one received datagram and acts on the reply it carries.
    void updDataProcess(QByteArray buf);
    // Sends MQTT settings pack index (0 to 5) of an mqttInfo text; false when it has none.
    bool sendWriteDevMqttSubCmd(int index, QString mqttInfo);
    // Writes one request frame and logs it; nothing is sent while the port is not bound.
    void sendUdpFrame(const QByteArray &frame, const QHostAddress &address, quint16 port);
    // Sends a request to every device (the MAC inside names the one meant) and
    // starts the reply time-out.
    void sendUdpRequest(const QByteArray &frame);
    // Position of the device with this MAC in mDeviceList, -1 when it is not there.
    int deviceIndex(const quint8 *mac) const;

    QUdpSocket *mUdpSocket = nullptr;
    QTimer *mUdpReveTimeoutTimer = nullptr;
    QTcpSocket *mTcpSocket = nullptr;
    // Room for the largest datagram, reused for every read.
    QByteArray mUdpReadBuffer;

    QList<NetworkDevice_t> mDeviceList;
    QHostAddress mScanTargetIP;
    quint16 mScanTargetPort = 0;
    int mScanCount = 0;
    QString mCurSendModbusTcpInfo;
    QString mMqttInfo;
    NetworkDevice_t mDeivce;
    // The read-MQTT result being assembled and the packs still expected.
    QString mReadMqttInfo;
    int mReadMqttPackNum = 0;
};

#endif // NETWORKTHREAD_H
