/*
 * Checks a label that joins a value text with a coloured lamp. Tests set a value or a status, then
 * look up the inner text label and lamp by type and read them back. The two parts are independent:
 * a new value leaves the lamp alone and a new status leaves the text alone. Status numbers outside
 * 0 to 2 must leave the lamp as it was.
 */
#include <QtTest>

#include <QLabel>

#include "component/circlelight/circlelight.h"
#include "component/valuestatuslabel/valuestatuslabel.h"

class TestValueStatusLabel : public QObject
{
    Q_OBJECT
private slots:
    void build();
    void valueLeavesLamp();
    void status_data();
    void status();
};

void TestValueStatusLabel::build()
{
    CValueStatusLabel label;
    QCOMPARE(label.objectName(), QStringLiteral("CValueStatusLabel"));
    QVERIFY(label.testAttribute(Qt::WA_StyledBackground));
    // Found by type without a name, so a second QLabel inside the widget could be returned
    // instead.
    QLabel *value = label.findChild<QLabel *>();
    QVERIFY(value);
    QVERIFY(value->text().isEmpty());
    QCOMPARE(value->alignment(), Qt::AlignCenter);
    QCOMPARE(value->minimumWidth(), 70);
    CCircleLight *lamp = label.findChild<CCircleLight *>();
    QVERIFY(lamp);
    QCOMPARE(lamp->color(), CCircleLight::gray);
}

void TestValueStatusLabel::valueLeavesLamp()
{
    CValueStatusLabel label;
    label.setStatus(CValueStatusLabel::SHORTCIRCUIT);
    label.setValue(QStringLiteral("25.3"));
    QCOMPARE(label.findChild<QLabel *>()->text(), QStringLiteral("25.3"));
    QCOMPARE(label.findChild<CCircleLight *>()->color(), CCircleLight::red);
    label.setStatus(CValueStatusLabel::NORMALCIRCUIT);
    QCOMPARE(label.findChild<QLabel *>()->text(), QStringLiteral("25.3"));
}

void TestValueStatusLabel::status_data()
{
    QTest::addColumn<int>("before");
    // A plain int, so that rows can also hold numbers that are not in the enum.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("lamp");
    // The earlier status gives a different lamp colour from the expected one, so a call that did
    // nothing would fail; here red must turn green.
    QTest::newRow("normal: green") << int(CValueStatusLabel::SHORTCIRCUIT) << 0 << int(CCircleLight::green);
    QTest::newRow("open circuit: gray") << int(CValueStatusLabel::NORMALCIRCUIT) << 1 << int(CCircleLight::gray);
    QTest::newRow("short circuit: red") << int(CValueStatusLabel::NORMALCIRCUIT) << 2 << int(CCircleLight::red);
    // Starts from red, not the initial gray, so falling back to gray for an unknown number would
    // be noticed.
    QTest::newRow("3 leaves red") << int(CValueStatusLabel::SHORTCIRCUIT) << 3 << int(CCircleLight::red);
    QTest::newRow("-1 leaves green") << int(CValueStatusLabel::NORMALCIRCUIT) << -1 << int(CCircleLight::green);
    QTest::newRow("65535 leaves red") << int(CValueStatusLabel::SHORTCIRCUIT) << 65535 << int(CCircleLight::red);
}

void TestValueStatusLabel::status()
{
    QFETCH(int, before);
    QFETCH(int, status);
    QFETCH(int, lamp);
    CValueStatusLabel label;
    label.setStatus(before);
    label.setStatus(status);
    QCOMPARE(int(label.findChild<CCircleLight *>()->color()), lamp);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestValueStatusLabel)
#include "tst_valuestatuslabel.moc"
