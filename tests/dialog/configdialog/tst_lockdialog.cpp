/*
 * Checks the lock dialog from outside: how it is built, which characters its four code boxes take,
 * and the record it emits. The boxes are filled one key event at a time, the function button is
 * clicked, and a signal spy and a message box recorder then tell whether a record went out or a
 * warning came up. One dialog serves both directions, and the locked flag given to the constructor
 * decides whether the button locks or unlocks.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog/configdialog/lockdialog.h"
#include "support/messageboxrecorder.h"

namespace {
const QString MAC = QStringLiteral("00:1A:2B:3C:4D:5E");

// Boxes are numbered from 1 to 4. Any other number gives a null pointer, which the callers do not
// check.
QLineEdit *codeBox(QDialog &dialog, int n)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("m_securityCodeLEdit%1").arg(n));
}

// Types as a keyboard would, one key event per character (non-ASCII ones included).
void typeText(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text) {
        // The key code is 0 and only the text is set, which is enough for a line edit to insert
        // it. That is how "é" and "密" can be typed without a matching key. The event goes straight
        // to the edit, so it needs no focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

QPushButton *funcButton(QDialog &dialog)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("lockFuncBtn"));
}
} // namespace

class TestLockDialog : public QObject
{
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void send_data();
    void send();
    void boxesTakeOneLetterOrDigit_data();
    void boxesTakeOneLetterOrDigit();
    void closeButtonSendsNothing();
};

void TestLockDialog::build_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("buttonText");
    // The caption names the action and not the state: a locked device offers to unlock.
    QTest::newRow("locked device: unlock") << true << "解除锁定";
    QTest::newRow("unlocked device: lock") << false << "加密锁定";
}

void TestLockDialog::build()
{
    QFETCH(bool, locked);
    QFETCH(QString, buttonText);
    CLockDialog dialog(MAC, locked);
    QCOMPARE(funcButton(dialog)->text(), buttonText);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("mTitleLabel"))->text(), MAC);
    QCOMPARE(dialog.width(), 384);
    // Equal limits mean that the width is fixed and the user cannot resize it.
    QCOMPARE(dialog.minimumWidth(), dialog.maximumWidth());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("Window")));
    for (int n = 1; n <= 4; ++n)
        QVERIFY(codeBox(dialog, n)->text().isEmpty());
}

void TestLockDialog::send_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("typed");
    // Empty: refused with the warning and nothing sent.
    QTest::addColumn<QString>("lockInfo");
    // The record is the MAC, a flag and the code, joined by ";". The flag is the state asked for,
    // so it is the opposite of locked: an unlocked device with a, B, 3, z gives MAC;1;aB3z.
    QTest::newRow("lock") << false << QStringList{"a", "B", "3", "z"} << MAC + ";1;aB3z";
    QTest::newRow("unlock") << true << QStringList{"0", "0", "0", "0"} << MAC + ";0;0000";
    QTest::newRow("case kept") << false << QStringList{"Z", "z", "Y", "y"} << MAC + ";1;ZzYy";
    QTest::newRow("all boxes empty") << false << QStringList{"", "", "", ""} << QString();
    // A gap at the start, in the middle or at the end must be refused alike, in both directions.
    QTest::newRow("first box empty") << true << QStringList{"", "1", "2", "3"} << QString();
    QTest::newRow("last box empty") << false << QStringList{"1", "2", "3", ""} << QString();
    QTest::newRow("middle box empty") << false << QStringList{"1", "", "3", "4"} << QString();
}

void TestLockDialog::send()
{
    QFETCH(bool, locked);
    QFETCH(QStringList, typed);
    QFETCH(QString, lockInfo);
    // Created before the click, so that the warning is recorded when the dialog raises it.
    MessageBoxRecorder recorder;
    CLockDialog dialog(MAC, locked);
    // The signal is matched by its text at run time. A changed signature would leave the spy
    // without a connection and its count at 0.
    QSignalSpy sent(&dialog, SIGNAL(nwkDevLockSignal(QString)));
    dialog.show();
    for (int n = 1; n <= 4; ++n)
        typeText(codeBox(dialog, n), typed.at(n - 1));
    QTest::mouseClick(funcButton(dialog), Qt::LeftButton);

    // An empty record marks the rows where nothing may be sent.
    if (lockInfo.isEmpty()) {
        QCOMPARE(sent.count(), 0);
        QCOMPARE(recorder.shown(), QList<QStringList>{inputWarning("请在4个密码框中各输入1位字母或数字！")});
        QVERIFY(dialog.isVisible()); // the user can complete the code
    } else {
        QCOMPARE(recorder.shown(), QList<QStringList>());
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), lockInfo);
        QVERIFY(!dialog.isVisible()); // closes without waiting for the answer
    }
}

void TestLockDialog::boxesTakeOneLetterOrDigit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digit") << "7" << "7";
    QTest::newRow("upper case") << "Q" << "Q";
    // The characters arrive singly, so the first one fills the box and only the second is refused.
    QTest::newRow("second character refused") << "ab" << "a";
    QTest::newRow("blank") << " " << "";
    QTest::newRow("punctuation") << "!" << "";
    QTest::newRow("semicolon") << ";" << "";
    QTest::newRow("non-ASCII letter") << "é" << "";
    QTest::newRow("Chinese") << "密" << "";
}

void TestLockDialog::boxesTakeOneLetterOrDigit()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CLockDialog dialog(MAC, false);
    dialog.show();
    // Each row goes through all four boxes, so a box with a different rule cannot hide.
    for (int n = 1; n <= 4; ++n) {
        typeText(codeBox(dialog, n), typed);
        QCOMPARE(codeBox(dialog, n)->text(), kept);
    }
}

void TestLockDialog::closeButtonSendsNothing()
{
    CLockDialog dialog(MAC, true);
    QSignalSpy sent(&dialog, SIGNAL(nwkDevLockSignal(QString)));
    dialog.show();
    // The code is completed first. With empty boxes nothing would be sent anyway, and the check
    // below would prove little.
    for (int n = 1; n <= 4; ++n)
        QTest::keyClicks(codeBox(dialog, n), "1");
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("TitleCloseBtn")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(sent.count(), 0);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestLockDialog)
#include "tst_lockdialog.moc"
