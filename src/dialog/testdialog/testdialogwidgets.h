#ifndef TESTDIALOGWIDGETS_H
#define TESTDIALOGWIDGETS_H

#include <QByteArray>
#include <QString>
#include <QVector>

class QGridLayout;
class QLineEdit;
class QObject;
class QWidget;
class CModbusPoller;

// Cells, fields and the output write that the module test windows and the gateway's
// sub-module pages share.

// A value field "TestDialogLedit", text centred.
QLineEdit *createValueField(bool readOnly);

// An editable value field for an analog output, taking 0 to 27648 only.
QLineEdit *createOutputField();

// The [label | widget] cell of channel k: row k / pairsPerRow, label in column
// 2 x (k % pairsPerRow), widget beside it, both centred.
void addChannelCell(QGridLayout *grid, int channel, int pairsPerRow, const QString &label, QWidget *widget);

// The same cell for a lamp or a switch, which is far narrower than its column: the
// label stands at the right of its column and the widget at the left of its own, 4
// pixels apart, so each lamp or switch sits beside its own label and well apart from
// the next one.
void addLampSwitchCell(QGridLayout *grid, int channel, int pairsPerRow, const QString &label, QWidget *widget);

// The write behind editingFinished() of an output field: the sender's index k in
// edits names holding register firstRegister + k, which gets the field's decimal value
// (a text that is no 16-bit value writes nothing); the field then loses the focus so
// it takes the read-back again. A sender not in edits does nothing.
void writeOutputField(CModbusPoller *poller, const QVector<QLineEdit *> &edits, QObject *sender,
                      int firstRegister);

// Output field k from register firstRegister + k of a reply's data, except a field
// being typed in.
void showOutputFields(const QVector<QLineEdit *> &edits, const QByteArray &data, int firstRegister);

#endif // TESTDIALOGWIDGETS_H
