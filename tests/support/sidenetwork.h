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
// 10.71.<farSubnet>.2 on the far end (farSubnet: subnet unless given), where a UDP
// device simulator answers on port 5000. The far end knows no other route than its own
// subnet's. A socket stays in the namespace it was made in, so the simulator lives in a
// thread that has left the test's namespace for the new one.
class SideNetwork : public QThread
{
public:
    SideNetwork(int subnet, const SimDevice &device, int farSubnet = 0);
    ~SideNetwork() override;

    // Builds the network and starts its simulator; empty when it stands, else why not
    // (unshare or the veth pair refused, for one).
    QString setUp();
    // The test's end of the veth pair and its address.
    QString link() const { return QStringLiteral("qvt%1").arg(mSubnet); }
    QString hostAddress() const { return QStringLiteral("10.71.%1.1").arg(mSubnet); }
    QString farAddress() const { return QStringLiteral("10.71.%1.2").arg(mFarSubnet); }
    // Every datagram that reached the simulator, in order, and the source of each.
    QList<QByteArray> requests();
    QList<QHostAddress> senders();

protected:
    void run() override;

private:
    // A copy of one of the simulator's lists, taken in its thread.
    template <typename T>
    QList<T> simList(QList<T> UdpDeviceSim::*list);

    const int mSubnet;
    const int mFarSubnet;
    const SimDevice mDevice;
    QSemaphore mUnshared;
    QSemaphore mLinked;
    QSemaphore mReady;
    QString mError;
    qint64 mThreadId = 0;
    UdpDeviceSim *mSim = nullptr;
};

#endif // SIDENETWORK_H
