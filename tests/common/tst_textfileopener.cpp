#include <QtTest>

#include "common/textfileopener.h"

namespace {

// What the stand-ins for the desktop and the viewer were asked, and what they answer.
struct Calls {
    QList<QUrl> urls;
    QList<QStringList> started; // program, then its arguments
    bool desktopOpens = false;
    bool viewerStarts = false;
};
Calls g_calls;

bool desktop(const QUrl &url)
{
    g_calls.urls << url;
    return g_calls.desktopOpens;
}

bool viewer(const QString &program, const QStringList &arguments)
{
    g_calls.started << (QStringList{program} + arguments);
    return g_calls.viewerStarts;
}

} // namespace

class TestTextFileOpener : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row too, so calls recorded for one row never reach the
    // next.
    void init() { g_calls = Calls(); }
    void viewerCommand();
    void fallbackChain_data();
    void fallbackChain();
};

void TestTextFileOpener::viewerCommand()
{
    const QString path = QStringLiteral("/Program Files/Quillvane/doc/4AW_S");
    const TextViewerCommand command = textViewerCommand(path);
#ifdef Q_OS_WIN
    // One argument, spaces and all: QProcess quotes it, no shell reads it.
    QCOMPARE(command.program, QStringLiteral("notepad.exe"));
    // The slashes become backslashes, and the path with its space stays a single list item.
    QCOMPARE(command.arguments, QStringList{QStringLiteral("\\Program Files\\Quillvane\\doc\\4AW_S")});
#else
    // An empty program means that there is no viewer to fall back on.
    QVERIFY(command.program.isEmpty());
    QVERIFY(command.arguments.isEmpty());
#endif
}

void TestTextFileOpener::fallbackChain_data()
{
    QTest::addColumn<bool>("there"); // the file exists
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<bool>("viewerStarts");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("viewerTried");
#ifdef Q_OS_WIN
    const bool hasViewer = true;
#else
    const bool hasViewer = false;
#endif
    QTest::newRow("desktop opens it: no viewer") << true << true << true << true << false;
    QTest::newRow("desktop fails, viewer starts") << true << false << true << hasViewer << hasViewer;
    QTest::newRow("both fail") << true << false << false << false << hasViewer;
    // Neither is handed a file that is not there, though both would take it.
    QTest::newRow("missing, desktop would take it") << false << true << true << false << false;
    QTest::newRow("missing, viewer would take it") << false << false << true << false << false;
}

void TestTextFileOpener::fallbackChain()
{
    QFETCH(bool, there);
    QFETCH(bool, desktopOpens);
    QFETCH(bool, viewerStarts);
    QFETCH(bool, opened);
    QFETCH(bool, viewerTried);
    g_calls.desktopOpens = desktopOpens;
    g_calls.viewerStarts = viewerStarts;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("16DI_E"));
    // Rows with a missing file leave the path unused inside the fresh folder, so it cannot exist
    // by chance.
    if (there) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("16DI_E\n");
    }

    QCOMPARE(openTextFile(path, &desktop, &viewer), opened);
    // The desktop is asked exactly once for an existing file, even when it fails, and not at all
    // for a missing one.
    QCOMPARE(g_calls.urls, there ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>());
    if (viewerTried) {
        const TextViewerCommand command = textViewerCommand(path);
        // Comparing the whole list also proves that the viewer was started only once.
        QCOMPARE(g_calls.started, QList<QStringList>{QStringList{command.program} + command.arguments});
    } else {
        QVERIFY(g_calls.started.isEmpty());
    }
}

#include "support/testmain.h"
QUILLVANE_TEST_GUILESS_MAIN(TestTextFileOpener)
#include "tst_textfileopener.moc"
