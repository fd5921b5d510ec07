/*
 * Drives CBasicConfigDialog in both its forms, the network one made from a MAC and the serial one
 * made from an address and a comma-separated settings text, and checks what it shows, sends and
 * refuses. The tests set fields by object name, press the real write button and watch the signals
 * that carry ';'-separated records, while results from the device are delivered by calling the
 * dialog's slots by name. A MessageBoxRecorder made before the dialog collects the boxes, so a
 * write can be checked as either one record and no box or one box and no record. The later tests
 * type, paste or use an input method, because setting text directly skips the checks made on typed
 * input.
 */
#include <QtTest>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/common.h"
#include "common/resources.h"
#include "component/refusedinput/refusedinput.h"
#include "component/titlebar/titlebar.h"
#include "dialog/configdialog/basicconfigdialog.h"
#include "support/messageboxrecorder.h"
#include "support/refusedframe.h"
#include "support/typing.h"

namespace {
// Stands in the title, is the whole argument of the read request, and is the first field of each
// network write record.
const QString MAC = QStringLiteral("AA:BB:CC:DD:EE:FF");
const QString WARNING_ICON = QStringLiteral("/img/warning.png");
const QString CHECK_ICON = QStringLiteral("/img/checkmark.png");

// Searches the dialog's whole child tree by object name and type. A missing widget ends the
// program through qFatal, so callers can use the result without a null check; a renamed widget or
// one of another class shows up here rather than as a crash later.
template <typename T>
T *field(QWidget *dialog, const char *name)
{
    T *w = dialog->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

QLineEdit *edit(QWidget *dialog, const char *name) { return field<QLineEdit>(dialog, name); }
QComboBox *combo(QWidget *dialog, const char *name) { return field<QComboBox>(dialog, name); }

// click() works on a button that is not on screen, so the write tests need not show the dialog. It
// does nothing on a disabled button, which would then appear as a missing record or box.
void clickWrite(QWidget *dialog) { field<QPushButton>(dialog, "writeConfigBtn")->click(); }

// The direct connection makes the slot run before this returns, so the fields can be compared at
// once. QVERIFY leaves only this helper: if the slot can't be called the test is marked failed,
// but the caller carries on.
void deliverRead(QObject *dialog, const QString &info)
{
    QVERIFY(QMetaObject::invokeMethod(dialog, "nwkShowReadParaResult", Qt::DirectConnection,
                                      Q_ARG(QString, info)));
}

// The slot name picks the network or the serial handler, which take the same two arguments. The
// call returns only after the handler has finished with its message box, so signals sent after the
// box are already counted.
void deliverWriteResult(QObject *dialog, const char *slot, int index, const QString &result)
{
    QVERIFY(QMetaObject::invokeMethod(dialog, slot, Qt::DirectConnection, Q_ARG(int, index),
                                      Q_ARG(QString, result)));
}

// Fills the network page as a user would leave it.
void fillNetwork(QWidget *d, const QString &ip, const QString &mask, const QString &gw, const QString &dns,
                 const QString &name, bool watchDog, const QString &minutes, int filter)
{
    // setText is not held back by a validator, unlike typing. That is how half-finished addresses
    // such as "8..8.8" reach the check behind the write button.
    edit(d, "ipAddrLEdit")->setText(ip);
    edit(d, "subAddrLEdit")->setText(mask);
    edit(d, "gwAddrLEdit")->setText(gw);
    edit(d, "dnsAddrLEdit")->setText(dns);
    edit(d, "devNameLEdit")->setText(name);
    field<QCheckBox>(d, "watchDogEnableCBox")->setChecked(watchDog);
    edit(d, "watchDogTimeLEdit")->setText(minutes);
    combo(d, "filterCoefficient")->setCurrentIndex(filter);
}
} // namespace

// A slot ending in _data supplies the rows for the test of the same name. Each test function makes
// its own dialogs, so no field values pass from one row to the next.
class TestBasicConfigDialog : public QObject
{
    Q_OBJECT
private slots:
    void titlesAndForms();
    void networkWriteRecord_data();
    void networkWriteRecord();
    void networkWriteRefused_data();
    void networkWriteRefused();
    void networkReadResult_data();
    void networkReadResult();
    void readResultOfAnotherKindIgnored_data();
    void readResultOfAnotherKindIgnored();
    void serialPreset_data();
    void serialPreset();
    void serialWriteRecord_data();
    void serialWriteRecord();
    void writeResult_data();
    void writeResult();
    void typedInput_data();
    void typedInput();
    void nameField_data();
    void nameField();
    void nameReadTooLong_data();
    void nameReadTooLong();
    void nameReadHoldingSeparators();
};

void TestBasicConfigDialog::titlesAndForms()
{
    CBasicConfigDialog network(MAC);
    QCOMPARE(network.findChild<QLabel *>(QStringLiteral("mTitleLabel"))->text(), QStringLiteral("配置设备  ") + MAC);
    QVERIFY(network.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(network.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(network.findChild<QWidget *>(QStringLiteral("Window")));
    network.show();
    QVERIFY(field<QPushButton>(&network, "readConfigBtn")->isVisible());
    QCOMPARE(field<QPushButton>(&network, "readConfigBtn")->text(), QStringLiteral("读取参数"));
    QCOMPARE(field<QPushButton>(&network, "writeConfigBtn")->text(), QStringLiteral("写入参数"));
    // Opens empty: nothing is read by itself.
    QVERIFY(edit(&network, "ipAddrLEdit")->text().isEmpty());
    QVERIFY(!field<QCheckBox>(&network, "watchDogEnableCBox")->isChecked());
    QCOMPARE(combo(&network, "filterCoefficient")->currentText(), QStringLiteral("0级"));
    // The network form offers five filter levels, 0 to 4, and the serial form below only four, so
    // index 4 is valid in the network rows alone.
    QCOMPARE(combo(&network, "filterCoefficient")->count(), 5);

    CBasicConfigDialog serial(5, QStringLiteral("9600,N,8,1,0,pump,16DI_S"));
    QCOMPARE(serial.findChild<QLabel *>(QStringLiteral("mTitleLabel"))->text(), QStringLiteral("配置设备  ID:5"));
    // A child of a dialog that is not shown reports itself invisible. Without this call the check
    // that the read button is hidden would pass for the wrong reason.
    serial.show();
    QCOMPARE(serial.width(), 384);
    QVERIFY(!field<QPushButton>(&serial, "readConfigBtn")->isVisible());
    QVERIFY(field<QPushButton>(&serial, "writeConfigBtn")->isVisible());
    QCOMPARE(field<QPushButton>(&serial, "writeConfigBtn")->width(), 120);
    QCOMPARE(combo(&serial, "filterCoefficient")->count(), 4);

    // The read button only asks: one signal with the MAC and nothing else. The answer comes back
    // later through nwkShowReadParaResult.
    QSignalSpy read(&network, SIGNAL(nwkReadDevBasicInfoSignal(QString)));
    field<QPushButton>(&network, "readConfigBtn")->click();
    QCOMPARE(read.count(), 1);
    QCOMPARE(read.at(0).at(0).toString(), MAC);
}

// The tail is what follows the four addresses: watchdog word, name, three numbers that are 1 in
// all rows, and filter index. The word holds the minutes in its low 15 bits and the enable flag in
// the top bit, so 10 minutes switched on is 32768 + 10 = 32778. An empty time with the watchdog
// off counts as 0.
void TestBasicConfigDialog::networkWriteRecord_data()
{
    QTest::addColumn<bool>("watchDog");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("tail");
    QTest::newRow("watchdog off, no time") << false << "" << "pump" << 0 << "0;pump;1;1;1;0;";
    QTest::newRow("watchdog on, 10 minutes") << true << "10" << "pump" << 2 << "32778;pump;1;1;1;2;";
    QTest::newRow("watchdog on, one minute") << true << "1" << "" << 4 << "32769;;1;1;1;4;";
    // 32767 is the largest time that leaves the flag bit free: 32768 + 32767 = 65535, a full
    // 16-bit word. One minute more would run into the flag.
    QTest::newRow("watchdog on, largest time") << true << "32767" << "泵站一号" << 1 << "65535;泵站一号;1;1;1;1;";
    // Switching the watchdog off clears only the flag; the minutes are still sent, so a later read
    // can show them again.
    QTest::newRow("watchdog off keeps its time") << false << "32767" << "x" << 3 << "32767;x;1;1;1;3;";
}

void TestBasicConfigDialog::networkWriteRecord()
{
    QFETCH(bool, watchDog);
    QFETCH(QString, minutes);
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, tail);
    MessageBoxRecorder boxes;
    CBasicConfigDialog dialog(MAC);
    QSignalSpy written(&dialog, SIGNAL(nwkWriteDevBasicInfoSignal(QString)));
    fillNetwork(&dialog, "192.168.1.20", "255.255.255.0", "192.168.1.1", "008.8.8.8", name, watchDog, minutes,
                filter);
    clickWrite(&dialog);
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.at(0).at(0).toString(),
             MAC + ";192.168.1.20;255.255.255.0;192.168.1.1;008.8.8.8;" + tail);
}

// Each row expects exactly one message. The first has all four addresses empty and still gets only
// the IP one, so checking stops at the first bad field. The other rows keep the fields before the
// bad one valid, so that their own message is the one reached.
void TestBasicConfigDialog::networkWriteRefused_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gw");
    QTest::addColumn<QString>("dns");
    QTest::addColumn<bool>("watchDog");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("message");
    const QString ip = "192.168.1.20", mask = "255.255.255.0", gw = "192.168.1.1", dns = "8.8.8.8";
    QTest::newRow("nothing filled") << "" << "" << "" << "" << false << "" << "IP地址填写不正确，请重新填写！";
    QTest::newRow("ip ends in a dot") << "192.168.1." << mask << gw << dns << false << "" << "IP地址填写不正确，请重新填写！";
    QTest::newRow("ip of three parts") << "192.168.1" << mask << gw << dns << false << "" << "IP地址填写不正确，请重新填写！";
    QTest::newRow("mask ends in a dot") << ip << "255.255.255." << gw << dns << false << "" << "子网掩码地址填写不正确，请重新填写！";
    QTest::newRow("gateway of three parts") << ip << mask << "192.168.1" << dns << false << "" << "网关地址填写不正确，请重新填写！";
    QTest::newRow("dns with an empty part") << ip << mask << gw << "8..8.8" << false << "" << "DNS地址填写不正确，请重新填写！";
    // The time is needed only while the watchdog is on; the address rows above leave it empty with
    // the watchdog off. Empty and "0" get the same message.
    QTest::newRow("watchdog on without time") << ip << mask << gw << dns << true << "" << "开门狗启动时间不能为空或0，最小为1分钟，请重新填写！";
    QTest::newRow("watchdog on with zero time") << ip << mask << gw << dns << true << "0" << "开门狗启动时间不能为空或0，最小为1分钟，请重新填写！";
}

void TestBasicConfigDialog::networkWriteRefused()
{
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gw);
    QFETCH(QString, dns);
    QFETCH(bool, watchDog);
    QFETCH(QString, minutes);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    CBasicConfigDialog dialog(MAC);
    QSignalSpy written(&dialog, SIGNAL(nwkWriteDevBasicInfoSignal(QString)));
    fillNetwork(&dialog, ip, mask, gw, dns, "pump", watchDog, minutes, 1);
    clickWrite(&dialog);
    QCOMPARE(written.count(), 0);
    QCOMPARE(boxes.shown(), QList<QStringList>{inputWarning(message)});
    // The page keeps what the user typed.
    QCOMPARE(edit(&dialog, "ipAddrLEdit")->text(), ip);
}

// A read result has no MAC in front: four addresses, watchdog word, name, three numbers, filter
// level, each closed by ';'. The word is taken apart again here: 32778 is 32768 + 10, so the box
// is ticked and the time is 10, while plain 10 gives the same time unticked.
void TestBasicConfigDialog::networkReadResult_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("watchDog");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::newRow("watchdog on") << "192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;32778;泵站;1;1;1;3;" << true
                                 << "10" << "3级" << "泵站";
    QTest::newRow("watchdog off") << "192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;10;泵站;1;1;1;4;" << false << "10"
                                  << "4级" << "泵站";
    QTest::newRow("word of all ones") << "192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;65535;泵站;9;9;9;0;" << true
                                      << "32767" << "0级" << "泵站";
    // The combo has no level 7, so it must end with nothing selected and empty text rather than a
    // nearby level. The test uses that empty text to tell that writing must be refused.
    QTest::newRow("unknown filter level") << "192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;0;泵站;1;1;1;7;" << false
                                          << "0" << "" << "泵站";
    // The name is the one free text: everything between the fixed fields, ";" included.
    QTest::newRow("name holding a semicolon") << "192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;10;line;7;1;1;1;2;"
                                              << false << "10" << "2级" << "line;7";
    // Four semicolons follow the 10. The first closes the watchdog word and the last closes the
    // name, which leaves ";;" as the name itself.
    QTest::newRow("name of semicolons") << "192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;10;;;;1;1;1;2;" << false
                                        << "10" << "2级" << ";;";
}

// Works as a round trip: the result is delivered, the fields are compared, and then the same page
// is written and the record set against what was read.
void TestBasicConfigDialog::networkReadResult()
{
    QFETCH(QString, info);
    QFETCH(bool, watchDog);
    QFETCH(QString, minutes);
    QFETCH(QString, filter);
    QFETCH(QString, name);
    MessageBoxRecorder boxes;
    CBasicConfigDialog dialog(MAC);
    deliverRead(&dialog, info);
    QCOMPARE(edit(&dialog, "ipAddrLEdit")->text(), QStringLiteral("192.168.1.20"));
    QCOMPARE(edit(&dialog, "subAddrLEdit")->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(edit(&dialog, "gwAddrLEdit")->text(), QStringLiteral("192.168.1.1"));
    QCOMPARE(edit(&dialog, "dnsAddrLEdit")->text(), QStringLiteral("8.8.8.8"));
    QCOMPARE(edit(&dialog, "devNameLEdit")->text(), name);
    QCOMPARE(field<QCheckBox>(&dialog, "watchDogEnableCBox")->isChecked(), watchDog);
    QCOMPARE(edit(&dialog, "watchDogTimeLEdit")->text(), minutes);
    QCOMPARE(combo(&dialog, "filterCoefficient")->currentText(), filter);

    // What was read goes back unchanged, except that no unknown level is written.
    QSignalSpy written(&dialog, SIGNAL(nwkWriteDevBasicInfoSignal(QString)));
    clickWrite(&dialog);
    // A level the device reported but the combo lacks leaves nothing to send, so the write stops
    // with a box instead of putting in a default.
    if (filter.isEmpty()) {
        QCOMPARE(written.count(), 0);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("滤波系数未选择，请重新选择！")});
    } else {
        QCOMPARE(written.count(), 1);
        // MAC, four addresses, watchdog, name, baud, parity, stop, filter
        const QStringList sent = splitTextRecord(written.at(0).at(0).toString().chopped(1), 6, 4);
        // chopped(1) drops the closing ';' so that it doesn't count as an extra empty field. The
        // two numbers say how many fields stand before and after the name: 5 and 4 here, 6 and 4
        // for the sent record, which has the MAC in front. Whatever lies between is the name,
        // semicolons included.
        const QStringList read = splitTextRecord(info.chopped(1), 5, 4);
        QCOMPARE(sent.value(6), name);
        // Sent fields 1 to 6 match read fields 0 to 5, from the IP address to the name, and sent
        // field 10 matches read field 9, the filter. The three numbers between are left out, since
        // one row reads them as 9 and the dialog writes 1.
        QCOMPARE(sent.mid(1, 6), read.mid(0, 6));
        QCOMPARE(sent.value(10), read.value(9));
    }
}

// These texts must leave the page untouched. The first two have too few fields, five and seven.
// The others are closer: the right number of fields isn't enough if the watchdog word or the
// filter is not a number, or if the last field lacks its closing ';'.
void TestBasicConfigDialog::readResultOfAnotherKindIgnored_data()
{
    QTest::addColumn<QString>("info");
    QTest::newRow("Modbus TCP settings") << "1;0;502;502;192.168.1.100;";
    QTest::newRow("MQTT settings") << "1883;broker;client;user;secret;pub;sub;";
    // Ten closed fields, as many as a basic-settings result has, but "se" stands where the
    // watchdog word belongs, so only the number check can turn it away.
    QTest::newRow("MQTT settings, ten fields") << "1883;broker;client;user;se;cr;et;pub;sub;x;";
    QTest::newRow("watchdog not a number") << "1.1.1.1;2.2.2.2;3.3.3.3;4.4.4.4;x;a;1;1;1;3;";
    QTest::newRow("filter not a number") << "1.1.1.1;2.2.2.2;3.3.3.3;4.4.4.4;10;a;1;1;1;;";
    // With one more ';' this would be accepted. A missing end is treated as a text cut short,
    // where a final 3 might not be the whole value.
    QTest::newRow("ten fields, last not closed") << "1.1.1.1;2.2.2.2;3.3.3.3;4.4.4.4;10;a;1;1;1;3";
    QTest::newRow("empty") << "";
}

void TestBasicConfigDialog::readResultOfAnotherKindIgnored()
{
    QFETCH(QString, info);
    CBasicConfigDialog dialog(MAC);
    // Every field gets a value different from that of a fresh dialog, so clearing the page or
    // filling it in part before finding the fault would be noticed.
    fillNetwork(&dialog, "10.0.0.2", "255.0.0.0", "10.0.0.1", "10.0.0.1", "keep", true, "5", 2);
    deliverRead(&dialog, info);
    QCOMPARE(edit(&dialog, "ipAddrLEdit")->text(), QStringLiteral("10.0.0.2"));
    QCOMPARE(edit(&dialog, "subAddrLEdit")->text(), QStringLiteral("255.0.0.0"));
    QCOMPARE(edit(&dialog, "devNameLEdit")->text(), QStringLiteral("keep"));
    QCOMPARE(edit(&dialog, "watchDogTimeLEdit")->text(), QStringLiteral("5"));
    QVERIFY(field<QCheckBox>(&dialog, "watchDogEnableCBox")->isChecked());
    QCOMPARE(combo(&dialog, "filterCoefficient")->currentIndex(), 2);
}

// The text reads rate, parity letter, data bits, stop bits, filter level, name, module type. The
// letters N, O and E become NONE, ODD and EVEN. The type picks the label of the last combo: the
// 4AW_S rows call it a sampling level, the others a filter coefficient.
void TestBasicConfigDialog::serialPreset_data()
{
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("filterLabel");
    QTest::addColumn<QString>("name");
    QTest::newRow("weighing module") << "9600,N,8,2,3,秤台,4AW_S" << "9600" << "NONE" << "2bit" << "3级" << "采样等级："
                                     << "秤台";
    QTest::newRow("odd parity") << "115200,O,8,1,0,pump,16DI_S" << "115200" << "ODD" << "1bit" << "0级" << "滤波系数："
                                << "pump";
    QTest::newRow("even parity") << "2400,E,8,1,2,,8PT100_S" << "2400" << "EVEN" << "1bit" << "2级" << "滤波系数："
                                 << "";
    // Five fields stand before the name and one after it, so the commas in "a,b,c" belong to the
    // name and 4AW_S is still found as the type.
    QTest::newRow("name holding commas") << "19200,E,8,1,1,a,b,c,4AW_S" << "19200" << "EVEN" << "1bit" << "1级"
                                         << "采样等级：" << "a,b,c";
    // Missing fields must not crash the dialog or lose what is there: the rate is set, parity and
    // filter fall back to NONE and level 0, and the stop-bit combo stays without a selection.
    QTest::newRow("short text") << "4800" << "4800" << "NONE" << "" << "0级" << "滤波系数：" << "";
}

void TestBasicConfigDialog::serialPreset()
{
    QFETCH(QString, para);
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QFETCH(QString, stop);
    QFETCH(QString, filter);
    QFETCH(QString, filterLabel);
    QFETCH(QString, name);
    CBasicConfigDialog dialog(17, para);
    QCOMPARE(edit(&dialog, "modbusRtuIdLEdit")->text(), QStringLiteral("17"));
    QCOMPARE(combo(&dialog, "baudCcbox")->currentText(), baud);
    QCOMPARE(combo(&dialog, "parityCcbox")->currentText(), parity);
    QCOMPARE(combo(&dialog, "stopbitCcbox")->currentText(), stop);
    QCOMPARE(combo(&dialog, "filterCoefficient")->currentText(), filter);
    QCOMPARE(edit(&dialog, "devNameLEdit")->text(), name);
    // The label is looked up by its text among all labels of the dialog; the joined list is
    // printed on failure to show what was there instead.
    QStringList labels;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    QVERIFY2(labels.contains(filterLabel), qPrintable(labels.join('|')));
}

// The record starts with the address and settings text the dialog was opened with, so the device
// can be reached as it is now, and then gives the new values. Combos go out as indexes, not texts:
// 9600, NONE and 1bit become 2, 2 and 0. In the rows, -1 leaves a combo alone and a null name
// leaves the name alone.
void TestBasicConfigDialog::serialWriteRecord_data()
{
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("message");
    const QString para = "9600,N,8,1,1,pump,16DI_S";
    QTest::newRow("as preset") << para << "7" << -1 << -1 << -1 << -1 << QString()
                               << "7;" + para + ";7;2;2;0;1;pump;" << "";
    QTest::newRow("every field changed") << para << "255" << 6 << 0 << 1 << 3 << "新泵"
                                         << "7;" + para + ";255;6;0;1;3;新泵;" << "";
    QTest::newRow("lowest rate, even parity") << para << "1" << 0 << 1 << 0 << 0 << ""
                                              << "7;" + para + ";1;0;1;0;0;;" << "";
    QTest::newRow("address emptied") << para << "" << -1 << -1 << -1 << -1 << QString() << "" << "ID地址填未填写！";
    // The combo has no 1200, so the preset selects nothing and the write is refused, though the
    // user changed no rate. The next row does the same with level 9, and its message uses the
    // wording of the weighing module's label.
    QTest::newRow("rate the combo lacks") << "1200,N,8,1,1,pump,16DI_S" << "7" << -1 << -1 << -1 << -1 << QString()
                                          << "" << "波特率未选择，请重新选择！";
    QTest::newRow("level the combo lacks") << "9600,N,8,1,9,pump,4AW_S" << "7" << -1 << -1 << -1 << -1 << QString()
                                           << "" << "采样等级未选择，请重新选择！";
}

void TestBasicConfigDialog::serialWriteRecord()
{
    QFETCH(QString, para);
    QFETCH(QString, address);
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, stop);
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(QString, record);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    CBasicConfigDialog dialog(7, para);
    QSignalSpy written(&dialog, SIGNAL(serialWriteDevBasicInfoSignal(QString)));
    edit(&dialog, "modbusRtuIdLEdit")->setText(address);
    const struct {
        const char *name;
        int index;
    } combos[] = {{"baudCcbox", baud}, {"parityCcbox", parity}, {"stopbitCcbox", stop}, {"filterCoefficient", filter}};
    for (const auto &c : combos)
        if (c.index >= 0)
            combo(&dialog, c.name)->setCurrentIndex(c.index);
    // Null and empty differ here: QString() keeps the preset "pump", while "" really clears the
    // field and gives ";;" at the end of the record.
    if (!name.isNull())
        edit(&dialog, "devNameLEdit")->setText(name);
    clickWrite(&dialog);
    if (message.isEmpty()) {
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toString(), record);
    } else {
        QCOMPARE(written.count(), 0);
        QCOMPARE(boxes.shown(), QList<QStringList>{inputWarning(message)});
    }
}

// The update is the text for the device's row, sent only after success. For serial it is built
// from the page: address 9, rate index 3 as 19200, parity index 0 as O, stop index 1 as 2.
// Refusals expect no update at all, and the two forms word the refusal differently.
void TestBasicConfigDialog::writeResult_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("update");
    QTest::newRow("network accepted") << false << "success" << "设备参数配置成功" << CHECK_ICON
                                      << "192.168.1.30;1;后来的名字";
    QTest::newRow("network refused") << false << "failed" << "设备参数配置失败，请先解锁设备！！" << WARNING_ICON << "";
    QTest::newRow("serial accepted") << true << "success" << "设备参数配置成功" << CHECK_ICON << "9;19200,O,8,2;后来的名字";
    QTest::newRow("serial refused") << true << "failed" << "设备参数配置失败" << WARNING_ICON << "";
    // The result is compared by case: "Success" is not "success", so it is shown as a failure and
    // no update goes out.
    QTest::newRow("serial, other text") << true << "Success" << "设备参数配置失败" << WARNING_ICON << "";
}

void TestBasicConfigDialog::writeResult()
{
    QFETCH(bool, serial);
    QFETCH(QString, result);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(QString, update);
    MessageBoxRecorder boxes;
    QScopedPointer<CBasicConfigDialog> dialog(serial ? new CBasicConfigDialog(3, "9600,N,8,1,0,pump,16DI_S")
                                                     : new CBasicConfigDialog(MAC));
    QSignalSpy updates(dialog.data(), SIGNAL(updateDevBasicInfoSignal(int, QString)));
    if (serial) {
        // These values all differ from the ones the dialog was opened with (3, 9600, N, 1), so an
        // update built from the opening text instead of the page would not match.
        edit(dialog.data(), "modbusRtuIdLEdit")->setText("9");
        combo(dialog.data(), "baudCcbox")->setCurrentIndex(3);
        combo(dialog.data(), "parityCcbox")->setCurrentIndex(0);
        combo(dialog.data(), "stopbitCcbox")->setCurrentIndex(1);
    } else {
        fillNetwork(dialog.data(), "192.168.1.30", "255.255.255.0", "192.168.1.1", "8.8.8.8", "pump", true, "3", 0);
    }
    // The row gets the page as it stands once the user has closed the box.
    boxes.onBox = [&] { edit(dialog.data(), "devNameLEdit")->setText(QStringLiteral("后来的名字")); };
    // The index 4 must come back unchanged as the first argument of the update, since it tells the
    // receiver which row to change.
    deliverWriteResult(dialog.data(), serial ? "serialShowWriteParaResult" : "nwkShowWriteParaResult", 4, result);
    QCOMPARE(boxes.shown(), QList<QStringList>{noticeBox(text, icon)});
    if (update.isEmpty()) {
        QCOMPARE(updates.count(), 0);
    } else {
        QCOMPARE(updates.count(), 1);
        QCOMPARE(updates.at(0).at(0).toInt(), 4);
        QCOMPARE(updates.at(0).at(1).toString(), update);
    }
}

void TestBasicConfigDialog::typedInput_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("octet above 255") << false << "ipAddrLEdit" << "192.168.1.256" << "192.168.1.25";
    QTest::newRow("fifth part") << false << "subAddrLEdit" << "1.2.3.4.5" << "1.2.3.45";
    QTest::newRow("letters in an address") << false << "gwAddrLEdit" << "1a.2" << "1.2";
    QTest::newRow("leading zeros") << false << "dnsAddrLEdit" << "010.001.0.9" << "010.001.0.9";
    QTest::newRow("minutes: zero first") << false << "watchDogTimeLEdit" << "0123" << "123";
    QTest::newRow("minutes above 32767") << false << "watchDogTimeLEdit" << "32768" << "3276";
    QTest::newRow("minutes: one digit") << false << "watchDogTimeLEdit" << "7" << "7";
    QTest::newRow("name without separators") << false << "devNameLEdit" << "a;b,c.d:e/f\\g*h?i\"j<k>l|m n"
                                             << "abcdefghijklm n";
    QTest::newRow("address 1 to 255") << true << "modbusRtuIdLEdit" << "256" << "25";
    QTest::newRow("address: zero first") << true << "modbusRtuIdLEdit" << "05" << "5";
    QTest::newRow("serial name") << true << "devNameLEdit" << "泵;1,2" << "泵12";
}

void TestBasicConfigDialog::typedInput()
{
    QFETCH(bool, serial);
    QFETCH(QString, editName);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QScopedPointer<CBasicConfigDialog> dialog(serial ? new CBasicConfigDialog(3, "9600,N,8,1,0,,16DI_S")
                                                     : new CBasicConfigDialog(MAC));
    dialog->show();
    QLineEdit *e = edit(dialog.data(), editName.toLatin1().constData());
    // The serial address field opens with the preset 3; left there, it would stand in front of the
    // typed text and change which keys are accepted.
    e->clear();
    typeText(e, typed);
    QCOMPARE(e->text(), kept);
}

void TestBasicConfigDialog::nameField_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("how");    // "keys", "input method" or "paste"
    QTest::addColumn<QString>("before"); // typed first
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    // In GB2312 a Chinese character takes two bytes and an ASCII one takes one, so ten of these
    // characters fill the 20 bytes exactly, while "A" and nine of them make 19 and leave no room
    // for a tenth.
    const QString ten = QStringLiteral("一二三四五六七八九十");
    const QString nine = ten.left(9);
    // Typing and pasting are refused differently. Typing "ab", an emoji and "cd" drops only the
    // emoji and keeps "abcd"; pasting "ab" with an emoji adds nothing. The paste rows start with
    // two characters, 4 bytes: eight more make 20 and fit, while an "A" with eight makes 21 and is
    // refused whole.
    const struct {
        const char *name;
        const char *how;
        QString before, input, kept;
        bool refused;
    } rows[] = {
        {"19 bytes", "keys", "", "A" + nine, "A" + nine, false},
        {"20 bytes", "keys", "", ten, ten, false},
        {"21 bytes, a letter after ten characters", "keys", "", ten + "A", ten, true},
        {"22 bytes, an eleventh character", "keys", "", ten + "百", ten, true},
        {"the tenth character would end at byte 21", "keys", "", "A" + ten, "A" + nine, true},
        {"21 letters", "keys", "", QString(21, 'a'), QString(20, 'a'), true},
        {"emoji between letters", "keys", "", QStringLiteral("ab\U0001F600cd"), "abcd", true},
        {"korean syllable", "keys", "", QStringLiteral("a한b"), "ab", true},
        {"GBK beyond GB2312", "keys", "", QStringLiteral("泵體站"), QStringLiteral("泵站"), true},
        {"22 bytes", "input method", "", ten + "百", ten, true},
        {"emoji between letters", "input method", "", QStringLiteral("ab\U0001F600cd"), "abcd", true},
        {"up to 20 bytes", "paste", QStringLiteral("泵站"), ten.left(8), QStringLiteral("泵站") + ten.left(8), false},
        {"to 21 bytes", "paste", QStringLiteral("泵站"), "A" + ten.left(8), QStringLiteral("泵站"), true},
        {"to 22 bytes", "paste", QStringLiteral("泵站"), nine, QStringLiteral("泵站"), true},
        {"an emoji", "paste", QStringLiteral("泵站"), QStringLiteral("ab\U0001F600"), QStringLiteral("泵站"), true},
    };
    for (const bool serial : {false, true}) {
        // The way of entering is part of the row's name because some cases, such as the emoji
        // between letters, appear under more than one.
        for (const auto &row : rows)
            QTest::addRow("%s, %s, %s", serial ? "serial" : "network", row.how, row.name)
                << serial << row.how << row.before << row.input << row.kept << row.refused;
    }
}

// The name field takes what the device keeps: at most 20 bytes of GB2312. A character or
// a paste that would take it further is refused whole, and the field shows the refusal.
void TestBasicConfigDialog::nameField()
{
    QFETCH(bool, serial);
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    // The style sheet is set for the whole application so that the field's frame can be checked as
    // painted, not just its property. The guard below takes it off again even when a failed
    // comparison leaves the test early, which keeps it from reaching later tests.
    qApp->setStyleSheet(readStyleSheet());
    const auto unstyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    QScopedPointer<CBasicConfigDialog> dialog(serial ? new CBasicConfigDialog(3, "9600,N,8,1,0,,16DI_S")
                                                     : new CBasicConfigDialog(MAC));
    dialog->show();
    QApplication::setActiveWindow(dialog.data());
    // Focus is given only within an active window, so the click and the focus check below must
    // wait for this.
    QVERIFY(QTest::qWaitForWindowActive(dialog.data()));
    QLineEdit *e = edit(dialog.data(), "devNameLEdit");
    QTest::mouseClick(e, Qt::LeftButton);
    QTRY_VERIFY(e->hasFocus());
    typeText(e, before);
    QCOMPARE(e->text(), before);
    QVERIFY(!e->property(kRefusedProperty).toBool());

    enterText(e, how, input);
    QCOMPARE(e->text(), kept);
    QCOMPARE(e->property(kRefusedProperty).toBool(), refused);
    QCOMPARE(frameIsRed(e), refused);
    QCOMPARE(e->toolTip(),
             QStringLiteral("设备名称最多20个字节（10个汉字）\n不能含有 \\ / : * , ; . ? \" < > | 及GB2312以外的字符"));
}

// These names are over the 20-byte limit but come from the device, not from typing. One Backspace
// removes a whole two-byte character: 22 bytes become 20, and 21 become 19, both short enough to
// write.
void TestBasicConfigDialog::nameReadTooLong_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortened"); // after one Backspace
    const QString ten = QStringLiteral("一二三四五六七八九十");
    QTest::newRow("network, 22 bytes") << false << ten + "百" << ten;
    QTest::newRow("network, 21 bytes") << false << "A" + ten << "A" + ten.left(9);
    // A serial row shows at most the 21 bytes the scan reply carries.
    QTest::newRow("serial, 21 bytes") << true << "A" + ten << "A" + ten.left(9);
}

// A name read from the device longer than it keeps shows whole and cannot grow; written
// as it is, it is refused and nothing is sent; shortened, it is written as shown.
void TestBasicConfigDialog::nameReadTooLong()
{
    QFETCH(bool, serial);
    QFETCH(QString, name);
    QFETCH(QString, shortened);
    MessageBoxRecorder boxes;
    QScopedPointer<CBasicConfigDialog> dialog(serial ? new CBasicConfigDialog(3, "9600,N,8,1,0," + name + ",16DI_S")
                                                     : new CBasicConfigDialog(MAC));
    // The serial dialog already has the name from its opening text; the network one opens empty
    // and gets it from a read result.
    if (!serial)
        deliverRead(dialog.data(), "192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;10;" + name + ";1;1;1;2;");
    QSignalSpy written(dialog.data(), serial ? SIGNAL(serialWriteDevBasicInfoSignal(QString))
                                             : SIGNAL(nwkWriteDevBasicInfoSignal(QString)));
    dialog->show();
    QLineEdit *e = edit(dialog.data(), "devNameLEdit");
    QCOMPARE(e->text(), name);
    QVERIFY(!e->property(kRefusedProperty).toBool());
    e->setFocus();
    // Puts the cursor at the end with nothing selected. With a selection, "x" would replace text
    // instead of making it longer, and Backspace would delete more than the last character.
    e->end(false);
    typeText(e, QStringLiteral("x"));
    QCOMPARE(e->text(), name);
    QVERIFY(e->property(kRefusedProperty).toBool());

    clickWrite(dialog.data());
    QCOMPARE(boxes.shown(),
             QList<QStringList>{noticeBox(QStringLiteral("设备名称超过20个字节，请修改后再写入！"), WARNING_ICON)});
    QCOMPARE(written.count(), 0);

    // Forgets the refusal box, so the check after the second write sees only new ones.
    boxes.boxes.clear();
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), shortened);
    clickWrite(dialog.data());
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(written.count(), 1);
    const QString record = written.at(0).at(0).toString();
    // In the serial record the opening text uses commas and counts as one field, so the name is
    // field 7 after address, text, new address and four indexes. Plain splitting is enough because
    // these names hold no ';'.
    QCOMPARE(serial ? record.split(';').value(7) : splitTextRecord(record.chopped(1), 6, 4).value(6), shortened);
}

// A name read holding characters a name must not hold (given to the device by other
// means) can still be edited, but none of them can be added.
void TestBasicConfigDialog::nameReadHoldingSeparators()
{
    CBasicConfigDialog dialog(MAC);
    deliverRead(&dialog, "192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;10;line;7;1;1;1;2;");
    dialog.show();
    QLineEdit *e = edit(&dialog, "devNameLEdit");
    QCOMPARE(e->text(), QStringLiteral("line;7"));
    QVERIFY(!e->property(kRefusedProperty).toBool());
    e->setFocus();
    e->end(false);
    // The ';' is refused though the name already holds one, while the 8 is taken. The refusal mark
    // is still set after that accepted key, so a quick typist can still see that something was
    // dropped.
    typeText(e, QStringLiteral(";8"));
    QCOMPARE(e->text(), QStringLiteral("line;78"));
    QVERIFY(e->property(kRefusedProperty).toBool());
}

#include "support/testmain.h"
// The generated moc file is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QUILLVANE_TEST_MAIN(TestBasicConfigDialog)
#include "tst_basicconfigdialog.moc"
