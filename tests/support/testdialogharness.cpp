/*
 * Drives a module's test window without a device. Its slots are invoked by name, reply frames are
 * built here for either transport, and the commands the window emits are caught by a spy. Fields
 * are found through their label's text: the widget in the next grid column is the field, and the
 * readers for text, lamps and switches build on that lookup. Typing into a field needs the window
 * shown and active first.
 */
#include "support/testdialogharness.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "common/common.h"
#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/testdialog/testdialogbase.h"
#include "modbus/modbusframe.h"
#include "testdialogdispatch.h"
#include "support/messageboxrecorder.h"

QByteArray hexBytes(const QString &text)
{
    // fromHex() skips characters that are not hex digits, so "01 03" and "0103" give the same two
    // bytes.
    return QByteArray::fromHex(text.toLatin1());
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray registerBlock(int count, const QStringList &values)
{
    QByteArray data(2 * count, '\0');
    for (const QString &entry : values) {
        // "3=0x1F4" puts 500 into register 3, as 01 F4 in bytes 6 and 7. Base 0 accepts decimal
        // and 0x values, and -1 becomes FFFF. Registers not named stay 0.
        const int reg = entry.section('=', 0, 0).toInt();
        const quint16 value = quint16(entry.section('=', 1).toInt(nullptr, 0));
        data[2 * reg] = char(value >> 8);
        data[2 * reg + 1] = char(value & 0xFF);
    }
    return data;
}

QByteArray rtuWithCrc(const QByteArray &bytes)
{
    QByteArray frame = bytes;
    const quint16 crc = serialCalulatCrc(frame);
    // Modbus RTU sends the low byte of the CRC first, unlike the register values.
    return frame.append(char(crc & 0xFF)).append(char(crc >> 8));
}

QByteArray modbusReplyFrame(int connectStatus, quint8 unit, quint8 function, const QByteArray &data)
{
    // The byte count is a single byte: two registers make it 4.
    QByteArray pdu = QByteArray(1, char(unit)).append(char(function)).append(char(data.size())).append(data);
    if (connectStatus != UDP_CONNECTED)
        return rtuWithCrc(pdu);
    // Modbus TCP counts from the unit id onwards: with two registers that is 1 + 1 + 1 + 4 = 7,
    // sent as 00 07. The TCP frame carries no CRC.
    const int length = pdu.size();
    return hexBytes("ABCD0000").append(char(length >> 8)).append(char(length & 0xFF)).append(pdu);
}

namespace {

QDialog *openWindow(const QString &type, int connectStatus)
{
    if (connectStatus == UDP_CONNECTED)
        return createEthernetTestDialog(type + "_E", QStringLiteral("00:1A:2B:3C:4D:5E"));
    return createSerialTestDialog(type + "_S", 1);
}

QString colourName(CCircleLight::LightColor colour)
{
    // Indexed by the enum value, so the order has to follow CCircleLight::LightColor.
    static const char *names[] = {"red", "green", "blue", "gray"};
    return QString::fromLatin1(names[colour]);
}

} // namespace

// The spy hooks onto the window, so window must be initialised before sent.
TestDialogHarness::TestDialogHarness(const QString &type, int status)
    : connectStatus(status)
    , window(openWindow(type, status))
    , sent(window.get(), SIGNAL(sendModbusCmdSignal(QByteArray)))
{
}

void TestDialogHarness::start(const QString &ethernetUnit)
{
    // ethernetUnit matters only over Ethernet; a serial window is told "success" whatever was
    // passed.
    const QString status = connectStatus == UDP_CONNECTED ? ethernetUnit : QStringLiteral("success");
    invoke("showConnectStatus", Q_ARG(QString, status));
}

void TestDialogHarness::tick()
{
    invoke("sendModbusCmd");
}

void TestDialogHarness::deliver(const QByteArray &chunk)
{
    invoke("reveModbusCmd", Q_ARG(QByteArray, chunk));
}

void TestDialogHarness::deliverRegisters(quint8 function, int count, const QStringList &values)
{
    deliver(modbusReplyFrame(connectStatus, 1, function, registerBlock(count, values)));
}

void TestDialogHarness::invoke(const char *member, QGenericArgument argument)
{
    // A direct call: the slot has finished when this returns, so a test can look at its effects at
    // once. A member that cannot be invoked fails the test, but only this helper returns early.
    QVERIFY(QMetaObject::invokeMethod(window.get(), member, Qt::DirectConnection, argument));
}

QString TestDialogHarness::sentHex(int i) const
{
    return hexText(sent.at(i).at(0).toByteArray());
}

QStringList TestDialogHarness::sentHexes() const
{
    QStringList frames;
    for (int i = 0; i < sent.count(); ++i)
        frames << sentHex(i);
    return frames;
}

QLabel *TestDialogHarness::label(const QString &text) const
{
    QLabel *found = nullptr;
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (l->text() == text) {
            // With duplicates the last label found wins, and the warning tells that the lookup was
            // ambiguous.
            if (found)
                qWarning("label %s twice", qPrintable(text));
            found = l;
        }
    }
    return found;
}

QWidget *TestDialogHarness::beside(const QString &labelText) const
{
    QLabel *l = label(labelText);
    if (!l)
        return nullptr;
    for (QGridLayout *grid : l->parentWidget()->findChildren<QGridLayout *>()) {
        const int index = grid->indexOf(l);
        // The label sits directly in one grid; others under the same parent do not know it and are
        // passed over.
        if (index < 0)
            continue;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // A label in row 2, column 0 leads to row 2, column 1. An empty cell or one without a
        // widget gives null.
        QLayoutItem *item = grid->itemAtPosition(row, column + 1);
        return item ? item->widget() : nullptr;
    }
    return nullptr;
}

QLineEdit *TestDialogHarness::edit(const QString &labelText) const
{
    return qobject_cast<QLineEdit *>(beside(labelText));
}

QString TestDialogHarness::text(const QString &labelText) const
{
    QWidget *w = beside(labelText);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    // Here the value is shown by a label inside the composite widget, so that inner label is read.
    if (auto *v = qobject_cast<CValueStatusLabel *>(w))
        return v->findChild<QLabel *>()->text();
    // A marker instead of a null or empty string, so a failed comparison shows that the field was
    // not found.
    return QStringLiteral("<no field>");
}

QString TestDialogHarness::lamp(const QString &labelText) const
{
    QWidget *w = beside(labelText);
    if (auto *light = qobject_cast<CCircleLight *>(w))
        return colourName(light->color());
    if (auto *v = qobject_cast<CValueStatusLabel *>(w))
        return colourName(v->findChild<CCircleLight *>()->color());
    return QStringLiteral("<no lamp>");
}

QString TestDialogHarness::switchState(const QString &labelText) const
{
    auto *button = qobject_cast<CSwitchButton *>(beside(labelText));
    if (!button)
        return QStringLiteral("<no switch>");
    return QLatin1String(button->isChecked() ? "on" : "off");
}

void TestDialogHarness::press(const QString &labelText)
{
    auto *button = qobject_cast<CSwitchButton *>(beside(labelText));
    QVERIFY2(button, qPrintable(labelText));
    // Press and release are real mouse events, so the switch reacts as it does to a user.
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

QStringList TestDialogHarness::allTexts() const
{
    // Line edits come first and value labels after them, so the order is not that of the screen.
    QStringList texts;
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
        texts << e->text();
    for (CValueStatusLabel *v : window->findChildren<CValueStatusLabel *>())
        texts << v->findChild<QLabel *>()->text();
    return texts;
}

QRadioButton *TestDialogHarness::valueSwitch() const
{
    return window->findChild<QRadioButton *>();
}

void TestDialogHarness::showActive()
{
    window->show();
    window->activateWindow();
    // A widget gets keyboard focus only in an active window, which enter() waits for.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestDialogHarness::enter(const QString &labelText, const QString &typed)
{
    QLineEdit *e = edit(labelText);
    QVERIFY(e);
    e->setFocus();
    QTRY_VERIFY(e->hasFocus());
    e->clear();
    // Typed key by key, so a validator on the field can refuse characters, which setText() would
    // bypass.
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, Qt::Key_Return);
}

// The recorder must hold no boxes on entry, as it is checked for being empty and then for exactly
// one warning.
void TestDialogHarness::checkEndsAfterThreeMisses(const MessageBoxRecorder &boxes)
{
    auto *testWindow = qobject_cast<CTestDialogBase *>(window.get());
    QVERIFY(testWindow);
    window->show();
    start();
    QVERIFY(testWindow->poller()->isPolling());
    // Two timeouts in a row must pass without a box; the third has to bring the warning, hide the
    // window and stop the polling.
    for (int miss = 0; miss < 2; ++miss) {
        invoke("reveTimeout");
        QVERIFY(boxes.boxes.isEmpty());
    }
    invoke("reveTimeout");
    QCOMPARE(boxes.shown(), QList<QStringList>{testWindowWarning("Modbus通信失败，请检查通信配置！")});
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(!testWindow->poller()->isPolling());
}

void addTransports(const QString &name, const std::function<void(QTestData &)> &fill)
{
    // The connection status fills the first column, so the test must declare an int column first;
    // fill then adds the rest of the row. A name "read" yields the rows "read tcp" and "read rtu".
    fill(QTest::newRow(qPrintable(name + " tcp")) << int(UDP_CONNECTED));
    fill(QTest::newRow(qPrintable(name + " rtu")) << int(SERIAL_CONNECTED));
}
