#ifndef SERIALTHREAD_H
#define SERIALTHREAD_H

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "subthread/serialthread/serialprotocol.h"

class QTimer;

// RS-485 worker: the private serial protocol (scan, blink, basic settings) and the
// Modbus RTU traffic of the test windows on the same port. Lives in a thread of its
// own; every call into it is a queued slot call.
class CSerialThread : public QObject
{
    Q_OBJECT
public:
    enum SCAN_MODE_LIST {
        MULTI_BAUD_SCAN = 0,  // every address at each of the seven baud rates
        SINGLE_BADU_SCAN = 1, // at the rate the port was opened with
    };

    static constexpr int kFrameEndMs = SERIAL_FRAME_END_MS;

    explicit CSerialThread(QObject *parent = nullptr);
    ~CSerialThread() override;

signals:
    void monitorInfoSignal(QString info, QColor color);
    void connectStatusSignal(bool status);
    void scanProgressInfoSignal(QString info);
    void serialReveTimeoutSignal();
    // The device written to answered with a reply that cannot be read.
    void serialReplyUnreadableSignal();
    void findNewDeviceSignal(QString devInfo);
    void blinkLightStateSignal(int index, bool state);
    void serialWriteParaResultSignal(int index, QString result);
    void serialTestConnectStatusSignal(QString statusInfo);
    void reveModbusResultSignal(QByteArray data);
    // The open port reported that its line is gone; the worker has shut it and ended a
    // running scan. Until the next connect it stays shut.
    void serialPortLostSignal();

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

private slots:
    void serialPortError(QSerialPort::SerialPortError error);

private:
    static void setBaudRate(QSerialPort *port, const QString &text);
    static void setParity(QSerialPort *port, const QString &text);
    static void setStopBits(QSerialPort *port, const QString &text);
    bool openPort();
    bool reopenPort(const QString &baudText);
    // Shuts the port until the next connect and drops what was pending on it.
    void shutLink();
    void sendPrivateFrame(const QByteArray &frame);
    void serialDataProcess(QByteArray buf);

    QSerialPort *mSerialPort = nullptr;
    QByteArray mSerialRevBuf;
    QTimer *mSerialReveDelayTimer = nullptr;
    QTimer *mSerialReveTimeoutTimer = nullptr;
    int mScanMode = SINGLE_BADU_SCAN;

    QString mCurSerialPortStr;
    QString mCurSerialBuadStr;
    QString mCurSerialParityStr;
    QString mCurSerialStopbitStr;
    QList<SerialDevice_t> mDeviceList;
    int mScanMinID = 0;
    int mScanMaxID = 0;
    int mScanCountSum = 0;
    int mScanCurrentCnt = 0;
    int mBaudIndex = 0; // next pass of an all-rates scan

    // Between a disconnect and the next connect the port stays shut, whatever asks.
    bool mLinkEnabled = false;
    // Counts the opens, so a close queued for a lost peer never hits a later open.
    quint64 mPortOpenCount = 0;
    bool mPortLostClosing = false;
    // The settings of the last basic-settings write, taken over once the device confirms.
    int mPendingWriteId = -1;
    SerialDevice_t mPendingWrite;
};

#endif // SERIALTHREAD_H
