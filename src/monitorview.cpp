/*
 * Keeps coloured text lines as UTF-8 packed into buffers and paints only those in view. Appended
 * text passes through mQueue to appendNow, which splits it into lines and stores them with
 * addLine; showAppended then adjusts the scroll bars and repaints. The public readers of text,
 * count and colour first flush the queue, while painting and mouse handling work on the stored
 * lines alone. The selection is the pair mAnchor and mCursor, each a line and a UTF-16 column, in
 * either order. Character widths are cached per font and shared by painting, hit testing and the
 * horizontal scroll range.
 */
#include "monitorview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
// Room left of the text, as a text pane leaves its document margin.
const int MARGIN = 4;
// Lines are packed into buffers of this size; a longer line has a buffer of its own.
const int BUFFER_SIZE = 64 * 1024;
// Pace of the scrolling while a selection is dragged beyond the pane.
const int AUTO_SCROLL_MS = 50;
// Time a turn of the event loop may spend storing lines.
const int TURN_BUDGET_MS = 50;
// Lines up to this many characters are laid out whole; longer ones by character widths.
const int SHAPED_LINE = 1024;

bool isLineBreak(QChar c)
{
    // Nearly every character is above "\r" and below the Unicode separators.
    if (c.unicode() > '\r' && c.unicode() < 0x2028)
        return false;
    // Tab, vertical tab and form feed get this far too, but they break no line and stay in the
    // text.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator
        || c == QChar::LineSeparator;
}

// The line of `text` that starts at `start` ends at *end; returns where the next one
// starts, past the line break ("\r\n" is one), or -1 when the text ends the line.
int nextLine(const QString &text, int start, int *end)
{
    // For "a\r\nb" the first call sets *end to 1 and returns 3, the second sets it to 4 and
    // returns -1. A text that ends in a break yields one more, empty line: after "a\n" the next
    // start is 2, the size of the text.
    const QChar *chars = text.constData();
    const int size = text.size();
    for (int i = start; i < size; ++i) {
        const QChar c = chars[i];
        if (!isLineBreak(c))
            continue;
        *end = i;
        if (c == QLatin1Char('\r') && i + 1 < size && chars[i + 1] == QLatin1Char('\n'))
            ++i;
        return i + 1;
    }
    *end = size;
    return -1;
}
} // namespace

CMonitorView::CMonitorView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , mQueue(
          TURN_BUDGET_MS, [this](const QPair<QString, QRgb> &line) { appendNow(line.first, line.second); },
          [this] { showAppended(); })
{
    // Without focus by click or Tab, keyPressEvent would get no keys for copying and scrolling.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent draws text and highlights but no background, so the fill has to come from the
    // viewport.
    viewport()->setAutoFillBackground(true);

    mMenu = new QMenu(this);
    QAction *copyAction = mMenu->addAction(QStringLiteral("复制"), this, &CMonitorView::copy);
    // Shown in the menu; the keys themselves are handled by the pane.
    copyAction->setShortcut(QKeySequence::Copy);
    // Keeps the shortcut to the menu itself, so that it does not compete with keyPressEvent for
    // the same keys.
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    copyAction->setObjectName(QStringLiteral("MonitorCopy"));
    QAction *selectAllAction = mMenu->addAction(QStringLiteral("全选"), this, &CMonitorView::selectAll);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setShortcutContext(Qt::WidgetShortcut);
    selectAllAction->setObjectName(QStringLiteral("MonitorSelectAll"));
    // The selection can change at any time while the menu is closed, so the state is set at each
    // opening.
    connect(mMenu, &QMenu::aboutToShow, this, [this, copyAction] { copyAction->setEnabled(hasSelection()); });
    updateScrollBars();
}

void CMonitorView::appendLine(const QString &text, const QColor &color)
{
    // Lines that come faster than they can be stored (a burst of large datagrams) wait
    // for the next turns of the event loop, in order, so that the window keeps answering.
    mQueue.add(qMakePair(text, color.rgba()));
}

// The readers are const but flushing stores lines, hence the cast. It may grow mLines and move the
// scroll bars, so a reader calls this before it takes an index or a reference.
void CMonitorView::appendQueued() const
{
    // Whoever reads the lines sees every line appended, stored or not.
    if (mQueue.hasWaiting())
        const_cast<CMonitorView *>(this)->mQueue.flush();
}

void CMonitorView::appendNow(const QString &text, QRgb rgba)
{
    // Set by the first line of a batch only; later lines of the batch leave it, so that
    // showAppended covers them all.
    if (mFirstUnshown < 0)
        mFirstUnshown = mLines.size();
    // The body runs at least once, so an empty text still adds an empty line.
    for (int start = 0, end = 0, next = 0; start >= 0; start = next) {
        next = nextLine(text, start, &end);
        addLine(text.midRef(start, end - start), rgba);
    }
    // Lines stored together are shown together: one scroll, not one a line.
    if (!mQueue.handlingBatch())
        showAppended();
}

void CMonitorView::showAppended()
{
    // Nothing was stored since the last showing, or clear() dropped it.
    if (mFirstUnshown < 0)
        return;
    // A pane at its end scrolls, and so repaints, by itself; otherwise only new lines
    // that fall in view are painted.
    updateScrollBars();
    // Must follow updateScrollBars, because the lines in view are worked out from the new scroll
    // position.
    updateLines(mFirstUnshown, mLines.size() - 1);
    mFirstUnshown = -1;
}

void CMonitorView::addLine(const QStringRef &text, QRgb color)
{
    const QByteArray utf8 = text.toUtf8();
    // A line never straddles two buffers, so storedText can decode it from one pointer. With 65000
    // bytes used, a line of 600 would pass 65536 and opens a new buffer; the rest of the old one
    // stays unused.
    if (mBuffers.isEmpty() || mBuffers.last().size() + utf8.size() > BUFFER_SIZE) {
        mBuffers.append(QByteArray());
        // Reserving up front lets the buffer fill without being moved and copied as it grows.
        mBuffers.last().reserve(qMax(BUFFER_SIZE, utf8.size()));
    }
    QByteArray &buffer = mBuffers.last();
    // The offset is the buffer's size before the append, so the entry has to be made first.
    mLines.append(Line{quint32(mBuffers.size() - 1), quint32(buffer.size()), quint32(utf8.size()), color});
    buffer.append(utf8);
    mWidest = qMax(mWidest, estimatedWidth(text.constData(), text.size()));
}

void CMonitorView::clear()
{
    // Lines still waiting are dropped as well; otherwise they would turn up in the emptied pane.
    mQueue.clear();
    mFirstUnshown = -1;
    mLines.clear();
    // Gives the memory back, which clear() alone may keep as spare capacity.
    mLines.squeeze();
    mBuffers.clear();
    mWidest = 0;
    // The old positions point at lines that no longer exist.
    mAnchor = mCursor = Pos();
    updateScrollBars();
    viewport()->update();
}

QString CMonitorView::lineText(int line) const
{
    appendQueued();
    return storedText(line);
}

// Does not flush the queue, so painting and hit testing cannot change the lines they are walking
// over. A line out of range gives a null string.
QString CMonitorView::storedText(int line) const
{
    if (line < 0 || line >= mLines.size())
        return QString();
    const Line &l = mLines.at(line);
    return QString::fromUtf8(mBuffers.at(int(l.buffer)).constData() + l.offset, int(l.size));
}

int CMonitorView::lineCount() const
{
    appendQueued();
    return mLines.size();
}

QColor CMonitorView::lineColor(int line) const
{
    appendQueued();
    // Out of range gives an invalid QColor, which a caller can tell from a stored colour.
    if (line < 0 || line >= mLines.size())
        return QColor();
    return QColor::fromRgba(mLines.at(line).color);
}

QString CMonitorView::toPlainText() const
{
    appendQueued();
    if (mLines.isEmpty())
        return QString();
    return textBetween(Pos(), Pos{mLines.size() - 1, storedText(mLines.size() - 1).size()});
}

QString CMonitorView::selectedText() const
{
    appendQueued();
    // Ordered here because a drag upwards leaves mCursor before mAnchor.
    return textBetween(qMin(mAnchor, mCursor), qMax(mAnchor, mCursor));
}

QString CMonitorView::textBetween(const Pos &from, const Pos &to) const
{
    QString out;
    for (int line = from.line; line <= to.line && line < mLines.size(); ++line) {
        const QString text = storedText(line);
        const int begin = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : text.size();
        if (line != from.line)
            out += QLatin1Char('\n');
        out += text.midRef(begin, end - begin);
    }
    return out;
}

void CMonitorView::copy()
{
    // Without a selection the clipboard keeps what it holds.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void CMonitorView::selectAll()
{
    appendQueued();
    if (mLines.isEmpty())
        return;
    mAnchor = Pos();
    // The end is fixed at this moment: lines appended later are not part of the selection.
    mCursor = Pos{mLines.size() - 1, storedText(mLines.size() - 1).size()};
    viewport()->update();
}

int CMonitorView::lineHeight() const
{
    // At least 1, because row counts and hit testing divide by it.
    return qMax(1, viewport()->fontMetrics().lineSpacing());
}

void CMonitorView::measureAdvances() const
{
    const QFont &font = viewport()->font();
    // The tables hold for one font. Whoever uses charAdvance calls this first, since that method
    // reads mLatinAdvances unchecked against the current font.
    if (!mLatinAdvances.isEmpty() && mAdvanceFont == font)
        return;
    const QFontMetrics metrics(font);
    mAdvanceFont = font;
    mOtherAdvances.clear();
    mLatinAdvances.resize(256);
    for (int c = 0; c < 256; ++c)
        mLatinAdvances[c] = metrics.horizontalAdvance(QChar(c));
}

// Returns the width per UTF-16 unit: the first half of a surrogate pair carries the width of the
// whole character and the second half 0. Callers can therefore step unit by unit and count a pair
// once. A lone half is measured by itself.
int CMonitorView::charAdvance(const QChar *text, int i, int size) const
{
    const ushort c = text[i].unicode();
    if (c < 256)
        return mLatinAdvances.at(c);
    uint key = c;
    int length = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
        key = QChar::surrogateToUcs4(text[i], text[i + 1]);
        length = 2;
    } else if (QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate()) {
        return 0;
    }
    auto it = mOtherAdvances.constFind(key);
    // Characters beyond the first 256 are measured once, when first met, and then kept until the
    // font changes.
    if (it == mOtherAdvances.constEnd())
        it = mOtherAdvances.insert(key, QFontMetrics(mAdvanceFont).horizontalAdvance(QString(text + i, length)));
    return *it;
}

// A plain sum of character widths, without kerning or shaping, so it may differ a little from the
// width drawn. It is cheap enough to run on each line stored.
int CMonitorView::estimatedWidth(const QChar *chars, int size) const
{
    measureAdvances();
    const int *latin = mLatinAdvances.constData();
    int width = 0;
    for (int i = 0; i < size; ++i) {
        const ushort c = chars[i].unicode();
        width += c < 256 ? latin[c] : charAdvance(chars, i, size);
    }
    return width;
}

int CMonitorView::columnX(const QString &text, int column) const
{
    // A short line is measured as the font lays it out. A long one is summed from the same widths
    // that visibleSpan and posAt use, so highlight, text and mouse agree.
    if (text.size() <= SHAPED_LINE)
        return viewport()->fontMetrics().horizontalAdvance(text, column);
    measureAdvances();
    const QChar *chars = text.constData();
    column = qBound(0, column, text.size());
    int x = 0;
    for (int i = 0; i < column; ++i)
        x += charAdvance(chars, i, text.size());
    return x;
}

// from and to are pixels from the start of the line; the result is the half-open range *first to
// *last, with *x as the left edge of *first. With characters 8 wide, from 20 and to 40 give
// characters 2 to 4, *last 5 and *x 16.
void CMonitorView::visibleSpan(const QString &text, int from, int to, int *first, int *last, int *x) const
{
    measureAdvances();
    const QChar *chars = text.constData();
    const int size = text.size();
    int i = 0;
    int at = 0;
    // A character partly in view is drawn whole.
    while (i < size) {
        const int advance = charAdvance(chars, i, size);
        if (at + advance > from)
            break;
        at += advance;
        ++i;
    }
    // A line that ends left of the area (a longer one sets how far the pane scrolls)
    // has nothing in it to draw.
    if (i > 0 && i < size && text.at(i).isLowSurrogate())
        at -= charAdvance(chars, --i, size);
    *first = i;
    *x = at;
    while (i < size && at < to)
        at += charAdvance(chars, i++, size);
    // The width of a pair is counted at its first half, so the loop can stop between the halves;
    // the second one is taken along to keep the character whole.
    if (i < size && text.at(i).isLowSurrogate())
        ++i;
    *last = i;
}

int CMonitorView::rowsInView() const
{
    // Whole rows only, so that at the end of the range the last line is not cut off at the bottom.
    return qMax(1, viewport()->height() / lineHeight());
}

int CMonitorView::textLeft() const
{
    return MARGIN - horizontalScrollBar()->value();
}

void CMonitorView::updateScrollBars()
{
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    // Has to be read before the range changes. With 100 lines and 20 rows the maximum is 80; a
    // line more makes it 81. A pane at 80 then moves on to 81, while one at 50 stays where the
    // reader left it. An empty pane counts as being at its end.
    const bool atEnd = vertical->value() >= vertical->maximum();
    const int rows = rowsInView();
    vertical->setSingleStep(1);
    vertical->setPageStep(rows);
    vertical->setRange(0, qMax(0, mLines.size() - rows));
    const int width = viewport()->width();
    horizontal->setSingleStep(qMax(1, 2 * viewport()->fontMetrics().averageCharWidth()));
    horizontal->setPageStep(qMax(1, width));
    // One margin on each side of the widest line: 1000 pixels of text in a viewport of 600 give a
    // maximum of 408.
    horizontal->setRange(0, qMax(0, mWidest + 2 * MARGIN - width));
    if (atEnd)
        scrollToEnd();
}

void CMonitorView::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CMonitorView::updateLines(int first, int last)
{
    const int top = verticalScrollBar()->value();
    first = qMax(first, top);
    // One row more than rowsInView, for the line partly visible at the bottom.
    last = qMin(last, top + rowsInView());
    if (first > last)
        return;
    const int height = lineHeight();
    viewport()->update(0, (first - top) * height, viewport()->width(), (last - first + 1) * height);
}

void CMonitorView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QFontMetrics metrics = viewport()->fontMetrics();
    const int height = lineHeight();
    const int top = verticalScrollBar()->value();
    const QRect area = event->rect();
    const int first = top + qMax(0, area.top()) / height;
    const int last = qMin(mLines.size() - 1, top + area.bottom() / height);
    const int left = textLeft();
    const Pos start = qMin(mAnchor, mCursor);
    const Pos end = qMax(mAnchor, mCursor);
    const bool selection = hasSelection();
    const QPalette &colors = palette();

    for (int line = first; line <= last; ++line) {
        const int y = (line - top) * height;
        const QString text = storedText(line);
        // A long line: only the characters within the area painted.
        int spanLeft = left;
        QStringRef span(&text);
        if (text.size() > SHAPED_LINE) {
            int from = 0, to = 0, x = 0;
            // Turns viewport pixels into pixels of the line. QRect::right() is the last pixel
            // inside, while visibleSpan wants the one after it.
            visibleSpan(text, area.left() - left, area.right() + 1 - left, &from, &to, &x);
            span = text.midRef(from, to - from);
            spanLeft = left + x;
        }
        painter.setPen(QColor::fromRgba(mLines.at(line).color));
        painter.drawText(spanLeft, y + metrics.ascent(), span.toString());
        if (!selection || line < start.line || line > end.line)
            continue;
        const int from = line == start.line ? start.column : 0;
        const int to = line == end.line ? end.column : text.size();
        const int x0 = left + columnX(text, from);
        int x1 = left + columnX(text, to);
        // The line break of a line selected past its end shows as a space.
        if (line != end.line)
            x1 += metrics.horizontalAdvance(QLatin1Char(' '));
        // Nothing to highlight, as when the selection ends at column 0 of this line.
        if (x1 <= x0)
            continue;
        const QRect selected(x0, y, x1 - x0, height);
        painter.fillRect(selected, colors.brush(QPalette::Highlight));
        painter.save();
        // The same text is drawn again at the same place and clipped to the highlight. Drawing
        // just the selected part could shift its characters against the first pass.
        painter.setClipRect(selected);
        painter.setPen(colors.color(QPalette::HighlightedText));
        painter.drawText(spanLeft, y + metrics.ascent(), span.toString());
        // Lifts the clip, which would otherwise cut off the lines that follow.
        painter.restore();
    }
}

void CMonitorView::scrollContentsBy(int dx, int dy)
{
    // The lines already painted move; only those that come into view are painted. The
    // vertical bar counts lines, the horizontal one pixels.
    viewport()->scroll(dx, dy * lineHeight());
}

bool CMonitorView::viewportEvent(QEvent *event)
{
    // Done before the base class handles the event, while the bars still have the range of the old
    // size: that is how a pane at its end is recognised and kept there.
    if (event->type() == QEvent::Resize)
        updateScrollBars();
    return QAbstractScrollArea::viewportEvent(event);
}

void CMonitorView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // Only a new font changes the widths of the lines already kept.
        mWidest = 0;
        // Decodes and measures every stored line, so the cost grows with the length of the log.
        for (int line = 0; line < mLines.size(); ++line) {
            const QString text = storedText(line);
            mWidest = qMax(mWidest, estimatedWidth(text.constData(), text.size()));
        }
        updateScrollBars();
    }
    QAbstractScrollArea::changeEvent(event);
}

CMonitorView::Pos CMonitorView::posAt(const QPoint &point) const
{
    if (mLines.isEmpty())
        return Pos();
    const int top = verticalScrollBar()->value();
    // Above the pane is a case of its own because integer division rounds towards zero: -5 / 20
    // would give the top line instead of the one before it.
    const int line = point.y() < 0 ? top - 1 : top + point.y() / lineHeight();
    if (line < 0)
        return Pos();
    // Below the last line the position is the end of the text, so a drag down there selects
    // through the last character.
    if (line >= mLines.size())
        return Pos{mLines.size() - 1, storedText(mLines.size() - 1).size()};
    const QString text = storedText(line);
    const QFontMetrics metrics = viewport()->fontMetrics();
    const int x = point.x() - textLeft();
    if (text.size() > SHAPED_LINE) {
        // Walked character by character, as the line is placed.
        measureAdvances();
        const QChar *chars = text.constData();
        int at = 0;
        int column = 0;
        while (column < text.size()) {
            const int advance = charAdvance(chars, column, text.size());
            // Picks the nearer edge of the character: for one from 16 to 24, x 20 gives the column
            // before it and x 21 the one after.
            if (x <= at + advance / 2)
                break;
            at += advance;
            ++column;
        }
        // The second half of a pair has no width, so the walk can stop on it; stepping past keeps
        // the position from splitting the character.
        if (column < text.size() && text.at(column).isLowSurrogate())
            ++column;
        return Pos{line, column};
    }
    // The first character boundary past the middle of the character under the point.
    int low = 0;
    int high = text.size();
    // Bisection takes about ten steps for 1024 characters. With three characters 8 wide and x 13,
    // the middle of the second is 12, so low becomes 2; the middle of the third is 20, so high
    // becomes 2, and column 2 at pixel 16 is the nearest boundary.
    while (low < high) {
        const int mid = (low + high) / 2;
        const int middle = (metrics.horizontalAdvance(text, mid) + metrics.horizontalAdvance(text, mid + 1)) / 2;
        if (x > middle)
            low = mid + 1;
        else
            high = mid;
    }
    return Pos{line, low};
}

void CMonitorView::setCursorPos(const Pos &pos, bool keepAnchor)
{
    // Keeping the anchor extends the selection; moving both ends to one place empties it.
    if (!keepAnchor)
        mAnchor = pos;
    mCursor = pos;
    viewport()->update();
}

void CMonitorView::dragTo(const QPoint &point)
{
    // Kept for timerEvent, which goes on scrolling while the mouse rests outside the pane and
    // sends no events.
    mLastDragPoint = point;
    setCursorPos(posAt(point), true);
    if (viewport()->rect().contains(point))
        mAutoScroll.stop();
    else if (!mAutoScroll.isActive())
        mAutoScroll.start(AUTO_SCROLL_MS, this);
}

void CMonitorView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    mDragging = true;
    mLastDragPoint = event->pos();
    // With Shift held the selection grows from the old anchor to the click.
    setCursorPos(posAt(event->pos()), event->modifiers() & Qt::ShiftModifier);
}

void CMonitorView::mouseMoveEvent(QMouseEvent *event)
{
    if (mDragging)
        dragTo(event->pos());
}

void CMonitorView::mouseReleaseEvent(QMouseEvent *event)
{
    // Another button released during a drag does not end it.
    if (event->button() != Qt::LeftButton || !mDragging)
        return;
    mDragging = false;
    mAutoScroll.stop();
    // As X11 users expect: the selected text is what the middle button pastes.
    QClipboard *clipboard = QApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void CMonitorView::timerEvent(QTimerEvent *event)
{
    // The base class may run timers of its own, so other ids are passed on.
    if (event->timerId() != mAutoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    const QRect area = viewport()->rect();
    if (mLastDragPoint.y() < area.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (mLastDragPoint.y() > area.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Tested apart from the vertical direction, so a drag beyond a corner scrolls both ways in one
    // tick.
    if (mLastDragPoint.x() < area.left())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (mLastDragPoint.x() > area.right())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // After the scroll the same point lies over other text, so the selection is extended to it.
    // This also stops the timer once the point is inside the pane.
    dragTo(mLastDragPoint);
}

void CMonitorView::keyPressEvent(QKeyEvent *event)
{
    // Matches the platform's own key bindings and comes before the switch, which looks at the key
    // without its modifiers.
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        // Leaving the end this way also stops the pane from following new lines, as
        // updateScrollBars follows only from the maximum.
        vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Up:
        vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Left:
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Home:
        vertical->triggerAction(QAbstractSlider::SliderToMinimum);
        horizontal->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        // Back at the maximum the pane follows new lines again. Unlike Home, End leaves the
        // horizontal position alone.
        vertical->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        // Keys not used here go to the base class, which can let them pass on to the parent.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CMonitorView::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so this handler does not block while the menu is open.
    mMenu->popup(event->globalPos());
}
