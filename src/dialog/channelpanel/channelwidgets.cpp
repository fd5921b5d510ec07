#include "dialog/channelpanel/channelwidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>

#include "component/refusedinput/refusedinput.h"
#include "modbus/modbusframe.h"
#include "modbus/modbuspoller.h"

namespace {

// 0 to 27648: up to four digits (leading zeros allowed) or 10000-27648.
const char kOutputValuePattern[] =
    "^(0|\\d{1}|\\d{2}|\\d{3}|\\d{4}|1\\d{4}|2[0-6]\\d{3}|27[0-5]\\d{2}|276[0-3]\\d{1}|2764[0-8])$";

} // namespace

QLineEdit *createValueField(bool readOnly)
{
    QLineEdit *field = new QLineEdit;
    field->setAlignment(Qt::AlignCenter);
    field->setObjectName(QStringLiteral("TestDialogLedit"));
    field->setReadOnly(readOnly);
    // Tab walks the fields the user types in; a read-only one still takes a click,
    // for copying its value.
    if (readOnly)
        field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

QLineEdit *createOutputField()
{
    QLineEdit *edit = createValueField(false);
    edit->setValidator(new QRegExpValidator(
        QRegExp(QLatin1String(kOutputValuePattern), Qt::CaseSensitive, QRegExp::RegExp), edit));
    // The range, so that a number cut short by the validator is no surprise.
    edit->setPlaceholderText(QStringLiteral("0~27648"));
    edit->setToolTip(QStringLiteral("0~27648"));
    // A keystroke the validator refuses shows: the field turns red for a moment.
    flashOnRefusedInput(edit);
    return edit;
}

namespace {
void addCell(QGridLayout *grid, int channel, int pairsPerRow, const QString &label, QWidget *widget,
             Qt::Alignment labelAlignment, Qt::Alignment widgetAlignment)
{
    const int row = channel / pairsPerRow;
    const int column = 2 * (channel % pairsPerRow);
    grid->addWidget(new QLabel(label), row, column, 1, 1, labelAlignment);
    grid->addWidget(widget, row, column + 1, 1, 1, widgetAlignment);
}
} // namespace

void addChannelCell(QGridLayout *grid, int channel, int pairsPerRow, const QString &label, QWidget *widget)
{
    addCell(grid, channel, pairsPerRow, label, widget, Qt::AlignCenter, Qt::AlignCenter);
}

void addLampSwitchCell(QGridLayout *grid, int channel, int pairsPerRow, const QString &label, QWidget *widget)
{
    addCell(grid, channel, pairsPerRow, label, widget, Qt::AlignRight | Qt::AlignVCenter,
            Qt::AlignLeft | Qt::AlignVCenter);
    // Spare width goes before a label and after a widget, so only the grid's spacing
    // parts a label from its widget; kept small so that even a full row of four pairs
    // leaves several times that between one pair and the next.
    grid->setHorizontalSpacing(4);
}
