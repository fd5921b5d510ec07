#include <QtTest>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCodec>

#include <cstring>
#include <functional>

#include "common/common.h"
#include "dialog/configdialog/basicconfigdialog.h"
#include "dialog/configdialog/modbusconfigdialog.h"
#include "dialog/configdialog/mqttconfigdialog.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modaldialog.h"
#include "support/networkworkerprobe.h"
#include "support/udpdevicesim.h"

// The settings dialogs opened from the main window's row buttons, against simulated
// modules on the real ports 6000 and 5000 inside a network namespace of the test's own.
namespace {
const QString SUCCESS = QStringLiteral("设备参数配置成功");
const QString REFUSED = QStringLiteral("设备参数配置失败，请先解锁设备！！");

QByteArray gb2312(const QString &text)
{
    return QTextCodec::codecForName("GB2312")->fromUnicode(text);
}

SimDevice module(quint8 last)
{
    SimDevice d;
    std::memcpy(d.mac, "\x00\x0A\x1B\x2C\x3D\x00", 6);
    d.mac[5] = last;
    d.type = 102;
    d.name = gb2312(QStringLiteral("一号站"));
    d.watchdogWord = 0x8005;
    return d;
}

template <typename T>
T *part(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

QString text(QWidget *dialog, const char *edit) { return part<QLineEdit>(dialog, edit)->text(); }
void setText(QWidget *dialog, const char *edit, const QString &value) { part<QLineEdit>(dialog, edit)->setText(value); }
void click(QWidget *dialog, const char *button) { part<QPushButton>(dialog, button)->click(); }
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
    void buttonsWithoutEthernet_data();
    void buttonsWithoutEthernet();
    void enterKeepsTypedValues_data();
    void enterKeepsTypedValues();

private:
    // Clicks the row's button of that column and runs the script on the dialog it opens.
    template <typename T>
    bool runDialog(const char *group, int row, const std::function<void(T *)> &script)
    {
        return runModalDialog(mWindow->findChild<QButtonGroup *>(QLatin1String(group))->button(row), script);
    }

    CMainWindow *mWindow = nullptr;
    NetworkWorkerProbe *mProbe = nullptr;
    UdpDeviceSim *mSim = nullptr;
    MessageBoxRecorder *mBoxes = nullptr;
};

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
    QTRY_COMPARE(mWindow->findChild<QTableWidget *>()->rowCount(), 2);
    mBoxes->boxes.clear();
}

void TestSettingsNetwork::cleanup()
{
    delete mProbe;
    finishWorkerThread(mWindow->networkThread());
    finishWorkerThread(mWindow->serialThread());
    delete mWindow;
    delete mSim;
    delete mBoxes;
}

void TestSettingsNetwork::basicSettings()
{
    QTableWidget *table = mWindow->findChild<QTableWidget *>();
    SimDevice &device = mSim->devices[1];
    const bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 1, [&](CBasicConfigDialog *d) {
        click(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "dnsAddrLEdit"), QStringLiteral("9.9.9.9"));
        QCOMPARE(text(d, "ipAddrLEdit"), QStringLiteral("127.0.0.1"));
        QCOMPARE(text(d, "subAddrLEdit"), QStringLiteral("255.0.0.0"));
        QCOMPARE(text(d, "gwAddrLEdit"), QStringLiteral("127.0.0.254"));
        QCOMPARE(text(d, "devNameLEdit"), QStringLiteral("一号站"));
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
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(device.mask), 4), QByteArray("\xFF\xFF\xFF\x00", 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(device.gateway), 4), QByteArray("\x7F\x00\x00\x01", 4));
    QCOMPARE(device.name, gb2312(QStringLiteral("二号泵站")));
    QCOMPARE(device.watchdogWord, quint16(120));
    QCOMPARE(device.filter, quint8(4));
    // The row shows the new name and watchdog state; the other row is untouched.
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("二号泵站"));
    QCOMPARE(table->item(1, 5)->text().trimmed(), QStringLiteral("未启用"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("一号站"));
    QCOMPARE(mSim->devices[0].filter, quint8(2));
}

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

void TestSettingsNetwork::modbusSettings()
{
    SimDevice &device = mSim->devices[0];
    const bool ran = runDialog<CModbusConfigDialog>("mModbusConfigBtnGroup", 0, [&](CModbusConfigDialog *d) {
        click(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "modbusRemoteIpAddrLEdit"), QStringLiteral("192.168.1.100"));
        QCOMPARE(text(d, "modbusTcpIdLEdit"), QStringLiteral("1"));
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
        QCOMPARE(mBoxes->texts().size(), 2);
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

void TestSettingsNetwork::mqttSettings()
{
    SimDevice &device = mSim->devices[1];
    const bool ran = runDialog<CMqttConfigDialog>("mMqttConfigBtnGroup", 1, [&](CMqttConfigDialog *d) {
        click(d, "readConfigBtn");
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
        setText(d, "mqttUserNameLEdit", QString());
        setText(d, "mqttUserPasswordLEdit", QStringLiteral("s3cr3t"));
        setText(d, "mqttPubTopicLEdit", QStringLiteral("plant/2/out"));
        setText(d, "mqttSubTopicLEdit", QString(127, QLatin1Char('s')));
        click(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{SUCCESS});
    });
    QVERIFY(ran);
    QCOMPARE(device.brokerPort, quint16(8883));
    const QByteArray expected[6] = {"broker.plant", "unit-2", "", "s3cr3t", "plant/2/out", QByteArray(127, 's')};
    for (int pack = 0; pack < 6; ++pack)
        QCOMPARE(device.mqtt[pack], expected[pack]);
    // The password travels to the device but is never shown on the monitor.
    const QString monitor = mProbe->monitorLines(QColor(QStringLiteral("#ff0000"))).join('\n');
    QVERIFY(!monitor.contains(QStringLiteral("73 33 63 72 33 74")));
}

void TestSettingsNetwork::mqttPackRefused()
{
    mSim->devices[0].refuseMqttPack = 2;
    const bool ran = runDialog<CMqttConfigDialog>("mMqttConfigBtnGroup", 0, [&](CMqttConfigDialog *d) {
        setText(d, "mqttServerPortLEdit", QStringLiteral("1884"));
        setText(d, "mqttServerIpLEdit", QStringLiteral("b"));
        click(d, "writeConfigBtn");
        QTRY_COMPARE(mBoxes->texts(), QStringList{REFUSED});
        QTest::qWait(300);
        QCOMPARE(mBoxes->texts(), QStringList{REFUSED});
    });
    QVERIFY(ran);
    QCOMPARE(mSim->devices[0].brokerPort, quint16(1884));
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
    auto press = [](QWidget *d, const char *button) {
        QTest::mouseClick(part<QPushButton>(d, button), Qt::LeftButton);
    };

    bool ran = runDialog<CBasicConfigDialog>("mBasicConfigBtnGroup", 0, [&](CBasicConfigDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(text(d, "devNameLEdit"), QStringLiteral("line;7"));
        QCOMPARE(text(d, "dnsAddrLEdit"), QStringLiteral("9.9.9.9"));
        QCOMPARE(part<QComboBox>(d, "filterCoefficient")->currentIndex(), 2);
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
    QVERIFY(ran);

    mBoxes->boxes.clear();
    ran = runDialog<CMqttConfigDialog>("mMqttConfigBtnGroup", 0, [&](CMqttConfigDialog *d) {
        press(d, "readConfigBtn");
        QTRY_COMPARE(mBoxes->shown(), QList<QStringList>{noticeBox(
                                          "读取的MQTT参数中含有“;”，无法区分各项参数，请重新填写后写入！",
                                          "/img/warning.png")});
        QCOMPARE(text(d, "mqttServerIpLEdit"), QString());
        QCOMPARE(text(d, "mqttSubTopicLEdit"), QString());
    });
    QVERIFY(ran);
}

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
    mWindow->showConnectState(state, QString());
    bool dialogOpened = false;
    QTimer::singleShot(0, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w) && w->isVisible()) {
                dialogOpened = true;
                w->close();
            }
    });
    mWindow->findChild<QButtonGroup *>(group)->button(0)->click();
    QTest::qWait(50);
    QVERIFY(!dialogOpened);
    QCOMPARE(mBoxes->texts(), texts);
    if (!texts.isEmpty())
        QCOMPARE(mBoxes->shown().first(), noticeBox(texts.first(), QStringLiteral("/img/warning.png")));
}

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
    const bool ran = runDialog<QDialog>(group.toLatin1().constData(), 0, [&](QDialog *d) {
        QApplication::setActiveWindow(d);
        click(d, "readConfigBtn");
        QTRY_VERIFY(!text(d, readBack.toLatin1().constData()).isEmpty());
        QTest::qWait(100);
        mSim->requests.clear();

        for (int i = 0; i + 1 < typed.size(); i += 2) {
            QLineEdit *edit = part<QLineEdit>(d, typed.at(i).toLatin1().constData());
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, typed.at(i + 1));
            pressEnter(edit);
        }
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
        stayedOpen = d->isVisible();
    });
    QVERIFY(ran);
    QVERIFY(stayedOpen);
}

QTEST_MAIN(TestSettingsNetwork)
#include "tst_settingsnetwork.moc"
