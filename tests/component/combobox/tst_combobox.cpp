/*
 * Drives the combo box with real items and mouse presses and checks three things: the width given
 * to the drop-down list, the text shown on the face, and the moment the clicked signal is sent.
 * The data-driven tests take their rows from the function of the same name ending in _data. Tests
 * that press the mouse or read the face first wait until the window is exposed. Where a list may
 * open later than the press, the check polls for it.
 */
#include <QtTest>

#include <QAbstractItemView>

#include "component/combobox/combobox.h"

class TestComboBox : public QObject
{
    Q_OBJECT
private slots:
    void adjustItemWidth_data();
    void adjustItemWidth();
    void shownText_data();
    void shownText();
    void leftPressAnnouncesBeforeListOpens();
    void otherButtonsDoNotAnnounce();
    void listOpensAtLeastAsWideAsTheBox_data();
    void listOpensAtLeastAsWideAsTheBox();
};

void TestComboBox::adjustItemWidth_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("listWidth");
    // The expected widths equal the longest item's character count times the point size times
    // 0.75, with the fraction cut off. Here 19 * 9 * 0.75 = 128.25 gives 128, and in the 12 pt row
    // 7 * 12 * 0.75 gives 63.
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
    // Equal minimum and maximum widths mean the list is fixed at this width, not merely allowed to
    // reach it.
    QCOMPARE(box.view()->minimumWidth(), listWidth);
    QCOMPARE(box.view()->maximumWidth(), listWidth);
    QCOMPARE(box.width(), 90); // the box itself keeps its width
}

void TestComboBox::shownText_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<QString>("start"); // what the face shows first ...
    QTest::addColumn<QString>("end");   // ... and last
    QTest::addColumn<bool>("shortened");
    // The run of blanks inside the item must survive; the next row shows that trailing ones do
    // not.
    QTest::newRow("fits: whole") << "COM3     USB Serial" << 300 << "COM3     USB Serial" << "COM3     USB Serial" << false;
    QTest::newRow("trailing blanks dropped") << "/dev/pts/7     " << 300 << "/dev/pts/7" << "/dev/pts/7" << false;
    // The item ends in five blanks, yet the face must end in port0, so the blanks are gone from a
    // shortened text too.
    QTest::newRow("too long: middle shortened")
        << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0     " << 200 << "/dev/s" << "port0" << true;
}

void TestComboBox::shownText()
{
    QFETCH(QString, item);
    QFETCH(int, boxWidth);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, shortened);
    CComboBox box;
    box.addItem(item);
    box.resize(boxWidth, 24);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QString shown = box.shownText();
    QVERIFY2(shown.startsWith(start) && shown.endsWith(end), qPrintable(shown));
    // U+2026 is the ellipsis that marks the cut; a text that fits must not contain it.
    QCOMPARE(shown.contains(QChar(0x2026)), shortened);
    QVERIFY(box.fontMetrics().horizontalAdvance(shown) < boxWidth);
    QCOMPARE(box.currentText(), item); // the face only is shortened
}

void TestComboBox::leftPressAnnouncesBeforeListOpens()
{
    CComboBox box;
    box.addItem(QStringLiteral("old"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Starts as true so that a slot that never ran cannot pass for a list that was still closed.
    bool openWhenAnnounced = true;
    // The owner refills the list in its slot; the list then opens with the new items.
    connect(&box, &CComboBox::clicked, this, [&] {
        openWhenAnnounced = box.view()->isVisible();
        box.clear();
        box.addItems({QStringLiteral("COM3"), QStringLiteral("COM4")});
    });
    QSignalSpy spy(&box, SIGNAL(clicked()));
    // A press without a release is enough, since both the signal and the opening list are expected
    // from the press.
    QTest::mousePress(&box, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!openWhenAnnounced);
    QTRY_VERIFY(box.view()->isVisible());
    // Two rows, not the single old one, show that the refill done in the slot is what the open
    // list displays.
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
    // The release is sent as well, so a signal sent on either half of the click would be counted.
    QTest::mousePress(&box, Qt::RightButton);
    QTest::mouseRelease(&box, Qt::RightButton);
    QTest::mousePress(&box, Qt::MiddleButton);
    QTest::mouseRelease(&box, Qt::MiddleButton);
    QCOMPARE(spy.count(), 0);
}

void TestComboBox::listOpensAtLeastAsWideAsTheBox_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("wider"); // the items need more than the box
    QTest::newRow("short port names") << QStringList{"ttyS0", "ttyUSB0"} << false;
    QTest::newRow("long port descriptions")
        << QStringList{"ttyUSB0 <-> USB-Serial Controller D (Prolific Technology Inc.)", "ttyS0"} << true;
}

// As the connect dialog fills it: items, then the list fitted to them; a click opens it.
void TestComboBox::listOpensAtLeastAsWideAsTheBox()
{
    QFETCH(QStringList, items);
    QFETCH(bool, wider);
    QWidget window;
    // Declared after its parent, the box is destroyed first and leaves the parent's child list. In
    // the opposite order the window would try to delete an object on the stack.
    CComboBox box(&window);
    box.setGeometry(10, 10, 260, 24);
    box.addItems(items);
    box.fitPopupToItems();
    // Taken before the list opens, as the lower limit for the long items: opening may widen the
    // list but not shrink it below this.
    const int fitted = box.view()->width();
    window.resize(400, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(&box, Qt::LeftButton);
    // The view sits inside a separate top-level popup, so window() gives that popup and not the
    // window holding the box.
    QWidget *popup = box.view()->window();
    QTRY_VERIFY(popup->isVisible());
    // The list itself, not only the frame around it.
    QVERIFY2(popup->width() >= box.width(), qPrintable(QString::number(popup->width())));
    QVERIFY2(box.view()->width() >= box.width(), qPrintable(QString::number(box.view()->width())));
    // With short names the box's 260 pixels are the limit that matters; the fitted width is
    // compared just for the row whose items need more.
    if (wider)
        QVERIFY(box.view()->width() >= fitted);
    box.hidePopup();
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestComboBox)
#include "tst_combobox.moc"
