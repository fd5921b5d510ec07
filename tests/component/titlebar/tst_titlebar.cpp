/*
 * Puts a title bar on a real top-level window and checks both sides of their link: what the bar
 * shows, and what its buttons, double clicks and drags do to the window. The Window fixture builds
 * the pair, and the tests find the bar's parts by object name, so renaming a part breaks them. The
 * policy number passed to the fixture decides which parts are hidden and whether a double click
 * may maximise. Tests that use the mouse show the window first, then read its state and position
 * back.
 */
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "component/iconhandler/iconhandler.h"
#include "component/titlebar/titlebar.h"

// A window with a title bar on top, as the main window builds it.
struct Window {
    // Held by value, the host is destroyed with the fixture and deletes the bar, which is its
    // child; bar must not be deleted separately.
    QWidget host;
    CTitleBar *bar;
    explicit Window(int policy, const QString &icon = QString())
    {
        bar = new CTitleBar(QStringLiteral("标题"), icon, &host);
        bar->setShowPolicy(policy);
        // The fixture sets no layout and places the bar by hand, so the point (150, 20) used by
        // the mouse tests lies inside its 400 by 40 area.
        bar->setGeometry(0, 0, 400, 40);
        host.resize(400, 300);
        host.move(100, 100);
    }
    // Gives null when no child has that name and type, so a misspelt name shows up as a null
    // pointer.
    QPushButton *button(const char *name) { return bar->findChild<QPushButton *>(QLatin1String(name)); }
    QLabel *label(const char *name) { return bar->findChild<QLabel *>(QLatin1String(name)); }
};

static QString glyph(ushort code)
{
    return CIconHandler::Instance()->iconText(QChar(code));
}

// Builds the event by hand to control the global position, which a drag is measured by. The local
// position is worked out at each call, so it stays right after the window has moved. The held set
// includes the button on a press and leaves it out on a release, as Qt reports it.
static void sendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                      const QPoint &globalPos)
{
    QMouseEvent event(type, target->mapFromGlobal(globalPos), globalPos, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

class TestTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void buildsNamedParts();
    void showPolicy_data();
    void showPolicy();
    void policyCallDecidesEveryElement();
    void doubleClickTogglesMaximise_data();
    void doubleClickTogglesMaximise();
    void doubleClickForbidden_data();
    void doubleClickForbidden();
    void maxButtonIgnoresForbidFlag();
    void drag();
    void buttonsActOnWindow();
    void icon();
    void setTitle();
};

void TestTitleBar::buildsNamedParts()
{
    Window w(1);
    QCOMPARE(w.bar->objectName(), QStringLiteral("TitleBar"));
    // Without this attribute a plain QWidget subclass does not paint a background set by a style
    // sheet.
    QVERIFY(w.bar->testAttribute(Qt::WA_StyledBackground));
    const struct {
        const char *name;
        const char *tip;
        ushort code;
    } buttons[] = {
        {"TitleMinBtn", "最小化", CIconHandler::GLYPH_MINIMIZE},
        {"TitleMaxBtn", "最大化", CIconHandler::GLYPH_MAXIMIZE},
        {"TitleCloseBtn", "关闭", CIconHandler::GLYPH_CLOSE},
    };
    for (const auto &b : buttons) {
        QPushButton *button = w.button(b.name);
        // QVERIFY2 leaves the function on failure, so the lines below never use a null button, and
        // the message names the missing one.
        QVERIFY2(button, b.name);
        QCOMPARE(button->toolTip(), QString::fromUtf8(b.tip));
        QCOMPARE(button->text(), glyph(b.code));
        // A click on a title button must not take the keyboard focus from the field being edited.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->isFlat());
        QCOMPARE(button->minimumSize(), QSize(31, 31));
    }
    QCOMPARE(w.label("mTitleLabel")->text(), QStringLiteral("标题"));
    QVERIFY(w.label("mIconLabel"));
}

void TestTitleBar::showPolicy_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("minHidden");
    QTest::addColumn<bool>("maxHidden");
    QTest::addColumn<bool>("closeHidden");
    QTest::addColumn<bool>("iconHidden");
    QTest::addColumn<bool>("forbidMax");
    // The policy is a sum of bits: 2 hides minimise, 4 maximise, 8 close and 16 the icon, while 32
    // stops the double click from maximising. For example 55 = 32 + 16 + 4 + 2 + 1 lacks 8, so the
    // close button stays.
    QTest::newRow("0 everything") << 0 << false << false << false << false << false;
    QTest::newRow("1 main window: menu bit changes nothing") << 1 << false << false << false << false << false;
    QTest::newRow("2 minimise") << 2 << true << false << false << false << false;
    QTest::newRow("4 maximise") << 4 << false << true << false << false << false;
    QTest::newRow("8 close") << 8 << false << false << true << false << false;
    QTest::newRow("16 icon") << 16 << false << false << false << true << false;
    QTest::newRow("55 dialogs: title and close only") << 55 << true << true << false << true << true;
}

void TestTitleBar::showPolicy()
{
    QFETCH(int, policy);
    QFETCH(bool, minHidden);
    QFETCH(bool, maxHidden);
    QFETCH(bool, closeHidden);
    QFETCH(bool, iconHidden);
    QFETCH(bool, forbidMax);
    Window w(policy);
    w.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    // isHidden() tells whether the part itself was hidden, whatever the state of its parents.
    QCOMPARE(w.button("TitleMinBtn")->isHidden(), minHidden);
    QCOMPARE(w.button("TitleMaxBtn")->isHidden(), maxHidden);
    QCOMPARE(w.button("TitleCloseBtn")->isHidden(), closeHidden);
    QCOMPARE(w.label("mIconLabel")->isHidden(), iconHidden);
    QVERIFY(w.label("mTitleLabel")->isVisible());

    // Comes last because it may maximise the window. The bar receives it directly, so it works in
    // the rows with hidden buttons as well.
    QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    QCOMPARE(w.host.isMaximized(), !forbidMax);
}

void TestTitleBar::policyCallDecidesEveryElement()
{
    // Going from 55 to 0 shows that a call replaces the earlier policy: parts hidden before come
    // back and the ban on maximising is lifted. The host is not shown yet, so isVisible() would be
    // false for every part here; isHidden() still gives the answer.
    Window w(55);
    w.bar->setShowPolicy(0);
    QVERIFY(!w.button("TitleMinBtn")->isHidden());
    QVERIFY(!w.button("TitleMaxBtn")->isHidden());
    QVERIFY(!w.label("mIconLabel")->isHidden());
    w.host.show();
    QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    QVERIFY(w.host.isMaximized());
}

void TestTitleBar::doubleClickTogglesMaximise_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right: any button toggles") << int(Qt::RightButton);
}

void TestTitleBar::doubleClickTogglesMaximise()
{
    QFETCH(int, button);
    Window w(1);
    w.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    QPushButton *maxBtn = w.button("TitleMaxBtn");

    QTest::mouseDClick(w.bar, Qt::MouseButton(button), Qt::NoModifier, QPoint(150, 20));
    QVERIFY(w.host.isMaximized());
    QCOMPARE(maxBtn->text(), glyph(CIconHandler::GLYPH_RESTORE));
    QCOMPARE(maxBtn->toolTip(), QStringLiteral("还原"));

    QTest::mouseDClick(w.bar, Qt::MouseButton(button), Qt::NoModifier, QPoint(150, 20));
    QVERIFY(!w.host.isMaximized());
    QCOMPARE(maxBtn->text(), glyph(CIconHandler::GLYPH_MAXIMIZE));
    QCOMPARE(maxBtn->toolTip(), QStringLiteral("最大化"));

    // The third round shows that the toggle keeps working after a restore, with the button's text
    // following the window.
    QTest::mouseDClick(w.bar, Qt::MouseButton(button), Qt::NoModifier, QPoint(150, 20));
    QVERIFY(w.host.isMaximized());
    QCOMPARE(maxBtn->text(), glyph(CIconHandler::GLYPH_RESTORE));
}

void TestTitleBar::doubleClickForbidden_data()
{
    QTest::addColumn<int>("policy");
    // 32 sets the ban alone and leaves the button visible; 55 adds it to hidden parts.
    QTest::newRow("32") << 32;
    QTest::newRow("55") << 55;
}

void TestTitleBar::doubleClickForbidden()
{
    QFETCH(int, policy);
    Window w(policy);
    w.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    QVERIFY(!w.host.isMaximized());
    // The button keeps the maximise sign, so a refused double click changes neither the window nor
    // the button.
    QCOMPARE(w.button("TitleMaxBtn")->text(), glyph(CIconHandler::GLYPH_MAXIMIZE));
}

void TestTitleBar::maxButtonIgnoresForbidFlag()
{
    // The flag concerns the double click; the button must still maximise and restore.
    Window w(32);
    w.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    QTest::mouseClick(w.button("TitleMaxBtn"), Qt::LeftButton);
    QVERIFY(w.host.isMaximized());
    QTest::mouseClick(w.button("TitleMaxBtn"), Qt::LeftButton);
    QVERIFY(!w.host.isMaximized());
}

void TestTitleBar::drag()
{
    Window w(1);
    w.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    const QPoint start = w.host.pos();
    // A global position, so it stays fixed while the window moves under it; the travel is the
    // difference from this point.
    const QPoint grip = w.bar->mapToGlobal(QPoint(150, 20));

    // Left-button drag moves the window by the cursor's travel.
    sendMouse(w.bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grip);
    sendMouse(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grip + QPoint(30, 15));
    sendMouse(w.bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grip + QPoint(30, 15));
    QCOMPARE(w.host.pos(), start + QPoint(30, 15));

    // A move after the release, or with the right button, does not.
    const QPoint moved = w.host.pos();
    // The event still claims that the left button is held, so the bar has to remember that the
    // release ended the drag.
    sendMouse(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grip + QPoint(80, 80));
    QCOMPARE(w.host.pos(), moved);
    // Taken again because the window has moved by (30, 15) since the first grip.
    const QPoint grip2 = w.bar->mapToGlobal(QPoint(150, 20));
    sendMouse(w.bar, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, grip2);
    sendMouse(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, grip2 + QPoint(40, 40));
    sendMouse(w.bar, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, grip2 + QPoint(40, 40));
    QCOMPARE(w.host.pos(), moved);

    // A maximised window stays where it is.
    w.bar->onMaxBtn();
    // Read after maximising, since that moves the window; the left-button drag below must leave it
    // unchanged.
    const QPoint maxPos = w.host.pos();
    const QPoint grip3 = w.bar->mapToGlobal(QPoint(150, 20));
    sendMouse(w.bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grip3);
    sendMouse(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grip3 + QPoint(30, 30));
    sendMouse(w.bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grip3 + QPoint(30, 30));
    QCOMPARE(w.host.pos(), maxPos);
}

void TestTitleBar::buttonsActOnWindow()
{
    Window w(1);
    w.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    QTest::mouseClick(w.button("TitleMinBtn"), Qt::LeftButton);
    QVERIFY(w.host.isMinimized());
    w.host.showNormal();
    QTest::mouseClick(w.button("TitleCloseBtn"), Qt::LeftButton);
    // close() hides the host but must not delete it, as it lives on the stack inside the fixture.
    QVERIFY(!w.host.isVisible());

    // Without a parent the buttons have nothing to act on.
    CTitleBar orphan(QStringLiteral("x"), QString());
    orphan.onMaxBtn();
    orphan.onMinBtn();
    orphan.onCloseBtn();
    QCOMPARE(orphan.findChild<QPushButton *>(QStringLiteral("TitleMaxBtn"))->toolTip(), QStringLiteral("最大化"));
}

void TestTitleBar::icon()
{
    Window none(1);
    QVERIFY(none.label("mIconLabel")->pixmap(Qt::ReturnByValue).isNull());

    // The icon is looked up beside the test program, so the img folder has to be there when it
    // runs.
    Window logo(1, QCoreApplication::applicationDirPath() + QStringLiteral("/img/logo24_24.ico"));
    const QPixmap pixmap = logo.label("mIconLabel")->pixmap(Qt::ReturnByValue);
    QCOMPARE(pixmap.size(), QSize(24, 24));

    // A path that cannot be loaded ends like an empty one: the label exists but has no picture.
    Window missing(1, QStringLiteral("/nonexistent/icon.png"));
    QVERIFY(missing.label("mIconLabel")->pixmap(Qt::ReturnByValue).isNull());
}

void TestTitleBar::setTitle()
{
    Window w(55);
    // The two blanks inside the title must come through unchanged.
    w.bar->setTitle(QStringLiteral("警  告"));
    QCOMPARE(w.label("mTitleLabel")->text(), QStringLiteral("警  告"));
}

#include "support/testmain.h"
// The test class is declared in a .cpp file, so its moc output is included below, after the class
// definition it needs.
QUILLVANE_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
