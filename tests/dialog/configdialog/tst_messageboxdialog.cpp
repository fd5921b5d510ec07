/*
 * Tests the application's message box, both as a window that stays open beside the program and as
 * a modal call that waits. The non-modal tests find the open box among the top-level widgets,
 * while the modal test queues its closing action before the call blocks. A hook can take the place
 * of the box, and it is static state shared by all tests, so cleanup removes it and closes
 * leftover boxes.
 */
#include <QtTest>

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "component/titlebar/titlebar.h"
#include "dialog/configdialog/messageboxdialog.h"

// Pictures are looked up next to the test executable, so the result does not depend on the working
// directory.
static QString appFile(const char *relative)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(relative);
}

// Counts visible boxes only, because a closed box may still exist until its deferred deletion
// runs.
static QList<CMessageBoxDialog *> openBoxes()
{
    QList<CMessageBoxDialog *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<CMessageBoxDialog *>(w))
            if (box->isVisible())
                boxes << box;
    return boxes;
}

// T appears only in the return type and cannot be deduced, so callers name it, as in
// part<QLabel>(box, "MessageBoxText"). The result is null if the name or the type does not match.
template <typename T>
static T *part(QWidget *box, const char *name)
{
    return box->findChild<T *>(QLatin1String(name));
}

class TestMessageBoxDialog : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void nonModalShowsContent_data();
    void nonModalShowsContent();
    void build();
    void okClosesAndReleasesNonModalBox();
    void modalReturnsWhenClosed_data();
    void modalReturnsWhenClosed();
    void hookReceivesInsteadOfBox();
};

void TestMessageBoxDialog::cleanup()
{
    // A test that fails early may leave its hook behind, and that hook refers to local variables
    // that no longer exist.
    CMessageBoxDialog::setHook({});
    for (CMessageBoxDialog *box : openBoxes())
        box->close();
}

void TestMessageBoxDialog::nonModalShowsContent_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QSize>("iconSize");
    QTest::newRow("warning") << "警  告" << "设备无响应，请检查设备连接或重新扫描设备" << appFile("img/warning.png") << QSize(48, 48);
    QTest::newRow("check mark") << "提示" << "设备参数配置成功" << appFile("img/checkmark.png") << QSize(48, 48);
    QTest::newRow("test-window warning") << "警  告" << "Modbus通信失败，请检查通信配置！" << appFile("image/warning.png") << QSize(48, 48);
    // This picture is expected at its own size, read from the file, and not at 48 by 48 like the
    // other icons.
    QTest::newRow("about: picture only") << "关于" << QString() << appFile("img/about1.png") << QImage(appFile("img/about1.png")).size();
    // A picture that cannot be loaded must leave no gap, so the label shrinks to nothing.
    QTest::newRow("missing picture: text alone") << "提示" << "text" << "/nonexistent.png" << QSize(0, 0);
}

void TestMessageBoxDialog::nonModalShowsContent()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(QSize, iconSize);
    // Without modality the call returns -1 at once and the box stays open, which is why it can be
    // inspected below.
    QCOMPARE(CMessageBoxDialog::showMessageBox(title, text, icon, false, nullptr), -1);
    QCOMPARE(openBoxes().size(), 1);
    CMessageBoxDialog *box = openBoxes().first();
    QCOMPARE(part<QLabel>(box, "mTitleLabel")->text(), title);
    QCOMPARE(part<QLabel>(box, "MessageBoxText")->text(), text);
    QLabel *picture = part<QLabel>(box, "MessageBoxIcon");
    QCOMPARE(picture->size(), iconSize);
    // Minimum and maximum equal to the size mean that the layout cannot stretch or squeeze the
    // picture.
    QCOMPARE(picture->minimumSize(), iconSize);
    QCOMPARE(picture->maximumSize(), iconSize);
    QVERIFY(box->width() >= 320 && box->height() >= 160);
    // A picture wider than 320 has to widen the box.
    QVERIFY(box->width() >= iconSize.width());
}

void TestMessageBoxDialog::build()
{
    CMessageBoxDialog box;
    QCOMPARE(box.minimumSize(), QSize(320, 160));
    QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(box.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(part<QWidget>(&box, "Window"));
    QPushButton *ok = part<QPushButton>(&box, "MessageBoxOkBtn");
    QCOMPARE(ok->text(), QStringLiteral("确  定"));
    QCOMPARE(ok->minimumWidth(), 65);
    CTitleBar *bar = box.findChild<CTitleBar *>();
    QCOMPARE(bar->height(), 30);
    QCOMPARE(bar->parentWidget(), &box);
    // Title and close button only.
    QVERIFY(part<QPushButton>(&box, "TitleMinBtn")->isHidden());
    QVERIFY(part<QPushButton>(&box, "TitleMaxBtn")->isHidden());
    // The box is never shown here, so isVisible would be false for this button too. Only isHidden
    // tells a button that was hidden on purpose from one that would appear with the box.
    QVERIFY(!part<QPushButton>(&box, "TitleCloseBtn")->isHidden());
    QVERIFY(part<QLabel>(&box, "mIconLabel")->isHidden());
}

void TestMessageBoxDialog::okClosesAndReleasesNonModalBox()
{
    CMessageBoxDialog::showMessageBox(QStringLiteral("提示"), QStringLiteral("x"), appFile("img/warning.png"), false, nullptr);
    // value(0) yields null when no box is open, so the check below fails cleanly. The QPointer
    // turns null by itself when the box is deleted.
    QPointer<CMessageBoxDialog> box = openBoxes().value(0);
    QVERIFY(box);
    QTest::mouseClick(part<QPushButton>(box, "MessageBoxOkBtn"), Qt::LeftButton);
    // Closing and deleting need not happen in the same step, so this waits while events are
    // processed.
    QTRY_VERIFY(box.isNull());
}

void TestMessageBoxDialog::modalReturnsWhenClosed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK button") << "ok";
    QTest::newRow("title-bar close") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestMessageBoxDialog::modalReturnsWhenClosed()
{
    QFETCH(QString, how);
    QPointer<QWidget> seen;
    bool modalBox = false;
    // The modal call below does not return until the box is closed. The timer is therefore armed
    // first and fires inside the box's own event loop. Capturing by reference works because the
    // locals outlive that call.
    QTimer::singleShot(0, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        seen = box;
        modalBox = qobject_cast<CMessageBoxDialog *>(box) != nullptr;
        if (!box)
            return;
        if (how == QLatin1String("ok"))
            QTest::mouseClick(part<QPushButton>(box, "MessageBoxOkBtn"), Qt::LeftButton);
        else if (how == QLatin1String("close"))
            QTest::mouseClick(part<QPushButton>(box, "TitleCloseBtn"), Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    const int result = CMessageBoxDialog::showMessageBox(QStringLiteral("警  告"), QStringLiteral("text"),
                                                         appFile("img/warning.png"), true, nullptr);
    // All three ways of closing give the same 0, so a caller cannot tell OK from Escape.
    QCOMPARE(result, 0);
    QVERIFY(modalBox);         // the box was modal while the call ran ...
    // Checked without waiting, unlike the non-modal case: the box must be gone as soon as the call
    // returns.
    QVERIFY(seen.isNull());    // ... and is released when it returns
    QVERIFY(openBoxes().isEmpty());
}

void TestMessageBoxDialog::hookReceivesInsteadOfBox()
{
    struct Call {
        QString title, text, icon;
        bool modal;
    };
    QList<Call> calls;
    CMessageBoxDialog::setHook([&](const QString &title, const QString &text, const QString &icon, bool modal) {
        calls.append({title, text, icon, modal});
        // 7 differs from the 0 and -1 of the real box, so getting it back proves that the hook's
        // result is passed on.
        return 7;
    });
    QCOMPARE(CMessageBoxDialog::showMessageBox(QStringLiteral("警告"), QStringLiteral("请输入"),
                                               appFile("img/warning.png"), true, nullptr), 7);
    QCOMPARE(CMessageBoxDialog::showMessageBox(QStringLiteral("提示"), QString(), QString(), false, nullptr), 7);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].title, QStringLiteral("警告"));
    QCOMPARE(calls[0].text, QStringLiteral("请输入"));
    QCOMPARE(calls[0].icon, appFile("img/warning.png"));
    QVERIFY(calls[0].modal);
    QVERIFY(!calls[1].modal);
    QVERIFY(openBoxes().isEmpty());

    // Removing the hook brings the real box back.
    CMessageBoxDialog::setHook({});
    QCOMPARE(CMessageBoxDialog::showMessageBox(QStringLiteral("提示"), QStringLiteral("x"), QString(), false, nullptr), -1);
    QCOMPARE(openBoxes().size(), 1);
    // Still 2 after the third call, so the removed hook was not called again.
    QCOMPARE(calls.size(), 2);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestMessageBoxDialog)
#include "tst_messageboxdialog.moc"
