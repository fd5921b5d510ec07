/*
 * Checks the application's style sheet twice over: as text, for the selectors it must hold, and by
 * its effect on real widgets. The painting tests set the text from readStyleSheet() on qApp, show
 * a widget or dialog, grab() it into an image and judge pixels by colour thresholds. Sheet and
 * platform style belong to the whole process, so a test that changes them puts them back for the
 * next one. The focus tests also need an active window, because they move the focus by key events.
 */
#include <QtTest>

#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTemporaryFile>

#include "common/common.h"
#include "common/resources.h"
#include "dialog/configdialog/basicconfigdialog.h"
#include "dialog/configdialog/connectdialog.h"
#include "dialog/configdialog/searchdialog.h"

class TestStyleSheet : public QObject
{
    Q_OBJECT
private slots:
    void resourceIsCompiledIn();
    void selectsEveryNamedWidget_data();
    void selectsEveryNamedWidget();
    void parsesAndPaints();
    void readStopsAtNul();
    void missingResourceGivesNoSheet();
    void focusShows_data();
    void focusShows();
    void disabledTabIsGrey();
    void searchingButtonIsGrey();
    void tabsCarryNoFocusFrame_data();
    void tabsCarryNoFocusFrame();
};

namespace {
// Only neighbouring channels are compared, so red and blue may lie up to 32 apart: (200, 210, 220)
// passes with steps of 10. Black and white count as grey too.
bool isGrey(const QColor &c)
{
    return qAbs(c.red() - c.green()) <= 16 && qAbs(c.green() - c.blue()) <= 16;
}
// Green is ignored. #147EBD passes: blue 189 less red 20 is 169.
bool isBlue(const QColor &c)
{
    return c.blue() - c.red() > 60;
}
// A frame colour of a focused field or button: deep blue.
bool isFocusFrame(const QImage &image)
{
    // Looks at the two leftmost columns at mid-height, so a frame is found whether it starts at
    // the very edge or one pixel in. The limit 0xA0 (160) keeps out the lighter #147EBD, whose
    // blue is 189.
    for (int x = 0; x < 2; ++x) {
        const QColor c = image.pixelColor(x, image.height() / 2);
        if (isBlue(c) && c.blue() < 0xA0)
            return true;
    }
    return false;
}
} // namespace

void TestStyleSheet::resourceIsCompiledIn()
{
    initQuillvaneResources();
    initQuillvaneResources(); // harmless twice
    QVERIFY(QFile::exists(QStringLiteral(":/new/prefix1/qss/style.qss")));
    QVERIFY(!readStyleSheet().trimmed().isEmpty());
}

void TestStyleSheet::selectsEveryNamedWidget_data()
{
    QTest::addColumn<QString>("selector");
    for (const char *s : {"QWidget#Window", "QWidget#TitleBar", "QPushButton#TitleMinBtn", "QPushButton#TitleMaxBtn",
                          "QPushButton#TitleCloseBtn", "QWidget#MainWidget", "QWidget#ToolBar", "QWidget#CenterWidget",
                          "QWidget#StatusBar", "QPushButton#TableButton", "QWidget#CValueStatusLabel",
                          "QLabel#TestDialogSubTitle", "QWidget#TestDialogSubWindow", "QLineEdit#TestDialogLedit",
                          "QListWidget#TrelmListWidget::item", "QComboBox::down-arrow"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestStyleSheet::selectsEveryNamedWidget()
{
    QFETCH(QString, selector);
    // A plain substring search: the sheet must spell the selector exactly so, spaces included.
    QVERIFY(readStyleSheet().contains(selector));
}

// A sheet Qt cannot parse warns, and a warning fails the test (support/testmain.h).
void TestStyleSheet::parsesAndPaints()
{
    qApp->setStyleSheet(readStyleSheet());

    // The dialog body: white with a 1px #147EBD border.
    QWidget body;
    body.setObjectName(QStringLiteral("Window"));
    body.setAttribute(Qt::WA_StyledBackground);
    body.resize(60, 40);
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    const QImage image = body.grab().toImage();
    // Cleared before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the sheet set for later tests.
    qApp->setStyleSheet(QString());

    // The body is 60 x 40, so (0, 20) lies on the one-pixel left border and (30, 20) in the middle
    // of the ground.
    QCOMPARE(image.pixelColor(0, 20), QColor(QStringLiteral("#147EBD")));
    QCOMPARE(image.pixelColor(30, 20), QColor(Qt::white));
}

void TestStyleSheet::readStopsAtNul()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // The length is given because QByteArray would otherwise stop at the NUL. 38 is 22 characters
    // of sheet, the NUL, 14 trailing characters and the literal's own terminator.
    file.write(QByteArray("QLabel { color: red; }\0trailing bytes", 38));
    // Closing flushes the bytes, so that a second open by name sees them; the file itself stays
    // until the QTemporaryFile is destroyed.
    file.close();
    QCOMPARE(readStyleSheet(file.fileName()), QStringLiteral("QLabel { color: red; }"));
}

void TestStyleSheet::missingResourceGivesNoSheet()
{
    QVERIFY(readStyleSheet(QStringLiteral(":/new/prefix1/qss/none.qss")).isEmpty());
}

void TestStyleSheet::focusShows_data()
{
    // Object names within the dialog, looked up with findChild().
    QTest::addColumn<QString>("target");
    QTest::newRow("edit") << "subAddrLEdit";
    QTest::newRow("check box") << "watchDogEnableCBox";
    QTest::newRow("combo") << "filterCoefficient";
    QTest::newRow("button") << "readConfigBtn";
}

// The user clicks into the first field and tabs on: the field or button reached looks
// different from how it looked before, framed in deep blue.
void TestStyleSheet::focusShows()
{
    QFETCH(QString, target);
    qApp->setStyleSheet(readStyleSheet());
    // Runs on early returns from a failed check as well. Declared before the dialog, it fires
    // after the dialog is gone.
    const auto unstyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    CBasicConfigDialog dialog(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Without an active window focusWidget() is null and the key clicks below have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget *widget = dialog.findChild<QWidget *>(target);
    QVERIFY(widget);
    const QImage before = widget->grab().toImage();
    // The frame must be absent at first, or finding it after tabbing would prove nothing.
    QVERIFY(!isFocusFrame(before));

    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("ipAddrLEdit")), Qt::LeftButton);
    // Each Tab goes to the widget that holds the focus at that moment. The limit of 20 turns an
    // unreachable target into a failure below instead of an endless loop.
    for (int i = 0; i < 20 && QApplication::focusWidget() != widget; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), widget);
    const QImage focused = widget->grab().toImage();
    QVERIFY(focused != before);
    QVERIFY(isFocusFrame(focused));
}

// A connected connect dialog: the tab of the other connection kind cannot be chosen
// and looks grey, the open one blue.
void TestStyleSheet::disabledTabIsGrey()
{
    qApp->setStyleSheet(readStyleSheet());
    const auto unstyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    CConnectDialog dialog(SERIAL_CONNECTED, QStringLiteral("COM3;9600;NONE;1bit"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTabBar *tabs = dialog.findChild<QTabBar *>();
    const QImage image = tabs->grab().toImage();
    // Sampled 4 pixels in from the tab's left edge, to hit the ground rather than the border or
    // the label. Tab 0 is the disabled one here, tab 1 the open one.
    const QColor disabled = image.pixelColor(tabs->tabRect(0).left() + 4, tabs->tabRect(0).center().y());
    const QColor open = image.pixelColor(tabs->tabRect(1).left() + 4, tabs->tabRect(1).center().y());
    QVERIFY2(isGrey(disabled), qPrintable(disabled.name()));
    QVERIFY2(isBlue(open), qPrintable(open.name()));
}

// The user starts a search: "正在搜索" cannot be pressed again and looks grey.
void TestStyleSheet::searchingButtonIsGrey()
{
    qApp->setStyleSheet(readStyleSheet());
    const auto unstyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    CSearchDialog dialog(UDP_CONNECTED);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *button = dialog.findChild<QPushButton *>(QStringLiteral("m_ethernetSearchBtn"));
    // Grabs the button anew on each call, so the same expression gives the colour before and after
    // the click.
    const auto ground = [button] { return button->grab().toImage().pixelColor(4, button->height() / 2); };
    QVERIFY2(isBlue(ground()), qPrintable(ground().name()));
    QTest::mouseClick(button, Qt::LeftButton);
    // Compared without waiting: the click's handler has to change the text before mouseClick()
    // returns.
    QCOMPARE(button->text(), QStringLiteral("正在搜索"));
    QVERIFY2(isGrey(ground()), qPrintable(ground().name()));
}

void TestStyleSheet::tabsCarryNoFocusFrame_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << QStringLiteral("Fusion");
    QTest::newRow("Windows") << QStringLiteral("Windows");
}

// The tab the user tabs to keeps its look, blue ground and light text, in either
// platform style: no dark dotted frame (the Windows style draws one unless the style
// sheet says otherwise).
void TestStyleSheet::tabsCarryNoFocusFrame()
{
    QFETCH(QString, style);
    // Kept as a name, not a pointer, since setStyle() deletes the style it replaces. It is read
    // before the sheet is set, and QStyleFactory rebuilds the style from it.
    const QString previous = qApp->style()->objectName();
    QApplication::setStyle(QStyleFactory::create(style));
    qApp->setStyleSheet(readStyleSheet());
    const auto restore = qScopeGuard([previous] {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(previous));
    });
    CConnectDialog dialog(NONE_CONNECTED, QString());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTabBar *tabs = dialog.findChild<QTabBar *>();
    for (int i = 0; i < 20 && QApplication::focusWidget() != tabs; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tabs);

    const QImage image = tabs->grab().toImage();
    const QRect tab = tabs->tabRect(tabs->currentIndex());
    int dark = 0;
    for (int y = tab.top(); y <= tab.bottom(); ++y) {
        for (int x = tab.left(); x <= tab.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 for a pixel whose brightest channel is below 0x50 (80). Black counts;
            // #147EBD, with 189, does not. One such pixel anywhere in the tab fails the test, so
            // the label must be light as well.
            dark += qMax(c.red(), qMax(c.green(), c.blue())) < 0x50;
        }
    }
    QCOMPARE(dark, 0);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
