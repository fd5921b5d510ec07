#ifndef DEVICETABLE_H
#define DEVICETABLE_H

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QTableWidget>
#include <QVector>

#include <optional>

class QIcon;
class QPushButton;

// Columns of the Ethernet layout. The first five are the same in both layouts.
enum NWK_COLUMN {
    NWK_COL_MAC = 0,
    NWK_COL_IP,
    NWK_COL_TYPE,
    NWK_COL_VERSION,
    NWK_COL_NAME,
    NWK_COL_WATCHDOG,
    NWK_COL_LIGHT,
    NWK_COL_LOCK,
    NWK_COL_BASIC_CONFIG,
    NWK_COL_MODBUS_CONFIG,
    NWK_COL_MQTT_CONFIG,
    NWK_COL_TEST,
    NWK_COL_MANUAL,
    NWK_COLUMN_COUNT
};

// Columns of the serial layout.
enum SERIAL_COLUMN {
    SERIAL_COL_ADDRESS = 0,
    SERIAL_COL_LINE_PARA,
    SERIAL_COL_TYPE,
    SERIAL_COL_VERSION,
    SERIAL_COL_NAME,
    SERIAL_COL_LIGHT,
    SERIAL_COL_CONFIG,
    SERIAL_COL_TEST,
    SERIAL_COL_MANUAL,
    SERIAL_COLUMN_COUNT
};

// One device of the table as its device-info line announced it, read once when its row
// goes in; a settings write that updates the row's cells updates it too. The five
// leading fields fill the five leading columns of either layout.
struct DeviceRow {
    QString address; // MAC address (Ethernet) or Modbus address (serial)
    QString link;    // IP address (Ethernet) or line parameter text (serial)
    QString typeText;
    QString version;
    QString name;
    // The flags as the line announced them; they set the row's first pictures. Blink
    // and lock results change the buttons (and the lock list), not these, unless they
    // come while the row still waits to be laid out.
    bool blinking = false;
    // Ethernet only.
    bool watchdog = false;
    bool locked = false;
    // Serial only.
    int filterCoefficient = 0;
    // The transport whose scan announced the row.
    bool ethernet = false;

    // Ethernet line: MAC, IP, type, version, name, then the watchdog, blink, lock and
    // Modbus TCP mode flags. Serial line: address, line parameters, type, version,
    // name, then the blink flag and the filter coefficient. The name may hold ";".
    // Nothing for a line with too few fields.
    static std::optional<DeviceRow> fromLine(const QString &line, bool ethernet);
    // The five leading fields, in column order.
    QStringList leadingFields() const;
};

// The column header of the device table. A section narrower than its text on one line
// shows the text on two, and the header is then two lines tall; the text stays the one
// the header item holds.
class CColumnHeader : public QHeaderView
{
public:
    explicit CColumnHeader(QWidget *parent);

    // What the section needs for its text on one line, and on two (the same for a text
    // that cannot break); neither below the header's least section size.
    int oneLineWidth(int section);
    int twoLineWidth(int section);
    // Forgets what was measured; for new header texts, fonts or styles.
    void forgetWidths();
    // Shows on two lines the texts of the sections too narrow for one, the others on one.
    void followSectionSizes();
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void changeEvent(QEvent *event) override;

private:
    struct Widths {
        int oneLine = -1;
        int twoLines = -1;
        // The text with a line break where it breaks best; empty when it cannot break.
        QString lines;
        bool shownOnTwo = false;
    };
    const Widths &widths(int section);
    // Shows the section's text on two lines when `size` is too narrow for one.
    void showTwoLines(int section, int size);

    QVector<Widths> mWidths;
    int mSectionsOnTwo = 0;
};

// The cell of a row button: a flat 20 px icon button, alone and centred in its
// container widget, styled by "TableButton". `button` receives the button.
QWidget *newTableButtonCell(const QIcon &icon, QPushButton **button);

// The device table of the main window. A plain QTableWidget spends, on every inserted
// row, time that grows with the rows already there: it measures its contents-sized
// columns over the whole table and places the cell widgets of every row again. This
// one keeps the widest cell of each column as cells are set, places the cell widgets of
// new rows alone, and does not repaint its view for rows added below it; rows that
// stream in below the view are laid out together a few times a second. A scroll or a
// column that widens moves only the cell widgets of the rows in view (before or after
// the scroll), where a plain table moves every one; the others wait out of view and are
// placed as they come into it.
class CDeviceTable : public QTableWidget
{
public:
    explicit CDeviceTable(QWidget *parent = nullptr);

    // Adds an empty row at the end; returns its index.
    int appendRow();
    // setCellWidget for a widget not yet shown anywhere. The table shows a new cell
    // widget at once and places it later; until then it waits outside the view, where
    // showing it repaints nothing.
    void setNewCellWidget(int row, int column, QWidget *widget);

    // Widest cell of the column seen since the columns were last set up.
    int sizeHintForColumn(int column) const override;
    // Forgets the widths measured so far, header texts included, and takes the columns
    // that share the room the others leave and the columns whose texts always show whole;
    // for a table that takes a new column layout.
    void resetContentWidths(const QList<int> &stretchColumns, const QList<int> &wholeColumns);
    // Sets the column widths for the view's width. Each column gets its full width, its
    // widest header text or cell, and the stretching columns share what is left over. A
    // view too narrow for that takes the room from the columns of buttons first, widest
    // first, down to their buttons' width, their header texts on two lines; then from the
    // columns of text, widest first, down to their header texts' width, then to their
    // header texts on two lines (a cut cell text ends in "…" and shows whole as its
    // tooltip). The whole columns never give way, and every header text stays whole on one
    // line or two: a view too narrow for that scrolls sideways. Called as cells change; a
    // resize calls it too.
    void fitColumns();

protected:
    bool viewportEvent(QEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent *event) override;
    void doItemsLayout() override;
    void reset() override;
    void setRootIndex(const QModelIndex &index) override;
    void updateGeometries() override;

private:
    int cellWidth(const QModelIndex &index) const;
    // Narrows `columns` by `excess` pixels between them, none below its `least` width, the
    // widest first; returns the pixels they could not give.
    static int giveWay(QVector<int> &widths, const QVector<int> &columns, const QVector<int> &least, int excess);
    // The cell's text is wider than the room the cell gives it.
    bool textElided(const QModelIndex &index) const;
    // What the cell widgets' places depend on besides the scroll offsets: column places
    // and widths, then the row height.
    QVector<int> placement() const;
    bool rowsInView(int first, int last) const;
    // Rows in view at the vertical scroll offset, as first and last; none when first > last.
    QPair<int, int> rowsInViewAt(int offset) const;
    // Places the cell widgets of the rows from first to last in their cells.
    void placeRows(int first, int last);
    // Places the rows in view at the offsets the cell widgets were placed at and at the
    // headers' offsets now, when those differ or the columns changed.
    void followScroll(bool columnsChanged = false);

    CColumnHeader *mColumnHeader;
    QVector<int> mContentWidths;
    // Per column: whether a cell of it holds text, whether it stretches, whether its texts
    // always show whole.
    QVector<bool> mTextColumns;
    QVector<bool> mStretchColumns;
    QVector<bool> mWholeColumns;
    QVector<int> mPlacedWith;
    // The headers' offsets the rows in view were placed at.
    QPoint mPlacedOffsets;
    // Per row, the top its cell widgets were last placed at, in view coordinates. A scroll
    // leaves the widgets of rows out of view where they were, out of view; a taller view
    // may bring some of those places into it.
    QVector<int> mRowTops;
    // The view's height when the rows out of view were last known to be outside it.
    int mPlacedHeight = -1;
    // Rows below this one have cell widgets not yet placed.
    int mPlacedRows = 0;
    // Since the last items layout, nothing changed but rows added below the view; the
    // layout then has nothing in view to repaint.
    bool mOnlyAddedBelowView = false;
    QElapsedTimer mSinceLayout;
    QBasicTimer mLayoutLater;
};

#endif // DEVICETABLE_H
