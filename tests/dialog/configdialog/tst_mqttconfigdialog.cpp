/*
 * Checks CMqttConfigDialog on its own, with no worker thread or device behind it. The seven edits
 * are found by object name and filled and read back in one fixed order through fill() and shown().
 * A write is judged by the record text the dialog emits or by the one warning it shows instead. A
 * read result is handed straight to the slot that takes it, and typed keys are compared with what
 * the edit keeps.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBox>

#include "dialog/configdialog/mqttconfigdialog.h"
#include "support/messageboxrecorder.h"
#include "support/typing.h"

namespace {
const QString MAC = QStringLiteral("AA:BB:CC:DD:EE:FF");

// The text edits in the order of the write record's fields 2 to 7, with their labels.
const struct {
    const char *edit;
    // Opens the warning that refuses this edit's text. It holds UTF-8 bytes, so it is decoded with
    // fromUtf8 before it is compared.
    const char *name;
} TEXT_FIELDS[] = {
    {"mqttServerIpLEdit", "MQTT服务器地址"}, {"mqttClientIdLEdit", "Client ID"},
    {"mqttUserNameLEdit", "MQTT用户名"},     {"mqttUserPasswordLEdit", "MQTT用户密码"},
    {"mqttPubTopicLEdit", "MQTT发布主题"},   {"mqttSubTopicLEdit", "MQTT订阅主题"},
};

// The edits in the order of the read result's fields.
const char *const READ_ORDER[] = {"mqttServerPortLEdit", "mqttServerIpLEdit", "mqttClientIdLEdit",
                                  "mqttUserNameLEdit",   "mqttUserPasswordLEdit", "mqttPubTopicLEdit",
                                  "mqttSubTopicLEdit"};

// A missing edit ends the whole run through qFatal, so callers use the result without a null
// check.
QLineEdit *edit(QWidget *dialog, const char *name)
{
    QLineEdit *e = dialog->findChild<QLineEdit *>(QLatin1String(name));
    if (!e)
        qFatal("no edit %s", name);
    return e;
}

// Port, then the six texts.
void fill(QWidget *d, const QStringList &values)
{
    // value(i) gives an empty string past the end of the list, so {"1883", "b"} fills the port and
    // the address and empties the other five. setText also bypasses a validator, which lets a test
    // place text that typing would not get in.
    for (int i = 0; i < 7; ++i)
        edit(d, READ_ORDER[i])->setText(values.value(i));
}

// Reads in the same order as fill() writes, so a list passed to one can be compared with the
// result of the other.
QStringList shown(QWidget *d)
{
    QStringList values;
    for (const char *name : READ_ORDER)
        values << edit(d, name)->text();
    return values;
}

// click() needs no visible dialog, so the write tests never show theirs.
void clickWrite(QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("writeConfigBtn"))->click(); }
} // namespace

class TestMqttConfigDialog : public QObject
{
    Q_OBJECT
private slots:
    void build();
    void writeRecord_data();
    void writeRecord();
    void writeRefused_data();
    void writeRefused();
    void textRefusedInEveryField_data();
    void textRefusedInEveryField();
    void readResult_data();
    void readResult();
    void typedInput_data();
    void typedInput();
};

// Covers the state before any input, and the read button, which asks for the settings by a signal
// carrying the MAC alone.
void TestMqttConfigDialog::build()
{
    CMqttConfigDialog dialog(MAC);
    dialog.show();
    QCOMPARE(dialog.width(), 384);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("mTitleLabel"))->text(), MAC);
    QToolBox *box = dialog.findChild<QToolBox *>(QStringLiteral("nwkConfigTBox"));
    QVERIFY(box);
    QCOMPARE(box->itemText(0), QStringLiteral("MQTT参数设置"));
    QVERIFY(!box->itemIcon(0).isNull());
    QCOMPARE(shown(&dialog), QStringList({"", "", "", "", "", "", ""}));
    QCOMPARE(edit(&dialog, "mqttUserPasswordLEdit")->echoMode(), QLineEdit::Password);

    // The spy has to exist before the click, since it records only what is emitted after it was
    // attached. The signal is matched by its signature text at run time.
    QSignalSpy read(&dialog, SIGNAL(nwkReadDevMqttInfoSignal(QString)));
    dialog.findChild<QPushButton *>(QStringLiteral("readConfigBtn"))->click();
    QCOMPARE(read.count(), 1);
    QCOMPARE(read.at(0).at(0).toString(), MAC);
}

// The record is the MAC, the port and the six texts, each closed by ";". With only port and broker
// given, the address is followed by six semicolons: its own and those of five empty texts.
void TestMqttConfigDialog::writeRecord_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("record");
    QTest::newRow("port and broker only") << QStringList{"1883", "192.168.1.5"} << MAC + ";1883;192.168.1.5;;;;;;";
    QTest::newRow("every field") << QStringList{"8883", "broker.example", "dev-7", "user", "p@ss", "plant/out", "plant/in"}
                                 << MAC + ";8883;broker.example;dev-7;user;p@ss;plant/out;plant/in;";
    // "0" counts as a filled port: the write checks for an empty edit, not for a zero.
    QTest::newRow("port 0") << QStringList{"0", "b"} << MAC + ";0;b;;;;;;";
    // 127 is the longest text a write accepts; textRefusedInEveryField() covers 128.
    const QString longest(127, QLatin1Char('t'));
    QTest::newRow("127 characters each")
        << QStringList{"1883", longest, longest, longest, longest, longest, longest}
        << MAC + ";1883;" + QStringList({longest, longest, longest, longest, longest, longest}).join(';') + ";";
}

void TestMqttConfigDialog::writeRecord()
{
    QFETCH(QStringList, values);
    QFETCH(QString, record);
    MessageBoxRecorder boxes;
    CMqttConfigDialog dialog(MAC);
    QSignalSpy written(&dialog, SIGNAL(nwkWriteDevMqttInfoSignal(QString)));
    fill(&dialog, values);
    clickWrite(&dialog);
    // Checked before the signal, so a refused write fails with the text of its box rather than
    // with a bare count of 0.
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.at(0).at(0).toString(), record);
}

// The port is checked before the address: with both empty, only the port's warning comes.
void TestMqttConfigDialog::writeRefused_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing filled") << QStringList{} << "MQTT服务器端口号不能为空，请重新填写！";
    QTest::newRow("no port") << QStringList{"", "broker"} << "MQTT服务器端口号不能为空，请重新填写！";
    QTest::newRow("no broker") << QStringList{"1883", ""} << "MQTT服务器地址不能为空，请重新填写！";
}

void TestMqttConfigDialog::writeRefused()
{
    QFETCH(QStringList, values);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    CMqttConfigDialog dialog(MAC);
    QSignalSpy written(&dialog, SIGNAL(nwkWriteDevMqttInfoSignal(QString)));
    fill(&dialog, values);
    clickWrite(&dialog);
    QCOMPARE(written.count(), 0);
    // Comparing the whole list also proves that no second box followed the first.
    QCOMPARE(boxes.shown(), QList<QStringList>{inputWarning(message)});
}

void TestMqttConfigDialog::textRefusedInEveryField_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    const struct {
        const char *tag;
        QString text;
    } bad[] = {
        {"semicolon", QStringLiteral("a;b")},
        {"128 characters", QString(128, QLatin1Char('x'))},
        {"beyond Latin-1", QStringLiteral("主题")},
    };
    // Six fields by three bad texts gives 18 rows, each tagged with the edit's name and the kind
    // of text.
    for (int field = 0; field < 6; ++field)
        for (const auto &b : bad)
            QTest::addRow("%s: %s", TEXT_FIELDS[field].edit, b.tag) << field << b.text;
}

// Starts from seven valid values and spoils one, so the warning can only come from the field under
// test and has to carry its label.
void TestMqttConfigDialog::textRefusedInEveryField()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    MessageBoxRecorder boxes;
    CMqttConfigDialog dialog(MAC);
    QSignalSpy written(&dialog, SIGNAL(nwkWriteDevMqttInfoSignal(QString)));
    fill(&dialog, {"1883", "broker", "id", "user", "pw", "pub", "sub"});
    edit(&dialog, TEXT_FIELDS[field].edit)->setText(text);
    clickWrite(&dialog);
    QCOMPARE(written.count(), 0);
    QCOMPARE(boxes.shown(), QList<QStringList>{inputWarning(QString::fromUtf8(TEXT_FIELDS[field].name) +
                                                            "不能含有“;”或中文等字符，且不能超过127个字符，请重新填写！")});
}

// A result is taken when it holds a numeric port and six texts, each closed by ";". Anything else
// leaves the edits alone, and some of it brings a box.
void TestMqttConfigDialog::readResult_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("boxes"); // texts of the boxes shown
    // What readResult() puts in before the call; finding it again shows that the result was
    // ignored.
    const QStringList untouched = {"1", "old", "", "", "", "", ""};
    QTest::newRow("all seven") << "1883;broker;client;user;secret;pub;sub;"
                               << QStringList{"1883", "broker", "client", "user", "secret", "pub", "sub"} << QStringList();
    QTest::newRow("empty texts") << "1883;b;;;;;;" << QStringList{"1883", "b", "", "", "", "", ""} << QStringList();
    QTest::newRow("basic settings") << "1.1.1.1;2.2.2.2;3.3.3.3;4.4.4.4;10;a;1;1;1;3;" << untouched << QStringList();
    QTest::newRow("Modbus TCP settings") << "1;0;502;502;192.168.1.100;" << untouched << QStringList();
    // Six free texts: a ";" in one of them cannot be placed, and the user is told so.
    const QStringList cannotTell{"读取的MQTT参数中含有“;”，无法区分各项参数，请重新填写后写入！"};
    QTest::newRow("password holding a semicolon") << "1883;broker;client;user;se;cret;pub;sub;" << untouched << cannotTell;
    QTest::newRow("topic holding semicolons") << "1883;broker;client;user;secret;a;b;c;sub;" << untouched << cannotTell;
    QTest::newRow("port not a number") << "x;broker;client;user;secret;pub;sub;" << untouched << QStringList();
    QTest::newRow("six fields") << "1883;broker;client;user;secret;pub;" << untouched << QStringList();
}

void TestMqttConfigDialog::readResult()
{
    QFETCH(QString, info);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, boxes);
    MessageBoxRecorder recorder;
    CMqttConfigDialog dialog(MAC);
    fill(&dialog, {"1", "old"});
    // invokeMethod returns false if no slot has this name and argument type, so a renamed slot
    // fails here. The direct connection runs it before the next line.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "nwkShowReadParaResult", Qt::DirectConnection, Q_ARG(QString, info)));
    QCOMPARE(shown(&dialog), expected);
    // An empty list of texts gives an empty list of notices, which then demands that no box was
    // shown.
    QList<QStringList> notices;
    for (const QString &text : boxes)
        notices << noticeBox(text, "/img/warning.png");
    QCOMPARE(recorder.shown(), notices);
    // The password stays masked on the screen.
    QLineEdit *password = edit(&dialog, "mqttUserPasswordLEdit");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // With an empty password the displayed text is empty too, so the two would be equal without
    // anything being wrong.
    if (!password->text().isEmpty())
        QVERIFY(password->displayText() != password->text());
}

void TestMqttConfigDialog::typedInput_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The fifth 9 would make 99999, above 65535, so the edit stops at 9999.
    QTest::newRow("port above 65535") << "mqttServerPortLEdit" << "99999" << "9999";
    // Only the letter is dropped; the digits typed after it still go in, giving 1883.
    QTest::newRow("port letters") << "mqttServerPortLEdit" << "18a83" << "1883";
    QTest::newRow("topic: semicolon") << "mqttPubTopicLEdit" << "a/b;c" << "a/bc";
    QTest::newRow("password: Chinese") << "mqttUserPasswordLEdit" << "pa密ss" << "pass";
    QTest::newRow("client id: 130 typed") << "mqttClientIdLEdit" << QString(130, 'c') << QString(127, 'c');
}

void TestMqttConfigDialog::typedInput()
{
    QFETCH(QString, editName);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CMqttConfigDialog dialog(MAC);
    dialog.show();
    // The temporary byte array lives until the end of this statement, long enough for the lookup
    // to use its pointer.
    QLineEdit *e = edit(&dialog, editName.toLatin1().constData());
    typeText(e, typed);
    QCOMPARE(e->text(), kept);
}

#include "support/testmain.h"
// The test class is declared in a .cpp file, so its moc file has to be included here as well;
// without it the meta object is missing at link time.
QUILLVANE_TEST_MAIN(TestMqttConfigDialog)
#include "tst_mqttconfigdialog.moc"
