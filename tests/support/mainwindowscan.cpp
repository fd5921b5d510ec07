/*
 * Drives a device scan through the window's network worker, invoking its slots by name, and judges
 * the outcome by the table's row count alone.
 */
#include "support/mainwindowscan.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "common/common.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"

bool scanEthernetRows(CMainWindow *window, int count, int timeoutMs, qint64 *elapsedMs)
{
    CNetworkThread *worker = window->networkThread();
    QSignalSpy bound(worker, SIGNAL(udpConnectStatusSignal(bool)));
    QMetaObject::invokeMethod(worker, "startUdpConnect", Q_ARG(QString, "127.0.0.1:6000"));
    // The status may already be recorded when invokeMethod returns; waiting then would look for a
    // second signal and time out.
    if ((bound.isEmpty() && !bound.wait(20000)) || !bound.last().at(0).toBool())
        return false;
    window->showConnectState(UDP_CONNECTED, "127.0.0.1");
    window->clearDeviceList();
    QTableWidget *table = window->findChild<QTableWidget *>();
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(worker, "startDeviceScan", Q_ARG(QString, "255.255.255.255;5000"));
    while (table->rowCount() < count && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    QMetaObject::invokeMethod(worker, "stopDeviceScan");
    // More rows than count also end the loop, so a surplus row gives false just as a timeout does.
    return table->rowCount() == count;
}
