/*
 * Renders the light off screen and compares single pixels with the expected fill, rim and
 * background colours. The widgets are not shown, because the grab in the pixel helper draws them
 * on demand. Most checks use a 20 by 20 light, whose middle is (10, 10).
 */
#include <QtTest>

#include "component/circlelight/circlelight.h"

// The coordinates count pixels of the grabbed image, which match widget units at a device pixel
// ratio of 1.
static QColor pixel(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

class TestCircleLight : public QObject
{
    Q_OBJECT
private slots:
    void grayAtStart();
    void colours_data();
    void colours();
    void discAtLeftOfWideWidget();
};

void TestCircleLight::grayAtStart()
{
    CCircleLight light;
    QCOMPARE(light.color(), CCircleLight::gray);
    QCOMPARE(light.minimumSize(), QSize(20, 20));
    light.resize(20, 20);
    QCOMPARE(pixel(&light, 10, 10), QColor(QStringLiteral("#646464")));
}

void TestCircleLight::colours_data()
{
    // The column is an int, so the enum type needs no metatype registration; colours() casts it
    // back.
    QTest::addColumn<int>("color");
    QTest::addColumn<QColor>("inner");
    QTest::newRow("red 0") << 0 << QColor(0xFF, 0, 0);
    QTest::newRow("green 1") << 1 << QColor(0, 0xFF, 0);
    QTest::newRow("blue 2") << 2 << QColor(0, 0, 0xFF);
    QTest::newRow("gray 3") << 3 << QColor(0x64, 0x64, 0x64);
}

void TestCircleLight::colours()
{
    QFETCH(int, color);
    QFETCH(QColor, inner);
    CCircleLight light;
    light.resize(20, 20);
    light.setLightColor(CCircleLight::LightColor(color));
    QCOMPARE(light.color(), CCircleLight::LightColor(color));
    QCOMPARE(pixel(&light, 10, 10), inner);
    QCOMPARE(pixel(&light, 10, 1), QColor(0xE1, 0xE1, 0xE1)); // the rim
    // Setting the colour already shown is harmless.
    light.setLightColor(CCircleLight::LightColor(color));
    QCOMPARE(pixel(&light, 10, 10), inner);
}

void TestCircleLight::discAtLeftOfWideWidget()
{
    CCircleLight light;
    light.resize(40, 20);
    light.setLightColor(CCircleLight::green);
    const QImage image = light.grab().toImage();
    QCOMPARE(image.pixelColor(10, 10), QColor(0, 0xFF, 0));
    // (30, 10) is the middle of the right-hand 20 by 20 half, so neither fill nor rim may reach
    // it.
    QVERIFY(image.pixelColor(30, 10) != QColor(0, 0xFF, 0));
    QVERIFY(image.pixelColor(30, 10) != QColor(0xE1, 0xE1, 0xE1));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestCircleLight)
#include "tst_circlelight.moc"
