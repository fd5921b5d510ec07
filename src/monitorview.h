#ifndef MONITORVIEW_H
#define MONITORVIEW_H

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QColor>
#include <QVector>

class QMenu;

// The communication monitor's pane: a read-only view of coloured text lines that a long
// day of traffic fills by the hundred thousand. Each line is kept as UTF-8 text and a
// colour, packed into large shared buffers; only the lines in view are ever laid out and
// painted, so appending a line and resizing the pane cost the same with one line or a
// million. Lines are not wrapped; a horizontal scroll bar reaches the long ones.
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

    int lineCount() const { return mLines.size(); }
    QString lineText(int line) const;
    QColor lineColor(int line) const;
    // Every line, each but the last followed by "\n".
    QString toPlainText() const;
    QString selectedText() const;
    bool hasSelection() const { return mAnchor != mCursor; }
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

    void addLine(const QString &text, QRgb color);
    int lineHeight() const;
    int textWidth(const QString &text) const;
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
    Pos mAnchor;
    Pos mCursor;
    bool mDragging = false;
    QPoint mLastDragPoint;
    QBasicTimer mAutoScroll;
    QMenu *mMenu = nullptr;
};

#endif // MONITORVIEW_H
