#ifndef CHANNELWIDGETS_H
#define CHANNELWIDGETS_H

#include <QString>

#include "component/refusedinput/refusedinput.h"

class QGridLayout;
class QLineEdit;
class QWidget;

// Cells and fields of the channel panels (the module test windows and the gateway's
// sub-module pages).

// A value field "TestDialogLedit", text centred.
QLineEdit *createValueField(bool readOnly);

// An editable value field for an analog output, taking 0 to 27648 only; it names the
// range (placeholder and tooltip "0~27648"), and a keystroke it refuses sets its
// kRefusedProperty for kRefusedFlashMs, which the style sheet shows in red.
QLineEdit *createOutputField();

// The [label | widget] cell of channel k: row k / pairsPerRow, label in column
// 2 x (k % pairsPerRow), widget beside it, both centred.
void addChannelCell(QGridLayout *grid, int channel, int pairsPerRow, const QString &label, QWidget *widget);

// The same cell for a lamp or a switch, which is far narrower than its column: the
// label stands at the right of its column and the widget at the left of its own, 4
// pixels apart, so each lamp or switch sits beside its own label and well apart from
// the next one.
void addLampSwitchCell(QGridLayout *grid, int channel, int pairsPerRow, const QString &label, QWidget *widget);

#endif // CHANNELWIDGETS_H
