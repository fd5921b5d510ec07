#ifndef TESTDIALOGDISPATCH_H
#define TESTDIALOGDISPATCH_H

#include <QString>
#include <QVector>

class QDialog;

// Which test window a device row opens, by the row's device-type text. One row per
// module designation: its Ethernet type text is the designation + "_E", its serial one
// + "_S"; a designation without an Ethernet window is tested over the serial line only.
using EthernetTestDialogFactory = QDialog *(*)(const QString &devMac);
using SerialTestDialogFactory = QDialog *(*)(int modbusID);

struct TestDialogType_t {
    const char *designation;
    EthernetTestDialogFactory ethernet; // nullptr: no Ethernet window
    SerialTestDialogFactory serial;
};

// Every window class is built the same way: with no parent, by MAC text or by address.
template <class Dialog>
QDialog *ethernetTestDialog(const QString &devMac)
{
    return new Dialog(devMac, nullptr);
}

template <class Dialog>
QDialog *serialTestDialog(int modbusID)
{
    return new Dialog(modbusID, nullptr);
}

const QVector<TestDialogType_t> &testDialogTypes();

// The window for a type text read the Ethernet way (exact, case-sensitive match with an
// Ethernet type text) or the serial way; nullptr when the text has no window there.
// The window has no parent; the caller wires, runs and releases it.
QDialog *createEthernetTestDialog(const QString &typeText, const QString &devMac);
QDialog *createSerialTestDialog(const QString &typeText, int modbusID);

#endif // TESTDIALOGDISPATCH_H
