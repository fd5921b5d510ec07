#include <QtTest>

#include <QLineEdit>

#include "common/resources.h"
#include "component/switchbutton/switchbutton.h"

static const QColor SLIDER_OFF(100, 100, 100);
static const QColor SLIDER_ON(100, 184, 255);

static QColor pixel(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

// A field being typed in beside a switch, in an active window; the field has the focus.
struct FieldAndSwitch {
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    CSwitchButton *sw = new CSwitchButton(&window);
    bool show()
    {
        field->setGeometry(10, 10, 80, 24);
        sw->setGeometry(10, 50, 55, 30);
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        field->setFocus();
        return field->hasFocus();
    }
};

class TestSwitchButton : public QObject
{
    Q_OBJECT
private slots:
    void offAtStart();
    void setCheckedNeverEmits();
    void pressOnlyAsks();
    void keyboard();
    void focusFrame();
    void slidesToRestPosition_data();
    void slidesToRestPosition();
    void resizeMovesSliderAtOnce();
};

void TestSwitchButton::offAtStart()
{
    CSwitchButton sw;
    QVERIFY(!sw.isChecked());
    QCOMPARE(sw.minimumSize(), QSize(55, 30));
    sw.resize(55, 30);
    QCOMPARE(pixel(&sw, 12, 15), SLIDER_OFF);
}

void TestSwitchButton::setCheckedNeverEmits()
{
    CSwitchButton sw;
    QSignalSpy spy(&sw, SIGNAL(checkedChanged(bool)));
    sw.setChecked(true);
    QVERIFY(sw.isChecked());
    sw.setChecked(true); // unchanged: nothing happens
    sw.setChecked(false);
    QVERIFY(!sw.isChecked());
    QCOMPARE(spy.count(), 0);
}

void TestSwitchButton::pressOnlyAsks()
{
    CSwitchButton sw;
    sw.resize(55, 30);
    sw.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sw));
    QSignalSpy spy(&sw, SIGNAL(checkedChanged(bool)));

    QTest::mouseClick(&sw, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QVERIFY(!sw.isChecked()); // stays off until the read-back arrives

    QTest::mouseClick(&sw, Qt::RightButton); // any button asks again
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), true);

    sw.setChecked(true);
    QTest::mouseClick(&sw, Qt::LeftButton);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toBool(), false);
    QVERIFY(sw.isChecked());
}

// Tab reaches the switch and Space asks like a press; a click asks too but leaves the
// focus in the field being typed in, whose value is written only when it is left.
void TestSwitchButton::keyboard()
{
    FieldAndSwitch host;
    QVERIFY(host.show());
    QLineEdit *field = host.field;
    CSwitchButton *sw = host.sw;
    QSignalSpy spy(sw, SIGNAL(checkedChanged(bool)));

    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QVERIFY(field->hasFocus());

    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(sw->hasFocus());
    QTest::keyClick(sw, Qt::Key_Space);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), true);
    QVERIFY(!sw->isChecked()); // still only a request
    sw->setChecked(true);
    QTest::keyClick(sw, Qt::Key_Space);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toBool(), false);

    // Other keys ask nothing; a held Space asks once.
    QTest::keyClick(sw, Qt::Key_Return);
    QTest::keyClick(sw, Qt::Key_A);
    QTest::keyClick(sw, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyPress(sw, Qt::Key_Space);
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(sw, &repeated);
    QTest::keyRelease(sw, Qt::Key_Space);
    QCOMPARE(spy.count(), 4);

    QTest::keyClick(sw, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
}

// Under the program's style sheet a focused switch carries the focus frame of the
// other focused controls; without the focus its track reaches the edge.
void TestSwitchButton::focusFrame()
{
    initQuillvaneResources();
    qApp->setStyleSheet(readStyleSheet());
    FieldAndSwitch host;
    QVERIFY(host.show());
    QLineEdit *field = host.field;
    CSwitchButton *sw = host.sw;
    const QColor trackOff(225, 225, 225);
    QCOMPARE(pixel(sw, 1, 15), trackOff);
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(sw->hasFocus());
    QCOMPARE(pixel(sw, 1, 15), QColor(0x0B, 0x4A, 0x75));
    QCOMPARE(pixel(sw, 27, 1), QColor(0x0B, 0x4A, 0x75));
    QCOMPARE(pixel(sw, 12, 15), SLIDER_OFF); // the slider still shows
    qApp->setStyleSheet(QString());
}

void TestSwitchButton::slidesToRestPosition_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("onRest");
    QTest::newRow("55 wide rests at 28") << 55 << 28;
    QTest::newRow("100 wide rests at 50") << 100 << 50;
}

void TestSwitchButton::slidesToRestPosition()
{
    QFETCH(int, width);
    QFETCH(int, onRest);
    CSwitchButton sw;
    sw.resize(width, 30);
    sw.setChecked(true);
    // The slider (width w/2 - 4, 2 px in from its offset) ends up in the right half.
    const int sliderLeft = onRest + 2;
    const int sliderRight = onRest + 2 + width / 2 - 4;
    QTRY_COMPARE(pixel(&sw, sliderRight - 2, 15), SLIDER_ON);
    QCOMPARE(pixel(&sw, sliderLeft + 2, 15), SLIDER_ON);
    QVERIFY(pixel(&sw, sliderLeft - 2, 15) != SLIDER_ON);

    sw.setChecked(false);
    QTRY_COMPARE(pixel(&sw, 4, 15), SLIDER_OFF);
    QVERIFY(pixel(&sw, width / 2 + 2, 15) != SLIDER_OFF);
}

void TestSwitchButton::resizeMovesSliderAtOnce()
{
    CSwitchButton sw;
    sw.resize(55, 30);
    sw.setChecked(true);
    QTRY_COMPARE(pixel(&sw, 50, 15), SLIDER_ON);
    sw.resize(100, 30);
    // No glide: the slider is at the on rest position of the new width right away.
    QCOMPARE(pixel(&sw, 54, 15), SLIDER_ON);
    QCOMPARE(pixel(&sw, 95, 15), SLIDER_ON);
    QVERIFY(pixel(&sw, 40, 15) != SLIDER_ON);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestSwitchButton)
#include "tst_switchbutton.moc"
