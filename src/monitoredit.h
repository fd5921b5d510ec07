#ifndef MONITOREDIT_H
#define MONITOREDIT_H

#include <QPlainTextEdit>

// The communication monitor's text: a read-only plain text pane that lays out only the
// lines in view, so a long day's traffic costs little to keep, resize or append to.
// A pane scrolled to its last line before a resize is at its last line after it.
class CMonitorEdit : public QPlainTextEdit
{
public:
    explicit CMonitorEdit(QWidget *parent = nullptr);

    // Appends one line in the colour given, as a new paragraph after the last.
    void appendLine(const QString &text, const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif // MONITOREDIT_H
