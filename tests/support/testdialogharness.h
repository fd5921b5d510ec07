#ifndef TESTDIALOGHARNESS_H
#define TESTDIALOGHARNESS_H

#include <QByteArray>
#include <QDialog>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTestData;
class MessageBoxRecorder;
class QRadioButton;
class QWidget;

// Bytes from hexadecimal text (blanks allowed) and back as "AB CD 00".
QByteArray hexBytes(const QString &text);
QString hexText(const QByteArray &bytes);
// Register values, high byte first: "reg=value" entries (value decimal or 0x...) over
// a block of zeros.
QByteArray registerBlock(int count, const QStringList &values);
// The bytes followed by their CRC-16/MODBUS, low byte first.
QByteArray rtuWithCrc(const QByteArray &bytes);
// A read reply carrying data in the form of the connection kind: Modbus TCP (header
// AB CD 00 00 and the length) for UDP_CONNECTED, Modbus RTU for any other.
QByteArray modbusReplyFrame(int connectStatus, quint8 unit, quint8 function, const QByteArray &data);

// One module test window opened as a device row opens it (Ethernet by MAC text, serial
// with address 1), driven through the slots the main window wires, with a spy on its
// requests. Channel widgets are found by the label beside them, as the user finds them.
struct TestDialogHarness {
    TestDialogHarness(const QString &type, int connectStatus);

    // Unit 1 on both transports unless told otherwise: the serial window was built with
    // address 1.
    void start(const QString &ethernetUnit = QStringLiteral("1"));
    void tick();
    void deliver(const QByteArray &chunk);
    void deliverRegisters(quint8 function, int count, const QStringList &values);
    void invoke(const char *member, QGenericArgument argument = QGenericArgument());
    QString sentHex(int i) const;
    QStringList sentHexes() const;

    QLabel *label(const QString &text) const;
    // The widget in the grid cell right of the label.
    QWidget *beside(const QString &labelText) const;
    QLineEdit *edit(const QString &labelText) const;
    // The text a field shows: a line edit's text or the value of a temperature field.
    QString text(const QString &labelText) const;
    // "red", "green", "blue" or "gray": the lamp beside the label, or the lamp inside
    // the temperature field there.
    QString lamp(const QString &labelText) const;
    // "on" or "off": the output switch beside the label.
    QString switchState(const QString &labelText) const;
    // A mouse press on the output switch beside the label.
    void press(const QString &labelText);
    // Every value text the window shows.
    QStringList allTexts() const;
    QRadioButton *valueSwitch() const;
    void showActive();
    // Types into an output edit and ends the editing with Return.
    void enter(const QString &labelText, const QString &typed);
    // Three reply time-outs in a row on a polling window: the first two pass quietly, the
    // third stops polling, shows the warning and closes the window. boxes records the
    // message boxes.
    void checkEndsAfterThreeMisses(const MessageBoxRecorder &boxes);

    int connectStatus;
    std::unique_ptr<QDialog> window;
    QSignalSpy sent;
};

// The same data rows for both transports: "<name> tcp" and "<name> rtu", each starting
// with the connect status (int) and filled on by fill.
void addTransports(const QString &name, const std::function<void(QTestData &)> &fill);

#endif // TESTDIALOGHARNESS_H
