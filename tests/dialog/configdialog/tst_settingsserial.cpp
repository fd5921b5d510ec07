/*
 * Each test starts a simulated module, lets the main window connect and scan until the module is a
 * table row, then works the dialog that the row's button opens. The fixture is rebuilt around each
 * test function and each data row, so a write in one test leaves nothing for the next. A test runs
 * its steps as a script while the dialog is open, and afterwards compares three views of the
 * result: the message boxes recorded, the values the simulated module holds and the text in the
 * row. Name lengths matter throughout and are counted in GB2312 bytes, not characters.
 */
#include <QtTest>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCodec>

#include <functional>

#include "common/common.h"
#include "dialog/configdialog/basicconfigdialog.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/messageboxrecorder.h"
#include "support/modaldialog.h"
#include "support/serialdevicesim.h"
#include "support/typing.h"

// The basic settings dialog of a serial row, opened from the main window, against a
// simulated module on a pty line.
namespace {
// Milliseconds, and only an upper bound: the QTRY macros go on as soon as their condition holds.
const int LONG_WAIT = 20000;
// Ten characters of two GB2312 bytes each, so exactly the 20 bytes the dialog accepts; one more
// letter makes 21.
const QString TEN = QStringLiteral("一二三四五六七八九十");

QByteArray gb2312(const QString &text)
{
    return QTextCodec::codecForName("GB2312")->fromUnicode(text);
}

// The name field as the module keeps it: the bytes, then zeros to 22.
QByteArray nameField(const QString &text)
{
    // leftJustified pads but does not cut, so a text over 22 bytes would come back longer. "third"
    // gives 5 bytes and 17 zeros.
    return gb2312(text).leftJustified(22, '\0');
}

// A weighing module at address 4, 9600 baud, no parity, one stop bit, level 3.
SimSerialDevice weighingModule()
{
    // The codes pair with the dialog's texts: baud 2 is 9600 and 3 is 19200, parity 2 is NONE and
    // 1 is EVEN, stop 0 is 1bit and 1 is 2bit. The name is left unpadded here, 4 bytes.
    SimSerialDevice d;
    d.address = 4;
    d.type = DEV_4AW_S;
    d.version = 0x0105;
    d.baudCode = 2;
    d.parityCode = 2;
    d.stopCode = 0;
    d.filter = 3;
    d.name = gb2312(QStringLiteral("称重"));
    return d;
}

// The name must equal the widget's objectName. findChild gives null when nothing matches, and the
// callers use the pointer at once.
QLineEdit *edit(QWidget *d, const char *name) { return d->findChild<QLineEdit *>(QLatin1String(name)); }
QComboBox *combo(QWidget *d, const char *name) { return d->findChild<QComboBox *>(QLatin1String(name)); }

// The order is baud rate, parity, stop bits, level; the expected lists in the tests follow it.
QStringList comboTexts(QWidget *d)
{
    return {combo(d, "baudCcbox")->currentText(), combo(d, "parityCcbox")->currentText(),
            combo(d, "stopbitCcbox")->currentText(), combo(d, "filterCoefficient")->currentText()};
}
} // namespace

class TestSettingsSerial : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writeAndReopen();
    void writeRefused();
    void unreadableWriteReply_data();
    void unreadableWriteReply();
    void nameWrittenAsKept_data();
    void nameWrittenAsKept();
    void nameReadTooLong();
    void nameCutInItsLastCharacter();

private:
    // The button's id in the group is the row number. A QCOMPARE that fails inside the script
    // returns from the script only, so the test function still goes on to the checks after it.
    bool runDialog(int row, const std::function<void(CBasicConfigDialog *)> &script)
    {
        return runModalDialog(mWindow->findChild<QButtonGroup *>(QStringLiteral("mBasicConfigBtnGroup"))->button(row),
                              script);
    }
    // Column 0 holds the address, 1 the line settings and 4 the name. The cell must already exist,
    // which init ensures by waiting for the row.
    QString cell(int row, int column) const { return mTable->item(row, column)->text(); }

    // Made in init and deleted in cleanup, except mTable, which is a child of mWindow and goes
    // with it.
    SerialDeviceSim *mSim = nullptr;
    CMainWindow *mWindow = nullptr;
    QTableWidget *mTable = nullptr;
    MessageBoxRecorder *mBoxes = nullptr;
};

void TestSettingsSerial::init()
{
    mBoxes = new MessageBoxRecorder;
    SimSerialDevice refusing = weighingModule();
    // Inside init, currentTestFunction already names the test about to run. The three strings
    // compared here must therefore follow any renaming of those tests, or they would run against
    // the ordinary module.
    refusing.refuseWrite = QByteArray(QTest::currentTestFunction()) == "writeRefused";
    // 21 bytes, all of which the scan reply carries.
    if (QByteArray(QTest::currentTestFunction()) == "nameReadTooLong")
        refusing.name = gb2312("A" + TEN);
    // 22 bytes, of which the scan reply carries 21.
    if (QByteArray(QTest::currentTestFunction()) == "nameCutInItsLastCharacter")
        refusing.name = gb2312(TEN + "百");
    // The device description has to be complete by now, since the simulator is built from it.
    mSim = new SerialDeviceSim({refusing});
    QVERIFY(mSim->isValid());
    mWindow = new CMainWindow;
    mTable = mWindow->findChild<QTableWidget *>();

    bool opened = false;
    // With this as the context object, a signal from another thread is delivered in the test's
    // thread, while the wait below runs the event loop.
    connect(mWindow->serialThread(), &CSerialThread::connectStatusSignal, this, [&](bool ok) { opened = ok; });
    // The line settings must match the codes in weighingModule. A true result means only that the
    // slot was found and the call queued, so the opening itself is waited for separately.
    QVERIFY(QMetaObject::invokeMethod(mWindow->serialThread(), "startSerialConnect", Qt::QueuedConnection,
                                      Q_ARG(QString, mSim->path() + QStringLiteral(";9600;NONE;1bit"))));
    QTRY_VERIFY_WITH_TIMEOUT(opened, LONG_WAIT);
    mWindow->showConnectState(SERIAL_CONNECTED, mSim->path());
    // Both numbers are the address weighingModule uses, hence exactly one row is expected.
    QVERIFY(QMetaObject::invokeMethod(mWindow->serialThread(), "startDeviceScan", Qt::QueuedConnection,
                                      Q_ARG(QString, QStringLiteral("4;4"))));
    QTRY_COMPARE_WITH_TIMEOUT(mTable->rowCount(), 1, LONG_WAIT);
    QCOMPARE(cell(0, 1), QStringLiteral("9600,N,8,1"));
    QTest::qWait(700); // the scan ends at its next tick
}

void TestSettingsSerial::cleanup()
{
    // The worker threads are dealt with while the window that hands them out still exists. The
    // simulator is deleted after the window, so its line outlives the window's use of it.
    finishWorkerThread(mWindow->networkThread());
    finishWorkerThread(mWindow->serialThread());
    delete mWindow;
    delete mSim;
    delete mBoxes;
}

void TestSettingsSerial::writeAndReopen()
{
    bool ran = runDialog(0, [&](CBasicConfigDialog *d) {
        // Preset from the row.
        QCOMPARE(edit(d, "modbusRtuIdLEdit")->text(), QStringLiteral("4"));
        QCOMPARE(comboTexts(d), QStringList({"9600", "NONE", "1bit", "3级"}));
        QCOMPARE(edit(d, "devNameLEdit")->text(), QStringLiteral("称重"));
        // The label is searched for by its text among all labels of the dialog.
        QStringList labels;
        for (QLabel *label : d->findChildren<QLabel *>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("采样等级：")));

        edit(d, "modbusRtuIdLEdit")->setText(QStringLiteral("9"));
        combo(d, "baudCcbox")->setCurrentText(QStringLiteral("19200"));
        combo(d, "parityCcbox")->setCurrentText(QStringLiteral("EVEN"));
        combo(d, "stopbitCcbox")->setCurrentText(QStringLiteral("2bit"));
        // The index is the level itself: entry 1 arrives in the module as filter 1.
        combo(d, "filterCoefficient")->setCurrentIndex(1);
        edit(d, "devNameLEdit")->setText(QStringLiteral("新名称"));
        d->findChild<QPushButton *>(QStringLiteral("writeConfigBtn"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(mBoxes->texts(), QStringList{QStringLiteral("设备参数配置成功")}, LONG_WAIT);
    });
    QVERIFY(ran);
    // The request went out at the rate the device had, and the device took every value.
    QCOMPARE(mSim->requests().last().baudRate, 9600);
    SimSerialDevice device = mSim->devices().at(0);
    QCOMPARE(device.address, 9);
    // 19200 moved the code from 2 to 3, EVEN from 2 to 1 and 2bit from 0 to 1.
    QCOMPARE(device.baudCode, 3);
    QCOMPARE(device.parityCode, 1);
    QCOMPARE(device.stopCode, 1);
    QCOMPARE(device.filter, 1);
    // The write carries the whole field: 6 bytes of name and 16 zeros.
    QCOMPARE(device.name, nameField(QStringLiteral("新名称")));
    QCOMPARE(cell(0, 0), QStringLiteral("9"));
    QCOMPARE(cell(0, 1), QStringLiteral("19200,E,8,2"));
    QCOMPARE(cell(0, 4), QStringLiteral("新名称"));

    // Reopened from the updated row, the dialog reaches the device at its new address
    // and rate; the level stays the one the scan reported.
    mBoxes->boxes.clear();
    // The recorded boxes were cleared first because texts() is compared as a whole and would still
    // hold the first success message.
    ran = runDialog(0, [&](CBasicConfigDialog *d) {
        QCOMPARE(edit(d, "modbusRtuIdLEdit")->text(), QStringLiteral("9"));
        QCOMPARE(comboTexts(d), QStringList({"19200", "EVEN", "2bit", "3级"}));
        edit(d, "devNameLEdit")->setText(QStringLiteral("third"));
        d->findChild<QPushButton *>(QStringLiteral("writeConfigBtn"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(mBoxes->texts(), QStringList{QStringLiteral("设备参数配置成功")}, LONG_WAIT);
    });
    QVERIFY(ran);
    QCOMPARE(mSim->requests().last().baudRate, 19200);
    QCOMPARE(mSim->devices().at(0).name, nameField(QStringLiteral("third")));
    // The first write left level 1 in the module, but the dialog showed level 3 from the row.
    // Writing only a new name therefore puts 3 back, because the other settings go out with it.
    QCOMPARE(mSim->devices().at(0).filter, 3);
    QCOMPARE(cell(0, 4), QStringLiteral("third"));
}

// The module refuses because init sets refuseWrite for this test's name. Neither the module nor
// the row may take on the typed values.
void TestSettingsSerial::writeRefused()
{
    const bool ran = runDialog(0, [&](CBasicConfigDialog *d) {
        edit(d, "modbusRtuIdLEdit")->setText(QStringLiteral("9"));
        edit(d, "devNameLEdit")->setText(QStringLiteral("x"));
        d->findChild<QPushButton *>(QStringLiteral("writeConfigBtn"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(mBoxes->shown(),
                                  QList<QStringList>{noticeBox(QStringLiteral("设备参数配置失败"),
                                                               QStringLiteral("/img/warning.png"))},
                                  LONG_WAIT);
    });
    QVERIFY(ran);
    QCOMPARE(mSim->devices().at(0).address, 4);
    QCOMPARE(cell(0, 0), QStringLiteral("4"));
    QCOMPARE(cell(0, 4), QStringLiteral("称重"));
}

void TestSettingsSerial::unreadableWriteReply_data()
{
    // The enum value travels as an int and is cast back in the test.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("answer"); // put on the line once the request is heard
    QTest::addColumn<QString>("box");
    const QString unreadable = QStringLiteral("设备应答无法解析，请检查设备固件");
    // Here the simulator's own fault produces the bad reply, so there is nothing to inject.
    QTest::newRow("cut short, LEN of the whole") << int(SerialDeviceSim::ShortFrame) << QByteArray() << unreadable;
    // In the Silence rows the simulator stays quiet and the test itself puts the answer on the
    // line.
    QTest::newRow("data too short") << int(SerialDeviceSim::Silence) << SerialDeviceSim::frame(4, 0x86, QByteArray())
                                    << unreadable;
    QByteArray longer = SerialDeviceSim::frame(4, 0x86, QByteArray(1, 0));
    // Inserting after the frame was built makes it two bytes longer while its length byte keeps
    // the old count.
    longer.insert(6, QByteArray(2, 0));
    QTest::newRow("LEN short of length") << int(SerialDeviceSim::Silence) << longer << unreadable;
    QTest::newRow("cut, no line end") << int(SerialDeviceSim::Silence) << QByteArray::fromHex("494f030486")
                                      << unreadable;
    // No fault reply and no injected bytes: the one row that must give the other message.
    QTest::newRow("silence") << int(SerialDeviceSim::Silence) << QByteArray()
                             << QStringLiteral("设备无响应，请检查设备连接或重新扫描设备");
}

// A write answered with a reply that cannot be read is told apart from no answer.
void TestSettingsSerial::unreadableWriteReply()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, answer);
    QFETCH(QString, box);
    // Set only now, after init's scan, which needs proper replies.
    mSim->setFault(SerialDeviceSim::Fault(fault));
    // The scan has already been counted, so the write shows as an increase over this number.
    const int heard = mSim->requestCount();
    const bool ran = runDialog(0, [&](CBasicConfigDialog *d) {
        edit(d, "devNameLEdit")->setText(QStringLiteral("x"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("writeConfigBtn")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(mSim->requestCount() > heard, LONG_WAIT);
        if (!answer.isEmpty())
            mSim->inject(answer);
        QTRY_COMPARE_WITH_TIMEOUT(mBoxes->shown(), QList<QStringList>{inputWarning(box)}, LONG_WAIT);
        // Leaves time for a late second box, such as one for a missing answer; the list must still
        // hold just the first.
        QTest::qWait(1300);
        QCOMPARE(mBoxes->shown(), QList<QStringList>{inputWarning(box)});
    });
    QVERIFY(ran);
    QCOMPARE(cell(0, 4), QStringLiteral("称重"));
}

void TestSettingsSerial::nameWrittenAsKept_data()
{
    QTest::addColumn<QString>("typed"); // over the row's name
    QTest::addColumn<QString>("kept");
    QTest::newRow("20 bytes") << TEN << TEN;
    // The field is full at 20 bytes, so the extra letter is not taken.
    QTest::newRow("21 bytes") << TEN + "A" << TEN;
    QTest::newRow("22 bytes") << TEN + "百" << TEN;
    // The letter and nine characters make 1 + 18 = 19 bytes. The tenth would need bytes 20 and 21,
    // so it is left out whole and the name stays at 19.
    QTest::newRow("the tenth character would end at byte 21") << "A" + TEN << "A" + TEN.left(9);
    // GB2312 has no code for the emoji; it is dropped and the letters after it are still taken.
    QTest::newRow("emoji between letters") << QStringLiteral("ab\U0001F600cd") << "abcd";
}

// What the name field keeps of a typed name is what the module receives over the line,
// and what its row shows after the write.
void TestSettingsSerial::nameWrittenAsKept()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    const bool ran = runDialog(0, [&](CBasicConfigDialog *d) {
        QApplication::setActiveWindow(d);
        QLineEdit *name = edit(d, "devNameLEdit");
        QTest::mouseClick(name, Qt::LeftButton);
        // Selects the preset name so that typing replaces it. Otherwise its 4 bytes would count
        // towards the 20.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        typeText(name, typed);
        QCOMPARE(name->text(), kept);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("writeConfigBtn")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(mBoxes->texts(), QStringList{QStringLiteral("设备参数配置成功")}, LONG_WAIT);
    });
    QVERIFY(ran);
    // Compared as hex so that a failure shows the bytes, padding zeros included.
    QCOMPARE(mSim->devices().at(0).name.toHex(' '), nameField(kept).toHex(' '));
    QCOMPARE(cell(0, 4), kept);
}

// A module holding a name longer than it would take from here: the row's name shows
// whole in the dialog, is not written as it is, and once shortened is written as shown.
void TestSettingsSerial::nameReadTooLong()
{
    // 21 bytes: over the dialog's limit of 20, yet within the module's field of 22.
    const QString held = "A" + TEN;
    const QString shortened = "A" + TEN.left(9);
    QCOMPARE(cell(0, 4), held);
    const bool ran = runDialog(0, [&](CBasicConfigDialog *d) {
        QLineEdit *name = edit(d, "devNameLEdit");
        QCOMPARE(name->text(), held);
        const int heard = mSim->requestCount();
        QPushButton *write = d->findChild<QPushButton *>(QStringLiteral("writeConfigBtn"));
        QTest::mouseClick(write, Qt::LeftButton);
        // Compared without waiting, so the box must come up during the click itself.
        QCOMPARE(mBoxes->shown(), QList<QStringList>{noticeBox(QStringLiteral("设备名称超过20个字节，请修改后再写入！"),
                                                               QStringLiteral("/img/warning.png"))});
        // Gives a request sent by mistake time to arrive before the count is checked.
        QTest::qWait(500);
        QCOMPARE(mSim->requestCount(), heard);

        mBoxes->boxes.clear();
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_End);
        // One key press removes one character, which is two bytes: 21 becomes 19, and the name can
        // be written.
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text(), shortened);
        QTest::mouseClick(write, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(mBoxes->texts(), QStringList{QStringLiteral("设备参数配置成功")}, LONG_WAIT);
    });
    QVERIFY(ran);
    QCOMPARE(mSim->devices().at(0).name.toHex(' '), nameField(shortened).toHex(' '));
    QCOMPARE(cell(0, 4), shortened);
}

// A module holding eleven characters, set by other means: the scan reply carries 21 of
// their 22 bytes, so the row shows the ten whole ones, and a write of the baud rate alone
// goes through with the name as shown.
void TestSettingsSerial::nameCutInItsLastCharacter()
{
    // Half of the eleventh character is missing from the reply. What remains is 20 bytes, so the
    // length warning does not stand in the way of the write.
    QCOMPARE(cell(0, 4), TEN);
    const bool ran = runDialog(0, [&](CBasicConfigDialog *d) {
        QApplication::setActiveWindow(d);
        QCOMPARE(edit(d, "devNameLEdit")->text(), TEN);
        QComboBox *baud = combo(d, "baudCcbox");
        baud->setFocus(Qt::TabFocusReason);
        // One step down the list, from 9600 to 19200, made by key as a user would; the next check
        // shows the other three choices did not move.
        QTest::keyClick(baud, Qt::Key_Down);
        QCOMPARE(comboTexts(d), QStringList({"19200", "NONE", "1bit", "3级"}));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("writeConfigBtn")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(mBoxes->texts(), QStringList{QStringLiteral("设备参数配置成功")}, LONG_WAIT);
    });
    QVERIFY(ran);
    const SimSerialDevice device = mSim->devices().at(0);
    QCOMPARE(device.baudCode, 3);
    QCOMPARE(device.address, 4);
    QCOMPARE(device.parityCode, 2);
    QCOMPARE(device.stopCode, 0);
    QCOMPARE(device.filter, 3);
    // The name is written along with the baud rate, so the eleventh character the module held is
    // replaced by two zeros.
    QCOMPARE(device.name.toHex(' '), nameField(TEN).toHex(' '));
    QCOMPARE(cell(0, 1), QStringLiteral("19200,N,8,1"));
    QCOMPARE(cell(0, 4), TEN);
}

#include "support/testmain.h"
// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it, as the next line does.
QUILLVANE_TEST_MAIN(TestSettingsSerial)
#include "tst_settingsserial.moc"
