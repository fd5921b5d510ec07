#include <QtTest>

#include <QAbstractItemView>

#include "component/combobox/combobox.h"

class TestComboBox : public QObject
{
    Q_OBJECT
private slots:
    void adjustItemWidth_data();
    void adjustItemWidth();
    void leftPressAnnouncesBeforeListOpens();
    void otherButtonsDoNotAnnounce();
};

void TestComboBox::adjustItemWidth_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("listWidth");
    QTest::newRow("4 and 19 characters at 9 pt, truncated") << QStringList{"COM1", "以太网适配器 192.168.1.10"} << 9 << 128;
    QTest::newRow("empty box") << QStringList() << 9 << 0;
    QTest::newRow("12 pt") << QStringList{"ttyUSB0", "ttyS0"} << 12 << 63;
}

void TestComboBox::adjustItemWidth()
{
    QFETCH(QStringList, items);
    QFETCH(int, pointSize);
    QFETCH(int, listWidth);
    CComboBox box;
    QFont font = box.font();
    font.setPointSize(pointSize);
    box.setFont(font);
    box.addItems(items);
    box.resize(90, 24);
    box.adjustItemWidth();
    QCOMPARE(box.view()->minimumWidth(), listWidth);
    QCOMPARE(box.view()->maximumWidth(), listWidth);
    QCOMPARE(box.width(), 90); // the box itself keeps its width
}

void TestComboBox::leftPressAnnouncesBeforeListOpens()
{
    CComboBox box;
    box.addItem(QStringLiteral("old"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    bool openWhenAnnounced = true;
    // The owner refills the list in its slot; the list then opens with the new items.
    connect(&box, &CComboBox::clicked, this, [&] {
        openWhenAnnounced = box.view()->isVisible();
        box.clear();
        box.addItems({QStringLiteral("COM3"), QStringLiteral("COM4")});
    });
    QSignalSpy spy(&box, SIGNAL(clicked()));
    QTest::mousePress(&box, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!openWhenAnnounced);
    QTRY_VERIFY(box.view()->isVisible());
    QCOMPARE(box.view()->model()->rowCount(), 2);
    box.hidePopup();
}

void TestComboBox::otherButtonsDoNotAnnounce()
{
    CComboBox box;
    box.addItem(QStringLiteral("a"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, SIGNAL(clicked()));
    QTest::mousePress(&box, Qt::RightButton);
    QTest::mouseRelease(&box, Qt::RightButton);
    QTest::mousePress(&box, Qt::MiddleButton);
    QTest::mouseRelease(&box, Qt::MiddleButton);
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestComboBox)
#include "tst_combobox.moc"
