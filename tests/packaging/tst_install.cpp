// Installs the build as a user would (cmake --install, prefix /usr) into a temporary
// DESTDIR and checks the layout, runs the installed program and the probe from there,
// builds the Debian package and reads it back with dpkg-deb, and configures a
// program-only build with the test packages out of reach.
#include <QtTest>

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/imagecheck.h"

namespace {

const QString APP_DIR = QStringLiteral("usr/lib/quillvane");
const QString SYSTEM_ICON_FONT = QStringLiteral("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf");
const int DESKTOP_ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

struct Run {
    int exitCode = -1;
    QString output; // stdout and stderr together
};

// Runs a program to its end; cwd empty keeps the test's own working folder.
Run run(const QString &program, const QStringList &args, const QString &cwd = QString(),
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 300000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env);
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.output = program + QStringLiteral(": did not start or did not end\n");
    }
    r.output += QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    return r;
}

// Every file and link below `root`, relative to it, sorted (folders left out).
QStringList filesBelow(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void layout();
    void launchersAndIconFontAreLinks();
    void desktopEntryAndIcon();
    void installedProgramRunsFromItsLauncher();
    void installedFolderServesTheWindow();
    void debianPackage();
    void programOnlyBuildNeedsNoTestPackages();

private:
    QString installed(const QString &relative) const { return mRoot + QLatin1Char('/') + relative; }
    // What the install should hold, relative to DESTDIR.
    QStringList expectedFiles() const;

    QTemporaryDir mTmp;
    QString mRoot; // DESTDIR
};

void TestInstall::initTestCase()
{
    QVERIFY(mTmp.isValid());
    mRoot = mTmp.filePath(QStringLiteral("root"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), mRoot);
    const Run r = run(QStringLiteral(QUILLVANE_CMAKE),
                      {"--install", QUILLVANE_BUILD_DIR, "--prefix", "/usr"}, QString(), env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));
}

QStringList TestInstall::expectedFiles() const
{
    QStringList files = {QStringLiteral("usr/bin/quillvane"), APP_DIR + QStringLiteral("/quillvane"),
                         QStringLiteral("usr/share/applications/quillvane.desktop")};
    // Everything the build lays out beside its own executable for the program to read.
    for (const QString &folder : {QStringLiteral("img"), QStringLiteral("image"), QStringLiteral("doc")})
        for (const QString &file : filesBelow(QStringLiteral(QUILLVANE_RUNTIME_DIR "/") + folder))
            files << APP_DIR + QLatin1Char('/') + folder + QLatin1Char('/') + file;
    for (int size : DESKTOP_ICON_SIZES)
        files << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/quillvane.png").arg(size);
    files.sort();
    return files;
}

void TestInstall::layout()
{
    // Exactly these files, all under the prefix: one program folder, the launcher, the
    // desktop entry and its icons.
    QCOMPARE(filesBelow(mRoot), expectedFiles());

    // The program's files are the ones the build made (the font is checked as a link).
    for (const QString &file : filesBelow(installed(APP_DIR))) {
        if (file == QLatin1String("quillvane") || file == QLatin1String("img/fontawesome-webfont.ttf"))
            continue;
        QFile built(QStringLiteral(QUILLVANE_RUNTIME_DIR "/") + file);
        QFile copy(installed(APP_DIR + QLatin1Char('/') + file));
        QVERIFY(built.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QVERIFY2(built.readAll() == copy.readAll(), qPrintable(file));
    }
    QVERIFY(QFileInfo(installed(APP_DIR + QStringLiteral("/quillvane"))).isExecutable());
}

void TestInstall::launchersAndIconFontAreLinks()
{
    const QFileInfo launcher(installed(QStringLiteral("usr/bin/quillvane")));
    QVERIFY(launcher.isSymLink());
    QCOMPARE(launcher.canonicalFilePath(), QFileInfo(installed(APP_DIR + QStringLiteral("/quillvane"))).canonicalFilePath());

    // Debian's icon font, not a copy of it.
    const QFileInfo font(installed(APP_DIR + QStringLiteral("/img/fontawesome-webfont.ttf")));
    QVERIFY(font.isSymLink());
    QCOMPARE(font.symLinkTarget(), SYSTEM_ICON_FONT);
    QVERIFY2(font.exists(), "fonts-font-awesome is not installed");
}

void TestInstall::desktopEntryAndIcon()
{
    QFile entry(installed(QStringLiteral("usr/share/applications/quillvane.desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    for (const char *line : {"Type=Application", "Name=Quillvane", "Exec=quillvane", "Icon=quillvane", "Terminal=false"})
        QVERIFY2(lines.contains(QLatin1String(line)), line);

    for (int size : DESKTOP_ICON_SIZES) {
        const QImage icon(installed(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/quillvane.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(drawn(icon));
    }
}

void TestInstall::installedProgramRunsFromItsLauncher()
{
    // The real program from its launcher, in a working folder of its own; it has no
    // options, so from outside: it stays up, reports no file it cannot read and writes
    // nothing where it was started.
    QTemporaryDir cwd;
    QVERIFY(cwd.isValid());
    QProcess program;
    program.setWorkingDirectory(cwd.path());
    program.start(installed(QStringLiteral("usr/bin/quillvane")), QStringList());
    QVERIFY(program.waitForStarted());
    QVERIFY2(!program.waitForFinished(1500), qPrintable(QString::fromLocal8Bit(program.readAll())));
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();

    const QString output = QString::fromLocal8Bit(program.readAllStandardError() + program.readAllStandardOutput());
    const QRegularExpression trouble(QStringLiteral("cannot|can't|could not|couldn't|failed|no such|not found"),
                                     QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!trouble.match(output).hasMatch(), qPrintable(output));
    QVERIFY(QDir(cwd.path()).isEmpty());
}

void TestInstall::installedFolderServesTheWindow()
{
    // The probe goes beside the installed program and is started through its own link
    // in bin/, like the program's launcher.
    const QString probe = installed(APP_DIR + QStringLiteral("/quillvane_installprobe"));
    const QString link = installed(QStringLiteral("usr/bin/quillvane_installprobe"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLVANE_INSTALL_PROBE), probe));
    QVERIFY(QFile::link(QStringLiteral("../lib/quillvane/quillvane_installprobe"), link));
    QTemporaryDir cwd;
    QVERIFY(cwd.isValid());
    const Run r = run(link, QStringList(), cwd.path());
    QFile::remove(link);
    QFile::remove(probe);
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    QVERIFY(QDir(cwd.path()).isEmpty());
}

void TestInstall::debianPackage()
{
    const QString out = mTmp.filePath(QStringLiteral("package"));
    const Run made = run(QStringLiteral(QUILLVANE_CPACK),
                         {"-G", "DEB", "-B", out, "--config", QUILLVANE_BUILD_DIR "/CPackConfig.cmake"}, mTmp.path());
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    const Run arch = run(QStringLiteral("dpkg"), {"--print-architecture"});
    QCOMPARE(arch.exitCode, 0);
    const QString deb = QStringLiteral("%1/quillvane_%2_%3.deb").arg(out, QUILLVANE_VERSION, arch.output.trimmed());
    QVERIFY2(QFileInfo(deb).isFile(), qPrintable(made.output));

    const Run info = run(QStringLiteral("dpkg-deb"), {"--info", deb});
    QVERIFY2(info.exitCode == 0, qPrintable(info.output));
    QVERIFY(info.output.contains(QStringLiteral("\n Package: quillvane\n")));
    QVERIFY(info.output.contains(QStringLiteral("\n Version: " QUILLVANE_VERSION "\n")));
    const QRegularExpressionMatch depends = QRegularExpression(QStringLiteral("\n Depends: ([^\n]*)\n")).match(info.output);
    QVERIFY2(depends.hasMatch(), qPrintable(info.output));
    QStringList names; // package names, versions left out
    for (const QString &alternatives : depends.captured(1).split(QLatin1Char(',')))
        for (const QString &dependency : alternatives.split(QLatin1Char('|')))
            names << dependency.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char *needed : {"libqt5widgets5", "libqt5network5", "libqt5serialport5", "fonts-font-awesome",
                               "fonts-wqy-microhei"})
        QVERIFY2(names.contains(QLatin1String(needed)), qPrintable(depends.captured(1)));

    // The same files as the install, the two links as links.
    const Run contents = run(QStringLiteral("dpkg-deb"), {"--contents", deb});
    QVERIFY2(contents.exitCode == 0, qPrintable(contents.output));
    QStringList files;
    QMap<QString, QString> links;
    for (const QString &line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(fields.size() >= 6, qPrintable(line));
        const QString path = fields[5].mid(2); // without the leading "./"
        if (line.startsWith(QLatin1Char('d')))
            continue;
        files << path;
        if (line.startsWith(QLatin1Char('l')))
            links.insert(path, fields.value(7));
    }
    files.sort();
    QCOMPARE(files, expectedFiles());
    QCOMPARE(links.size(), 2);
    QCOMPARE(links.value(QStringLiteral("usr/bin/quillvane")), QStringLiteral("../lib/quillvane/quillvane"));
    QCOMPARE(links.value(APP_DIR + QStringLiteral("/img/fontawesome-webfont.ttf")), SYSTEM_ICON_FONT);
}

void TestInstall::programOnlyBuildNeedsNoTestPackages()
{
    // Qt Test and libmodbus (found through pkg-config) put out of reach: configuring
    // without tests must not ask for them.
    const QString dir = mTmp.filePath(QStringLiteral("program-only"));
    const QStringList outOfReach = {"-DCMAKE_DISABLE_FIND_PACKAGE_Qt5Test=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON"};
    const Run without = run(QStringLiteral(QUILLVANE_CMAKE),
                            QStringList{"-S", QUILLVANE_SOURCE_DIR, "-B", dir, "-DBUILD_TESTING=OFF"} + outOfReach);
    QVERIFY2(without.exitCode == 0, qPrintable(without.output));
    QVERIFY(QFileInfo::exists(dir + QStringLiteral("/CPackConfig.cmake")));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/tests")));

    // The same switches do stop a build with tests, so the check above means something.
    const Run with = run(QStringLiteral(QUILLVANE_CMAKE), QStringList{"-DBUILD_TESTING=ON"} + outOfReach + QStringList{dir});
    QVERIFY2(with.exitCode != 0, qPrintable(with.output));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestInstall)
#include "tst_install.moc"
