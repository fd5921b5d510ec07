// The monitor pane's line view: the text it keeps against a plain text pane fed the same
// entries, selection and copy from mouse and keys, and scrolling from the keyboard.
#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextBlock>

#include "monitorview.h"

namespace {

// The hex text of a datagram of `bytes` bytes, as the workers log it.
QString hexText(int bytes)
{
    QString hex;
    hex.reserve(3 * bytes);
    for (int i = 0; i < bytes; ++i)
        hex += QStringLiteral("%1 ").arg((i * 7) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    hex.chop(1);
    return hex;
}

// Entries as the main window logs them: a stamp, the frame, a line break.
QString entry(int n)
{
    return QStringLiteral("2024-05-03 10:00:%1.000-> AB CD 00 00 00 06 01 03 00 %2 00 08\r\n")
        .arg(n % 60, 2, 10, QLatin1Char('0')).arg(n % 100, 2, 10, QLatin1Char('0'));
}

struct Pane {
    CMonitorView view;
    explicit Pane(int entries)
    {
        view.resize(500, 200);
        for (int n = 0; n < entries; ++n)
            view.appendLine(entry(n), n % 2 ? QColor("#0000ff") : QColor("#ff0000"));
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qFatal("pane not shown");
    }
    // The point just right of character `column` of line `line` (both counted from 0),
    // which must be in view. A long line is placed character by character.
    QPoint at(int line, int column)
    {
        const QFontMetrics metrics = view.viewport()->fontMetrics();
        const int top = view.verticalScrollBar()->value();
        const QString text = view.lineText(line);
        int advance = 0;
        if (text.size() > 1024) {
            for (int i = 0; i < column; ++i)
                advance += metrics.horizontalAdvance(text.at(i));
        } else {
            advance = metrics.horizontalAdvance(text, column);
        }
        const int x = 4 - view.horizontalScrollBar()->value() + advance;
        return QPoint(x, (line - top) * metrics.lineSpacing() + metrics.lineSpacing() / 2);
    }
};

// Drags the scroll bar's handle with the mouse beyond the bar's far end.
void dragToEnd(QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QPoint end(bar->width() + 100, handle.center().y());
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, handle.center());
    QMouseEvent move(QEvent::MouseMove, end, bar->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, end);
}

} // namespace

class TestMonitorView : public QObject
{
    Q_OBJECT
private slots:
    void keepsWhatAPlainTextPaneShows_data();
    void keepsWhatAPlainTextPaneShows();
    void mouseSelectsAndCopies_data();
    void mouseSelectsAndCopies();
    void selectAllAndContextMenu();
    void keysScroll();
    void staysAtItsEndAsLinesArrive();
    void longLineWholeReachableAndSelectable();
    void longLineScrolledPastItsEnd_data();
    void longLineScrolledPastItsEnd();
    void burstKeepsEveryLineInOrder();
};

void TestMonitorView::keepsWhatAPlainTextPaneShows_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("waiting"); // appended once a turn has spent its time: not stored yet
    for (bool waiting : {false, true}) {
        const char *stored = waiting ? "waiting" : "stored";
        QTest::addRow("one entry, %s", stored) << QStringList{entry(1)} << waiting;
        QTest::addRow("three entries, %s", stored) << QStringList{entry(1), entry(2), entry(3)} << waiting;
        QTest::addRow("breaks of every kind, empty and wide text, %s", stored)
            << QStringList{QStringLiteral("a\nb\rc"), QString(), QStringLiteral("路径 /doc/16DI_E\r\n\r\n"), entry(4)}
            << waiting;
    }
}

// Every line read alone, stored or still waiting (reading stores it), then the whole text.
void TestMonitorView::keepsWhatAPlainTextPaneShows()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, waiting);
    CMonitorView view;
    QPlainTextEdit plain;
    if (waiting) {
        // Stored at once, as the first of a turn; what follows once the turn has had its
        // time waits for the next turn.
        view.appendLine(QStringLiteral("first"), QColor("#0000ff"));
        plain.appendPlainText(QStringLiteral("first"));
        QThread::msleep(100);
    }
    for (const QString &text : texts) {
        view.appendLine(text, QColor("#ff0000"));
        plain.appendPlainText(text);
    }
    QCOMPARE(view.hasQueuedLines(), waiting);
    QCOMPARE(view.lineCount(), plain.document()->blockCount());
    QVERIFY(!view.hasQueuedLines());
    for (int line = 0; line < view.lineCount(); ++line) {
        QCOMPARE(view.lineText(line), plain.document()->findBlockByNumber(line).text());
        QCOMPARE(view.lineColor(line), QColor(waiting && line == 0 ? "#0000ff" : "#ff0000"));
    }
    QCOMPARE(view.lineText(view.lineCount()), QString());
    QVERIFY(!view.lineColor(view.lineCount()).isValid());
    QCOMPARE(view.toPlainText(), plain.toPlainText());
    view.clear();
    QCOMPARE(view.lineCount(), 0);
    QVERIFY(view.toPlainText().isEmpty());
}

void TestMonitorView::mouseSelectsAndCopies_data()
{
    QTest::addColumn<QPoint>("from");  // line, column where the button goes down
    QTest::addColumn<QPoint>("to");    // line, column where it comes up
    QTest::addColumn<bool>("shiftClick"); // the end is a shift-click, not a drag
    QTest::newRow("within a line") << QPoint(0, 27) << QPoint(0, 32) << false;
    QTest::newRow("backwards over lines") << QPoint(4, 5) << QPoint(0, 27) << false;
    QTest::newRow("shift-click") << QPoint(2, 0) << QPoint(4, 29) << true;
}

void TestMonitorView::mouseSelectsAndCopies()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, shiftClick);
    Pane pane(3);
    QWidget *viewport = pane.view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pane.at(from.x(), from.y()));
    if (shiftClick) {
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pane.at(from.x(), from.y()));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pane.at(to.x(), to.y()));
    } else {
        // QTest::mouseMove on a widget moves the cursor only; the drag is an event.
        const QPoint end = pane.at(to.x(), to.y());
        QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pane.at(to.x(), to.y()));
    }

    // Lines 0, 2, 4 hold the entries, 1 and 3 the empty lines after them.
    const QString all = pane.view.toPlainText();
    const auto offset = [&](const QPoint &p) {
        int at = 0;
        for (int line = 0; line < p.x(); ++line)
            at += pane.view.lineText(line).size() + 1;
        return at + p.y();
    };
    const int a = qMin(offset(from), offset(to));
    const int b = qMax(offset(from), offset(to));
    const QString expected = all.mid(a, b - a);
    QCOMPARE(pane.view.selectedText(), expected);

    QApplication::clipboard()->clear();
    QTest::keyClick(&pane.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // A plain click leaves nothing selected.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pane.at(0, 3));
    QVERIFY(!pane.view.hasSelection());
}

void TestMonitorView::selectAllAndContextMenu()
{
    Pane pane(4);
    QTest::keyClick(&pane.view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(pane.view.selectedText(), pane.view.toPlainText());

    // The context menu's copy takes the selection to the clipboard.
    QApplication::clipboard()->clear();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 20), pane.view.viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(pane.view.viewport(), &menuEvent);
    QMenu *menu = pane.view.findChild<QMenu *>();
    QTRY_VERIFY(menu && menu->isVisible());
    QAction *copy = menu->findChild<QAction *>(QStringLiteral("MonitorCopy"));
    QVERIFY(copy && copy->isEnabled());
    QCOMPARE(copy->text(), QStringLiteral("复制"));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(copy).center());
    QCOMPARE(QApplication::clipboard()->text(), pane.view.toPlainText());
    QTRY_VERIFY(!menu->isVisible());
}

void TestMonitorView::keysScroll()
{
    Pane pane(100);
    QScrollBar *bar = pane.view.verticalScrollBar();
    QVERIFY(bar->maximum() > 2 * bar->pageStep());
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(&pane.view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(&pane.view, Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->pageStep());
    QTest::keyClick(&pane.view, Qt::Key_Down);
    QCOMPARE(bar->value(), bar->pageStep() + 1);
    QTest::keyClick(&pane.view, Qt::Key_PageUp);
    QCOMPARE(bar->value(), 1);
    QTest::keyClick(&pane.view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(&pane.view, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(&pane.view, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());

    // The widest line is reached sideways, to its last character.
    QScrollBar *sideways = pane.view.horizontalScrollBar();
    QVERIFY(sideways->maximum() > 0);
    const QString wide(200, QLatin1Char('F'));
    pane.view.appendLine(wide, QColor("#0000ff"));
    QVERIFY(sideways->maximum() + pane.view.viewport()->width()
            >= pane.view.viewport()->fontMetrics().horizontalAdvance(wide));
    QTest::keyClick(&pane.view, Qt::Key_Right);
    QCOMPARE(sideways->value(), sideways->singleStep());
}

void TestMonitorView::staysAtItsEndAsLinesArrive()
{
    Pane pane(50);
    QScrollBar *bar = pane.view.verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    pane.view.appendLine(entry(50), QColor("#ff0000"));
    QCOMPARE(bar->value(), bar->maximum());
    pane.view.resize(500, 120);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
    pane.view.resize(500, 300);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());

    // Scrolled back, the pane stays where the user left it.
    QTest::keyClick(&pane.view, Qt::Key_PageUp);
    const int kept = bar->value();
    QVERIFY(kept < bar->maximum());
    pane.view.appendLine(entry(51), QColor("#ff0000"));
    QCOMPARE(bar->value(), kept);
}

// A 64 KB datagram's line: kept whole, reached sideways to its end, drawn where it is
// placed, and selected there with the mouse to the character.
void TestMonitorView::longLineWholeReachableAndSelectable()
{
    Pane pane(3);
    const QString hex = hexText(64 * 1024);
    pane.view.appendLine(QStringLiteral("2024-05-03 10:00:00.000-> ") + hex + QStringLiteral("\r\n"),
                         QColor("#0000ff"));
    QCoreApplication::processEvents();
    const int line = 6;
    const QString text = pane.view.lineText(line);
    QVERIFY(text.endsWith(hex));
    QCOMPARE(pane.view.lineCount(), 8);

    // Sideways to the end: the last character of the line is in view, drawn.
    QWidget *viewport = pane.view.viewport();
    QScrollBar *sideways = pane.view.horizontalScrollBar();
    QTest::keyClick(&pane.view, Qt::Key_Right);
    sideways->setValue(sideways->maximum());
    const QPoint end = pane.at(line, text.size());
    QVERIFY2(viewport->rect().contains(end - QPoint(1, 0)),
             qPrintable(QStringLiteral("%1,%2").arg(end.x()).arg(end.y())));
    QVERIFY(end.x() > viewport->width() / 2);
    const QImage image = viewport->grab().toImage();
    const QPoint lastChar = pane.at(line, text.size() - 1);
    bool inked = false;
    const int lineHeight = viewport->fontMetrics().lineSpacing();
    for (int x = lastChar.x(); x < end.x(); ++x)
        for (int y = end.y() - lineHeight / 2; y < end.y() + lineHeight / 2; ++y)
            inked = inked || QColor(image.pixel(x, y)).blue() > 2 * QColor(image.pixel(x, y)).red() + 40;
    QVERIFY2(inked, "the last character of the long line is not drawn at its place");

    // A drag over its last 20 characters selects exactly them.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pane.at(line, text.size() - 20));
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
    QCOMPARE(pane.view.selectedText(), text.right(20));

    // Select all and copy: the whole line, as received.
    QApplication::clipboard()->clear();
    QTest::keyClick(&pane.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&pane.view, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text().contains(hex));
}

void TestMonitorView::longLineScrolledPastItsEnd_data()
{
    QTest::addColumn<int>("length"); // characters of the line, over the thousand laid out whole
    QTest::addColumn<int>("width");  // of the pane
    QTest::addColumn<bool>("endInView");
    for (int length : {2000, 64 * 1024}) {
        QTest::addRow("%d characters, past its end", length) << length << 300 << false;
        QTest::addRow("%d characters, its end in view", length) << length << 900 << true;
    }
}

// A long line beside a longer one, the pane scrolled sideways to the far end: a narrow
// pane shows nothing of the shorter line, a wide one its last characters. Both paint,
// and select all and copy give the lines whole.
void TestMonitorView::longLineScrolledPastItsEnd()
{
    QFETCH(int, length);
    QFETCH(int, width);
    QFETCH(bool, endInView);
    Pane pane(0);
    const QString shorter = hexText(length / 3 + 1).left(length);
    // Sixty characters longer: the pane scrolls that far past the shorter line's end.
    const QString longer = hexText((length + 60) / 3 + 1).left(length + 60);
    pane.view.appendLine(shorter, QColor("#ff0000"));
    pane.view.appendLine(longer, QColor("#0000ff"));
    pane.view.resize(width, 200);
    QCoreApplication::processEvents();
    QScrollBar *sideways = pane.view.horizontalScrollBar();
    dragToEnd(sideways);
    QCOMPARE(sideways->value(), sideways->maximum());
    const QPoint end = pane.at(0, length);
    QCOMPARE(end.x() > 0, endInView);

    // Red ink in the shorter line's row: its last characters where its end is in view,
    // none where it is not.
    QWidget *viewport = pane.view.viewport();
    const QImage image = viewport->grab().toImage();
    const int lineHeight = viewport->fontMetrics().lineSpacing();
    const int from = endInView ? qMax(0, pane.at(0, length - 3).x()) : 0;
    const int to = endInView ? end.x() : image.width();
    bool inked = false;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < lineHeight; ++y)
            inked = inked || QColor(image.pixel(x, y)).red() > 2 * QColor(image.pixel(x, y)).blue() + 40;
    QCOMPARE(inked, endInView);

    QApplication::clipboard()->clear();
    QTest::keyClick(&pane.view, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!viewport->grab().isNull());
    QTest::keyClick(&pane.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), shorter + QLatin1Char('\n') + longer);
}

// Lines appended faster than the pane stores them in a turn: none lost, none out of
// order, whether read at once or stored over the following turns.
void TestMonitorView::burstKeepsEveryLineInOrder()
{
    Pane pane(0);
    const QString hex = hexText(8 * 1024);
    const int lines = 400;
    for (int round = 0; round < 2; ++round) {
        pane.view.clear();
        for (int n = 0; n < lines; ++n) {
            pane.view.appendLine(QString::number(n) + QLatin1Char(' ') + hex, QColor(n % 2 ? "#0000ff" : "#ff0000"));
            // Second round: the turn's time spent after the first line, the rest wait.
            if (round == 1 && n == 0)
                QThread::msleep(100);
        }
        // First round: stored by the event loop, unread; second: read at once, which
        // stores what waits.
        if (round == 0)
            QTRY_VERIFY(!pane.view.hasQueuedLines());
        QCOMPARE(pane.view.hasQueuedLines(), round == 1);
        QCOMPARE(pane.view.lineCount(), lines);
        QVERIFY(!pane.view.hasQueuedLines());
        for (int n : {0, 1, lines / 2, lines - 1}) {
            QCOMPARE(pane.view.lineText(n), QString::number(n) + QLatin1Char(' ') + hex);
            QCOMPARE(pane.view.lineColor(n), QColor(n % 2 ? "#0000ff" : "#ff0000"));
        }
    }
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestMonitorView)
#include "tst_monitorview.moc"
