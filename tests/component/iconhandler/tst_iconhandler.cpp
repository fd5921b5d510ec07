/*
 * Checks the shared icon provider and the title bar that uses it, with the icon font present,
 * missing or unreadable. An environment variable names the case, and each expectation that depends
 * on the font branches on it. With the font, widgets must show the glyph in that font; without it,
 * they must show a plain character in their own font. The provider is one instance for the whole
 * process, so the font state found at first use is shared by the tests here.
 */
#include <QtTest>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

#include "component/iconhandler/iconhandler.h"
#include "component/titlebar/titlebar.h"

// CTest runs this program three times: beside the real icon font, from a folder without
// img/fontawesome-webfont.ttf ("missing") and from one where that file is garbage ("corrupt").
static QByteArray fontCase()
{
    // An unset or empty variable counts as "present", so a run started by hand needs the real font
    // in place.
    const QByteArray value = qgetenv("QUILLVANE_TEST_ICON_FONT");
    return value.isEmpty() ? QByteArrayLiteral("present") : value;
}

class TestIconHandler : public QObject
{
    Q_OBJECT
private slots:
    void folderMatchesCase();
    void oneSharedInstance();
    void setIconOnButtonAndLabel_data();
    void setIconOnButtonAndLabel();
    void titleBarButtons();
};

void TestIconHandler::folderMatchesCase()
{
    const QFileInfo font(CIconHandler::iconFontPath());
    if (fontCase() == "missing")
        QVERIFY(!font.exists());
    else
        QVERIFY(font.exists());
    // In the corrupt case the file exists but hasIconFont() must still be false: the answer
    // depends on the font loading, not on the file being there.
    QCOMPARE(CIconHandler::Instance()->hasIconFont(), fontCase() == "present");
}

void TestIconHandler::oneSharedInstance()
{
    CIconHandler *first = CIconHandler::Instance();
    QVERIFY(first);
    QCOMPARE(CIconHandler::Instance(), first);
    // As a child of the application object the instance is deleted together with it, so nobody
    // else may delete it.
    QCOMPARE(first->parent(), QCoreApplication::instance());
    // Two title bars share it and the font is registered once.
    CTitleBar a(QStringLiteral("a"), QString());
    CTitleBar b(QStringLiteral("b"), QString());
    QCOMPARE(CIconHandler::Instance(), first);
    if (fontCase() == "present")
        QCOMPARE(QFontDatabase().families().count(QStringLiteral("FontAwesome")), 1);
}

void TestIconHandler::setIconOnButtonAndLabel_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("plain");
    // Each row pairs a glyph code with the ordinary character that stands in for it when the font
    // cannot be used.
    QTest::newRow("minimise") << int(CIconHandler::GLYPH_MINIMIZE) << QStringLiteral("-");
    QTest::newRow("maximise") << int(CIconHandler::GLYPH_MAXIMIZE) << QStringLiteral("□");
    QTest::newRow("restore") << int(CIconHandler::GLYPH_RESTORE) << QStringLiteral("❐");
    QTest::newRow("close") << int(CIconHandler::GLYPH_CLOSE) << QStringLiteral("×");
}

void TestIconHandler::setIconOnButtonAndLabel()
{
    QFETCH(int, code);
    QFETCH(QString, plain);
    const QChar glyph(code);
    const bool font = fontCase() == "present";
    const QString expected = font ? QString(glyph) : plain;

    QPushButton button;
    QLabel label;
    // Different sizes, 10 and 14, show that each call sets the size on its own widget and not on a
    // font shared through the instance.
    CIconHandler::Instance()->SetIcon(&button, glyph, 10);
    CIconHandler::Instance()->SetIcon(&label, glyph, 14);
    QCOMPARE(button.text(), expected);
    QCOMPARE(label.text(), expected);
    QCOMPARE(button.font().pointSize(), 10);
    QCOMPARE(label.font().pointSize(), 14);
    if (font) {
        // QFontInfo reports the font really chosen after matching, whereas font().family() would
        // just repeat the requested name.
        QCOMPARE(QFontInfo(button.font()).family(), QStringLiteral("FontAwesome"));
    } else {
        // The stand-in is drawn in the widget's own font, not in a font that failed to load.
        QCOMPARE(button.font().family(), QPushButton().font().family());
    }
}

void TestIconHandler::titleBarButtons()
{
    // Without the font the title bar still builds, shows readable buttons and toggles.
    QWidget host;
    // The host owns the bar and deletes it, so it is created on the heap and not deleted here.
    CTitleBar *bar = new CTitleBar(QStringLiteral("标题"), QString(), &host);
    bar->setShowPolicy(1);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPushButton *maxBtn = bar->findChild<QPushButton *>(QStringLiteral("TitleMaxBtn"));
    QPushButton *closeBtn = bar->findChild<QPushButton *>(QStringLiteral("TitleCloseBtn"));
    QPushButton *minBtn = bar->findChild<QPushButton *>(QStringLiteral("TitleMinBtn"));
    CIconHandler *icons = CIconHandler::Instance();
    QCOMPARE(minBtn->text(), icons->iconText(QChar(CIconHandler::GLYPH_MINIMIZE)));
    QCOMPARE(closeBtn->text(), icons->iconText(QChar(CIconHandler::GLYPH_CLOSE)));
    QCOMPARE(maxBtn->text(), icons->iconText(QChar(CIconHandler::GLYPH_MAXIMIZE)));
    if (fontCase() != "present") {
        QCOMPARE(closeBtn->text(), QStringLiteral("×"));
    }
    QTest::mouseClick(maxBtn, Qt::LeftButton);
    QVERIFY(host.isMaximized());
    // The button must follow the window state: once maximised, it offers restore.
    QCOMPARE(maxBtn->text(), icons->iconText(QChar(CIconHandler::GLYPH_RESTORE)));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestIconHandler)
#include "tst_iconhandler.moc"
