#include "monitoredit.h"

#include <QScrollBar>
#include <QTextCharFormat>

CMonitorEdit::CMonitorEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Nobody edits the pane, so nothing is ever undone; an undo history would keep a
    // second record of every line.
    document()->setUndoRedoEnabled(false);
}

void CMonitorEdit::appendLine(const QString &text, const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    moveCursor(QTextCursor::End);
    setCurrentCharFormat(format);
    appendPlainText(text);
}

void CMonitorEdit::resizeEvent(QResizeEvent *event)
{
    // The line at the top stays at the top through a resize; a pane that showed the
    // newest line must go on showing it instead.
    QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QPlainTextEdit::resizeEvent(event);
    if (atEnd)
        bar->setValue(bar->maximum());
}
