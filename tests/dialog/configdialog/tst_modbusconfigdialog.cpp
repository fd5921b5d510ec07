/*
 * Checks how the Modbus TCP settings travel between the dialog's fields and its
 * semicolon-separated records. Writing goes from the fields through the write button to a signal,
 * or to a warning if a field is missing or not acceptable. Reading goes the other way, from a
 * record handed to the result slot into the fields, and a record of another form must change
 * nothing. The last test covers what the edits themselves take from typing and pasting.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBox>

#include "dialog/configdialog/modbusconfigdialog.h"
#include "support/messageboxrecorder.h"
#include "support/typing.h"

namespace {
const QString MAC = QStringLiteral("AA:BB:CC:DD:EE:FF");
// One message covers every fault of the address: a ";", a character beyond Latin-1, a NUL, or more
// than 127 characters.
const QString ADDRESS_REFUSED = QStringLiteral("远端地址不能含有“;”或中文等字符，且不能超过127个字符，请重新填写！");

// Stops the run with the missing name, so callers can use the result directly.
QLineEdit *edit(QWidget *dialog, const char *name)
{
    QLineEdit *e = dialog->findChild<QLineEdit *>(QLatin1String(name));
    if (!e)
        qFatal("no edit %s", name);
    return e;
}

// Index 0 is client mode and index 1 server mode, and the same numbers stand in the records.
QComboBox *modeBox(QWidget *dialog)
{
    return dialog->findChild<QComboBox *>(QStringLiteral("modbusTcpModeCcbox"));
}

// setText is not held back by the checks that apply to typing, so rows can place values here that
// a user could not enter. Mind the order: the local port comes first here, but second in the
// records.
void fill(QWidget *d, const QString &id, int mode, const QString &local, const QString &remoteAddr,
          const QString &remotePort)
{
    edit(d, "modbusTcpIdLEdit")->setText(id);
    modeBox(d)->setCurrentIndex(mode);
    edit(d, "modbusLocalPortLEdit")->setText(local);
    edit(d, "modbusRemoteIpAddrLEdit")->setText(remoteAddr);
    edit(d, "modbusRemotePortLEdit")->setText(remotePort);
}

void deliverRead(QObject *dialog, const QString &info)
{
    QVERIFY(QMetaObject::invokeMethod(dialog, "nwkShowReadParaResult", Qt::DirectConnection, Q_ARG(QString, info)));
}
} // namespace

class TestModbusConfigDialog : public QObject
{
    Q_OBJECT
private slots:
    void build();
    void writeRecord_data();
    void writeRecord();
    void writeRefused_data();
    void writeRefused();
    void readResult_data();
    void readResult();
    void typedInput_data();
    void typedInput();
};

void TestModbusConfigDialog::build()
{
    CModbusConfigDialog dialog(MAC);
    dialog.show();
    QCOMPARE(dialog.width(), 384);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("mTitleLabel"))->text(), MAC);
    QToolBox *box = dialog.findChild<QToolBox *>(QStringLiteral("nwkConfigTBox"));
    QVERIFY(box);
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemText(0), QStringLiteral("ModbusTCP参数设置"));
    QCOMPARE(modeBox(&dialog)->currentText(), QStringLiteral("客户端模式"));
    QCOMPARE(modeBox(&dialog)->itemText(1), QStringLiteral("服务器模式"));
    // A new dialog shows no values of its own, so nothing can be mistaken for settings read from
    // the device.
    for (const char *name : {"modbusTcpIdLEdit", "modbusLocalPortLEdit", "modbusRemoteIpAddrLEdit", "modbusRemotePortLEdit"})
        QVERIFY(edit(&dialog, name)->text().isEmpty());

    QSignalSpy read(&dialog, SIGNAL(nwkReadDevModbusInfoSignal(QString)));
    dialog.findChild<QPushButton *>(QStringLiteral("readConfigBtn"))->click();
    QCOMPARE(read.count(), 1);
    // The read request carries only the MAC; the answer comes back separately through the slot
    // that deliverRead calls.
    QCOMPARE(read.at(0).at(0).toString(), MAC);
}

void TestModbusConfigDialog::writeRecord_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("remoteAddr");
    QTest::addColumn<QString>("remotePort");
    QTest::addColumn<QString>("record");
    QTest::newRow("server, both ports 502") << "1" << 1 << "502" << "192.168.1.100" << "502"
                                            << MAC + ";1;1;502;502;192.168.1.100;";
    // The record runs MAC, id, mode, remote port, local port, remote address. Local 502 and remote
    // 8000 therefore give ";3;1;8000;502;;". The row above has equal ports and could not show a
    // swap. An empty address is allowed and leaves its field empty but closed.
    QTest::newRow("no remote address") << "3" << 1 << "502" << "" << "8000" << MAC + ";3;1;8000;502;;";
    // Both ends of the port range and the largest id, which must all pass as valid.
    QTest::newRow("client, port 0") << "255" << 0 << "0" << "plc.local" << "65535" << MAC + ";255;0;65535;0;plc.local;";
    // The longest address accepted, expected in the record without being cut.
    const QString longest(127, QLatin1Char('h'));
    QTest::newRow("127 characters go whole") << "1" << 0 << "502" << longest << "502" << MAC + ";1;0;502;502;" + longest + ";";
    // Letters such as "ä" and "ü" lie outside ASCII but inside Latin-1, so they are accepted.
    QTest::newRow("Latin-1 letters") << "1" << 0 << "502" << "gerät-ü" << "502" << MAC + ";1;0;502;502;gerät-ü;";
}

void TestModbusConfigDialog::writeRecord()
{
    QFETCH(QString, id);
    QFETCH(int, mode);
    QFETCH(QString, local);
    QFETCH(QString, remoteAddr);
    QFETCH(QString, remotePort);
    QFETCH(QString, record);
    MessageBoxRecorder boxes;
    CModbusConfigDialog dialog(MAC);
    QSignalSpy written(&dialog, SIGNAL(nwkWriteDevModbusInfoSignal(QString)));
    fill(&dialog, id, mode, local, remoteAddr, remotePort);
    dialog.findChild<QPushButton *>(QStringLiteral("writeConfigBtn"))->click();
    // Checked before the signal, so that an unexpected warning is reported by its text and not
    // just as a missing record.
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.at(0).at(0).toString(), record);
}

void TestModbusConfigDialog::writeRefused_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("remoteAddr");
    QTest::addColumn<QString>("remotePort");
    QTest::addColumn<QString>("message");
    // The fields are checked in the order id, local port, remote port, and only the first gap is
    // reported.
    QTest::newRow("nothing filled") << "" << "" << "" << "" << "Modbus ID不能为空，请重新填写！";
    QTest::newRow("no local port") << "1" << "" << "" << "502" << "本地端口号不能为空，请重新填写！";
    QTest::newRow("no local port, no remote port") << "1" << "" << "" << "" << "本地端口号不能为空，请重新填写！";
    QTest::newRow("no remote port") << "1" << "502" << "" << "" << "远端端口号不能为空，请重新填写！";
    QTest::newRow("semicolon in the address") << "1" << "502" << "10.0.0.1;7" << "502" << ADDRESS_REFUSED;
    // One over the limit. It is refused and not shortened, as the user would not notice a cut
    // address.
    QTest::newRow("128 characters") << "1" << "502" << QString(128, QLatin1Char('h')) << "502" << ADDRESS_REFUSED;
    QTest::newRow("200 characters") << "1" << "502" << QString(200, QLatin1Char('h')) << "502" << ADDRESS_REFUSED;
    QTest::newRow("beyond Latin-1") << "1" << "502" << "服务器" << "502" << ADDRESS_REFUSED;
    // The length of 3 is given because a plain literal would end at the NUL and test just "a".
    QTest::newRow("NUL inside") << "1" << "502" << QString::fromLatin1("a\0b", 3) << "502" << ADDRESS_REFUSED;
}

void TestModbusConfigDialog::writeRefused()
{
    QFETCH(QString, id);
    QFETCH(QString, local);
    QFETCH(QString, remoteAddr);
    QFETCH(QString, remotePort);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    CModbusConfigDialog dialog(MAC);
    QSignalSpy written(&dialog, SIGNAL(nwkWriteDevModbusInfoSignal(QString)));
    // Set directly, as a read result would: the edits' own checks do not apply.
    fill(&dialog, id, 1, local, remoteAddr, remotePort);
    dialog.findChild<QPushButton *>(QStringLiteral("writeConfigBtn"))->click();
    // A refused write must emit nothing at all, and the comparison after it allows exactly one
    // warning.
    QCOMPARE(written.count(), 0);
    QCOMPARE(boxes.shown(), QList<QStringList>{inputWarning(message)});
}

void TestModbusConfigDialog::readResult_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QStringList>("shown"); // id, mode, local, remote address, remote port
    // The values readResult puts in beforehand, so a rejected record shows up as no change in any
    // field.
    const QStringList untouched = {"9", "客户端模式", "1", "old", "2"};
    // The third field is the remote port and the fourth the local one, so 502 and 503 appear here
    // in reverse order.
    QTest::newRow("client") << "1;0;502;503;192.168.1.100;" << QStringList{"1", "客户端模式", "503", "192.168.1.100", "502"};
    QTest::newRow("server") << "2;1;8000;502;;" << QStringList{"2", "服务器模式", "502", "", "8000"};
    // A mode of 7 is shown as server mode, just like 1.
    QTest::newRow("mode other than 0") << "2;7;8000;502;x;" << QStringList{"2", "服务器模式", "502", "x", "8000"};
    // Ten fields, but the first four are addresses and not numbers, so the record is not taken for
    // Modbus settings.
    QTest::newRow("basic settings") << "1.1.1.1;2.2.2.2;3.3.3.3;4.4.4.4;10;a;1;1;1;3;" << untouched;
    QTest::newRow("MQTT settings") << "1883;broker;client;user;secret;pub;sub;" << untouched;
    // Four numbers without an address field are rejected, while "2;1;8000;502;;" above, with an
    // empty one, is accepted.
    QTest::newRow("four fields") << "1;0;502;503;" << untouched;
    // The remote address is the last field: everything behind the four numbers.
    QTest::newRow("address holding a semicolon") << "1;0;502;503;a;b;" << QStringList{"1", "客户端模式", "503", "a;b", "502"};
    // The first field is a number but the second is not, so the extra semicolons cannot pass this
    // off as a Modbus record.
    QTest::newRow("MQTT settings holding semicolons") << "1883;b;c;u;p;q;s;" << untouched;
    // Without the closing ";" the address may be incomplete, and the whole record is ignored, its
    // four good numbers included.
    QTest::newRow("last field not closed") << "1;0;502;503;addr" << untouched;
}

void TestModbusConfigDialog::readResult()
{
    QFETCH(QString, info);
    QFETCH(QStringList, shown);
    CModbusConfigDialog dialog(MAC);
    // Known old values go in first, because in an empty dialog an ignored record would look the
    // same as one that cleared the fields.
    fill(&dialog, "9", 0, "1", "old", "2");
    deliverRead(&dialog, info);
    // Listed in the order of the expected column, with the mode as its visible text and not its
    // index.
    const QStringList now = {edit(&dialog, "modbusTcpIdLEdit")->text(), modeBox(&dialog)->currentText(),
                             edit(&dialog, "modbusLocalPortLEdit")->text(),
                             edit(&dialog, "modbusRemoteIpAddrLEdit")->text(),
                             edit(&dialog, "modbusRemotePortLEdit")->text()};
    QCOMPARE(now, shown);
}

void TestModbusConfigDialog::typedInput_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");
    // "2" and "25" are taken, but "256" is over 255, so the last digit is dropped.
    QTest::newRow("id above 255") << "modbusTcpIdLEdit" << false << "256" << "25";
    QTest::newRow("id zero") << "modbusTcpIdLEdit" << false << "0" << "";
    QTest::newRow("port above 65535") << "modbusLocalPortLEdit" << false << "65536" << "6553";
    // After a leading "0" each further digit is refused, which leaves "0".
    QTest::newRow("port zero first") << "modbusRemotePortLEdit" << false << "0502" << "0";
    QTest::newRow("port one digit") << "modbusRemotePortLEdit" << false << "5" << "5";
    // Only the ";" is lost, and the "2" typed after it joins the text before it.
    QTest::newRow("address: semicolon typed") << "modbusRemoteIpAddrLEdit" << false << "10.0.0.1;2" << "10.0.0.12";
    QTest::newRow("address: Chinese typed") << "modbusRemoteIpAddrLEdit" << false << "a服b" << "ab";
    QTest::newRow("address: 127 pasted") << "modbusRemoteIpAddrLEdit" << true << QString(127, 'x') << QString(127, 'x');
    // A paste one character too long is refused whole and leaves the field empty, not filled with
    // the first 127.
    QTest::newRow("address: 128 pasted") << "modbusRemoteIpAddrLEdit" << true << QString(128, 'x') << "";
    QTest::newRow("address: semicolon pasted") << "modbusRemoteIpAddrLEdit" << true << "a;b" << "";
}

void TestModbusConfigDialog::typedInput()
{
    QFETCH(QString, editName);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    CModbusConfigDialog dialog(MAC);
    dialog.show();
    QLineEdit *e = edit(&dialog, editName.toLatin1().constData());
    if (paste) {
        // insert offers the text in one piece and has the result validated, as a paste would.
        // setText would get past that validation.
        e->insert(input);
    } else {
        typeText(e, input);
    }
    QCOMPARE(e->text(), kept);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestModbusConfigDialog)
#include "tst_modbusconfigdialog.moc"
