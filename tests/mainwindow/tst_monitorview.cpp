// The monitor pane's line view: the text it keeps against a plain text pane fed the same
// entries, selection and copy from mouse and keys, and scrolling from the keyboard.
#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "monitorview.h"

namespace {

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
    // which must be in view.
    QPoint at(int line, int column)
    {
        const QFontMetrics metrics = view.viewport()->fontMetrics();
        const int top = view.verticalScrollBar()->value();
        const int x = 4 - view.horizontalScrollBar()->value() + metrics.horizontalAdvance(view.lineText(line), column);
        return QPoint(x, (line - top) * metrics.lineSpacing() + metrics.lineSpacing() / 2);
    }
};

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
};

void TestMonitorView::keepsWhatAPlainTextPaneShows_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("one entry") << QStringList{entry(1)};
    QTest::newRow("three entries") << QStringList{entry(1), entry(2), entry(3)};
    QTest::newRow("breaks of every kind, empty and wide text")
        << QStringList{QStringLiteral("a\nb\rc"), QString(), QStringLiteral("路径 /doc/16DI_E\r\n\r\n"), entry(4)};
}

void TestMonitorView::keepsWhatAPlainTextPaneShows()
{
    QFETCH(QStringList, texts);
    CMonitorView view;
    QPlainTextEdit plain;
    for (const QString &text : texts) {
        view.appendLine(text, QColor("#ff0000"));
        plain.appendPlainText(text);
    }
    QCOMPARE(view.toPlainText(), plain.toPlainText());
    QCOMPARE(view.lineCount(), plain.document()->blockCount());
    for (int line = 0; line < view.lineCount(); ++line)
        QCOMPARE(view.lineColor(line), QColor("#ff0000"));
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

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestMonitorView)
#include "tst_monitorview.moc"
