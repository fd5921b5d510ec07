/*
 * Builds a second network for a test: a thread moves into a new network namespace, a veth pair
 * joins it to the test's, and a UDP simulator answers there. setUp() and run() take turns through
 * three semaphores: mUnshared after the move, mLinked after the pair is made, mReady once the far
 * end stands or has failed. mError and mThreadId have no lock of their own; these hand-overs order
 * the access to them. Afterwards the thread's event loop serves the simulator and the requests for
 * copies of its lists.
 */
#include "support/sidenetwork.h"

#include <QProcess>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

QString runIp(const QStringList &args)
{
    QProcess ip;
    ip.setProcessChannelMode(QProcess::MergedChannels);
    ip.start(QStringLiteral("ip"), args);
    // A missing program, a timeout, a crash and a non-zero exit code all count as failure.
    if (ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0)
        return QString();
    return QStringLiteral("ip %1: %2").arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(ip.readAll()).trimmed());
}

// A farSubnet of 0 means the same as subnet; another value puts the two ends into different /24
// networks.
SideNetwork::SideNetwork(int subnet, const SimDevice &device, int farSubnet)
    : mSubnet(subnet)
    , mFarSubnet(farSubnet ? farSubnet : subnet)
    , mDevice(device)
{
}

SideNetwork::~SideNetwork()
{
    // The thread uses this object's members, so it must have ended before they are destroyed.
    quit();
    wait();
    // Gone already when a test removed it, or with the namespace when the thread ended.
    runIp({QStringLiteral("link"), QStringLiteral("del"), link()});
}

QString SideNetwork::setUp()
{
    start();
    // Before the move, the path built below would still name the test's own namespace.
    mUnshared.acquire();
    if (mError.isEmpty()) {
        // The namespace belongs to the one thread, so the path goes through its task entry and not
        // just the process.
        const QString farEnd = QStringLiteral("/proc/%1/task/%2/ns/net").arg(getpid()).arg(mThreadId);
        const QList<QStringList> steps = {
            {QStringLiteral("link"), QStringLiteral("add"), link(), QStringLiteral("type"), QStringLiteral("veth"),
             QStringLiteral("peer"), QStringLiteral("name"), QStringLiteral("qvs%1").arg(mSubnet),
             QStringLiteral("netns"), farEnd},
            {QStringLiteral("addr"), QStringLiteral("add"), hostAddress() + QStringLiteral("/24"),
             QStringLiteral("dev"), link()},
            {QStringLiteral("link"), QStringLiteral("set"), link(), QStringLiteral("up")}};
        for (const QStringList &step : steps) {
            // The first failure is kept and the remaining steps are skipped.
            if (mError.isEmpty())
                mError = runIp(step);
        }
        // Released after a failure as well: run() is waiting for it and would otherwise never end.
        mLinked.release();
        mReady.acquire();
    }
    if (!mError.isEmpty()) {
        quit();
        wait();
    }
    return mError;
}

template <typename T>
QList<T> SideNetwork::simList(QList<T> UdpDeviceSim::*list)
{
    // Stays empty when no simulator is standing. Otherwise the copy is made in the simulator's
    // thread, so no datagram is being added meanwhile. The call blocks until then and must not
    // come from that thread itself.
    QList<T> copy;
    if (mSim)
        QMetaObject::invokeMethod(
            mSim, [&] { copy = mSim->*list; }, Qt::BlockingQueuedConnection);
    return copy;
}

QList<QByteArray> SideNetwork::requests()
{
    return simList(&UdpDeviceSim::requests);
}

QList<QHostAddress> SideNetwork::senders()
{
    return simList(&UdpDeviceSim::senders);
}

void SideNetwork::run()
{
    // Only this thread moves; the test and the worker stay where they are.
    if (unshare(CLONE_NEWNET) != 0) {
        mError = QStringLiteral("unshare(CLONE_NEWNET): ") + QString::fromLocal8Bit(std::strerror(errno));
        // setUp() sees the error and skips the other two semaphores, so this release is the only
        // one needed here.
        mUnshared.release();
        return;
    }
    mThreadId = qint64(syscall(SYS_gettid));
    mUnshared.release();
    mLinked.acquire();

    // ip runs as a child of this thread, and so in its namespace.
    const QString farEnd = QStringLiteral("qvs%1").arg(mSubnet);
    const QList<QStringList> steps = {
        {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")},
        {QStringLiteral("addr"), QStringLiteral("add"), farAddress() + QStringLiteral("/24"), QStringLiteral("dev"),
         farEnd},
        {QStringLiteral("link"), QStringLiteral("set"), farEnd, QStringLiteral("up")}};
    for (const QStringList &step : steps) {
        if (mError.isEmpty())
            mError = runIp(step);
    }
    // Made after the move, so that its socket belongs to the new namespace.
    UdpDeviceSim sim;
    sim.devices = {mDevice};
    if (mError.isEmpty() && !sim.start())
        mError = QStringLiteral("the simulator could not bind port 5000");
    const bool standing = mError.isEmpty();
    if (standing)
        mSim = &sim;
    // mSim is set before this, so the list accessors work as soon as setUp() returns.
    mReady.release();
    if (standing)
        exec();
    mSim = nullptr;
}
