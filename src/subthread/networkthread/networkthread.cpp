#include "subthread/networkthread/networkthread.h"

#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include "common/common.h"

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
    delete mTcpSocket;
}

void CNetworkThread::start()
{
    mUdpSocket = new QUdpSocket;
    connect(mUdpSocket, SIGNAL(readyRead()), this, SLOT(udpDataReceived()));

    mUdpReveTimeoutTimer = new QTimer;
    mUdpReveTimeoutTimer->setSingleShot(true);
    connect(mUdpReveTimeoutTimer, SIGNAL(timeout()), this, SIGNAL(udpReveTimeoutSignal()));

    mTcpSocket = new QTcpSocket;
    connect(mTcpSocket, SIGNAL(readyRead()), this, SLOT(tcpDataReceived()));
    connect(mTcpSocket, SIGNAL(disconnected()), this, SLOT(tcpDataReceived()));

    mDeviceList.clear();
}

void CNetworkThread::udpDataReceived() {}
void CNetworkThread::tcpDataReceived() {}
void CNetworkThread::startUdpConnect(QString) {}
void CNetworkThread::stopUdpConnect() {}
void CNetworkThread::startTcpConnect(QString) {}
void CNetworkThread::stopTcpConnect() {}
void CNetworkThread::sendBlinkLightCmd(int) {}
void CNetworkThread::sendDevLockCmd(QString) {}
void CNetworkThread::sendReadDevBasicCmd(QString) {}
void CNetworkThread::sendWriteDevBasicCmd(QString) {}
void CNetworkThread::sendReadDevModbusCmd(QString) {}
void CNetworkThread::sendWriteDevModbusCmd(QString) {}
void CNetworkThread::sendReadDevMqttCmd(QString) {}
void CNetworkThread::sendWriteDevMqttCmd(QString) {}
void CNetworkThread::sendModbusCmd(QByteArray) {}
void CNetworkThread::startDeviceScan(QString) {}
void CNetworkThread::stopDeviceScan() {}
void CNetworkThread::sendDeviceScanCmd() {}
