#include "devicetable.h"

#include <QEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QTimerEvent>

#include "common/common.h"

namespace {
// Rows added below the view are laid out at most this often.
const qint64 BELOW_VIEW_LAYOUT_MS = 100;

// The row-number header. Its width is that of its widest number; a plain header finds it
// by measuring up to two hundred sections on every change, so every new row would cost
// two hundred style measurements. Row numbers grow with the row, so the first and the
// last section tell the width.
class CRowHeader : public QHeaderView
{
public:
    explicit CRowHeader(QWidget *parent)
        : QHeaderView(Qt::Vertical, parent)
    {
        // As the table's own row header is set up.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        ensurePolished();
        QSize hint(0, 0);
        if (count() > 0)
            hint = sectionSizeFromContents(0).expandedTo(sectionSizeFromContents(count() - 1));
        return hint;
    }
};

// The header text on two lines, broken where the wider line is the narrowest: where a
// line may break (between Chinese characters, at a space) or between the parts of a word
// ("Modbus|TCP"). *width receives the wider line's width. Empty for a text with no such
// place.
QString twoLines(const QString &text, const QFontMetrics &metrics, int *width)
{
    QVector<int> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (int at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        breaks << at;
    for (int at = 1; at < text.size(); ++at) {
        if (text.at(at - 1).isLower() && text.at(at).isUpper())
            breaks << at;
    }
    QString best;
    for (int at : breaks) {
        const QString first = text.left(at).trimmed();
        const QString second = text.mid(at).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int wider = qMax(metrics.size(0, first).width(), metrics.size(0, second).width());
        // Of two breaks as good, the later: the longer first line, as a wrapped text has it.
        if (best.isEmpty() || wider <= *width) {
            *width = wider;
            best = first + QLatin1Char('\n') + second;
        }
    }
    return best;
}
} // namespace

CColumnHeader::CColumnHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // As the table's own column header is set up.
    setSectionsClickable(true);
    setHighlightSections(true);
    connect(this, &QHeaderView::sectionCountChanged, this, &CColumnHeader::forgetWidths);
}

const CColumnHeader::Widths &CColumnHeader::widths(int section)
{
    // Measured once per section; the style sheet makes each measurement costly.
    if (mWidths.size() < count())
        mWidths.resize(count());
    Widths &widths = mWidths[section];
    if (widths.oneLine < 0) {
        // As the header measures a section: in bold, as it draws the sections of the
        // selected row's columns.
        const int contents = sectionSizeFromContents(section).width();
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const QString text = model()->headerData(section, orientation(), Qt::DisplayRole).toString();
        int linesWidth = 0;
        widths.lines = twoLines(text, metrics, &linesWidth);
        // The same margins around the wider of the two lines; no narrower than the header
        // lets a section be.
        const int least = minimumSectionSize();
        widths.oneLine = qMax(contents, least);
        widths.twoLines = widths.lines.isEmpty() ? widths.oneLine
                                                 : qMax(contents - metrics.size(0, text).width() + linesWidth, least);
    }
    return widths;
}

int CColumnHeader::oneLineWidth(int section)
{
    return widths(section).oneLine;
}

int CColumnHeader::twoLineWidth(int section)
{
    return widths(section).twoLines;
}

void CColumnHeader::forgetWidths()
{
    for (int section = 0; section < mWidths.size(); ++section)
        showTwoLines(section, -1);
    mWidths.clear();
}

void CColumnHeader::followSectionSizes()
{
    for (int section = 0; section < count(); ++section)
        showTwoLines(section, sectionSize(section));
}

void CColumnHeader::showTwoLines(int section, int size)
{
    if (section >= mWidths.size() || mWidths.at(section).oneLine < 0)
        return;
    Widths &widths = mWidths[section];
    const bool twoLines = size >= 0 && size < widths.oneLine && !widths.lines.isEmpty();
    if (twoLines == widths.shownOnTwo)
        return;
    widths.shownOnTwo = twoLines;
    mSectionsOnTwo += twoLines ? 1 : -1;
    // The header draws the section as ever, its one line of text in no colour;
    // paintSection draws the two lines over it.
    model()->setHeaderData(section, orientation(), twoLines ? QVariant(QBrush(Qt::transparent)) : QVariant(),
                           Qt::ForegroundRole);
}

QSize CColumnHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    if (mSectionsOnTwo > 0) {
        QFont bold = font();
        bold.setBold(true);
        hint.rheight() += QFontMetrics(bold).lineSpacing();
    }
    return hint;
}

void CColumnHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const Widths widths = mWidths.value(logicalIndex);
    if (!widths.shownOnTwo)
        return;
    // The label as the style draws one, on the lines the text was measured on.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.textAlignment = defaultAlignment();
    option.text = widths.lines;
    // Bold where the header draws it so: a column of the selection.
    if (highlightSections() && selectionModel()
        && selectionModel()->columnIntersectsSelection(logicalIndex, rootIndex()))
        option.state |= QStyle::State_On;
    option.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    painter->save();
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    painter->restore();
}

void CColumnHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetWidths();
    QHeaderView::changeEvent(event);
}

CDeviceTable::CDeviceTable(QWidget *parent)
    : QTableWidget(parent)
    , mColumnHeader(new CColumnHeader(this))
{
    setHorizontalHeader(mColumnHeader);
    setVerticalHeader(new CRowHeader(this));
    // Cell texts are one line; one too long for its cell ends in "…" (its tooltip shows
    // it whole), where a wrapped one would be cut off.
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    // A light selection: the blue row icons stay readable on the selected row.
    QPalette colors = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
        colors.setColor(group, QPalette::HighlightedText, QColor(Qt::black));
    }
    setPalette(colors);
}

bool CDeviceTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // A cell whose text is cut short shows it whole as its tooltip.
        const QHelpEvent *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty() && textElided(index)) {
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QTableWidget::viewportEvent(event);
}

bool CDeviceTable::textElided(const QModelIndex &index) const
{
    // Room for the text as the style lays a cell out: the cell less the text margins.
    QStyleOptionViewItem option = viewOptions();
    option.rect = visualRect(index);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    const QString text = index.data(Qt::DisplayRole).toString();
    return option.fontMetrics.horizontalAdvance(text) > option.rect.width() - 2 * margin;
}

int CDeviceTable::appendRow()
{
    const int row = rowCount();
    // A row below the view changes nothing the row-number header shows; it is painted
    // with the next layout, not once a row.
    if (!rowsInView(row, row) && verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(false);
    insertRow(row);
    return row;
}

void CDeviceTable::setNewCellWidget(int row, int column, QWidget *widget)
{
    widget->move(-widget->width() - 1, -widget->height() - 1);
    setCellWidget(row, column, widget);
}

void CDeviceTable::resetContentWidths(const QList<int> &stretchColumns, const QList<int> &wholeColumns)
{
    mContentWidths.clear();
    mColumnHeader->forgetWidths();
    mTextColumns.clear();
    const auto flags = [](const QList<int> &columns) {
        QVector<bool> out;
        for (int column : columns) {
            if (column >= out.size())
                out.resize(column + 1);
            out[column] = true;
        }
        return out;
    };
    mStretchColumns = flags(stretchColumns);
    mWholeColumns = flags(wholeColumns);
}

int CDeviceTable::sizeHintForColumn(int column) const
{
    const int width = mContentWidths.value(column, 0);
    // As the base class counts it: one pixel for the grid line.
    return showGrid() ? width + 1 : width;
}

namespace {
// Widths between each column's least and most that add up to `room`, as nearly as those
// bounds allow: every column at one common level where its bounds let it, the pixels
// that level leaves over handed out one a column.
QVector<int> levelledWidths(const QVector<int> &least, const QVector<int> &most, int room)
{
    const auto widthsAt = [&](int level) {
        int sum = 0;
        for (int i = 0; i < least.size(); ++i)
            sum += qMax(least.at(i), qMin(level, most.at(i)));
        return sum;
    };
    // The highest level whose widths fit the room.
    int low = 0;
    int high = qMax(room, 0);
    while (low < high) {
        const int level = (low + high + 1) / 2;
        if (widthsAt(level) <= room)
            low = level;
        else
            high = level - 1;
    }
    QVector<int> widths(least.size());
    int left = room - widthsAt(low);
    for (int i = 0; i < least.size(); ++i) {
        widths[i] = qMax(least.at(i), qMin(low, most.at(i)));
        if (left > 0 && low >= least.at(i) && low < most.at(i)) {
            ++widths[i];
            --left;
        }
    }
    return widths;
}
} // namespace

int CDeviceTable::giveWay(QVector<int> &widths, const QVector<int> &columns, const QVector<int> &least, int excess)
{
    QVector<int> most, floor;
    int sum = 0;
    int floorSum = 0;
    for (int i = 0; i < columns.size(); ++i) {
        most << widths.at(columns.at(i));
        floor << qMin(least.at(i), most.last());
        sum += most.last();
        floorSum += floor.last();
    }
    const int target = qMax(floorSum, sum - excess);
    const QVector<int> levelled = levelledWidths(floor, most, target);
    for (int i = 0; i < columns.size(); ++i)
        widths[columns.at(i)] = levelled.at(i);
    return excess - (sum - target);
}

void CDeviceTable::fitColumns()
{
    const int count = columnCount();
    QVector<int> widths(count);
    int total = 0;
    for (int column = 0; column < count; ++column) {
        widths[column] = qMax(mColumnHeader->oneLineWidth(column), sizeHintForColumn(column));
        total += widths.at(column);
    }
    const int room = viewport()->width();
    if (total <= room) {
        // Wider than the columns: the stretching ones share the rest.
        QVector<int> stretching, least, most;
        int stretchRoom = room;
        for (int column = 0; column < count; ++column) {
            if (!mStretchColumns.value(column)) {
                stretchRoom -= widths.at(column);
                continue;
            }
            stretching << column;
            least << widths.at(column);
            most << room;
        }
        const QVector<int> levelled = levelledWidths(least, most, stretchRoom);
        for (int i = 0; i < stretching.size(); ++i)
            widths[stretching.at(i)] = levelled.at(i);
    } else {
        // Too narrow. First the columns of buttons give way, down to their buttons, their
        // header texts on two lines; then the columns of text, the identifiers excepted:
        // down to their header texts, their cells cut short, then their header texts on
        // two lines. The identifiers keep their widths: what is still too wide scrolls.
        QVector<int> buttons, buttonsLeast, texts, textsToHeader, textsToTwoLines;
        for (int column = 0; column < count; ++column) {
            if (!mTextColumns.value(column)) {
                buttons << column;
                buttonsLeast << qMax(sizeHintForColumn(column), mColumnHeader->twoLineWidth(column));
            } else if (!mWholeColumns.value(column)) {
                texts << column;
                textsToHeader << mColumnHeader->oneLineWidth(column);
                textsToTwoLines << mColumnHeader->twoLineWidth(column);
            }
        }
        int excess = total - room;
        excess = giveWay(widths, buttons, buttonsLeast, excess);
        excess = giveWay(widths, texts, textsToHeader, excess);
        giveWay(widths, texts, textsToTwoLines, excess);
    }

    for (int column = 0; column < count; ++column) {
        if (mColumnHeader->sectionSize(column) != widths.at(column))
            mColumnHeader->resizeSection(column, widths.at(column));
    }
    // The header's height follows before the view lays itself out (updateGeometries) or,
    // after a resize, on the view's next layout.
    mColumnHeader->followSectionSizes();
}

void CDeviceTable::updateGeometries()
{
    // The view's width may have changed: the columns follow it before the scroll bars
    // are worked out from them.
    if (columnCount() > 0 && !mContentWidths.isEmpty())
        fitColumns();
    QTableWidget::updateGeometries();
}

// Measured the way the base class measures a cell for sizeHintForColumn: the cell
// widget's own width bounded by its limits, and what the delegate needs for the item.
int CDeviceTable::cellWidth(const QModelIndex &index) const
{
    int width = 0;
    if (QWidget *widget = indexWidget(index)) {
        widget->ensurePolished();
        width = qBound(widget->minimumSize().width(), widget->sizeHint().width(), widget->maximumSize().width());
    }
    // A cell without an item holds no text the delegate would need room for.
    if (!itemFromIndex(index))
        return width;
    return qMax(width, itemDelegate(index)->sizeHint(viewOptions(), index).width());
}

void CDeviceTable::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    // Called for each cell as its item or cell widget is set; only the cells that
    // changed are measured.
    if (topLeft.isValid() && bottomRight.isValid()) {
        if (mContentWidths.size() < columnCount()) {
            mContentWidths.resize(columnCount());
            mTextColumns.resize(columnCount());
        }
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            for (int column = topLeft.column(); column <= bottomRight.column() && column < mContentWidths.size(); ++column) {
                const QModelIndex index = model()->index(row, column);
                // A column of text may be cut short when the view is too narrow.
                if (!mTextColumns.at(column) && itemFromIndex(index))
                    mTextColumns[column] = true;
                const int width = cellWidth(index);
                if (width > mContentWidths[column]) {
                    mContentWidths[column] = width;
                    // A wider column changes the rows in view as well.
                    mOnlyAddedBelowView = false;
                }
            }
        }
        mPlacedRows = qMin(mPlacedRows, topLeft.row());
        if (rowsInView(topLeft.row(), bottomRight.row()))
            mOnlyAddedBelowView = false;
    }
    QTableWidget::dataChanged(topLeft, bottomRight, roles);
}

void CDeviceTable::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // Rows put in above others move those others' cell widgets.
    if (end + 1 < rowCount())
        mPlacedWith.clear();
    if (rowsInView(start, end))
        mOnlyAddedBelowView = false;
    // All the base class does for a shown table is place the cell widgets again, for
    // those of later rows; rows added at the end have none yet and move none.
    if (end + 1 < rowCount() || !isVisible())
        QTableWidget::rowsInserted(parent, start, end);
}

void CDeviceTable::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    mPlacedWith.clear();
    mPlacedRows = 0;
    mOnlyAddedBelowView = false;
    QTableWidget::rowsAboutToBeRemoved(parent, start, end);
}

bool CDeviceTable::rowsInView(int first, int last) const
{
    // Every row has the default height here; asking the header for row positions would
    // make it lay out its pending rows first, on every call.
    const int height = verticalHeader()->defaultSectionSize();
    const int offset = verticalHeader()->offset();
    return first * height - offset < viewport()->height() && (last + 1) * height - offset > 0;
}

void CDeviceTable::reset()
{
    mOnlyAddedBelowView = false;
    QTableWidget::reset();
}

void CDeviceTable::setRootIndex(const QModelIndex &index)
{
    mOnlyAddedBelowView = false;
    QTableWidget::setRootIndex(index);
}

void CDeviceTable::doItemsLayout()
{
    if (!mOnlyAddedBelowView) {
        QTableWidget::doItemsLayout();
    } else if (mSinceLayout.isValid() && mSinceLayout.elapsed() < BELOW_VIEW_LAYOUT_MS) {
        // Rows below the view, soon after the last layout: they join the next one, so a
        // stream of rows lays out and repaints the headers a few times a second, not once
        // a row.
        if (!mLayoutLater.isActive())
            mLayoutLater.start(int(BELOW_VIEW_LAYOUT_MS - mSinceLayout.elapsed()), this);
        return;
    } else {
        // What the base class does, less repainting the whole view: scroll bars and
        // cell widgets follow the new rows, the rows in view stay as they were painted.
        updateGeometries();
        if (!verticalHeader()->updatesEnabled())
            verticalHeader()->setUpdatesEnabled(true);
    }
    mLayoutLater.stop();
    mSinceLayout.start();
    mOnlyAddedBelowView = true;
}

void CDeviceTable::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == mLayoutLater.timerId())
        doItemsLayout();
    else
        QTableWidget::timerEvent(event);
}

QVector<int> CDeviceTable::placement() const
{
    // In content coordinates: a scroll moves only the rows in view (followScroll). The row
    // height comes last.
    QHeaderView *header = horizontalHeader();
    QVector<int> out;
    out.reserve(2 * columnCount() + 2);
    for (int column = 0; column < columnCount(); ++column)
        out << header->sectionPosition(column) << header->sectionSize(column);
    // Right to left, columns are placed from the view's right edge.
    out << (isRightToLeft() ? viewport()->width() : 0) << verticalHeader()->defaultSectionSize();
    return out;
}

QPair<int, int> CDeviceTable::rowsInViewAt(int offset) const
{
    // Every row has the default height here, as in rowsInView.
    const int height = qMax(1, verticalHeader()->defaultSectionSize());
    const int first = qMax(0, offset / height);
    const int last = qMin(rowCount() - 1, (offset + viewport()->height() - 1) / height);
    return qMakePair(first, last);
}

void CDeviceTable::placeRows(int first, int last)
{
    if (first > last)
        return;
    if (mRowTops.size() < rowCount())
        mRowTops.resize(rowCount());
    QStyleOptionViewItem option = viewOptions();
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const QModelIndex index = model()->index(row, column);
            QWidget *widget = indexWidget(index);
            if (!widget)
                continue;
            option.rect = visualRect(index);
            if (option.rect.isValid()) {
                widget->show();
                itemDelegate(index)->updateEditorGeometry(widget, option, index);
            } else {
                widget->hide();
            }
        }
        mRowTops[row] = rowViewportPosition(row);
    }
}

void CDeviceTable::followScroll(bool columnsChanged)
{
    const QPoint offsets(horizontalHeader()->offset(), verticalHeader()->offset());
    if (offsets == mPlacedOffsets && !columnsChanged)
        return;
    // Moving every cell widget with the view, as QWidget::scroll does, costs a move event
    // each, seven a row. The rows in view before the scroll and after it are placed; the
    // others were out of view and stay so where they are, which the columns do not change.
    const QPair<int, int> wasInView = rowsInViewAt(mPlacedOffsets.y());
    const QPair<int, int> inView = rowsInViewAt(offsets.y());
    mPlacedOffsets = offsets;
    if (wasInView.second < inView.first || inView.second < wasInView.first) {
        placeRows(wasInView.first, qMin(wasInView.second, mPlacedRows - 1));
        placeRows(inView.first, qMin(inView.second, mPlacedRows - 1));
    } else {
        placeRows(qMin(wasInView.first, inView.first), qMin(qMax(wasInView.second, inView.second), mPlacedRows - 1));
    }
}

void CDeviceTable::updateEditorGeometries()
{
    const QVector<int> now = placement();
    if (now.size() != mPlacedWith.size() || now.last() != mPlacedWith.last()) {
        // Nothing placed yet, rows put in or taken out above others, other columns or
        // another row height: every cell widget moves. The base class may run a pending layout first,
        // which comes back here.
        QTableWidget::updateEditorGeometries();
        mPlacedWith = placement();
        mPlacedOffsets = QPoint(horizontalHeader()->offset(), verticalHeader()->offset());
        mPlacedRows = rowCount();
        mRowTops.resize(rowCount());
        for (int row = 0; row < rowCount(); ++row)
            mRowTops[row] = rowViewportPosition(row);
        mPlacedHeight = viewport()->height();
        return;
    }
    // Other columns: the rows in view take them now, the others as they come into view.
    // A layout may also set the headers' offsets without a scroll (rows added under a
    // view scrolled to its end).
    const bool columnsChanged = now != mPlacedWith;
    mPlacedWith = now;
    followScroll(columnsChanged);
    if (viewport()->height() != mPlacedHeight) {
        // A taller view may take in the places that rows out of view were left at: those
        // rows go where they belong now, out of view, and the rows in view into their
        // cells.
        const int height = viewport()->height();
        const int rowHeight = verticalHeader()->defaultSectionSize();
        const QPair<int, int> inView = rowsInViewAt(verticalHeader()->offset());
        for (int row = 0; row < qMin(mPlacedRows, mRowTops.size()); ++row) {
            const int top = mRowTops.at(row);
            if ((row >= inView.first && row <= inView.second) || (top < height && top + rowHeight > 0))
                placeRows(row, row);
        }
        mPlacedHeight = height;
    }
    // Rows added since the last placing; the others are where they belong.
    placeRows(mPlacedRows, rowCount() - 1);
    mPlacedRows = rowCount();
}

void CDeviceTable::scrollContentsBy(int dx, int dy)
{
    // Kept true here: the cell widgets of a row out of view lie out of view. Only the rows
    // in view before and after the scroll are placed; the others keep places that were out
    // of view and stay so.
    // What the base class does beside moving the view's contents (ending a pending
    // automatic scroll, repainting the regions already marked at their places before
    // the scroll), for a scroll of nothing.
    QTableWidget::scrollContentsBy(0, 0);
    QHeaderView *columns = horizontalHeader();
    QHeaderView *rows = verticalHeader();
    const int oldColumnOffset = columns->offset();
    const int oldRowOffset = rows->offset();
    // The headers follow the scroll bars, by pixel or to a section's start as the
    // scroll mode has it.
    const auto follow = [](QHeaderView *header, const QScrollBar *bar, ScrollMode mode) {
        if (mode == ScrollPerPixel)
            header->setOffset(bar->value());
        else if (bar->maximum() > 0 && bar->value() == bar->maximum())
            header->setOffsetToLastSection();
        else
            header->setOffsetToSectionPosition(bar->value());
    };
    if (dx)
        follow(columns, horizontalScrollBar(), horizontalScrollMode());
    if (dy)
        follow(rows, verticalScrollBar(), verticalScrollMode());
    dx = isRightToLeft() ? columns->offset() - oldColumnOffset : oldColumnOffset - columns->offset();
    dy = oldRowOffset - rows->offset();
    if (!dx && !dy)
        return;

    followScroll();
    // The view's contents, without its children.
    viewport()->scroll(dx, dy, viewport()->rect());
    // As the base class does: the grid line drawn at the old first row's top when there is
    // no header above it.
    if (showGrid()) {
        if (dy > 0 && columns->isHidden())
            viewport()->update(0, dy, viewport()->width(), dy);
        if (dx > 0 && rows->isHidden())
            viewport()->update(dx, 0, dx, viewport()->height());
    }
}

std::optional<DeviceRow> DeviceRow::fromLine(const QString &line, bool ethernet)
{
    // Four fields before the name in both lines; four flags after it (Ethernet), or
    // the blink flag and the filter coefficient (serial).
    const QStringList fields = splitTextRecord(line, 4, ethernet ? 4 : 2);
    if (fields.isEmpty())
        return std::nullopt;
    DeviceRow row;
    row.ethernet = ethernet;
    row.address = fields.at(0);
    row.link = fields.at(1);
    row.typeText = fields.at(2);
    row.version = fields.at(3);
    row.name = fields.at(4);
    if (ethernet) {
        row.watchdog = fields.at(5) == QLatin1String("1");
        row.blinking = fields.at(6) == QLatin1String("1");
        row.locked = fields.at(7) == QLatin1String("1");
    } else {
        row.blinking = fields.at(5) == QLatin1String("1");
        row.filterCoefficient = fields.at(6).toInt(nullptr, 10);
    }
    return row;
}

QStringList DeviceRow::leadingFields() const
{
    return {address, link, typeText, version, name};
}

namespace {
// The cell of a row button. It centres its button itself, as a box layout with the
// button aligned in the centre would: thousands of rows make a layout per cell (and a
// layout request each as the cell is shown) a cost worth saving.
class CTableButtonCell : public QWidget
{
public:
    explicit CTableButtonCell(QPushButton *button)
        : mButton(button)
    {
        button->setParent(this);
    }
    QSize sizeHint() const override { return buttonHint(); }

protected:
    bool event(QEvent *event) override
    {
        // No style-sheet rule selects the cell and it paints nothing of its own: the
        // sheet's polish would only keep its per-widget state, about 2 KB a cell and
        // seven cells a row. The button inside is polished as usual.
        if (event->type() == QEvent::Polish)
            return true;
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    void showEvent(QShowEvent *) override { place(); }

private:
    QSize buttonHint() const
    {
        return mButton->sizeHint().expandedTo(mButton->minimumSize()).boundedTo(mButton->maximumSize());
    }
    void place()
    {
        // Its hinted size, narrower in a narrower cell, centred; a cell too small for it
        // keeps its top left corner.
        const QSize hint = buttonHint();
        const QSize fit(qMin(width(), hint.width()), hint.height());
        const QRect place(QPoint(qMax(0, (width() - fit.width()) / 2), qMax(0, (height() - fit.height()) / 2)), fit);
        if (mButton->geometry() != place)
            mButton->setGeometry(place);
    }

    QPushButton *mButton;
};
} // namespace

QWidget *newTableButtonCell(const QIcon &icon, QPushButton **button)
{
    QPushButton *b = new QPushButton;
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setFlat(true);
    b->setMaximumSize(32, 32);
    b->setObjectName(QStringLiteral("TableButton"));
    // A click on it focuses the table, as a click on any cell does, so the keys that
    // follow (arrows, Enter, the row menu) act on the table's rows.
    b->setFocusPolicy(Qt::NoFocus);
    QWidget *cell = new CTableButtonCell(b);
    if (button)
        *button = b;
    return cell;
}
