#include "subthread/serialthread/serialthread.h"

#include <QSerialPort>
#include <QTimer>

#include "common/common.h"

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
    connect(mSerialPort, SIGNAL(readyRead()), this, SLOT(serialDataReceived()));

    mSerialReveDelayTimer = new QTimer;
    mSerialReveDelayTimer->setSingleShot(true);
    connect(mSerialReveDelayTimer, SIGNAL(timeout()), this, SLOT(serialDataFinished()));

    mSerialReveTimeoutTimer = new QTimer;
    mSerialReveTimeoutTimer->setSingleShot(true);
    connect(mSerialReveTimeoutTimer, SIGNAL(timeout()), this, SIGNAL(serialReveTimeoutSignal()));

    mScanMode = 1; // SINGLE_BADU_SCAN
}

void CSerialThread::serialDataReceived() {}
void CSerialThread::serialDataFinished() {}
void CSerialThread::startSerialConnect(QString) {}
void CSerialThread::stopSerialConnect() {}
void CSerialThread::startDeviceScan(QString) {}
void CSerialThread::sendDeviceScanCmd() {}
void CSerialThread::stopDeviceScan() {}
void CSerialThread::sendBlinkLightCmd(int, QString) {}
void CSerialThread::sendWriteDevBasicCmd(QString) {}
void CSerialThread::startTestConnect(QString) {}
void CSerialThread::sendModbusCmd(QByteArray) {}
