#ifndef SIDENETWORK_H
#define SIDENETWORK_H

#include <QByteArray>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

#include "support/udpdevicesim.h"

// Runs ip(8) in the calling thread's network namespace; empty when it succeeded, else
// the command and what it said.
QString runIp(const QStringList &args);

// A network of its own beside the test's namespace: a network namespace joined to the
// test's by a veth pair, 10.71.<subnet>.1 on the test's end ("qvt<subnet>") and
// 10.71.<subnet>.2 on the far end, where a UDP device simulator answers on port 5000.
// A socket stays in the namespace it was made in, so the simulator lives in a thread
// that has left the test's namespace for the new one.
class SideNetwork : public QThread
{
public:
    SideNetwork(int subnet, const SimDevice &device);
    ~SideNetwork() override;

    // Builds the network and starts its simulator; empty when it stands, else why not
    // (unshare or the veth pair refused, for one).
    QString setUp();
    // The test's end of the veth pair and its address.
    QString link() const { return QStringLiteral("qvt%1").arg(mSubnet); }
    QString hostAddress() const { return QStringLiteral("10.71.%1.1").arg(mSubnet); }
    QString farAddress() const { return QStringLiteral("10.71.%1.2").arg(mSubnet); }
    // Every datagram that reached the simulator, in order.
    QList<QByteArray> requests();

protected:
    void run() override;

private:
    const int mSubnet;
    const SimDevice mDevice;
    QSemaphore mUnshared;
    QSemaphore mLinked;
    QSemaphore mReady;
    QString mError;
    qint64 mThreadId = 0;
    UdpDeviceSim *mSim = nullptr;
};

#endif // SIDENETWORK_H
