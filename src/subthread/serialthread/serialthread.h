#ifndef SERIALTHREAD_H
#define SERIALTHREAD_H

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include "subthread/serialthread/serialprotocol.h"

class QSerialPort;
class QTimer;

// RS-485 worker: the private serial protocol (scan, blink, basic settings) and the
// Modbus RTU traffic of the test windows on the same port. Lives in a thread of its
// own; every call into it is a queued slot call.
class CSerialThread : public QObject
{
    Q_OBJECT
public:
    explicit CSerialThread(QObject *parent = nullptr);
    ~CSerialThread() override;

signals:
    void monitorInfoSignal(QString info, QColor color);
    void connectStatusSignal(bool status);
    void scanProgressInfoSignal(QString info);
    void serialReveTimeoutSignal();
    void findNewDeviceSignal(QString devInfo);
    void blinkLightStateSignal(int index, bool state);
    void serialWriteParaResultSignal(int index, QString result);
    void serialTestConnectStatusSignal(QString statusInfo);
    void reveModbusResultSignal(QByteArray data);

public slots:
    void start();
    void serialDataReceived();
    void serialDataFinished();
    void startSerialConnect(QString connectInfo);
    void stopSerialConnect();
    void startDeviceScan(QString scanInfo);
    void sendDeviceScanCmd();
    void stopDeviceScan();
    void sendBlinkLightCmd(int index, QString serialParaInfo);
    void sendWriteDevBasicCmd(QString basicInfo);
    void startTestConnect(QString para);
    void sendModbusCmd(QByteArray cmd);

private:
    QSerialPort *mSerialPort = nullptr;
    QByteArray mSerialRevBuf;
    QTimer *mSerialReveDelayTimer = nullptr;
    QTimer *mSerialReveTimeoutTimer = nullptr;
    int mScanMode = 1;
};

#endif // SERIALTHREAD_H
