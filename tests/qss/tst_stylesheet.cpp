#include <QtTest>

#include <QTemporaryFile>

#include "common/resources.h"

static QStringList g_warnings;
static QtMessageHandler g_previous = nullptr;

static void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
    g_previous(type, context, message);
}

class TestStyleSheet : public QObject
{
    Q_OBJECT
private slots:
    void resourceIsCompiledIn();
    void selectsEveryNamedWidget_data();
    void selectsEveryNamedWidget();
    void parsesAndPaints();
    void readStopsAtNul();
    void missingResourceGivesNoSheet();
};

void TestStyleSheet::resourceIsCompiledIn()
{
    initQuillvaneResources();
    initQuillvaneResources(); // harmless twice
    QVERIFY(QFile::exists(QStringLiteral(":/new/prefix1/qss/style.qss")));
    QVERIFY(!readStyleSheet().trimmed().isEmpty());
}

void TestStyleSheet::selectsEveryNamedWidget_data()
{
    QTest::addColumn<QString>("selector");
    for (const char *s : {"QWidget#Window", "QWidget#TitleBar", "QPushButton#TitleMinBtn", "QPushButton#TitleMaxBtn",
                          "QPushButton#TitleCloseBtn", "QWidget#MainWidget", "QWidget#ToolBar", "QWidget#CenterWidget",
                          "QWidget#StatusBar", "QPushButton#TableButton", "QWidget#CValueStatusLabel",
                          "QLabel#TestDialogSubTitle", "QWidget#TestDialogSubWindow", "QLineEdit#TestDialogLedit",
                          "QListWidget#TrelmListWidget::item", "QComboBox::down-arrow"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestStyleSheet::selectsEveryNamedWidget()
{
    QFETCH(QString, selector);
    QVERIFY(readStyleSheet().contains(selector));
}

void TestStyleSheet::parsesAndPaints()
{
    g_warnings.clear();
    g_previous = qInstallMessageHandler(recordWarnings);
    qApp->setStyleSheet(readStyleSheet());

    // The dialog body: white with a 1px #147EBD border.
    QWidget body;
    body.setObjectName(QStringLiteral("Window"));
    body.setAttribute(Qt::WA_StyledBackground);
    body.resize(60, 40);
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    const QImage image = body.grab().toImage();
    qInstallMessageHandler(g_previous);
    qApp->setStyleSheet(QString());

    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
    QCOMPARE(image.pixelColor(0, 20), QColor(QStringLiteral("#147EBD")));
    QCOMPARE(image.pixelColor(30, 20), QColor(Qt::white));
}

void TestStyleSheet::readStopsAtNul()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(QByteArray("QLabel { color: red; }\0trailing bytes", 38));
    file.close();
    QCOMPARE(readStyleSheet(file.fileName()), QStringLiteral("QLabel { color: red; }"));
}

void TestStyleSheet::missingResourceGivesNoSheet()
{
    QVERIFY(readStyleSheet(QStringLiteral(":/new/prefix1/qss/none.qss")).isEmpty());
}

QTEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
