/*
 * Checks CSearchDialog for both kinds of connection, without a scan behind it. Input goes in
 * mostly as real clicks and key presses, and a Recorder turns the dialog's four signals into one
 * ordered list of texts. A search is judged by that list and by which controls are locked
 * afterwards. Scan progress is fed in by calling showScanProgress() directly, and the last test
 * goes through the ways of closing the dialog, which must each stop the scan once.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "common/common.h"
#include "dialog/configdialog/searchdialog.h"
#include "support/messageboxrecorder.h"

namespace {
// Ends the run when the widget is missing, so callers use the result unchecked. Where a widget may
// rightly be absent, findChild is called directly instead.
template <typename T>
T *part(QWidget &dialog, const QString &name)
{
    T *widget = dialog.findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// n counts from 1 to 4, as the object names do.
QLineEdit *octet(QWidget &dialog, int n)
{
    return part<QLineEdit>(dialog, QStringLiteral("m_searchIpLEdit%1").arg(n));
}

// What the dialog emits, in order.
class Recorder : public QObject
{
    Q_OBJECT
public:
    // Dialog and recorder live in the same thread, so the slots run during the emit and the list
    // keeps the order of the signals.
    explicit Recorder(CSearchDialog *dialog)
    {
        connect(dialog, SIGNAL(clearDevListSignal()), this, SLOT(clear()));
        connect(dialog, SIGNAL(startUdpDevScanSignal(QString)), this, SLOT(udp(QString)));
        connect(dialog, SIGNAL(startSerialDevScanSignal(QString)), this, SLOT(serial(QString)));
        connect(dialog, SIGNAL(stopDevScanSignal()), this, SLOT(stop()));
    }
    QStringList events;
public slots:
    // Notes that the dialog asked for the device list to be emptied; it does not empty the events
    // list.
    void clear() { events << QStringLiteral("clear"); }
    void udp(QString info) { events << QStringLiteral("udp ") + info; }
    void serial(QString info) { events << QStringLiteral("serial ") + info; }
    void stop() { events << QStringLiteral("stop"); }
};
} // namespace

class TestSearchDialog : public QObject
{
    Q_OBJECT
private slots:
    void onePagePerConnection_data();
    void onePagePerConnection();
    void modeSelectSetsOctets();
    void ethernetSearch_data();
    void ethernetSearch();
    void typeOverPresetZero_data();
    void typeOverPresetZero();
    void octetValidator_data();
    void octetValidator();
    void serialSearch_data();
    void serialSearch();
    void idValidator_data();
    void idValidator();
    void idRangeError_data();
    void idRangeError();
    void progress_data();
    void progress();
    void everyCloseStopsScan_data();
    void everyCloseStopsScan();
};

// The enum values are cast to int to match the column's type, which QFETCH insists on.
void TestSearchDialog::onePagePerConnection_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("tabText");
    QTest::addColumn<QString>("button");
    QTest::newRow("Ethernet") << int(UDP_CONNECTED) << "以太网" << "m_ethernetSearchBtn";
    QTest::newRow("serial") << int(SERIAL_CONNECTED) << "串口" << "m_serialSearchBtn";
}

void TestSearchDialog::onePagePerConnection()
{
    QFETCH(int, status);
    QFETCH(QString, tabText);
    QFETCH(QString, button);
    CSearchDialog dialog(status);
    QTabWidget *tabs = dialog.findChild<QTabWidget *>();
    // The page for the other kind of connection must be absent, not merely hidden behind a second
    // tab.
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), tabText);
    QCOMPARE(part<QPushButton>(dialog, button)->text(), QStringLiteral("开始搜索"));
    QCOMPARE(part<QLabel>(dialog, "mTitleLabel")->text(), QStringLiteral("搜索设备"));
    QCOMPARE(dialog.width(), 384);
    QCOMPARE(dialog.findChildren<QProgressBar *>().size(), 1);
    QProgressBar *bar = dialog.findChild<QProgressBar *>();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(!bar->isTextVisible());
}

// Dynamic search is the preset: all octets show 255 and are locked. Static search unlocks them and
// sets them to 0, and switching back restores the broadcast address.
void TestSearchDialog::modeSelectSetsOctets()
{
    CSearchDialog dialog(UDP_CONNECTED);
    dialog.show();
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(octet(dialog, n)->text(), QStringLiteral("255"));
        QVERIFY(!octet(dialog, n)->isEnabled());
    }
    QTest::mouseClick(part<QRadioButton>(dialog, "m_sSearchRBtn"), Qt::LeftButton);
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(octet(dialog, n)->text(), QStringLiteral("0"));
        QVERIFY(octet(dialog, n)->isEnabled());
    }
    QTest::mouseClick(part<QRadioButton>(dialog, "m_dSearchRBtn"), Qt::LeftButton);
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(octet(dialog, n)->text(), QStringLiteral("255"));
        QVERIFY(!octet(dialog, n)->isEnabled());
    }
}

void TestSearchDialog::ethernetSearch_data()
{
    QTest::addColumn<bool>("staticMode");
    QTest::addColumn<QStringList>("octets");
    // Empty: refused as an incomplete address.
    QTest::addColumn<QString>("scanInfo");
    QTest::newRow("dynamic: broadcast") << false << QStringList() << "255.255.255.255;5000";
    QTest::newRow("static: one address") << true << QStringList{"192", "168", "1", "20"} << "192.168.1.20;5000";
    QTest::newRow("static: as preset") << true << QStringList{"0", "0", "0", "0"} << "0.0.0.0;5000";
    QTest::newRow("static: last octet empty") << true << QStringList{"192", "168", "1", ""} << QString();
    QTest::newRow("static: first octet empty") << true << QStringList{"", "168", "1", "20"} << QString();
    QTest::newRow("static: all empty") << true << QStringList{"", "", "", ""} << QString();
}

void TestSearchDialog::ethernetSearch()
{
    QFETCH(bool, staticMode);
    QFETCH(QStringList, octets);
    QFETCH(QString, scanInfo);
    MessageBoxRecorder boxes;
    CSearchDialog dialog(UDP_CONNECTED);
    Recorder recorder(&dialog);
    dialog.show();
    if (staticMode) {
        QTest::mouseClick(part<QRadioButton>(dialog, "m_sSearchRBtn"), Qt::LeftButton);
        for (int n = 1; n <= 4; ++n) {
            // The preset 0 goes first, or the octet would start from it. Typing an empty string
            // sends no keys, so such an octet stays empty.
            octet(dialog, n)->clear();
            QTest::keyClicks(octet(dialog, n), octets.at(n - 1));
        }
    }
    QPushButton *button = part<QPushButton>(dialog, "m_ethernetSearchBtn");
    QTest::mouseClick(button, Qt::LeftButton);

    // A refused address starts nothing: no signal goes out, and the button and the mode choice
    // stay usable for another try.
    if (scanInfo.isEmpty()) {
        QCOMPARE(recorder.events, QStringList());
        QCOMPARE(boxes.shown(), QList<QStringList>{inputWarning("IP地址填写不正确，请重新填写！")});
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("开始搜索"));
        QVERIFY(part<QRadioButton>(dialog, "m_sSearchRBtn")->isEnabled());
        return;
    }
    QCOMPARE(boxes.shown(), QList<QStringList>());
    // The table is emptied after the request is out; its rows come back queued.
    QCOMPARE(recorder.events, (QStringList{"udp " + scanInfo, "clear"}));
    QCOMPARE(button->text(), QStringLiteral("正在搜索"));
    QVERIFY(!button->isEnabled());
    QVERIFY(!part<QRadioButton>(dialog, "m_sSearchRBtn")->isEnabled());
    QVERIFY(!part<QRadioButton>(dialog, "m_dSearchRBtn")->isEnabled());
    // Starting a search does not touch the octets: they stay locked in dynamic mode and open in
    // static mode, while both mode buttons are locked.
    QCOMPARE(octet(dialog, 1)->isEnabled(), staticMode);
    QVERIFY(dialog.isVisible());
}

// Two addresses, three click positions and two ways of moving on give twelve rows.
void TestSearchDialog::typeOverPresetZero_data()
{
    QTest::addColumn<QString>("entry"); // how the user gets into octets 2 to 4
    QTest::addColumn<int>("clickX");    // where the clicks land: left, middle, right
    QTest::addColumn<QString>("address");
    for (const QString &address : {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.1")}) {
        for (const char *where : {"left", "middle", "right"}) {
            // 3 means three pixels from the left edge, -4 four pixels from the right edge, and -1
            // stands for the centre.
            const int x = QByteArray(where) == "left" ? 3 : QByteArray(where) == "middle" ? -1 : -4;
            QTest::addRow("clicks %s, %s", where, qPrintable(address)) << "click" << x << address;
            QTest::addRow("Tab after a click %s, %s", where, qPrintable(address)) << "tab" << x << address;
        }
    }
}

// After "静态搜索" the user clicks (or tabs) into each preset "0" and types the octet;
// no zero has to be deleted first.
void TestSearchDialog::typeOverPresetZero()
{
    QFETCH(QString, entry);
    QFETCH(int, clickX);
    QFETCH(QString, address);
    CSearchDialog dialog(UDP_CONNECTED);
    Recorder recorder(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Keyboard focus and the Tab key depend on the window being active, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::mouseClick(part<QRadioButton>(dialog, "m_sSearchRBtn"), Qt::LeftButton);
    const QStringList parts = address.split(QLatin1Char('.'));
    for (int n = 1; n <= 4; ++n) {
        QLineEdit *edit = octet(dialog, n);
        QCOMPARE(edit->text(), QStringLiteral("0"));
        // The first octet is clicked in both variants, since there is no octet before it to tab
        // from.
        if (n == 1 || entry == QLatin1String("click")) {
            // A negative value counts from the right: in an edit 50 pixels wide, -4 gives x = 46.
            // For -1 the result is not used, because the next line takes the centre.
            const int x = clickX >= 0 ? clickX : edit->width() + clickX;
            const QPoint at = clickX == -1 ? edit->rect().center() : QPoint(x, edit->height() / 2);
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
        } else {
            // Tab is sent to the octet before, which holds the focus, and has to move it to this
            // one.
            QTest::keyClick(octet(dialog, n - 1), Qt::Key_Tab);
        }
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, parts.at(n - 1));
        // The preset must be gone: typing 192 over "0" has to leave 192, not 0192 or 1920.
        QCOMPARE(edit->text(), parts.at(n - 1));
    }
    QTest::mouseClick(part<QPushButton>(dialog, "m_ethernetSearchBtn"), Qt::LeftButton);
    QCOMPARE(recorder.events, (QStringList{"udp " + address + ";5000", "clear"}));
}

// The validator refuses the key that would break the range and keeps what stood before it. For
// 256, "25" stays and the 6 is dropped; after a "0" no further digit is taken.
void TestSearchDialog::octetValidator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("0") << "0" << "0";
    QTest::newRow("255") << "255" << "255";
    QTest::newRow("249") << "249" << "249";
    QTest::newRow("256 stops at 25") << "256" << "25";
    QTest::newRow("300 stops at 30") << "300" << "30";
    QTest::newRow("leading zero") << "01" << "0";
    QTest::newRow("dot") << "1." << "1";
    QTest::newRow("letter") << "a" << "";
}

void TestSearchDialog::octetValidator()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CSearchDialog dialog(UDP_CONNECTED);
    dialog.show();
    QTest::mouseClick(part<QRadioButton>(dialog, "m_sSearchRBtn"), Qt::LeftButton);
    for (int n = 1; n <= 4; ++n) {
        // Without this the preset 0 would block the keys that follow.
        octet(dialog, n)->clear();
        QTest::keyClicks(octet(dialog, n), typed);
        QCOMPARE(octet(dialog, n)->text(), kept);
    }
}

// The request is the two edits joined by ";" just as they stand. A reversed range goes out as
// "10;5" and an empty edit as nothing before the separator.
void TestSearchDialog::serialSearch_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("scanInfo");
    QTest::newRow("default range") << "1" << "255" << "1;255";
    QTest::newRow("typed range") << "10" << "20" << "10;20";
    QTest::newRow("reversed range sent as typed") << "10" << "5" << "10;5";
    QTest::newRow("empty edit sent empty") << "" << "255" << ";255";
}

void TestSearchDialog::serialSearch()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, scanInfo);
    CSearchDialog dialog(SERIAL_CONNECTED);
    Recorder recorder(&dialog);
    dialog.show();
    QLineEdit *left = part<QLineEdit>(dialog, "m_serialIdLEdit1");
    QLineEdit *right = part<QLineEdit>(dialog, "m_serialIdLEdit2");
    // The preset covers the whole range of IDs the edits accept, 1 to 255.
    QCOMPARE(left->text(), QStringLiteral("1"));
    QCOMPARE(right->text(), QStringLiteral("255"));
    left->clear();
    QTest::keyClicks(left, first);
    right->clear();
    QTest::keyClicks(right, last);
    QPushButton *button = part<QPushButton>(dialog, "m_serialSearchBtn");
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(recorder.events, (QStringList{"serial " + scanInfo, "clear"}));
    QCOMPARE(button->text(), QStringLiteral("正在搜索"));
    QVERIFY(!button->isEnabled());
    QVERIFY(!left->isEnabled());
    QVERIFY(!right->isEnabled());
    // The error label is red at first and turns black with the search, since the progress lines
    // are then shown in the same label.
    QCOMPARE(part<QLabel>(dialog, "m_serialIdEditErrLable")->styleSheet(), QStringLiteral("color:black;"));
}

// Unlike an octet, an ID cannot be 0. Of "-1" only the minus is dropped, so 1 remains.
void TestSearchDialog::idValidator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("1") << "1" << "1";
    QTest::newRow("255") << "255" << "255";
    QTest::newRow("0 refused") << "0" << "";
    QTest::newRow("256 stops at 25") << "256" << "25";
    QTest::newRow("minus") << "-1" << "1";
}

void TestSearchDialog::idValidator()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CSearchDialog dialog(SERIAL_CONNECTED);
    dialog.show();
    // Both edits have to follow the same rule, so each is put through the same keys.
    for (const char *name : {"m_serialIdLEdit1", "m_serialIdLEdit2"}) {
        QLineEdit *edit = part<QLineEdit>(dialog, name);
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }
}

// The left ID must not exceed the right one, and an empty edit counts as 0. So 10 against nothing
// is an error, while two empty edits compare 0 with 0 and pass. A valid range shows a single
// blank, not an empty text.
void TestSearchDialog::idRangeError_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("label");
    QTest::newRow("left above right") << "10" << "5" << "左框数字不得大于右框数字";
    QTest::newRow("equal") << "10" << "10" << " ";
    QTest::newRow("right empty counts as 0") << "10" << "" << "左框数字不得大于右框数字";
    QTest::newRow("both empty") << "" << "" << " ";
}

void TestSearchDialog::idRangeError()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, label);
    CSearchDialog dialog(SERIAL_CONNECTED);
    QLabel *error = part<QLabel>(dialog, "m_serialIdEditErrLable");
    // Before any edit the label is truly empty; the blank appears once an edit has been checked.
    QCOMPARE(error->text(), QString());
    QCOMPARE(error->styleSheet(), QStringLiteral("color:red;"));
    // The presets are 1 and 255, so the pair passes through a mixed state after this line; the
    // label is compared once both edits are set.
    part<QLineEdit>(dialog, "m_serialIdLEdit2")->setText(last);
    part<QLineEdit>(dialog, "m_serialIdLEdit1")->setText(first);
    QCOMPARE(error->text(), label);
    // Mending the right edit clears the message.
    part<QLineEdit>(dialog, "m_serialIdLEdit2")->setText("255");
    QCOMPARE(error->text(), QStringLiteral(" "));
}

// A report is the total, the count done and an optional line for the label. The bar shows count *
// 100 / total with the fraction cut off: 128 of 255 gives 12800 / 255, so 50. When the count
// reaches the total, the dialog closes.
void TestSearchDialog::progress_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("progressInfo");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("closes");
    const QString line = QStringLiteral("扫描波特率：9600bps, 扫描ID：128");
    const QString before = QStringLiteral("before");
    const int serial = SERIAL_CONNECTED;
    QTest::newRow("half way") << serial << "255;128;" + line << 50 << line << false;
    QTest::newRow("truncates") << serial << "3;1;x" << 33 << "x" << false;
    QTest::newRow("last request") << serial << "255;255;" + line << 100 << line << true;
    // Two fields with equal numbers end the search without a line to show, so the label keeps its
    // text.
    QTest::newRow("ended early: label kept") << serial << "1785;1785" << 100 << before << true;
    // The Ethernet page has no such label, so the empty text in this row is not compared with
    // anything.
    QTest::newRow("Ethernet bar") << int(UDP_CONNECTED) << "10;5;x" << 50 << QString() << false;
    // Reports that cannot be read change nothing and do not end the search.
    QTest::newRow("sum 0") << serial << "0;0;x" << 0 << before << false;
    QTest::newRow("negative sum") << serial << "-3;-3" << 0 << before << false;
    QTest::newRow("one field") << serial << "255" << 0 << before << false;
    QTest::newRow("empty text") << serial << "" << 0 << before << false;
    QTest::newRow("empty count") << serial << "255;;x" << 0 << before << false;
    QTest::newRow("not numbers") << serial << "abc;def" << 0 << before << false;
    // 2147483647 * 100 does not fit in a 32-bit int. The report has to be ignored, leaving the bar
    // at 0 and the dialog open.
    QTest::newRow("huge count") << serial << "1;2147483647" << 0 << before << false;
}

void TestSearchDialog::progress()
{
    QFETCH(int, status);
    QFETCH(QString, progressInfo);
    QFETCH(int, value);
    QFETCH(QString, label);
    QFETCH(bool, closes);
    CSearchDialog dialog(status);
    Recorder recorder(&dialog);
    dialog.show();
    // Null on the Ethernet page, where part() would end the run; hence the two checks below.
    QLabel *error = dialog.findChild<QLabel *>(QStringLiteral("m_serialIdEditErrLable"));
    if (error)
        error->setText(QStringLiteral("before"));
    dialog.showScanProgress(progressInfo);
    QCOMPARE(dialog.findChild<QProgressBar *>()->value(), value);
    if (error)
        QCOMPARE(error->text(), label);
    QCOMPARE(dialog.isVisible(), !closes);
    // Closing at the end of the scan emits the stop signal once; a report that leaves the dialog
    // open emits nothing.
    QCOMPARE(recorder.events, closes ? QStringList{"stop"} : QStringList());
}

// Four ways for each kind of connection plus the end of a serial scan, nine rows in all.
void TestSearchDialog::everyCloseStopsScan_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("how");
    for (int status : {int(UDP_CONNECTED), int(SERIAL_CONNECTED)}) {
        const char *kind = status == UDP_CONNECTED ? "Ethernet" : "serial";
        for (const char *how : {"close button", "Escape", "accept", "reject"})
            QTest::addRow("%s, %s", kind, how) << status << QString::fromLatin1(how);
    }
    QTest::newRow("serial, end of scan") << int(SERIAL_CONNECTED) << "end of scan";
}

void TestSearchDialog::everyCloseStopsScan()
{
    QFETCH(int, status);
    QFETCH(QString, how);
    CSearchDialog dialog(status);
    Recorder recorder(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(part<QPushButton>(dialog, status == UDP_CONNECTED ? "m_ethernetSearchBtn" : "m_serialSearchBtn"),
                      Qt::LeftButton);
    // Drops the events of starting the search, so that the list below holds nothing but what
    // closing brings.
    recorder.events.clear();

    // A name that matches no branch falls through to the last one, which reports 2 of 2 and so
    // ends the scan.
    if (how == "close button")
        QTest::mouseClick(part<QPushButton>(dialog, "TitleCloseBtn"), Qt::LeftButton);
    else if (how == "Escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (how == "accept") // what Enter on a default button leads to
        dialog.accept();
    else if (how == "reject")
        dialog.reject();
    else
        dialog.showScanProgress(QStringLiteral("2;2;x"));

    QVERIFY(!dialog.isVisible());
    // Exactly one stop: a path that passes through both a reject and a close must not send it
    // twice.
    QCOMPARE(recorder.events, QStringList{"stop"});
}

#include "support/testmain.h"
// Both Recorder and the test class carry Q_OBJECT in this .cpp file, so the moc file included
// below serves the two of them.
QUILLVANE_TEST_MAIN(TestSearchDialog)
#include "tst_searchdialog.moc"
