// Cost of the reply-to-data path: one received chunk through the engine's checks to
// the decode of the read it answers, for the largest reply of each transport.
#include <QtTest>

#include "common/common.h"
#include "modbus/modbuspoller.h"

class BenchModbusReply : public QObject
{
    Q_OBJECT
private slots:
    void largestReply_data();
    void largestReply();
};

void BenchModbusReply::largestReply_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<QByteArray>("reply");

    // 32 input registers over Modbus TCP: 73 bytes.
    QByteArray tcp = QByteArray::fromHex("ABCD00000043010440");
    for (int r = 0; r < 32; ++r)
        tcp.append(char(r >> 8)).append(char(r * 7));
    QTest::newRow("tcp 73 bytes, 32 registers") << int(UDP_CONNECTED) << tcp;

    // 45 holding registers over Modbus RTU: 95 bytes, the second read of its set.
    QByteArray rtu = QByteArray::fromHex("01035A");
    for (int r = 0; r < 45; ++r)
        rtu.append(char(r >> 8)).append(char(r * 7));
    const quint16 crc = serialCalulatCrc(rtu);
    rtu.append(char(crc & 0xFF)).append(char(crc >> 8));
    QTest::newRow("rtu 95 bytes, 45 registers") << int(SERIAL_CONNECTED) << rtu;
}

void BenchModbusReply::largestReply()
{
    QFETCH(int, connectStatus);
    QFETCH(QByteArray, reply);

    ModbusPollSettings_t settings;
    settings.rtuReplyLength = RtuReplyLength::AtLeast;
    CModbusPoller poller(connectStatus, settings);
    qint64 sum = 0;
    int decoded = 0;
    const auto addRegisters = [&](const QByteArray &data) {
        for (int r = 0; r < data.size() / 2; ++r)
            sum += modbusSignedRegister(data, r);
        ++decoded;
    };
    if (connectStatus == UDP_CONNECTED)
        poller.setReadSet({{0x04, 0, 32, addRegisters}});
    else
        poller.setReadSet({{0x04, 0, 40, addRegisters}, {0x03, 16, 45, addRegisters}});
    poller.setUnitId(1);

    QBENCHMARK {
        poller.reveModbusCmd(reply);
    }
    QVERIFY(decoded > 0);
    QVERIFY(sum != 0);
}

#include "support/testmain.h"
QUILLVANE_TEST_GUILESS_MAIN(BenchModbusReply)
#include "bench_modbusreply.moc"
