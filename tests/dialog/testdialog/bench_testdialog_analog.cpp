// Cost of the reply-to-widgets path: one received chunk through the window's checks into
// its fields, for the largest reply of the module windows on each transport (the 32ADI's
// 32 input registers), raw and converted.
#include <QtTest>

#include <QLineEdit>
#include <QRadioButton>

#include <memory>

#include "common/common.h"
#include "dialog/testdialog/testdialog_32ADI.h"
#include "modbus/modbusframe.h"

class BenchAnalogTestDialog : public QObject
{
    Q_OBJECT
private slots:
    void largestReply_data();
    void largestReply();
};

void BenchAnalogTestDialog::largestReply_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<bool>("actual");
    QTest::addColumn<QByteArray>("reply");

    QByteArray data;
    for (int r = 0; r < 32; ++r) {
        const quint16 value = quint16(r * 864);
        data.append(char(value >> 8)).append(char(value & 0xFF));
    }
    const QByteArray tcp = QByteArray::fromHex("ABCD00000043010440") + data;
    QByteArray rtu = QByteArray::fromHex("010440") + data;
    const quint16 crc = serialCalulatCrc(rtu);
    rtu.append(char(crc & 0xFF)).append(char(crc >> 8));
    QTest::newRow("tcp 73 bytes raw") << int(UDP_CONNECTED) << false << tcp;
    QTest::newRow("tcp 73 bytes mA") << int(UDP_CONNECTED) << true << tcp;
    QTest::newRow("rtu 69 bytes raw") << int(SERIAL_CONNECTED) << false << rtu;
    QTest::newRow("rtu 69 bytes mA") << int(SERIAL_CONNECTED) << true << rtu;
}

void BenchAnalogTestDialog::largestReply()
{
    QFETCH(int, connectStatus);
    QFETCH(bool, actual);
    QFETCH(QByteArray, reply);

    std::unique_ptr<CTestDialog_32ADI> window(connectStatus == UDP_CONNECTED
                                                  ? new CTestDialog_32ADI(QStringLiteral("00:1A:2B:3C:4D:5E"))
                                                  : new CTestDialog_32ADI(1));
    // The unit id as the network worker reports it; no poll tick is run.
    if (connectStatus == UDP_CONNECTED)
        window->poller()->setUnitId(1);
    window->valueSwitch()->setChecked(actual);

    QBENCHMARK {
        window->reveModbusCmd(reply);
    }
    QCOMPARE(window->currentFields().at(31)->text(), actual ? QString("19.38") : QString("26784"));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(BenchAnalogTestDialog)
#include "bench_testdialog_analog.moc"
