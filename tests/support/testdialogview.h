#ifndef TESTDIALOGVIEW_H
#define TESTDIALOGVIEW_H

#include <QString>

class CTestDialogBase;

// What a test window shows, as text for comparisons.
// Lamps: "G" green, "." gray, "R" red, "B" blue, one letter per input channel.
QString lampPattern(const CTestDialogBase *window);
// Switches: "1" on, "0" off, one digit per output channel.
QString switchPattern(const CTestDialogBase *window);
// Sensor-state lamps of the temperature channels, lettered as lampPattern's.
QString temperatureLampPattern(const CTestDialogBase *window);
// The text of one value field named as the window labels it: "ADI<k>" (current input),
// "NTC<k>" (temperature) or "AQ<k>" (output edit); empty where the window has none.
QString fieldText(const CTestDialogBase *window, const QString &field);

#endif // TESTDIALOGVIEW_H
