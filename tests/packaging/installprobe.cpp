// Run by tst_install from the installed program's folder, started through a link in
// bin/ the way the program's launcher starts the program, with the working folder
// elsewhere. It builds the main window as the program does and checks that the style
// sheet, icons, icon font and manuals are found in the installed folder.
#include <QtTest>

#include <QAction>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>

#include <memory>

#include "common/common.h"
#include "common/resources.h"
#include "component/iconhandler/iconhandler.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/imagecheck.h"
#include "support/messageboxrecorder.h"
#include "support/testmain.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The main window as main() builds it, its workers ended when it goes.
struct Window {
    CMainWindow w;
    ~Window()
    {
        finishWorkerThread(w.networkThread());
        finishWorkerThread(w.serialThread());
    }
};

} // namespace

class InstallProbe : public QObject
{
    Q_OBJECT
public slots:
    void openUrl(const QUrl &url) { mOpenedUrls << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void startedThroughTheLauncherLink();
    void toolBarAndTitleIcons();
    void iconFont();
    void manualOpensFromTheInstalledFolder_data();
    void manualOpensFromTheInstalledFolder();
    void manualOpensInNotepad();
    void manualMissingBringsTheBox();

private:
    QList<QUrl> mOpenedUrls;
    std::unique_ptr<Window> mWin;
};

void InstallProbe::initTestCase()
{
    const QString styleSheet = readStyleSheet();
    QVERIFY(!styleSheet.isEmpty());
    qApp->setStyleSheet(styleSheet);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    mWin.reset(new Window);
    mWin->w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mWin->w));
    // The window is drawn through the style sheet.
    QCOMPARE(QString::fromLatin1(mWin->w.style()->metaObject()->className()), QStringLiteral("QStyleSheetStyle"));
}

void InstallProbe::cleanupTestCase()
{
    mWin.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void InstallProbe::cleanup()
{
    mOpenedUrls.clear();
}

void InstallProbe::startedThroughTheLauncherLink()
{
#ifdef Q_OS_WIN
    // No launcher link there: the program starts from its own folder, the working
    // folder elsewhere.
    QVERIFY(QFileInfo(programFilePath("/quillvane.exe")).isExecutable());
    QVERIFY(QDir::currentPath() != QCoreApplication::applicationDirPath());
    return;
#endif
    const QFileInfo launcher(QCoreApplication::arguments().constFirst());
    QVERIFY2(launcher.isSymLink(), qPrintable(launcher.filePath()));
    QVERIFY(launcher.absolutePath().endsWith(QLatin1String("/usr/bin")));
    const QString appDir = QCoreApplication::applicationDirPath();
    QCOMPARE(appDir, QFileInfo(launcher.canonicalFilePath()).absolutePath());
    QVERIFY2(appDir.endsWith(QLatin1String("/usr/lib/quillvane")), qPrintable(appDir));
    QVERIFY(QFileInfo(programFilePath("/quillvane")).isExecutable());
    QVERIFY(QDir::currentPath() != appDir);
}

void InstallProbe::toolBarAndTitleIcons()
{
    const QList<QAction *> actions = mWin->w.findChild<QToolBar *>(QStringLiteral("ToolBar"))->actions();
    const QStringList icons = {"/img/disconnect.png", "/img/search.png", "/img/commMonitor.png",
                               "/img/clearMonitor.png", "/img/about.png"};
    QCOMPARE(actions.size(), icons.size());
    for (int i = 0; i < icons.size(); ++i) {
        const QImage shown = iconImage(actions[i]->icon());
        QVERIFY2(drawn(shown), qPrintable(icons[i]));
        QVERIFY2(shown == iconImage(QIcon(programFilePath(icons[i]))), qPrintable(icons[i]));
    }
    const QLabel *logo = mWin->w.findChild<QLabel *>(QStringLiteral("mIconLabel"));
    QVERIFY(drawn(logo->pixmap(Qt::ReturnByValue).toImage()));
}

void InstallProbe::iconFont()
{
    QVERIFY(CIconHandler::Instance()->hasIconFont());
    const QPushButton *close = mWin->w.findChild<QPushButton *>(QStringLiteral("TitleCloseBtn"));
    QCOMPARE(close->text(), QString(QChar(CIconHandler::GLYPH_CLOSE)));
    QCOMPARE(close->font().family(), QStringLiteral("FontAwesome"));
}

void InstallProbe::manualOpensFromTheInstalledFolder_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("devInfo");
    QTest::addColumn<int>("manualColumn");
    QTest::addColumn<QString>("type");
    QTest::newRow("ethernet row") << int(UDP_CONNECTED)
                                  << "00:1A:2B:3C:4D:5E;192.168.1.10;16DI8DO_E;1.2.3;车间一号;1;0;1;1" << 12
                                  << "16DI8DO_E";
    QTest::newRow("serial row") << int(SERIAL_CONNECTED) << "3;9600,N,8,1;4AW_S;1.0.5;称重;1;3" << 8
                                << "4AW_S";
}

void InstallProbe::manualOpensFromTheInstalledFolder()
{
    QFETCH(int, state);
    QFETCH(QString, devInfo);
    QFETCH(int, manualColumn);
    QFETCH(QString, type);
    CMainWindow &w = mWin->w;
    w.clearDeviceList();
    if (state == UDP_CONNECTED)
        w.insertNwkDeviceList(devInfo);
    else
        w.insertSerialDeviceList(devInfo);
    w.showConnectState(state, QString());

    // Rows join the table over later turns of the event loop when earlier work used up
    // the turn, as on a slow machine or under wine: wait for the row and its button.
    QTableWidget *table = w.findChild<QTableWidget *>();
    QTRY_VERIFY(table->rowCount() == 1 && table->cellWidget(0, manualColumn));
    QPushButton *manual = table->cellWidget(0, manualColumn)->findChild<QPushButton *>();
    QVERIFY(manual);
    table->scrollToItem(table->item(0, 0));
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QVERIFY(manual->isVisible());
    QTest::mouseClick(manual, Qt::LeftButton);

    const QString path = programFilePath("/doc/" + type);
    QCOMPARE(mOpenedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(QString::fromUtf8(file.readLine()).trimmed(), type); // the line end is the platform's
}

// Through the real desktop this time: Windows has no program for a file without an
// extension, so the manual opens in Notepad, which the probe finds by its window and
// closes again.
void InstallProbe::manualOpensInNotepad()
{
#ifndef Q_OS_WIN
    QSKIP("Notepad is the Windows fallback");
#else
    const QString type = QStringLiteral("16DI8DO_E");
    CMainWindow &w = mWin->w;
    w.clearDeviceList();
    w.insertNwkDeviceList(QStringLiteral("00:1A:2B:3C:4D:5E;192.168.1.10;16DI8DO_E;1.2.3;车间一号;1;0;1;1"));
    w.showConnectState(UDP_CONNECTED, QString());
    // A row announced right after another is laid out on the window's next turn.
    QTableWidget *table = w.findChild<QTableWidget *>();
    QVERIFY(QTest::qWaitFor([table] { return table->cellWidget(0, 12) != nullptr; }));
    QPushButton *manual = table->cellWidget(0, 12)->findChild<QPushButton *>();
    table->scrollToItem(table->item(0, 0));
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QVERIFY(manual->isVisible());

    MessageBoxRecorder boxes;
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Qt's report of the desktop's refusal.
    QuillvaneTest::expectMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ShellExecute .*16DI8DO_E")));
    QTest::mouseClick(manual, Qt::LeftButton);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    QCOMPARE(boxes.texts(), QStringList());

    // Notepad titles its window with the file's name.
    HWND notepad = nullptr;
    const auto findNotepad = [&] {
        notepad = nullptr;
        for (HWND h = FindWindowW(L"Notepad", nullptr); h && !notepad;
             h = FindWindowExW(nullptr, h, L"Notepad", nullptr)) {
            wchar_t title[256] = {};
            GetWindowTextW(h, title, 255);
            if (QString::fromWCharArray(title).startsWith(type))
                notepad = h;
        }
        return notepad != nullptr;
    };
    QVERIFY2(QTest::qWaitFor(findNotepad, 20000), "no Notepad window titled with the manual's name");
    // Seen long enough for a screenshot of the run.
    QTest::qWait(qEnvironmentVariableIntValue("QUILLVANE_PROBE_VIEWER_MS"));
    PostMessageW(notepad, WM_CLOSE, 0, 0);
    QVERIFY(QTest::qWaitFor([&] { return !IsWindow(notepad); }, 10000));
#endif
}

// A type with no manual beside the program, through the real desktop: the box names
// the path at once, and nothing is handed to the desktop or to Notepad, which would
// offer to create the file.
void InstallProbe::manualMissingBringsTheBox()
{
    CMainWindow &w = mWin->w;
    w.clearDeviceList();
    w.insertNwkDeviceList(QStringLiteral("00:1A:2B:3C:4D:5F;192.168.1.11;未知设备;1.0.0;;0;0;0;1"));
    w.showConnectState(UDP_CONNECTED, QString());
    QTableWidget *table = w.findChild<QTableWidget *>();
    QTRY_VERIFY(table->rowCount() == 1 && table->cellWidget(0, 12));
    QPushButton *manual = table->cellWidget(0, 12)->findChild<QPushButton *>();
    table->scrollToItem(table->item(0, 0));
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QVERIFY(manual->isVisible());
    const QString path = programFilePath(QStringLiteral("/doc/未知设备"));
    QVERIFY(!QFileInfo::exists(path));

    MessageBoxRecorder boxes;
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QTest::mouseClick(manual, Qt::LeftButton);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("无法打开设备手册：") + QDir::toNativeSeparators(path)});
#ifdef Q_OS_WIN
    QTest::qWait(3000);
    QVERIFY2(!FindWindowW(L"Notepad", nullptr), "a Notepad window for a missing manual");
#endif
}

QUILLVANE_TEST_MAIN(InstallProbe)
#include "installprobe.moc"
