/*
 * Relays a worker's signals to twin signals on the probe and records them in spies, so a test can
 * queue slot calls into the worker and then wait for what comes back. One list of signatures
 * serves both the spies and the relays. The two helpers for binding and scanning empty their spy
 * before they queue the call, so results recorded earlier do not count.
 */
#include "support/networkworkerprobe.h"

#include <QTest>

#include "subthread/networkthread/networkthread.h"

namespace {

// The constructor picks entries by index, so a change of order here must be repeated there. The
// same string names the source and the twin, so both classes have to declare the signal with
// identical argument types.
const char *const kSignals[] = {
    SIGNAL(monitorInfoSignal(QString, QColor)),
    SIGNAL(udpConnectStatusSignal(bool)),
    SIGNAL(tcpConnectStatusSignal(QString)),
    SIGNAL(findNewDeviceSignal(QString)),
    SIGNAL(udpReveTimeoutSignal()),
    SIGNAL(blinkLightStateSignal(int, bool)),
    SIGNAL(returnLockSignal(int, QString)),
    SIGNAL(nwkWriteParaResultSignal(int, QString)),
    SIGNAL(nwkReadParaResultSignal(QString)),
    SIGNAL(reveModbusResultSignal(QByteArray)),
    SIGNAL(udpReplyUnreadableSignal()),
    SIGNAL(udpAdapterLostSignal()),
    SIGNAL(udpAdapterBackSignal()),
};

} // namespace

NetworkWorkerProbe::NetworkWorkerProbe(CNetworkThread *probed)
    : worker(probed)
    , monitor(this, kSignals[0])
    , udpStatus(this, kSignals[1])
    , tcpStatus(this, kSignals[2])
    , found(this, kSignals[3])
    , timeouts(this, kSignals[4])
    , blink(this, kSignals[5])
    , lock(this, kSignals[6])
    , writeResult(this, kSignals[7])
    , readResult(this, kSignals[8])
    , modbus(this, kSignals[9])
    , unreadable(this, kSignals[10])
    , adapterLost(this, kSignals[11])
    , adapterBack(this, kSignals[12])
{
    // The spies are attached to the twins by now, so whatever is relayed from here on gets
    // recorded.
    for (const char *signal : kSignals)
        connect(probed, signal, this, signal);
}

void NetworkWorkerProbe::call(const char *slot)
{
    // Queued even if both objects share a thread: the slot has not run yet when this returns, and
    // its effect has to be awaited through a spy.
    QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection);
}

void NetworkWorkerProbe::call(const char *slot, const QString &text)
{
    QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection, Q_ARG(QString, text));
}

void NetworkWorkerProbe::call(const char *slot, int id)
{
    QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection, Q_ARG(int, id));
}

void NetworkWorkerProbe::call(const char *slot, const QByteArray &bytes)
{
    QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection, Q_ARG(QByteArray, bytes));
}

void NetworkWorkerProbe::call(const char *slot, const QVariant &argument)
{
    // The stored type decides, not the content: 5 goes as int, while "5" and a bool go as text.
    if (argument.type() == QVariant::Int)
        call(slot, argument.toInt());
    else
        call(slot, argument.toString());
}

bool NetworkWorkerProbe::bind(const QString &adapter, const QString &interfaceName)
{
    udpStatus.clear();
    call("startUdpConnect",
         adapter + QStringLiteral(":6000") + (interfaceName.isEmpty() ? QString() : QLatin1Char(':') + interfaceName));
    // wait() reports only a signal that arrives while it waits, so one already recorded is looked
    // for first. Otherwise a status that came early would cost the full ten seconds and fail.
    return (!udpStatus.isEmpty() || udpStatus.wait(10000)) && udpStatus.last().at(0).toBool();
}

bool NetworkWorkerProbe::scan(int count, const QString &target)
{
    found.clear();
    call("startDeviceScan", target);
    QElapsedTimer clock;
    clock.start();
    // A wait ends at the next announcement or after 500 ms, so the 15 s limit can be overrun by
    // about half a second.
    while (found.count() < count && clock.elapsed() < 15000)
        found.wait(500);
    call("stopDeviceScan");
    // Equality makes surplus announcements a failure too.
    return found.count() == count;
}

QStringList NetworkWorkerProbe::monitorLines(const QColor &color) const
{
    QStringList lines;
    for (const QList<QVariant> &args : monitor) {
        if (args.at(1).value<QColor>() == color)
            lines << args.at(0).toString();
    }
    return lines;
}
