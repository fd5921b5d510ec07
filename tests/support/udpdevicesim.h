#ifndef UDPDEVICESIM_H
#define UDPDEVICESIM_H

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

class QUdpSocket;

// One simulated Ethernet module with everything it can be asked for.
struct SimDevice {
    quint8 mac[6] = {};
    quint8 type = 0;
    quint16 version = 0;
    bool locked = false;
    bool watchdog = false;
    bool blinking = false;
    bool serverMode = true;
    quint8 ip[4] = {127, 0, 0, 1};
    quint8 unitId = 1;
    quint16 modbusPort = 502;
    QByteArray name; // raw name bytes as the module stores them (GB2312)
    QByteArray lockCode = "0000";

    // Basic settings (the address is ip above).
    quint8 mask[4] = {255, 0, 0, 0};
    quint8 gateway[4] = {127, 0, 0, 254};
    quint8 dns[4] = {9, 9, 9, 9};
    quint16 watchdogWord = 0;
    quint8 baud = 3, parity = 0, stopBits = 1, filter = 2;

    // Modbus TCP settings (unit id, mode and local port above).
    quint16 remotePort = 502;
    QByteArray remoteAddr = "192.168.1.100";

    // MQTT settings: broker port and the six pack texts (broker address first).
    quint16 brokerPort = 1883;
    QByteArray mqtt[6] = {"mqtt.example", "client-7", "admin", "pa55", "pub/t", "sub/t"};

    // Behaviour.
    bool refuseWrites = false; // basic and Modbus TCP writes answered with state 1
    int refuseMqttPack = -1;   // this write pack answered with 0xFF
    int skipMqttPack = -1;     // this read pack never sent
    bool mute = false;         // answers nothing but the scan
    // A module that also answers requests naming this MAC, with its own MAC and values,
    // before the module named does.
    QByteArray answersFor;
};

// The modules of a test network, answering the private UDP protocol on port 5000.
// Lives in the thread that creates it; replies go back to the sender of each request.
class UdpDeviceSim : public QObject
{
    Q_OBJECT
public:
    // What goes wrong with the replies; any combination.
    enum Fault {
        NoFault = 0,
        Silence = 1 << 0,      // no reply at all
        BadChecksum = 1 << 1,  // SUM one off
        LenMismatch = 1 << 2,  // zero bytes slipped in before SUM; LEN and SUM still agree
        LenZero = 1 << 3,      // LEN 0
        LenOne = 1 << 4,       // LEN 1
        LenTooLarge = 1 << 5,  // LEN far beyond the datagram
        Truncated = 1 << 6,    // only the first four bytes
        ShortData = 1 << 7,    // last data byte (a text's NUL) left out, frame otherwise sound
        Stray = 1 << 8,        // junk and an unknown command before every reply
        Duplicate = 1 << 9,    // every reply twice
    };

    explicit UdpDeviceSim(QObject *parent = nullptr);
    ~UdpDeviceSim() override;

    bool start(quint16 port = 5000);
    void setFaults(int faults) { mFaults = faults; }

    QVector<SimDevice> devices;
    // Every datagram that reached a module (sent to the broadcast address or to a
    // module's own address), in order.
    QList<QByteArray> requests;
    // The source address of each of them, in the same order; replies go there.
    QList<QHostAddress> senders;

    // Sends raw bytes to a local port, as a stray sender would.
    void sendRaw(const QByteArray &bytes, quint16 port = 6000);
    // A sound frame: envelope, LEN, CMD, data, SUM, CR LF.
    static QByteArray frame(quint8 cmd, const QByteArray &data);
    // Data of the module's read-basic reply.
    static QByteArray basicSettingsData(const SimDevice &d);
    // MAC text as the program shows it.
    static QString macText(const SimDevice &device);
    // Datagrams the system dropped for the UDP socket bound to this port, its receive
    // buffer being full (the last column of /proc/net/udp); -1 when there is none.
    static qint64 socketDrops(quint16 port);

private slots:
    void readPending();

private:
    void handle(const QByteArray &request, const QHostAddress &from, quint16 port, const QHostAddress &to);
    // One module's answer to a request other than the scan.
    void answer(SimDevice *d, quint8 cmd, const QByteArray &data, const QHostAddress &from, quint16 port);
    void reply(quint8 cmd, const QByteArray &data, const QHostAddress &to, quint16 port);
    SimDevice *deviceByMac(const QByteArray &mac);

    QUdpSocket *mSocket = nullptr;
    int mFaults = NoFault;
};

#endif // UDPDEVICESIM_H
