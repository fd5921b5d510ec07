/*
 * Drives the line edits of several dialogs as a user would and checks what happens to input they
 * do not take. Both tests are table-driven: a row names a dialog, which createDialog builds, and a
 * line edit, which is then found by its object name. One test starts from an emptied field, the
 * other from a record delivered as if a device had been read. Both end by comparing the text, the
 * refused property and the drawn frame. The style sheet is application-wide state, set before a
 * dialog is shown and cleared after each row.
 */
#include <QtTest>

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include "common/common.h"
#include "common/resources.h"
#include "component/refusedinput/refusedinput.h"
#include "dialog/configdialog/basicconfigdialog.h"
#include "dialog/configdialog/lockdialog.h"
#include "dialog/configdialog/modbusconfigdialog.h"
#include "dialog/configdialog/mqttconfigdialog.h"
#include "dialog/configdialog/searchdialog.h"
#include "support/refusedframe.h"
#include "support/typing.h"

// Every field of the search, lock and settings dialogs that refuses input shows the
// refusal and says what it takes. (The connect dialog has no field to type in.)
namespace {
const QString MAC = QStringLiteral("AA:BB:CC:DD:EE:FF");

// The dialogs by the names the tables use.
QDialog *createDialog(const QString &name)
{
    // The same class serves both searches, and the connection type decides which edits the rows
    // look for: four address octets here, two Modbus ids in the serial one.
    if (name == "search, Ethernet")
        return new CSearchDialog(UDP_CONNECTED);
    if (name == "search, serial")
        return new CSearchDialog(SERIAL_CONNECTED);
    if (name == "lock")
        return new CLockDialog(MAC, false);
    if (name == "basic")
        return new CBasicConfigDialog(MAC);
    // This constructor takes a number and a comma-separated record instead of a MAC. The rows look
    // for modbusRtuIdLEdit only in a dialog built this way.
    if (name == "basic, serial")
        return new CBasicConfigDialog(3, QStringLiteral("9600,N,8,1,0,,16DI_S"));
    if (name == "Modbus TCP")
        return new CModbusConfigDialog(MAC);
    if (name == "MQTT")
        return new CMqttConfigDialog(MAC);
    // A mistyped name in a table stops the whole run here, with the name printed, because the
    // callers use the returned pointer without a null check.
    qFatal("no dialog %s", qPrintable(name));
    return nullptr;
}

// The field name arrives as a narrow literal holding Chinese, so it has to be decoded as UTF-8.
// For example, "IP地址" gives "IP地址为4个0到255的整数，以“.”分隔".
QString addressTip(const char *field)
{
    return QString::fromUtf8(field) + QStringLiteral("为4个0到255的整数，以“.”分隔");
}

// Shared by the free-text fields of the Modbus TCP and MQTT dialogs. The ";" is ruled out in them
// because it separates the fields of the records, as the rows of readValueStays_data show.
QString frameTextTip(const char *field)
{
    return QString::fromUtf8(field) + QStringLiteral("最多127个字符，不能含有“;”或中文等字符");
}

// The limit counts bytes, not characters: a Chinese character takes two bytes in GB2312, so 10 of
// them fill the 20. The tooltip is compared exactly, line break included.
const QString NAME_TIP = QStringLiteral(
    "设备名称最多20个字节（10个汉字）\n不能含有 \\ / : * , ; . ? \" < > | 及GB2312以外的字符");

// The two names must match createDialog and the edit's object name exactly. They are kept as bare
// pointers, which is fine for string literals but would dangle for temporary strings.
struct Field {
    const char *dialog;
    const char *edit;
    QString tip;
};

// The slot is found by name at run time, so a renamed slot or a changed parameter fails here and
// not in the compiler. The direct connection means the fields are filled when this returns. A
// failed QVERIFY leaves only this helper, and the calling test goes on.
void deliverRead(QObject *dialog, const QString &info)
{
    QVERIFY(QMetaObject::invokeMethod(dialog, "nwkShowReadParaResult", Qt::DirectConnection, Q_ARG(QString, info)));
}

void showActive(QDialog *dialog)
{
    // Set before the dialog is shown, so that the frame is judged as drawn with the application's
    // own style.
    qApp->setStyleSheet(readStyleSheet());
    dialog->show();
    // A widget has the keyboard focus only while its window is active, and both tests wait for
    // hasFocus after clicking into the edit.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}
} // namespace

class TestFieldRefusals : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void refusalShows_data();
    void refusalShows();
    void readValueStays_data();
    void readValueStays();
};

// Runs after every row, failed ones too, so no style sheet leaks into the next one. The row's
// dialog is already gone by then, since its scoped pointer ends with the test function.
void TestFieldRefusals::cleanup()
{
    qApp->setStyleSheet(QString());
}

void TestFieldRefusals::refusalShows_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("how");    // "keys", "input method" or "paste"
    QTest::addColumn<QString>("before"); // typed first into the emptied field
    QTest::addColumn<QString>("input");
    // The whole text expected afterwards, not just the part of the input that was taken.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("tip");

    const Field octet1 = {"search, Ethernet", "m_searchIpLEdit1", "IP地址每段为0到255的整数"};
    const Field octet2 = {"search, Ethernet", "m_searchIpLEdit2", "IP地址每段为0到255的整数"};
    const Field octet3 = {"search, Ethernet", "m_searchIpLEdit3", "IP地址每段为0到255的整数"};
    const Field octet4 = {"search, Ethernet", "m_searchIpLEdit4", "IP地址每段为0到255的整数"};
    const Field firstId = {"search, serial", "m_serialIdLEdit1", "Modbus地址为1到255的整数"};
    const Field lastId = {"search, serial", "m_serialIdLEdit2", "Modbus地址为1到255的整数"};
    const Field code1 = {"lock", "m_securityCodeLEdit1", "每个密码框1位字母或数字"};
    const Field code2 = {"lock", "m_securityCodeLEdit2", "每个密码框1位字母或数字"};
    const Field code3 = {"lock", "m_securityCodeLEdit3", "每个密码框1位字母或数字"};
    const Field code4 = {"lock", "m_securityCodeLEdit4", "每个密码框1位字母或数字"};
    const Field ip = {"basic", "ipAddrLEdit", addressTip("IP地址")};
    const Field mask = {"basic", "subAddrLEdit", addressTip("子网掩码")};
    const Field gateway = {"basic", "gwAddrLEdit", addressTip("网关地址")};
    const Field dns = {"basic", "dnsAddrLEdit", addressTip("DNS地址")};
    const Field minutes = {"basic", "watchDogTimeLEdit", "启动时间为1到32767的整数"};
    const Field name = {"basic", "devNameLEdit", NAME_TIP};
    const Field rtuId = {"basic, serial", "modbusRtuIdLEdit", "Modbus地址为1到255的整数"};
    const Field serialName = {"basic, serial", "devNameLEdit", NAME_TIP};
    const Field unitId = {"Modbus TCP", "modbusTcpIdLEdit", "Modbus ID为1到255的整数"};
    const Field localPort = {"Modbus TCP", "modbusLocalPortLEdit", "本地端口号为0到65535的整数"};
    const Field remotePort = {"Modbus TCP", "modbusRemotePortLEdit", "远端端口号为0到65535的整数"};
    const Field remoteAddr = {"Modbus TCP", "modbusRemoteIpAddrLEdit", frameTextTip("远端地址")};
    const Field broker = {"MQTT", "mqttServerIpLEdit", frameTextTip("MQTT服务器地址")};
    const Field brokerPort = {"MQTT", "mqttServerPortLEdit", "MQTT端口号为0到65535的整数"};
    const Field clientId = {"MQTT", "mqttClientIdLEdit", frameTextTip("Client ID")};
    const Field user = {"MQTT", "mqttUserNameLEdit", frameTextTip("MQTT用户名")};
    const Field password = {"MQTT", "mqttUserPasswordLEdit", frameTextTip("MQTT用户密码")};
    const Field pubTopic = {"MQTT", "mqttPubTopicLEdit", frameTextTip("MQTT发布主题")};
    const Field subTopic = {"MQTT", "mqttSubTopicLEdit", frameTextTip("MQTT订阅主题")};

    // Exactly at the limit of 127, so one more harmless letter can be refused for length alone.
    const QString a127(127, QLatin1Char('a'));
    // Number rows stop one step past the range: "25" and then "6" would make 256, "3276" and "8"
    // would make 32768, over 32767. A digit after a lone "0" is refused as well. The full-width
    // "８" is a digit to Unicode but not to these fields, and "體" lies outside GB2312. The "é" is
    // taken in a topic because only characters beyond Latin-1 are refused there.
    const struct {
        Field field;
        const char *how;
        // Keys are judged one by one, a paste as a whole. Typing "p@ss;w0rd" loses only the ";"
        // and keeps "p@ssw0rd", while pasting "a,b" behind "泵" adds nothing at all, not even the
        // letters.
        QString before, input, kept;
        // True as soon as some of the input was refused. In the "p@ss;w0rd" row the characters
        // after the ";" are accepted, yet the field must still show the refusal at the end.
        bool refused;
    } rows[] = {
        {octet1, "keys", "25", "6", "25", true},
        {octet1, "paste", "", "1.2", "", true},
        {octet2, "keys", "1", "a", "1", true},
        {octet3, "paste", "", "-1", "", true},
        {octet4, "keys", "0", "1", "0", true},
        {octet4, "input method", "", QStringLiteral("８"), "", true},
        {octet1, "keys", "", "192", "192", false},
        {firstId, "keys", "", "0", "", true},
        {lastId, "paste", "", "300", "", true},
        {code1, "keys", "a", "b", "a", true},
        {code2, "keys", "", " ", "", true},
        {code3, "input method", "", QStringLiteral("密"), "", true},
        {code4, "paste", "", "-", "", true},
        {code4, "keys", "", "Z", "Z", false},
        {ip, "keys", "192.168.1.", "x", "192.168.1.", true},
        {ip, "keys", "", "192.168.1.20", "192.168.1.20", false},
        {mask, "paste", "", "255.255.255.0;", "", true},
        {gateway, "input method", "", QStringLiteral("网"), "", true},
        {dns, "keys", "8.8.8.8", ".", "8.8.8.8", true},
        {minutes, "keys", "", "0", "", true},
        {minutes, "keys", "3276", "8", "3276", true},
        {name, "keys", QStringLiteral("泵"), "/", QStringLiteral("泵"), true},
        {name, "input method", QStringLiteral("泵"), QStringLiteral("體"), QStringLiteral("泵"), true},
        {name, "paste", QStringLiteral("泵"), "a,b", QStringLiteral("泵"), true},
        {rtuId, "paste", "", "256", "", true},
        {serialName, "input method", "", QStringLiteral("\U0001F600"), "", true},
        {unitId, "keys", "25", "6", "25", true},
        {localPort, "paste", "", "65536", "", true},
        {remotePort, "keys", "", "x", "", true},
        {remoteAddr, "keys", "10.0.0.1", ";", "10.0.0.1", true},
        {remoteAddr, "input method", "plc", QStringLiteral("主站"), "plc", true},
        {remoteAddr, "paste", "plc", ";2", "plc", true},
        {broker, "keys", "broker", ";", "broker", true},
        {brokerPort, "keys", "6553", "6", "6553", true},
        {brokerPort, "paste", "", "18a83", "", true},
        {clientId, "input method", "dev", QStringLiteral("设备"), "dev", true},
        {user, "paste", "", "user;1", "", true},
        // Typed in the masked field, the ";" is refused where it can be seen.
        {password, "keys", "", "p@ss;w0rd", "p@ssw0rd", true},
        {password, "input method", "p", QStringLiteral("密"), "p", true},
        {password, "paste", "", QStringLiteral("密码"), "", true},
        {password, "keys", "", "p@ss,w0rd", "p@ss,w0rd", false},
        {pubTopic, "input method", "plant/", QStringLiteral("主题"), "plant/", true},
        {pubTopic, "keys", a127, "b", a127, true},
        {subTopic, "paste", "", "a;b", "", true},
        {subTopic, "paste", "", QStringLiteral("plant/é,1"), QStringLiteral("plant/é,1"), false},
    };
    // The values must be streamed in the order of the addColumn calls. The name joins dialog,
    // edit, way and input, which keeps several rows for the same edit apart in the report.
    for (const auto &row : rows) {
        QTest::addRow("%s, %s, %s: %s", row.field.dialog, row.field.edit, row.how, qPrintable(row.input.left(20)))
            << row.field.dialog << row.field.edit << row.how << row.before << row.input << row.kept << row.refused
            << row.field.tip;
    }
}

// Input a field refuses, by keys, an input method or a paste, leaves it as it was and
// shows: the refused property is set and the frame drawn red. The tooltip says what the
// field takes. Input it takes shows nothing.
void TestFieldRefusals::refusalShows()
{
    QFETCH(QString, dialog);
    QFETCH(QString, edit);
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    QFETCH(QString, tip);
    // A failing check returns from the function at once, and the scoped pointer still deletes the
    // dialog then.
    QScopedPointer<QDialog> d(createDialog(dialog));
    showActive(d.data());
    // Only the Ethernet search needs a choice made first: its radio button is clicked before an
    // octet edit is used. The other dialogs are typed into as they open.
    if (dialog == "search, Ethernet")
        QTest::mouseClick(d->findChild<QRadioButton *>(QStringLiteral("m_sSearchRBtn")), Qt::LeftButton);
    QLineEdit *e = d->findChild<QLineEdit *>(edit);
    QVERIFY(e);
    QTest::mouseClick(e, Qt::LeftButton);
    // Polls while events are processed, because focus may arrive later than the click. Keys sent
    // earlier could test a field that is not yet being edited.
    QTRY_VERIFY(e->hasFocus());
    // Empties the field by keys, whatever the dialog put there, so that each row starts from the
    // same state.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    typeText(e, before);
    // The starting text must be taken in full and without a refusal. Otherwise a refusal found
    // below could stem from it and not from the input under test.
    QCOMPARE(e->text(), before);
    QVERIFY(!e->property(kRefusedProperty).toBool());
    QVERIFY(!frameIsRed(e));

    enterText(e, how, input);
    QCOMPARE(e->text(), kept);
    // A property that was never set reads as an invalid variant, which converts to false, so an
    // edit that has refused nothing yet passes as not refused.
    QCOMPARE(e->property(kRefusedProperty).toBool(), refused);
    // The frame is compared apart from the property, since the property could change without the
    // edit being redrawn.
    QCOMPARE(frameIsRed(e), refused);
    // Checked for accepted input as well: the tooltip is expected to be there regardless of a
    // refusal.
    QCOMPARE(e->toolTip(), tip);
}

void TestFieldRefusals::readValueStays_data()
{
    QTest::addColumn<QString>("dialog");
    // A record in the form the dialog reads, each field closed by ";". The value under test sits
    // in the place that belongs to the named edit.
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("backspaces"); // pressed at the end of the text first
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    // Ten fields, of which %1 is the watchdog time and %2 the device name. Each arg call fills the
    // lowest number left, so the time has to be given first.
    const QString basic = QStringLiteral("192.168.1.20;255.255.255.0;192.168.1.1;8.8.8.8;%1;%2;1;1;1;2;");
    const QString watchdogOff = basic.arg(0).arg("pump");
    // 0 lies outside the 1 to 32767 that can be typed, yet it is shown as read. Adding "5" would
    // make "05", which is refused.
    QTest::newRow("watchdog time 0, a digit after it") << "basic" << watchdogOff << "watchDogTimeLEdit"
                                                       << "0" << 0 << "5"
                                                       << "0" << true;
    QTest::newRow("watchdog time 0, a letter") << "basic" << watchdogOff << "watchDogTimeLEdit"
                                               << "0" << 0 << "x"
                                               << "0" << true;
    // One Backspace empties the field, and "30" is then judged like any fresh input.
    QTest::newRow("watchdog time 0, replaced") << "basic" << watchdogOff << "watchDogTimeLEdit"
                                               << "0" << 1 << "30"
                                               << "30" << false;
    // The middle character is outside GB2312, so this name could not be typed. A second such
    // character is refused, but a plain "8" still goes in and gives "泵體78": what was read does not
    // block acceptable additions.
    const QString gbk = QStringLiteral("泵體7");
    QTest::newRow("name beyond GB2312, a second one")
        << "basic" << basic.arg(5).arg(gbk) << "devNameLEdit" << gbk << 0 << QStringLiteral("體") << gbk << true;
    QTest::newRow("name beyond GB2312, a digit")
        << "basic" << basic.arg(5).arg(gbk) << "devNameLEdit" << gbk << 0 << "8" << gbk + "8" << false;
    QTest::newRow("unit id 0") << "Modbus TCP"
                               << "0;1;502;502;plc;"
                               << "modbusTcpIdLEdit"
                               << "0" << 0 << "1"
                               << "0" << true;
    // The Backspace takes off "站". Typing "机" is then refused and leaves "plc主", while "2" is
    // accepted and gives "plc主2", although the remaining "主" could not be typed itself.
    const QString station = QStringLiteral("plc主站");
    QTest::newRow("remote address holding Chinese, more of it")
        << "Modbus TCP"
        << "1;1;502;502;" + station + ";"
        << "modbusRemoteIpAddrLEdit" << station << 1 << QStringLiteral("机") << QStringLiteral("plc主") << true;
    QTest::newRow("remote address holding Chinese, shortened")
        << "Modbus TCP"
        << "1;1;502;502;" + station + ";"
        << "modbusRemoteIpAddrLEdit" << station << 1 << "2" << QStringLiteral("plc主2") << false;
    const QString topic = QStringLiteral("主题/1");
    // Seven fields; the fifth is the password and the sixth the publish topic, which the rows
    // below rely on.
    const QString mqtt = "1883;broker;client;user;secret;" + topic + ";sub;";
    QTest::newRow("topic holding Chinese, more of it")
        << "MQTT" << mqtt << "mqttPubTopicLEdit" << topic << 0 << QStringLiteral("题") << topic << true;
    QTest::newRow("topic holding Chinese, a digit")
        << "MQTT" << mqtt << "mqttPubTopicLEdit" << topic << 1 << "2" << QStringLiteral("主题/2") << false;
    // Three characters over the limit of 127. At 130 another "x" is refused, but after one
    // Backspace the 129 left may grow back to 130, the length that was read.
    const QString long130(130, QLatin1Char('p'));
    const QString longRead = "1883;broker;client;user;" + long130 + ";pub;sub;";
    QTest::newRow("password of 130, longer")
        << "MQTT" << longRead << "mqttUserPasswordLEdit" << long130 << 0 << "x" << long130 << true;
    QTest::newRow("password of 130, as long")
        << "MQTT" << longRead << "mqttUserPasswordLEdit" << long130 << 1 << "x" << long130.left(129) + "x" << false;
}

// A value read from a device shows whole, without a refusal, even where the field would
// not take it; it may stay or be cut, but nothing the field does not take is added to it.
void TestFieldRefusals::readValueStays()
{
    QFETCH(QString, dialog);
    QFETCH(QString, read);
    QFETCH(QString, edit);
    QFETCH(QString, shown);
    QFETCH(int, backspaces);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    QScopedPointer<QDialog> d(createDialog(dialog));
    showActive(d.data());
    // Delivered after the dialog is shown, and complete when the call returns, so the text can be
    // compared right away.
    deliverRead(d.data(), read);
    QLineEdit *e = d->findChild<QLineEdit *>(edit);
    QCOMPARE(e->text(), shown);
    // Showing a value the field would not take must not count as a refusal, since the user has
    // typed nothing.
    QVERIFY(!e->property(kRefusedProperty).toBool());
    QTest::mouseClick(e, Qt::LeftButton);
    QTRY_VERIFY(e->hasFocus());
    // The click puts the cursor wherever it lands in the text, and the expected results assume
    // editing at the end.
    QTest::keyClick(e, Qt::Key_End);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(e, Qt::Key_Backspace);
    // Cutting a value is allowed even if the rest is still not acceptable, as with "plc主".
    QVERIFY(!e->property(kRefusedProperty).toBool());
    typeText(e, typed);
    QCOMPARE(e->text(), kept);
    QCOMPARE(e->property(kRefusedProperty).toBool(), refused);
    QCOMPARE(frameIsRed(e), refused);
}

#include "support/testmain.h"
// The .moc file has to be included below because the Q_OBJECT class is declared in this source
// file. Without it the meta-object code would be missing at link time.
QUILLVANE_TEST_MAIN(TestFieldRefusals)
#include "tst_fieldrefusals.moc"
