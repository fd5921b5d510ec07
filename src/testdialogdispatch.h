#ifndef TESTDIALOGDISPATCH_H
#define TESTDIALOGDISPATCH_H

#include <QString>
#include <QVector>

#include "common/modulecatalog.h"
#include "dialog/channelpanel/testwindow.h"

// Which test window a device row opens, by the row's device-type text: the window of
// the module catalog's row whose Ethernet type text (designation + "_E") or serial type
// text (+ "_S") it is. A designation without an Ethernet window is tested over the
// serial line only.
//
// The window for a type text read the Ethernet way (exact, case-sensitive match with an
// Ethernet type text) or the serial way; nullptr when the text has no window there.
// The window has no parent; the caller wires, runs and releases it.
CTestWindow *createEthernetTestDialog(const QString &typeText, const QString &devMac);
CTestWindow *createSerialTestDialog(const QString &typeText, int modbusID);

// Every window class is built the same way: with no parent, by MAC text or by address.
using EthernetTestDialogFactory = CTestWindow *(*)(const QString &devMac);
using SerialTestDialogFactory = CTestWindow *(*)(int modbusID);

// The test windows of one designation of the module catalog.
struct TestDialogWindows_t {
    const char *designation;
    EthernetTestDialogFactory ethernetWindow; // nullptr: not tested over Ethernet
    SerialTestDialogFactory serialWindow;
};

// The window table (testdialogwindows.cpp): one row for each catalog row.
const QVector<TestDialogWindows_t> &testDialogWindowTable();

// The windows of a row of moduleCatalog(), or nullptr when the table has none.
const TestDialogWindows_t *testDialogWindowsOf(const ModuleType_t &type);

#endif // TESTDIALOGDISPATCH_H
