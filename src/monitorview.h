#ifndef MONITORVIEW_H
#define MONITORVIEW_H

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPair>
#include <QHash>
#include <QVector>

#include "common/turnqueue.h"

class QMenu;

// The communication monitor's pane: a read-only view of coloured text lines that a long
// day of traffic fills by the hundred thousand. Each line is kept as UTF-8 text and a
// colour, packed into large shared buffers; only the lines in view are ever laid out and
// painted, so appending a line and resizing the pane cost the same with one line or a
// million. Lines are not wrapped; a horizontal scroll bar reaches the long ones.
//
// A datagram of 64 KB makes one line of 200,000 characters, and laying such a text out
// costs tens of milliseconds. Short lines are laid out whole, as they are painted; long
// ones are placed character by character from the widths of single characters, and only
// the stretch in view is drawn. The widest-line figure comes from the same widths, so
// appending a line costs about the same whatever its length.
//
// Text is selected by line and character with the mouse (drag, shift-click) or Ctrl+A,
// and copied with Ctrl+C or the context menu. A pane showing its last line goes on
// showing the last line as lines arrive and as it is resized.
class CMonitorView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CMonitorView(QWidget *parent = nullptr);

    // Appends text in the colour given, as a plain text pane appends a paragraph: each
    // line break in the text ("\r\n", "\n" or "\r") starts another line, so a text ending
    // in a line break leaves an empty line after it.
    void appendLine(const QString &text, const QColor &color);
    void clear();

    int lineCount() const;
    QString lineText(int line) const;
    QColor lineColor(int line) const;
    // Every line, each but the last followed by "\n".
    QString toPlainText() const;
    QString selectedText() const;
    bool hasSelection() const { return mAnchor != mCursor; }
    // Lines appended but not stored yet; the readers above store them first.
    bool hasQueuedLines() const { return mQueue.hasWaiting(); }
    bool isReadOnly() const { return true; }

public slots:
    void copy();
    void selectAll();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // A line's text lies in one buffer, at an offset; the colour is kept as its RGBA value.
    struct Line {
        quint32 buffer;
        quint32 offset;
        quint32 size;
        QRgb color;
    };
    // A place in the text: a line and a character (UTF-16 unit) in it.
    struct Pos {
        int line = 0;
        int column = 0;
        bool operator==(const Pos &o) const { return line == o.line && column == o.column; }
        bool operator!=(const Pos &o) const { return !(*this == o); }
        bool operator<(const Pos &o) const { return line < o.line || (line == o.line && column < o.column); }
    };

    void appendNow(const QString &text, QRgb color);
    void appendQueued() const;
    // Scroll bars and painting follow the lines stored since the last call.
    void showAppended();
    QString storedText(int line) const;
    void addLine(const QStringRef &text, QRgb color);
    int lineHeight() const;
    // Width of the text from the widths of its characters, without laying it out.
    int estimatedWidth(const QChar *chars, int size) const;
    // Fills the advance table for the viewport's font, if it is not filled for it.
    void measureAdvances() const;
    // Advance of one character, the table filled (a surrogate pair at `i` counts as one, the low half 0).
    int charAdvance(const QChar *text, int i, int size) const;
    // x of the boundary before `column`, from the start of the line's text.
    int columnX(const QString &text, int column) const;
    // Characters [first, last) of a long line that meet the pixels [from, to) of the
    // line; *x receives the x of `first`.
    void visibleSpan(const QString &text, int from, int to, int *first, int *last, int *x) const;
    // Lines wholly in view.
    int rowsInView() const;
    void updateScrollBars();
    void scrollToEnd();
    // Left edge of the text, in viewport coordinates.
    int textLeft() const;
    Pos posAt(const QPoint &point) const;
    void setCursorPos(const Pos &pos, bool keepAnchor);
    void dragTo(const QPoint &point);
    QString textBetween(const Pos &from, const Pos &to) const;
    void updateLines(int first, int last);

    QVector<QByteArray> mBuffers;
    QVector<Line> mLines;
    // Widest line in pixels, for the horizontal scroll bar.
    int mWidest = 0;
    // Advances of single characters in the viewport's font: Latin-1 in a table, the
    // rest as they are met.
    mutable QFont mAdvanceFont;
    mutable QVector<int> mLatinAdvances;
    mutable QHash<uint, int> mOtherAdvances;
    Pos mAnchor;
    Pos mCursor;
    bool mDragging = false;
    QPoint mLastDragPoint;
    QBasicTimer mAutoScroll;
    CTurnQueue<QPair<QString, QRgb>> mQueue;
    // First line stored but not yet shown; -1 for none.
    int mFirstUnshown = -1;
    QMenu *mMenu = nullptr;
};

#endif // MONITORVIEW_H
