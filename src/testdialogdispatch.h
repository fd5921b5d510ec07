#ifndef TESTDIALOGDISPATCH_H
#define TESTDIALOGDISPATCH_H

#include <QString>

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

#endif // TESTDIALOGDISPATCH_H
