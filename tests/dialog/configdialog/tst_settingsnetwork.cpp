/*
 * Runs the settings dialogs from the main window's row buttons down to simulated UDP modules and
 * back. init() starts the simulator and the window, connects and scans until two module rows stand
 * in the table; cleanup() takes it all down again. A test sets up a module, opens a dialog with
 * runDialog() and works it in a script, then compares what the module stored, what the table row
 * shows and which boxes came up. The simulator's request list shows whether anything was sent at
 * all.
 */
#include <QtTest>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCodec>

#include <cstring>
#include <functional>

#include "common/common.h"
#include "common/resources.h"
#include "component/refusedinput/refusedinput.h"
#include "dialog/configdialog/basicconfigdialog.h"
#include "dialog/configdialog/modbusconfigdialog.h"
#include "dialog/configdialog/mqttconfigdialog.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modaldialog.h"
#include "support/networkworkerprobe.h"
#include "support/refusedframe.h"
#include "support/typing.h"
#include "support/udpdevicesim.h"

// The settings dialogs opened from the main window's row buttons, against simulated
// modules on the real ports 6000 and 5000 inside a network namespace of the test's own.
namespace {
const QString SUCCESS = QStringLiteral("设备参数配置成功");
const QString REFUSED = QStringLiteral("设备参数配置失败，请先解锁设备！！");
// Kept apart from the next text: this one means no usable answer from the module arrived, the
// other that an answer came but made no sense.
const QString NO_RESPONSE = QStringLiteral("设备无响应，请检查设备连接或重新扫描设备");
const QString UNREADABLE = QStringLiteral("设备应答无法解析，请检查设备固件");

// Encodes a name the way the modules hold it: two bytes for a Chinese character, one for an ASCII
// one, so 一号站 takes six.
QByteArray gb2312(const QString &text)
{
    return QTextCodec::codecForName("GB2312")->fromUnicode(text);
}

// Both modules start out alike except for the last MAC byte, which is what tells them apart.
SimDevice module(quint8 last)
{
    SimDevice d;
    // The length is given because the first byte is zero, at which a string copy would stop.
    std::memcpy(d.mac, "\x00\x0A\x1B\x2C\x3D\x00", 6);
    d.mac[5] = last;
    d.type = 102;
    d.name = gb2312(QStringLiteral("一号站"));
    // The high bit marks the watchdog as enabled and the rest is its time, so 0x8005 reads as
    // enabled with 5. Disabled with a time of 120 is plain 120.
    d.watchdogWord = 0x8005;
    return d;
}

// Gives null for a missing child. The helpers below use the result unchecked, so the names passed
// in have to exist in the dialog under test.
template <typename T>
T *part(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

QString text(QWidget *dialog, const char *edit) { return part<QLineEdit>(dialog, edit)->text(); }
void setText(QWidget *dialog, const char *edit, const QString &value) { part<QLineEdit>(dialog, edit)->setText(value); }
void click(QWidget *dialog, const char *button) { part<QPushButton>(dialog, button)->click(); }
// Sends real mouse events, so the button also takes the focus from an edit as it would for a user.
// click() above triggers the button directly.
void press(QWidget *dialog, const char *button)
{
    QTest::mouseClick(part<QPushButton>(dialog, button), Qt::LeftButton);
}

// The read buttons' tables: row-button group, an edit the read fills and module 1's
// value there.
void addReadRows()
{
    // Tests using these rows fetch the columns as group, edit and own, so a column renamed here
    // has to be renamed there too.
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("own");
    QTest::newRow("basic") << "mBasicConfigBtnGroup"
                           << "ipAddrLEdit"
                           << "127.0.0.1";
    QTest::newRow("Modbus TCP") << "mModbusConfigBtnGroup"
                                << "modbusRemoteIpAddrLEdit"
                                << "192.168.1.100";
    QTest::newRow("MQTT") << "mMqttConfigBtnGroup"
                          << "mqttServerIpLEdit"
                          << "mqtt.example";
}
} // namespace

class TestSettingsNetwork : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void basicSettings();
    void basicWriteRefused();
    void modbusSettings();
    void mqttSettings();
    void mqttPackRefused();
    void textsHoldingSemicolons();
    void nameShownAlike_data();
    void nameShownAlike();
    void nameWrittenAsKept_data();
    void nameWrittenAsKept();
    void nameReadTooLong_data();
    void nameReadTooLong();
    void nameSwapRefused_data();
    void nameSwapRefused();
    void basicWriteKeepsSerialCodes_data();
    void basicWriteKeepsSerialCodes();
    void buttonsWithoutEthernet_data();
    void buttonsWithoutEthernet();
    void enterKeepsTypedValues_data();
    void enterKeepsTypedValues();
    void otherDeviceAnsweringIsNotShown_data();
    void otherDeviceAnsweringIsNotShown();
    void duplicatedDatagrams_data();
    void duplicatedDatagrams();
    void unreadableReplies_data();
    void unreadableReplies();
    void lateAnswer();
    void closedDialogBringsNoBox_data();
    void closedDialogBringsNoBox();

private:
    // Clicks the row's button of that column and runs the script on the dialog it opens.
    template <typename T>
    bool runDialog(const char *group, int row, const std::function<void(T *)> &script)
    {
        // A button's id in its group is the row number of the table.
        return runModalDialog(mWindow->findChild<QButtonGroup *>(QLatin1String(group))->button(row), script);
    }

    // Created anew by init() and deleted by cleanup(). A test may change them freely, as nothing
    // carries over to the next one.
    CMainWindow *mWindow = nullptr;
    NetworkWorkerProbe *mProbe = nullptr;
    UdpDeviceSim *mSim = nullptr;
    MessageBoxRecorder *mBoxes = nullptr;
};

// QtTest calls this before every test function and again before each data row. The order counts:
// the modules must be listening before the scan, and the probe needs the window's worker thread.
void TestSettingsNetwork::init()
{
    mBoxes = new MessageBoxRecorder;
    mSim = new UdpDeviceSim;
    mSim->devices << module(1) << module(2);
    QVERIFY(mSim->start());
    mWindow = new CMainWindow;
    mProbe = new NetworkWorkerProbe(mWindow->networkThread());
    QVERIFY(mProbe->bind());
    mWindow->showConnectState(UDP_CONNECTED, QStringLiteral("lo"));
    QVERIFY(mProbe->scan(2));
    // The rows reach the table through queued signals, so they may still be missing when the scan
    // is over.
    QTRY_COMPARE(mWindow->findChild<QTableWidget *>()->rowCount(), 2);
    // Tests compare the complete list of boxes, so anything shown while connecting and scanning
    // has to go.
    mBoxes->boxes.clear();
}

// The worker threads are reached through the window and therefore have to be finished before it is
// deleted. The simulator and the box recorder outlive the window, which may still use them on its
// way down.
void TestSettingsNetwork::cleanup()
{
    delete mProbe;
    finishWorkerThread(mWindow->networkThread());
    finishWorkerThread(mWindow->serialThread());
    delete mWindow;
    delete mSim;
    delete mBoxes;
}

// Reads module 2's settings, changes them and writes them back, then checks the module, its row
// and the other module.
void TestSettingsNetwork::basicSettings()
{
    QTableWidget *table = mWindow->findChild<QTableWidget *>();
    // A reference, not a copy, so the checks after the write see what the simulated module stored.
    SimDevice &device = mSim->devices[1];
    // A failing check inside the script returns from the lambda alone, and the lines after
    // runDialog() still run. The result is therefore kept and verified before the outcome is
    // compared.
    const bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 1, [&](CBasicConfigDialog *d) {
        click(d, "readConfigBtn");
        // Only this check waits for the reply; once it has filled one edit, the others are
        // compared at once.
        QTRY_COMPARE(text(d, "dnsAddrLEdit"), QStringLiteral("9.9.9.9"));
        QCOMPARE(text(d, "ipAddrLEdit"), QStringLiteral("127.0.0.1"));
        QCOMPARE(text(d, "subAddrLEdit"), QStringLiteral("255.0.0.0"));
        QCOMPARE(text(d, "gwAddrLEdit"), QStringLiteral("127.0.0.254"));
        QCOMPARE(text(d, "devNameLEdit"), QStringLiteral("一号站"));
        // The time and the check box both come from the one word 0x8005: 5 and enabled.
        QCOMPARE(text(d, "watchDogTimeLEdit"), QStringLiteral("5"));
        QVERIFY(part<QCheckBox>(d, "watchDogEnableCBox")->isChecked());
        QCOMPARE(part<QComboBox>(d, "filterCoefficient")->currentIndex(), 2);

        setText(d, "subAddrLEdit", QStringLiteral("255.255.255.0"));
        setText(d, "gwAddrLEdit", QStringLiteral("127.0.0.1"));
        setText(d, "devNameLEdit", QStringLiteral("二号泵站"));
        setText(d, "watchDogTimeLEdit", QStringLiteral("120"));
        part<QCheckBox>(d, "watchDogEnableCBox")->setChecked(false);
        part<QComboBox>(d, "filterCoefficient")->setCurrentIndex(4);
        click(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    // The length is passed explicitly, as the mask ends in a zero byte that would otherwise be cut
    // off.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(device.mask), 4), QByteArray("\xFF\xFF\xFF\x00", 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(device.gateway), 4), QByteArray("\x7F\x00\x00\x01", 4));
    QCOMPARE(device.name, gb2312(QStringLiteral("二号泵站")));
    // With the box unchecked the high bit is clear, so the word is the bare time.
    QCOMPARE(device.watchdogWord, quint16(120));
    QCOMPARE(device.filter, quint8(4));
    // The row shows the new name and watchdog state; the other row is untouched.
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("二号泵站"));
    QCOMPARE(table->item(1, 5)->text().trimmed(), QStringLiteral("未启用"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("一号站"));
    // Module 1 still has the preset filter, so the write went to the module with the right MAC.
    QCOMPARE(mSim->devices[0].filter, quint8(2));
}

// A refusal has to leave both sides as they were: the module keeps its name, and the row must not
// take over the one that was typed.
void TestSettingsNetwork::basicWriteRefused()
{
    QTableWidget *table = mWindow->findChild<QTableWidget *>();
    mSim->devices[0].refuseWrites = true;
    const bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 0, [&](CBasicConfigDialog *d) {
        click(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "ipAddrLEdit"), QStringLiteral("127.0.0.1"));
        setText(d, "devNameLEdit", QStringLiteral("changed"));
        click(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{REFUSED});
    });
    QVERIFY(ran);
    QCOMPARE(mSim->devices[0].name, gb2312(QStringLiteral("一号站")));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("一号站"));
}

// Covers a full read and write of module 1, then a text the dialog has to hold back.
void TestSettingsNetwork::modbusSettings()
{
    SimDevice &device = mSim->devices[0];
    const bool ran = runDialog<CModbusConfigDialog>("mModbusConfigBtnGroup", 0, [&](CModbusConfigDialog *d) {
        click(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "modbusRemoteIpAddrLEdit"), QStringLiteral("192.168.1.100"));
        QCOMPARE(text(d, "modbusTcpIdLEdit"), QStringLiteral("1"));
        // Index 1 is server mode: after index 0 has been written, the module's serverMode is
        // false.
        QCOMPARE(part<QComboBox>(d, "modbusTcpModeCcbox")->currentIndex(), 1);
        QCOMPARE(text(d, "modbusLocalPortLEdit"), QStringLiteral("502"));
        QCOMPARE(text(d, "modbusRemotePortLEdit"), QStringLiteral("502"));

        setText(d, "modbusTcpIdLEdit", QStringLiteral("17"));
        part<QComboBox>(d, "modbusTcpModeCcbox")->setCurrentIndex(0);
        setText(d, "modbusLocalPortLEdit", QStringLiteral("1502"));
        setText(d, "modbusRemotePortLEdit", QStringLiteral("8000"));
        setText(d, "modbusRemoteIpAddrLEdit", QStringLiteral("scada.plant"));
        click(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
        // A text the frame cannot carry never leaves the dialog.
        mSim->requests.clear();
        setText(d, "modbusRemoteIpAddrLEdit", QStringLiteral("10.0.0.1;99"));
        click(d, "writeConfigBtn");
        // The refusal comes up within the click, so it is counted without waiting: one box for the
        // earlier success and one for this text.
        QCOMPARE(mBoxes->texts().size(), 2);
        // Gives a wrongly sent request time to reach the module, without which the count of 0
        // would prove nothing.
        QTest::qWait(200);
        QCOMPARE(mSim->requests.size(), 0);
    });
    QVERIFY(ran);
    QCOMPARE(device.unitId, quint8(17));
    QVERIFY(!device.serverMode);
    QCOMPARE(device.modbusPort, quint16(1502));
    QCOMPARE(device.remotePort, quint16(8000));
    QCOMPARE(device.remoteAddr, QByteArray("scada.plant"));
}

// Covers the MQTT settings of module 2, which travel as a port and six separate texts.
void TestSettingsNetwork::mqttSettings()
{
    SimDevice &device = mSim->devices[1];
    const bool ran = runDialog<CMqttConfigDialog>("mMqttConfigBtnGroup", 1, [&](CMqttConfigDialog *d) {
        click(d, "readConfigBtn");
        // The subscribe topic is the last of the six texts, so waiting for it means the whole set
        // has been read.
        QTRY_COMPARE(text(d, "mqttSubTopicLEdit"), QStringLiteral("sub/t"));
        QCOMPARE(text(d, "mqttServerPortLEdit"), QStringLiteral("1883"));
        QCOMPARE(text(d, "mqttServerIpLEdit"), QStringLiteral("mqtt.example"));
        QCOMPARE(text(d, "mqttClientIdLEdit"), QStringLiteral("client-7"));
        QCOMPARE(text(d, "mqttUserNameLEdit"), QStringLiteral("admin"));
        QCOMPARE(text(d, "mqttUserPasswordLEdit"), QStringLiteral("pa55"));
        QCOMPARE(part<QLineEdit>(d, "mqttUserPasswordLEdit")->echoMode(), QLineEdit::Password);
        QCOMPARE(text(d, "mqttPubTopicLEdit"), QStringLiteral("pub/t"));

        setText(d, "mqttServerPortLEdit", QStringLiteral("8883"));
        setText(d, "mqttServerIpLEdit", QStringLiteral("broker.plant"));
        setText(d, "mqttClientIdLEdit", QStringLiteral("unit-2"));
        // An emptied user name is a valid value and has to replace the old one in the module, not
        // leave it standing.
        setText(d, "mqttUserNameLEdit", QString());
        setText(d, "mqttUserPasswordLEdit", QStringLiteral("s3cr3t"));
        setText(d, "mqttPubTopicLEdit", QStringLiteral("plant/2/out"));
        // 127 characters is the longest text the dialog lets through, here taken all the way into
        // the module.
        setText(d, "mqttSubTopicLEdit", QString(127, QLatin1Char('s')));
        click(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    QCOMPARE(device.brokerPort, quint16(8883));
    // In the order of the packs 0 to 5: server address, client ID, user name, password, publish
    // topic, subscribe topic.
    const QByteArray expected[6] = {"broker.plant", "unit-2", "", "s3cr3t", "plant/2/out", QByteArray(127, 's')};
    for (int pack = 0; pack < 6; ++pack)
        QCOMPARE(device.mqtt[pack], expected[pack]);
    // The password travels to the device but is never shown on the monitor.
    const QString monitor = mProbe->monitorLines(QColor(QStringLiteral("#ff0000"))).join('\n');
    // The monitor shows frames as hex bytes, and these six are the characters of "s3cr3t" in
    // order: 73 is "s", 33 is "3", 63 is "c".
    QVERIFY(!monitor.contains(QStringLiteral("73 33 63 72 33 74")));
}

// The module refuses the third of the six texts. The write stops there and is reported once,
// though the port before it has already been stored.
void TestSettingsNetwork::mqttPackRefused()
{
    mSim->devices[0].refuseMqttPack = 2;
    const bool ran = runDialog<CMqttConfigDialog>("mMqttConfigBtnGroup", 0, [&](CMqttConfigDialog *d) {
        setText(d, "mqttServerPortLEdit", QStringLiteral("1884"));
        setText(d, "mqttServerIpLEdit", QStringLiteral("b"));
        click(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{REFUSED});
        // Leaves time for a second box, which would appear if the write went on or reported each
        // pack separately.
        QTest::qWait(300);
        QCOMPARE(mBoxes->texts(), QStringList{REFUSED});
    });
    QVERIFY(ran);
    QCOMPARE(mSim->devices[0].brokerPort, quint16(1884));
    // The publish topic edit was left empty, so the old value still standing proves that pack 4
    // was never stored.
    QCOMPARE(mSim->devices[0].mqtt[4], QByteArray("pub/t"));
}

// Device texts set by other means may hold ";". A name or a remote address, the one free
// text of its record, is read back whole (and a name written back unchanged); the MQTT
// record holds six free texts, where a ";" cannot be placed: the user is told so.
void TestSettingsNetwork::textsHoldingSemicolons()
{
    SimDevice &device = mSim->devices[0];
    device.name = "line;7";
    device.remoteAddr = "plc;2";
    device.mqtt[4] = "plant;out";
    bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 0, [&](CBasicConfigDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "devNameLEdit"), QStringLiteral("line;7"));
        QCOMPARE(text(d, "dnsAddrLEdit"), QStringLiteral("9.9.9.9"));
        // The filter has to read as 2 all the same: a ";" inside the name must not shift the
        // values around it.
        QCOMPARE(part<QComboBox>(d, "filterCoefficient")->currentIndex(), 2);
        // Emptied so that the name found after the write can only have come from the dialog.
        device.name.clear();
        press(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    QCOMPARE(device.name, QByteArray("line;7"));
    QCOMPARE(device.filter, quint8(2));

    ran = runDialog<CModbusConfigDialog>("mModbusConfigBtnGroup", 0, [&](CModbusConfigDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "modbusRemoteIpAddrLEdit"), QStringLiteral("plc;2"));
        QCOMPARE(text(d, "modbusTcpIdLEdit"), QStringLiteral("1"));
        QCOMPARE(text(d, "modbusLocalPortLEdit"), QStringLiteral("502"));
    });
    // The success box of the basic settings is still in the list and is cleared next, so that the
    // MQTT read is compared with its own box alone.
    QVERIFY(ran);

    mBoxes->boxes.clear();
    ran = runDialog<CMqttConfigDialog>("mMqttConfigBtnGroup", 0, [&](CMqttConfigDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(mBoxes->shown(), QList<QStringList>{noticeBox(
                                          "读取的MQTT参数中含有“;”，无法区分各项参数，请重新填写后写入！",
                                          "/img/warning.png")});
        // Nothing is filled in, not even the address that stands before the ambiguous text.
        QCOMPARE(text(d, "mqttServerIpLEdit"), QString());
        QCOMPARE(text(d, "mqttSubTopicLEdit"), QString());
    });
    QVERIFY(ran);
}

// Three lengths meet here: the row shows at most 21 bytes of a name, a read gives up to 22, and a
// write accepts no more than 20.
void TestSettingsNetwork::nameShownAlike_data()
{
    const QChar bad = QChar::ReplacementCharacter;
    QTest::addColumn<QByteArray>("name"); // as the module holds it
    QTest::addColumn<QString>("inRow");   // its table row, from the scan reply
    QTest::addColumn<QString>("read");    // its basic settings as read
    QTest::addColumn<QString>("written"); // the box a write of the name as read brings
    // The module holds six bytes for this: A, B, FF, the two bytes of 泵 and FF again. Each FF
    // turns into one replacement character.
    const QString mixed = QStringLiteral("AB") + bad + QStringLiteral("泵") + bad;
    const QString unrecognised = QStringLiteral("设备名称含有无法识别的字符“\uFFFD”，请重新填写！");
    // Ten characters of two bytes each make exactly 20 bytes, the most a name may take when
    // written.
    const QString ten = QStringLiteral("一二三四五六七八九十");
    QTest::newRow("GB2312") << gb2312(QStringLiteral("二号泵站")) << QStringLiteral("二号泵站")
                            << QStringLiteral("二号泵站") << SUCCESS;
    QTest::newRow("ASCII") << QByteArray("Pump-3") << QStringLiteral("Pump-3") << QStringLiteral("Pump-3") << SUCCESS;
    // The scan reply's name ends at its 21st byte, the read reply's at its 22nd.
    QTest::newRow("22 x 0xFF") << QByteArray(22, '\xFF') << QString(21, bad) << QString(22, bad) << unrecognised;
    QTest::newRow("mixed") << "AB\xFF" + gb2312(QStringLiteral("泵")) + "\xFF" << mixed << mixed << unrecognised;
    // The 21st byte is the eleventh character's first: the row ends before it.
    QTest::newRow("eleven chinese, 22 bytes")
        << gb2312(ten + "百") << ten << ten + "百" << QStringLiteral("设备名称超过20个字节，请修改后再写入！");
}

void TestSettingsNetwork::nameShownAlike()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, inRow);
    QFETCH(QString, read);
    QFETCH(QString, written);
    const SimDevice &device = mSim->devices[1];
    mSim->devices[1].name = name;
    // The scan done in init() showed the old name, so the table is emptied and filled again.
    mWindow->clearDeviceList();
    QVERIFY(mProbe->scan(2));
    QTableWidget *table = mWindow->findChild<QTableWidget *>();
    QTRY_COMPARE(table->rowCount(), 2);
    // After a new scan the modules may answer in either order, so the row is found by its MAC. The
    // compare that follows confirms the choice of row 1, which is otherwise only assumed.
    const int row = table->item(0, 0)->text() == UdpDeviceSim::macText(device) ? 0 : 1;
    QCOMPARE(table->item(row, 0)->text(), UdpDeviceSim::macText(device));
    QCOMPARE(table->item(row, 4)->text(), inRow);

    const bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", row, [&](CBasicConfigDialog *d) {
        QTest::mouseClick(part<QPushButton>(d, "readConfigBtn"), Qt::LeftButton);
        QTRY_COMPARE(text(d, "dnsAddrLEdit"), QStringLiteral("9.9.9.9"));
        QCOMPARE(text(d, "devNameLEdit"), read);

        // Written back as read: a name the module holds as text goes out again; one
        // holding bytes that made no character is refused, not turned into "?", and so
        // is one longer than the module takes from here.
        mBoxes->boxes.clear();
        mSim->requests.clear();
        // Writes the name exactly as it was read, without touching the edit.
        QTest::mouseClick(part<QPushButton>(d, "writeConfigBtn"), Qt::LeftButton);
        if (written == SUCCESS) {
            QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
            // The bytes have to be the same as before, so decoding and encoding lost nothing on
            // the way.
            QCOMPARE(device.name, name);
        } else {
            QCOMPARE(mBoxes->texts(), QStringList{written});
            // A refused name has already brought its box; the wait is there to show that no
            // request follows it.
            QTest::qWait(300);
            QCOMPARE(mSim->requests.size(), 0);
        }
    });
    QVERIFY(ran);
}

namespace {
// The data of the last write-basic request the modules received.
QByteArray writtenBasicData(const UdpDeviceSim &sim)
{
    // Goes backwards so that the latest write is found even when reads or earlier writes stand in
    // the list.
    for (int i = sim.requests.size() - 1; i >= 0; --i) {
        const QByteArray &request = sim.requests.at(i);
        // The data starts after a four-byte header whose last byte is the command, 6 for this
        // write. A request needs at least 55 bytes to hold all 51 data bytes.
        if (request.size() >= 4 + 51 && quint8(request.at(3)) == 6)
            return request.mid(4, 51);
    }
    // Callers compare the result with fixed bytes, so an empty array makes them fail instead of
    // reading past an end.
    return QByteArray();
}

// Its 22-byte name field.
QByteArray writtenNameField(const UdpDeviceSim &sim)
{
    // The name takes bytes 25 to 46 of the data; the three serial codes come right after it, at
    // 47.
    return writtenBasicData(sim).mid(25, 22);
}
} // namespace

// The edit counts bytes, not characters, and stops at 20. Typing drops the characters that do not
// fit, while a paste that is too long is refused as a whole.
void TestSettingsNetwork::nameWrittenAsKept_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input"); // over the name read
    QTest::addColumn<QString>("kept");
    const QString ten = QStringLiteral("一二三四五六七八九十");
    QTest::newRow("19 bytes") << false << "A" + ten.left(9) << "A" + ten.left(9);
    QTest::newRow("20 bytes") << false << ten << ten;
    // The ten characters already fill 20 bytes, so the "A" finds no room.
    QTest::newRow("21 bytes") << false << ten + "A" << ten;
    QTest::newRow("22 bytes") << false << ten + "百" << ten;
    // "A" and nine characters make 19 bytes. The tenth would need bytes 20 and 21, so it is
    // dropped and one byte stays free.
    QTest::newRow("the tenth character would end at byte 21") << false << "A" + ten << "A" + ten.left(9);
    // GB2312 has no code for the emoji; it is left out and the letters on both sides are kept.
    QTest::newRow("emoji between letters") << false << QStringLiteral("ab\U0001F600cd") << "abcd";
    // The paste has no effect at all, so the selected old name survives and is what the write
    // sends.
    QTest::newRow("paste of 22 bytes") << true << ten + "百" << QStringLiteral("一号站");
}

// What the name field keeps of a typed or pasted name is what the module receives, and
// what its row shows after the write.
void TestSettingsNetwork::nameWrittenAsKept()
{
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    const bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 1, [&](CBasicConfigDialog *d) {
        QApplication::setActiveWindow(d);
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "devNameLEdit"), QStringLiteral("一号站"));
        QLineEdit *name = part<QLineEdit>(d, "devNameLEdit");
        QTest::mouseClick(name, Qt::LeftButton);
        // Selects the name that was read, so that the input replaces it instead of being added
        // behind it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        if (paste) {
            QApplication::clipboard()->setText(input);
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(name, input);
        }
        QCOMPARE(name->text(), kept);
        press(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    // Shorter names are filled up with zero bytes to the full 22, so 19 bytes are followed by
    // three zeros. Comparing as hex makes a failure readable.
    QCOMPARE(writtenNameField(*mSim).toHex(' '), gb2312(kept).leftJustified(22, '\0').toHex(' '));
    QCOMPARE(mSim->devices[1].name, gb2312(kept));
    QCOMPARE(mWindow->findChild<QTableWidget *>()->item(1, 4)->text(), kept);
}

// One Backspace removes one character, which is two bytes here: 22 become 20 and 21 become 19,
// both within the limit.
void TestSettingsNetwork::nameReadTooLong_data()
{
    QTest::addColumn<QString>("held");      // the module's name
    QTest::addColumn<QString>("shortened"); // after one Backspace
    const QString ten = QStringLiteral("一二三四五六七八九十");
    QTest::newRow("22 bytes") << ten + "百" << ten;
    QTest::newRow("21 bytes") << "A" + ten << "A" + ten.left(9);
}

// A module holding a name longer than it would take from here: the name reads whole, is
// not written as it is, and once shortened is written as shown.
void TestSettingsNetwork::nameReadTooLong()
{
    QFETCH(QString, held);
    QFETCH(QString, shortened);
    mSim->devices[1].name = gb2312(held);
    const bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 1, [&](CBasicConfigDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "devNameLEdit"), held);
        // Forgets the read request, so that the count below covers the refused write alone.
        mSim->requests.clear();
        press(d, "writeConfigBtn");
        // Compared at once, since the dialog refuses within the click and does not wait for the
        // module.
        QCOMPARE(mBoxes->shown(), QList<QStringList>{noticeBox(QStringLiteral("设备名称超过20个字节，请修改后再写入！"),
                                                               QStringLiteral("/img/warning.png"))});
        QTest::qWait(300);
        QCOMPARE(mSim->requests.size(), 0);

        // Otherwise the refusal would still be in the list when the success of the second write is
        // awaited.
        mBoxes->boxes.clear();
        QLineEdit *name = part<QLineEdit>(d, "devNameLEdit");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text(), shortened);
        press(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    QCOMPARE(writtenNameField(*mSim).toHex(' '), gb2312(shortened).leftJustified(22, '\0').toHex(' '));
    QCOMPARE(mWindow->findChild<QTableWidget *>()->item(1, 4)->text(), shortened);
}

void TestSettingsNetwork::nameSwapRefused_data()
{
    QTest::addColumn<QString>("how"); // how the emoji goes in over the selected character
    QTest::addColumn<bool>("undo");   // the character deleted and brought back by Ctrl+Z first
    // The emoji goes in by three different ways, because each one reaches the edit by its own
    // path.
    for (const char *how : {"keys", "input method", "paste"})
        QTest::addRow("%s", how) << how << false;
    // Undo brings the character back through the edit's own history, after which it must be just
    // as protected as right after the read.
    QTest::newRow("keys, after an undo") << "keys" << true;
}

// A module holding a character it cannot take from here (體, GBK but not GB2312): the
// name reads whole and may stay, but nothing unencodable takes its place. A swap would
// send "?" (3F) in its place.
void TestSettingsNetwork::nameSwapRefused()
{
    QFETCH(QString, how);
    QFETCH(bool, undo);
    const QString held = QStringLiteral("泵體7");
    const QByteArray heldBytes = QTextCodec::codecForName("GBK")->fromUnicode(held);
    // Two bytes each for the Chinese characters and one for the 7. With a "?" in place of an
    // unencodable character the count would come out differently.
    QCOMPARE(heldBytes.size(), 5);
    mSim->devices[1].name = heldBytes;
    // frameIsRed() looks at the frame as drawn, which takes its colours from the style sheet.
    qApp->setStyleSheet(readStyleSheet());
    // Takes the style sheet off again even when a failing check returns early; otherwise it would
    // stay on for the tests that follow.
    const auto unstyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    const QString emoji = QStringLiteral("\U0001F600");
    const bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 1, [&](CBasicConfigDialog *d) {
        QApplication::setActiveWindow(d);
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "devNameLEdit"), held);
        QLineEdit *name = part<QLineEdit>(d, "devNameLEdit");
        QTest::mouseClick(name, Qt::LeftButton);
        if (undo) {
            // End and Left put the cursor before the 7, so Backspace removes 體. Ctrl+Z then has to
            // restore the full name.
            QTest::keyClick(name, Qt::Key_End);
            QTest::keyClick(name, Qt::Key_Left);
            QTest::keyClick(name, Qt::Key_Backspace);
            QCOMPARE(name->text(), QStringLiteral("泵7"));
            QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(name->text(), held);
        }
        // Home and Right put the cursor behind 泵; Right with Shift then selects the one character
        // after it.
        QTest::keyClick(name, Qt::Key_Home);
        QTest::keyClick(name, Qt::Key_Right);
        QTest::keyClick(name, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(name->selectedText(), QStringLiteral("體"));
        // Must be unset at this point, or the same check after the entry would prove nothing.
        QVERIFY(!name->property(kRefusedProperty).toBool());
        enterText(name, how, emoji);
        QCOMPARE(name->text(), held);
        QVERIFY(name->property(kRefusedProperty).toBool());
        QVERIFY(frameIsRed(name));
        // A refused entry does not block the dialog: the name still stands as it was read, so
        // writing it succeeds.
        press(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    // The module gets back what it held: no "?" anywhere in the field.
    QCOMPARE(writtenNameField(*mSim).toHex(' '), heldBytes.leftJustified(22, '\0').toHex(' '));
    QCOMPARE(mSim->devices[1].name, heldBytes);
}

// The module is given the codes 6, 2 and 0, none of which equals the preset of 1, so the rows tell
// apart a value carried over and a default.
void TestSettingsNetwork::basicWriteKeepsSerialCodes_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<QByteArray>("written"); // baud, parity and stop-bit codes
    // The length is needed, as the last of the three codes is a zero byte.
    QTest::newRow("after a read") << true << QByteArray("\x06\x02\x00", 3);
    QTest::newRow("nothing read") << false << QByteArray("\x01\x01\x01", 3);
}

// The form shows no serial settings: a write sends back the codes the module gave in
// the last read, and the module keeps them; with nothing read, 1/1/1 as ever.
void TestSettingsNetwork::basicWriteKeepsSerialCodes()
{
    QFETCH(bool, read);
    QFETCH(QByteArray, written);
    SimDevice &device = mSim->devices[1];
    device.baud = 6;
    device.parity = 2;
    device.stopBits = 0;
    const bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 1, [&](CBasicConfigDialog *d) {
        QApplication::setActiveWindow(d);
        const QStringList addresses = {"127.0.0.2", "255.0.0.0", "127.0.0.254", "9.9.9.9"};
        const char *const edits[] = {"ipAddrLEdit", "subAddrLEdit", "gwAddrLEdit", "dnsAddrLEdit"};
        if (read) {
            press(d, "readConfigBtn");
            QTRY_COMPARE(text(d, "dnsAddrLEdit"), QStringLiteral("9.9.9.9"));
        }
        // After a read only the first address has to be replaced. Without one the edits are empty,
        // so all four are typed, from index 3 down to 0.
        for (int i = read ? 0 : 3; i >= 0; --i) {
            QLineEdit *edit = part<QLineEdit>(d, edits[i]);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, addresses.at(i));
            QCOMPARE(edit->text(), addresses.at(i));
        }
        mSim->requests.clear();
        press(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    const QByteArray data = writtenBasicData(*mSim);
    QCOMPARE(data.mid(7, 4).toHex('.'), QByteArray("7f.00.00.02"));
    // The codes stand at bytes 47 to 49, straight after the name field.
    QCOMPARE(data.mid(47, 3).toHex(' '), written.toHex(' '));
    const char kept[] = {char(device.baud), char(device.parity), char(device.stopBits)};
    // The module ends up with the codes sent: its own again after a read, or 1, 1, 1 when nothing
    // was read.
    QCOMPARE(QByteArray(kept, 3).toHex(' '), written.toHex(' '));
}

// The rows were found over Ethernet. Without a connection, or over a serial one, their buttons
// bring a warning in place of the dialog.
void TestSettingsNetwork::buttonsWithoutEthernet_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("texts");
    const QStringList notConnected = {QStringLiteral("设备未连接，请先选择连接方式！")};
    QTest::newRow("basic, not connected") << int(NONE_CONNECTED) << "mBasicConfigBtnGroup" << notConnected;
    QTest::newRow("Modbus TCP, not connected") << int(NONE_CONNECTED) << "mModbusConfigBtnGroup" << notConnected;
    QTest::newRow("MQTT, not connected") << int(NONE_CONNECTED) << "mMqttConfigBtnGroup" << notConnected;
    // The Ethernet row cannot be reached over a serial connection.
    const QStringList otherTransport = {QStringLiteral("该设备不属于当前连接方式，请重新连接后再操作！")};
    QTest::newRow("Modbus TCP, serial") << int(SERIAL_CONNECTED) << "mModbusConfigBtnGroup" << otherTransport;
    QTest::newRow("MQTT, serial") << int(SERIAL_CONNECTED) << "mMqttConfigBtnGroup" << otherTransport;
}

void TestSettingsNetwork::buttonsWithoutEthernet()
{
    QFETCH(int, state);
    QFETCH(QString, group);
    QFETCH(QStringList, texts);
    // Changes the connection state but leaves the table as it is, so the button of row 0 is still
    // there to click.
    mWindow->showConnectState(state, QString());
    bool dialogOpened = false;
    // A dialog opened by mistake would block the click below in its own event loop. The timer
    // fires inside that loop, notes the dialog and closes it, so the test fails instead of
    // hanging.
    QTimer::singleShot(0, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w) && w->isVisible()) {
                dialogOpened = true;
                w->close();
            }
    });
    mWindow->findChild<QButtonGroup *>(group)->button(0)->click();
    // When no dialog opens, the click returns at once and the timer fires during this wait.
    QTest::qWait(50);
    QVERIFY(!dialogOpened);
    QCOMPARE(mBoxes->texts(), texts);
    // Guards first(), which must not be called on an empty list.
    if (!texts.isEmpty())
        QCOMPARE(mBoxes->shown().first(), noticeBox(texts.first(), QStringLiteral("/img/warning.png")));
}

// Three dialogs by two keys. The keypad's Enter has a key code of its own and carries the keypad
// modifier, so Return alone would not cover it.
void TestSettingsNetwork::enterKeepsTypedValues_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("readBack"); // an edit the read fills, waited for
    QTest::addColumn<QStringList>("typed"); // edit, text, edit, text ...
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const QStringList basic = {"ipAddrLEdit", "10.0.0.9", "devNameLEdit", "Station9", "watchDogTimeLEdit", "30"};
    const QStringList modbus = {"modbusLocalPortLEdit", "1503", "modbusRemoteIpAddrLEdit", "10.0.0.9"};
    const QStringList mqtt = {"mqttServerPortLEdit", "8883", "mqttServerIpLEdit", "broker.plant",
                              "mqttPubTopicLEdit", "a/b"};
    const struct {
        const char *name;
        int key;
        int modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier}, {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto &k : keys) {
        QTest::addRow("basic, %s", k.name) << "mBasicConfigBtnGroup" << "dnsAddrLEdit" << basic << k.key << k.modifiers;
        QTest::addRow("Modbus TCP, %s", k.name)
            << "mModbusConfigBtnGroup" << "modbusRemoteIpAddrLEdit" << modbus << k.key << k.modifiers;
        QTest::addRow("MQTT, %s", k.name) << "mMqttConfigBtnGroup" << "mqttSubTopicLEdit" << mqtt << k.key << k.modifiers;
    }
}

// The user reads, types over some fields and presses Enter in each field and on each
// box: nothing is read or written, and what was typed stays.
void TestSettingsNetwork::enterKeepsTypedValues()
{
    QFETCH(QString, group);
    QFETCH(QString, readBack);
    QFETCH(QStringList, typed);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const auto pressEnter = [&](QWidget *w) { QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };
    bool stayedOpen = false;
    // Opened as a plain QDialog so that one script serves all three types of settings dialog.
    const bool ran = runDialog<QDialog>(group.toLatin1().constData(), 0, [&](QDialog *d) {
        QApplication::setActiveWindow(d);
        click(d, "readConfigBtn");
        QTRY_VERIFY(!text(d, readBack.toLatin1().constData()).isEmpty());
        // Lets the rest of the read settle, so that no late value overwrites what is typed next.
        QTest::qWait(100);
        // From here on, a request in the list can only have been caused by the input that follows.
        mSim->requests.clear();

        // The list alternates edit and text, so the step is two and the bound keeps i + 1 inside
        // it.
        for (int i = 0; i + 1 < typed.size(); i += 2) {
            QLineEdit *edit = part<QLineEdit>(d, typed.at(i).toLatin1().constData());
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, typed.at(i + 1));
            pressEnter(edit);
        }
        // Goes over the edits once more, this time including those that were not typed into.
        for (QLineEdit *edit : d->findChildren<QLineEdit *>())
            pressEnter(edit);
        for (QComboBox *box : d->findChildren<QComboBox *>())
            pressEnter(box);
        for (QCheckBox *box : d->findChildren<QCheckBox *>())
            pressEnter(box);

        QTest::qWait(300);
        QCOMPARE(mSim->requests.size(), 0);
        QCOMPARE(mBoxes->texts(), QStringList());
        for (int i = 0; i + 1 < typed.size(); i += 2)
            QCOMPARE(text(d, typed.at(i).toLatin1().constData()), typed.at(i + 1));
        // Taken while the script runs, since the dialog may be gone afterwards. It stays false
        // when an earlier check leaves the script.
        stayedOpen = d->isVisible();
    });
    QVERIFY(ran);
    QVERIFY(stayedOpen);
}

void TestSettingsNetwork::otherDeviceAnsweringIsNotShown_data()
{
    addReadRows();
}

// Module 2 answers every request for module 1 first, under its own MAC, with values of
// its own, refusing every write. Module 1's dialog shows and reports only module 1's
// answers; with module 1 silent, the missing answer is reported.
void TestSettingsNetwork::otherDeviceAnsweringIsNotShown()
{
    QFETCH(QString, group);
    QFETCH(QString, edit);
    QFETCH(QString, own);
    SimDevice &impostor = mSim->devices[1];
    // Makes module 2 react to requests carrying module 1's MAC, while its replies still bear its
    // own.
    impostor.answersFor = QByteArray(reinterpret_cast<const char *>(mSim->devices[0].mac), 6);
    // Each value given to module 2 contains 66 or is the name 二号站, which occurs nowhere in module
    // 1's settings. That is what lets the check below recognise it in an edit.
    const quint8 otherIp[4] = {10, 66, 66, 66};
    std::memcpy(impostor.ip, otherIp, 4);
    impostor.name = gb2312(QStringLiteral("二号站"));
    impostor.unitId = 66;
    impostor.remoteAddr = "10.66.66.66";
    impostor.mqtt[0] = "10.66.66.66";
    impostor.refuseWrites = true;
    impostor.refuseMqttPack = 0;
    SimDevice &device = mSim->devices[0];
    // Module 1 says nothing at first, so module 2's replies are all that arrives for the first
    // read.
    device.mute = true;
    // Looks through all edits of the dialog, not just the one from the row, and names the
    // offending edit on failure.
    const auto showsOnlyOwn = [](QDialog *d) {
        for (QLineEdit *e : d->findChildren<QLineEdit *>()) {
            QVERIFY2(!e->text().contains(QStringLiteral("66")) && !e->text().contains(QStringLiteral("二号站")),
                     qPrintable(e->objectName() + ": " + e->text()));
        }
    };

    const bool ran = runDialog<QDialog>(group.toLatin1().constData(), 0, [&](QDialog *d) {
        press(d, "readConfigBtn");
        // A foreign answer must not count as the missing one, so the no-response warning has to
        // come in spite of it.
        QTRY_COMPARE(mBoxes->shown(), QList<QStringList>{inputWarning(NO_RESPONSE)});
        QTest::qWait(200);
        QCOMPARE(text(d, edit.toLatin1().constData()), QString());
        showsOnlyOwn(d);

        device.mute = false;
        mBoxes->boxes.clear();
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, edit.toLatin1().constData()), own);
        // A wrong value could still come in behind the right one, so the edit is compared again
        // after a pause.
        QTest::qWait(300);
        QCOMPARE(text(d, edit.toLatin1().constData()), own);
        showsOnlyOwn(d);

        press(d, "writeConfigBtn");
        // Module 2 refuses the write and does so first; the box has to report module 1's
        // acceptance all the same.
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
        // Leaves room for a second box, be it a refusal taken from module 2 or a report of no
        // response.
        QTest::qWait(1300);
        QCOMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    // Module 2's refusals were not taken for module 1's answer, and module 2 kept its row.
    QTableWidget *table = mWindow->findChild<QTableWidget *>();
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("一号站"));
}

void TestSettingsNetwork::duplicatedDatagrams_data()
{
    addReadRows();
}

// Every reply datagram twice: each read fills its dialog, each write is answered with
// one box, and nothing is reported missing.
void TestSettingsNetwork::duplicatedDatagrams()
{
    QFETCH(QString, group);
    QFETCH(QString, edit);
    QFETCH(QString, own);
    // A second copy of a reply arrives when the request may already be settled, and must not be
    // taken as the answer to something else.
    mSim->setFaults(UdpDeviceSim::Duplicate);
    const bool ran = runDialog<QDialog>(group.toLatin1().constData(), 0, [&](QDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, edit.toLatin1().constData()), own);
        press(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
        // Long enough for a box caused by the second copy, or by an answer counted as missing, to
        // show up.
        QTest::qWait(1300);
        QCOMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
}

// The faults are flags and can be combined, as in the row that joins silence with stray datagrams.
// They travel as int for that reason.
void TestSettingsNetwork::unreadableReplies_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("skippedPack"); // MQTT read pack never sent, -1 for none
    QTest::addColumn<QString>("box");
    const QString basic = QStringLiteral("mBasicConfigBtnGroup");
    const QString modbus = QStringLiteral("mModbusConfigBtnGroup");
    const QString mqtt = QStringLiteral("mMqttConfigBtnGroup");
    QTest::newRow("basic, truncated") << basic << int(UdpDeviceSim::Truncated) << -1 << UNREADABLE;
    QTest::newRow("basic, LEN mismatch") << basic << int(UdpDeviceSim::LenMismatch) << -1 << UNREADABLE;
    QTest::newRow("basic, data too short") << basic << int(UdpDeviceSim::ShortData) << -1 << UNREADABLE;
    QTest::newRow("Modbus TCP, LEN too large") << modbus << int(UdpDeviceSim::LenTooLarge) << -1 << UNREADABLE;
    QTest::newRow("Modbus TCP, address without NUL") << modbus << int(UdpDeviceSim::ShortData) << -1 << UNREADABLE;
    QTest::newRow("MQTT, text without NUL") << mqtt << int(UdpDeviceSim::ShortData) << -1 << UNREADABLE;
    QTest::newRow("basic, silence") << basic << int(UdpDeviceSim::Silence) << -1 << NO_RESPONSE;
    // Stray datagrams do not count as an answer, so this reads as no response and not as an
    // unreadable one.
    QTest::newRow("MQTT, silence, junk instead")
        << mqtt << int(UdpDeviceSim::Silence | UdpDeviceSim::Stray) << -1 << NO_RESPONSE;
    // The other packs arrive twice, but their number must not make up for the missing one.
    QTest::newRow("MQTT, pack 4 never comes, every pack twice")
        << mqtt << int(UdpDeviceSim::Duplicate) << 4 << NO_RESPONSE;
}

// A reply that came but cannot be read is told apart from none at all, once per read.
void TestSettingsNetwork::unreadableReplies()
{
    QFETCH(QString, group);
    QFETCH(int, fault);
    QFETCH(int, skippedPack);
    QFETCH(QString, box);
    mSim->setFaults(fault);
    mSim->devices[0].skipMqttPack = skippedPack;
    const bool ran = runDialog<QDialog>(group.toLatin1().constData(), 0, [&](QDialog *d) {
        press(d, "readConfigBtn");
        // Waits up to 3000 ms for the list to match, so that the worker has time to give up on the
        // answer.
        QTRY_COMPARE_WITH_TIMEOUT(mBoxes->shown(), QList<QStringList>{inputWarning(box)}, 3000);
        QTest::qWait(1300);
        QCOMPARE(mBoxes->shown(), QList<QStringList>{inputWarning(box)});
        // Edits stay empty even where part of the answer was readable, as in the row missing one
        // MQTT pack: a set is shown whole or not at all.
        for (QLineEdit *e : d->findChildren<QLineEdit *>())
            QCOMPARE(e->text(), QString());
    });
    QVERIFY(ran);
}

// A slow module's answer that comes after the no-response box still fills the dialog
// that asked; once that dialog is closed, it fills no other.
void TestSettingsNetwork::lateAnswer()
{
    SimDevice &slow = mSim->devices[0];
    // The simulator stays silent for module 1 throughout, so the frame sent by hand below is the
    // one answer there is.
    slow.mute = true;
    // A copy, so the new address goes into the handmade frame while the simulated module keeps its
    // own.
    SimDevice moved = slow;
    const quint8 movedIp[4] = {10, 0, 0, 7};
    std::memcpy(moved.ip, movedIp, 4);
    const QByteArray late = UdpDeviceSim::frame(0x85, UdpDeviceSim::basicSettingsData(moved));
    bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 0, [&](CBasicConfigDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(mBoxes->shown(), QList<QStringList>{inputWarning(NO_RESPONSE)});
        mSim->sendRaw(late);
        QTRY_COMPARE(text(d, "ipAddrLEdit"), QStringLiteral("10.0.0.7"));
    });
    QVERIFY(ran);

    mBoxes->boxes.clear();
    // Asks a second time and closes without an answer, leaving a request open that the late frame
    // could still match.
    ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 0, [&](CBasicConfigDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(mBoxes->shown(), QList<QStringList>{inputWarning(NO_RESPONSE)});
    });
    QVERIFY(ran);
    // This dialog belongs to module 2 and has asked for nothing yet when module 1's frame arrives.
    ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 1, [&](CBasicConfigDialog *d) {
        mSim->sendRaw(late);
        QTest::qWait(300);
        QCOMPARE(text(d, "ipAddrLEdit"), QString());
        QCOMPARE(text(d, "devNameLEdit"), QString());
        // The ignored frame must not disturb the dialog's own read, which fills in module 2's
        // address.
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "ipAddrLEdit"), QStringLiteral("127.0.0.1"));
    });
    QVERIFY(ran);
    // The one box is from the second dialog; neither the late frame nor the last read added
    // another.
    QCOMPARE(mBoxes->shown(), QList<QStringList>{inputWarning(NO_RESPONSE)});
}

// For each dialog one row with no answer at all and one with an answer that cannot be read.
void TestSettingsNetwork::closedDialogBringsNoBox_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("late"); // what comes once the dialog is closed; empty for nothing
    const SimDevice device = module(1);
    const QByteArray mac(reinterpret_cast<const char *>(device.mac), 6);
    const QString basic = QStringLiteral("mBasicConfigBtnGroup");
    const QString modbus = QStringLiteral("mModbusConfigBtnGroup");
    const QString mqtt = QStringLiteral("mMqttConfigBtnGroup");
    QTest::newRow("basic, no answer") << basic << QByteArray();
    QTest::newRow("Modbus TCP, no answer") << modbus << QByteArray();
    QTest::newRow("MQTT, no answer") << mqtt << QByteArray();
    QTest::newRow("basic, answer one byte short")
        << basic << UdpDeviceSim::frame(0x85, UdpDeviceSim::basicSettingsData(device).chopped(1));
    // Ends straight after the command byte, so it carries no MAC by which it could be assigned to
    // a module.
    QTest::newRow("Modbus TCP, answer cut before its MAC") << modbus << QByteArray("\x49\x4F\x10\x87", 4);
    QTest::newRow("MQTT, broker address without NUL")
        << mqtt << UdpDeviceSim::frame(0x89, QByteArray(1, '\0') + mac + "\x5B\x07broker");
}

// The user asks for the settings and closes the dialog before the answer: whether the
// answer never comes or cannot be read, no box speaks of a dialog no longer there. The
// next dialog that asks is told again.
void TestSettingsNetwork::closedDialogBringsNoBox()
{
    QFETCH(QString, group);
    QFETCH(QByteArray, late);
    mSim->devices[0].mute = true;
    const auto askAndClose = [&](QDialog *d) {
        // The count is taken before the click, as requests from the scan are already in the list.
        const int before = mSim->requests.size();
        press(d, "readConfigBtn");
        // The dialog is closed only once the module has received the request, so the worker is
        // certainly waiting for an answer by then.
        QTRY_COMPARE(mSim->requests.size(), before + 1);
        press(d, "TitleCloseBtn");
        QVERIFY(!d->isVisible());
    };
    QVERIFY(runDialog<QDialog>(group.toLatin1().constData(), 0, askAndClose));
    if (!late.isEmpty())
        mSim->sendRaw(late);
    // Covers the time in which the no-response warning would come if the dialog were still open.
    QTest::qWait(1500);
    QCOMPARE(mBoxes->shown(), QList<QStringList>());

    // The module is still silent. A closed dialog must not switch off the warning for the next one
    // that asks.
    const bool ran = runDialog<QDialog>(group.toLatin1().constData(), 0, [&](QDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(mBoxes->shown(), QList<QStringList>{inputWarning(NO_RESPONSE)});
    });
    QVERIFY(ran);
}

#include "support/testmain.h"
// The moc file included below supplies the meta object of the test class, through which QtTest
// finds the private slots to run.
QUILLVANE_TEST_MAIN(TestSettingsNetwork)
#include "tst_settingsnetwork.moc"
