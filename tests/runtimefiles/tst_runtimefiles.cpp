/*
 * Checks that the files the program loads at run time lie beside the executable and are usable:
 * icons, the icon font and one manual for each device type. Paths are built by appFile(), and two
 * lists drive the tests. ICONS feeds the loading and the distinctness test; deviceTypeTexts()
 * names the manuals that must exist and, compared with the folder, rules out others.
 */
#include <QtTest>

#include <QCryptographicHash>
#include <QFontDatabase>

// What the program reads beside its executable; tests land in the same folder.
static QString appFile(const QString &relative)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
}

// Relative paths, because applicationDirPath() needs the application object, which does not exist
// yet when statics are set up. The two warning.png files must differ in content, as
// iconsAreDistinct() compares all entries.
static const char *const ICONS[] = {
    "img/about.png", "img/about1.png", "img/array_down.png", "img/book.png", "img/checkmark.png",
    "img/clearMonitor.png", "img/commMonitor.png", "img/connected.png", "img/disconnect.png",
    "img/lightDown.png", "img/lightUp.png", "img/lock.png", "img/logo24_24.ico", "img/search.png",
    "img/setting.png", "img/test.png", "img/toolbox_right_arrow.png", "img/unlock.png",
    "img/warning.png", "image/warning.png",
};

// Gives 53 names: 26 designations with both endings, and 4AW with _S alone. Each must occur once,
// since noStrayManuals() compares the list with a folder listing.
static QStringList deviceTypeTexts()
{
    const QStringList both = {
        "16DI8DO", "12NTC6ADI", "8ADVI", "16ADI", "12NTC4ADI", "8NTC8ADI", "8NTC", "8ADI", "8PT100",
        "4ADI2AQ", "8ADI4AQ", "4NTC2AQ", "8NTC4AQ", "32ADI", "4AQ", "8AQ", "8DI8DO", "16DI", "16DO",
        "16DI16DO", "32DI", "32DO", "8DI8DO8ADI4AQ", "8DI8DO8NTC4AQ", "8DI8DO8NTC4ADI", "TRELM_GW",
    };
    QStringList texts;
    for (const QString &designation : both)
        texts << designation + "_E" << designation + "_S";
    texts << "4AW_S";
    return texts;
}

class TestRuntimeFiles : public QObject
{
    Q_OBJECT
private slots:
    void iconLoads_data();
    void iconLoads();
    void iconsAreDistinct();
    void iconFontLoads();
    void manualPerDeviceType_data();
    void manualPerDeviceType();
    void noStrayManuals();
};

void TestRuntimeFiles::iconLoads_data()
{
    QTest::addColumn<QString>("path");
    for (const char *icon : ICONS)
        QTest::newRow(icon) << QString::fromLatin1(icon);
}

void TestRuntimeFiles::iconLoads()
{
    QFETCH(QString, path);
    const QImage image(appFile(path));
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY(image.hasAlphaChannel());
    if (path.endsWith(QLatin1String(".ico")))
        QCOMPARE(image.size(), QSize(24, 24));
    // Not blank: some pixels are opaque.
    bool drawn = false;
    // Stops at the first fully opaque pixel; an icon drawn only in half-transparent ones fails.
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = qAlpha(image.pixel(x, y)) == 255;
    QVERIFY(drawn);
}

void TestRuntimeFiles::iconsAreDistinct()
{
    QHash<QByteArray, QString> seen;
    for (const char *icon : ICONS) {
        const QImage image(appFile(QString::fromLatin1(icon)));
        // Hashes pixels, not file bytes, so one picture saved twice with different compression is
        // still caught. The width goes in because 8 x 2 and 4 x 4 images of one colour have the
        // same pixel bytes.
        const QByteArray key = QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char *>(image.convertToFormat(QImage::Format_ARGB32).constBits()),
                       int(image.sizeInBytes())) + QByteArray::number(image.width()),
            QCryptographicHash::Sha1);
        QVERIFY2(!seen.contains(key), qPrintable(QString("%1 looks like %2").arg(icon, seen.value(key))));
        seen.insert(key, QString::fromLatin1(icon));
    }
}

void TestRuntimeFiles::iconFontLoads()
{
    const int id = QFontDatabase::addApplicationFont(appFile("img/fontawesome-webfont.ttf"));
    QVERIFY(id >= 0);
    // value(0) yields an empty string for an empty list, so a font without families fails here
    // instead of reading out of range.
    QCOMPARE(QFontDatabase::applicationFontFamilies(id).value(0), QStringLiteral("FontAwesome"));
}

void TestRuntimeFiles::manualPerDeviceType_data()
{
    QTest::addColumn<QString>("type");
    for (const QString &type : deviceTypeTexts())
        QTest::newRow(qPrintable(type)) << type;
}

void TestRuntimeFiles::manualPerDeviceType()
{
    QFETCH(QString, type);
    QFile manual(appFile("doc/" + type));
    // Opened without QIODevice::Text, which would turn \r\n into \n and hide the line ends checked
    // below.
    QVERIFY2(manual.open(QIODevice::ReadOnly), qPrintable(manual.fileName()));
    const QString text = QString::fromUtf8(manual.readAll());
#ifdef Q_OS_WIN
    const QString lineEnd = QStringLiteral("\r\n"); // for Notepad
#else
    const QString lineEnd = QStringLiteral("\n");
#endif
    QVERIFY(text.startsWith(type + lineEnd));
    // Once whole line ends are removed, a leftover \r or \n belongs to another convention: on
    // Windows "a\r\nb\n" leaves "ab\n" and fails.
    QVERIFY2(!QString(text).remove(lineEnd).contains(QRegularExpression("[\r\n]")), "mixed line ends");
    QVERIFY(text.contains(type.endsWith("_E") ? "Modbus TCP" : "Modbus RTU"));
    QVERIFY(text.contains("read"));
}

void TestRuntimeFiles::noStrayManuals()
{
    QStringList present = QDir(appFile("doc")).entryList(QDir::Files);
    QStringList expected = deviceTypeTexts();
    // Both lists are sorted the same way, so only their contents count; a missing manual fails as
    // an extra one does.
    present.sort();
    expected.sort();
    QCOMPARE(present, expected);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestRuntimeFiles)
#include "tst_runtimefiles.moc"
