#ifndef NETWORKWORKERPROBE_H
#define NETWORKWORKERPROBE_H

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QSignalSpy>
#include <QString>

class CNetworkThread;

// Watches a network worker from the test's thread: every signal of the worker is
// relayed (queued) to a twin signal here, and the spies only ever run in this thread.
// Calls into the worker are queued slot calls, as the windows make them.
class NetworkWorkerProbe : public QObject
{
    Q_OBJECT
public:
    explicit NetworkWorkerProbe(CNetworkThread *worker);

    void call(const char *slot);
    void call(const char *slot, const QString &text);
    void call(const char *slot, int id);
    void call(const char *slot, const QByteArray &bytes);
    // An int goes as int, anything else as text.
    void call(const char *slot, const QVariant &argument);

    // Binds the worker's UDP port 6000, sending through the adapter with that address
    // (on the interface of that name, where one is given); true once it reports success.
    bool bind(const QString &adapter = QStringLiteral("127.0.0.1"), const QString &interfaceName = QString());
    // Runs a scan until count devices are announced, then stops it.
    bool scan(int count, const QString &target = QStringLiteral("255.255.255.255;5000"));
    // Monitor lines in one colour.
    QStringList monitorLines(const QColor &color) const;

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
    void udpReplyUnreadableSignal();
    void udpAdapterLostSignal();
    void udpAdapterBackSignal();

public:
    CNetworkThread *const worker;
    QSignalSpy monitor;
    QSignalSpy udpStatus;
    QSignalSpy tcpStatus;
    QSignalSpy found;
    QSignalSpy timeouts;
    QSignalSpy blink;
    QSignalSpy lock;
    QSignalSpy writeResult;
    QSignalSpy readResult;
    QSignalSpy modbus;
    QSignalSpy unreadable;
    QSignalSpy adapterLost;
    QSignalSpy adapterBack;
};

#endif // NETWORKWORKERPROBE_H
