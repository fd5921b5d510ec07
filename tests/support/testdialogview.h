#ifndef TESTDIALOGVIEW_H
#define TESTDIALOGVIEW_H

#include <QString>

class CTestDialogBase;

// What a test window shows, as text for comparisons.
// Lamps: "G" green, "." gray, "R" red, "B" blue, one letter per input channel.
QString lampPattern(const CTestDialogBase *window);
// Switches: "1" on, "0" off, one digit per output channel.
QString switchPattern(const CTestDialogBase *window);

#endif // TESTDIALOGVIEW_H
