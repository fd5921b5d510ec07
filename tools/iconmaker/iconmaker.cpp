// Draws the program's icons from icon-font glyphs at build time.
//
//   iconmaker <icon font file> <output folder> <version text> <desktop icon folder> <program icon file>
//
// Every picture is one flat glyph in one colour on a transparent background, so the
// set looks alike; the window icon and the about picture add the brand disc. The brand
// disc also goes, in the usual sizes, into a hicolor-style tree for the desktop entry
// (<desktop icon folder>/<n>x<n>/apps/quillvane.png), and into the program icon file,
// the .ico the Windows build compiles into quillvane.exe and its installer, with each
// size Explorer, the Start menu and the taskbar ask for. The program never reads either.
// Runs without a display (QT_QPA_PLATFORM=offscreen).
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

const QColor BRAND(0x1B, 0x89, 0xCA);
const QColor BRAND_DARK(0x10, 0x77, 0xB5);

struct Icon {
    const char *path; // relative to the output folder
    ushort glyph;
    int size;         // square, pixels
    QColor color;
};

QString g_family;

QImage glyphImage(ushort glyph, int size, const QColor &color, qreal fill = 0.82)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(g_family);
    font.setPixelSize(qMax(1, qRound(size * fill)));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(glyph)));
    return image;
}

// Brand mark: a blue disc with a white chip glyph.
QImage logoImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, qMax(1.0, size / 16.0)));
    painter.setBrush(BRAND_DARK);
    const qreal inset = qMax(0.5, size / 32.0);
    painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
    painter.drawImage(0, 0, glyphImage(0xF2DB, size, Qt::white, 0.55)); // microchip
    return image;
}

QImage aboutImage(const QString &version)
{
    const int w = 260, h = 96;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(8, 8, logoImage(80));
    QFont name(QStringLiteral("sans-serif"));
    name.setPixelSize(30);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(BRAND_DARK);
    painter.drawText(QRect(100, 12, w - 100, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Quillvane"));
    QFont small(QStringLiteral("sans-serif"));
    small.setPixelSize(16);
    painter.setFont(small);
    painter.setPen(QColor(0x62, 0x62, 0x64));
    painter.drawText(QRect(102, 52, w - 102, 30), Qt::AlignLeft | Qt::AlignVCenter, version);
    return image;
}

bool save(const QImage &image, const QString &file, const char *format)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImageWriter writer(file, format);
    if (!writer.write(image)) {
        std::fprintf(stderr, "iconmaker: cannot write %s: %s\n", qPrintable(file),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// A Windows icon file of one image per size. Up to 48 px each is a 32-bit bitmap with
// the transparency mask older Windows reads; the 256 px one is stored as PNG, as Windows
// expects of that size (as a bitmap it would be 256 KB).
bool saveProgramIcon(const QString &file, const QList<int> &sizes)
{
    QList<QByteArray> entries;
    for (int size : sizes) {
        const QImage image = logoImage(size).convertToFormat(QImage::Format_ARGB32);
        QByteArray data;
        if (size >= 256) {
            QBuffer buffer(&data);
            if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
                std::fprintf(stderr, "iconmaker: cannot make the %d px PNG of %s\n", size, qPrintable(file));
                return false;
            }
        } else {
            const int maskRowBytes = (size + 31) / 32 * 4;
            QDataStream out(&data, QIODevice::WriteOnly);
            out.setByteOrder(QDataStream::LittleEndian);
            // BITMAPINFOHEADER; the height counts the image and the mask below it.
            out << quint32(40) << qint32(size) << qint32(2 * size) << quint16(1) << quint16(32) << quint32(0)
                << quint32(size * size * 4 + maskRowBytes * size) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
            for (int y = size - 1; y >= 0; --y) { // rows bottom-up, pixels B G R A
                for (int x = 0; x < size; ++x) {
                    const QRgb p = image.pixel(x, y);
                    out << quint8(qBlue(p)) << quint8(qGreen(p)) << quint8(qRed(p)) << quint8(qAlpha(p));
                }
            }
            for (int y = size - 1; y >= 0; --y) { // mask: a set bit is a transparent pixel
                QByteArray row(maskRowBytes, '\0');
                for (int x = 0; x < size; ++x) {
                    if (qAlpha(image.pixel(x, y)) == 0)
                        row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
                }
                out.writeRawData(row.constData(), row.size());
            }
        }
        entries << data;
    }

    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(sizes.size()); // ICONDIR: an icon, its count
    quint32 offset = 6 + 16 * sizes.size();
    for (int i = 0; i < sizes.size(); ++i) {
        const quint8 side = sizes[i] >= 256 ? 0 : quint8(sizes[i]); // 0 stands for 256
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(entries[i].size())
            << offset;
        offset += entries[i].size();
    }
    for (const QByteArray &data : entries)
        out.writeRawData(data.constData(), data.size());

    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(ico) != ico.size() || !f.flush()) {
        std::fprintf(stderr, "iconmaker: cannot write %s: %s\n", qPrintable(file), qPrintable(f.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: iconmaker <icon font> <output folder> <version> <desktop icon folder> "
                             "<program icon file>\n");
        return 2;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(
        QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1])));
    if (families.isEmpty()) {
        std::fprintf(stderr, "iconmaker: cannot load icon font %s\n", argv[1]);
        return 1;
    }
    g_family = families.first();
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString version = QString::fromLocal8Bit(argv[3]);
    const QString desktopIcons = QString::fromLocal8Bit(argv[4]);
    const QString programIcon = QString::fromLocal8Bit(argv[5]);

    const QColor amber(0xF5, 0xA6, 0x23);
    const QColor green(0x2E, 0xA0, 0x43);
    const QColor red(0xD9, 0x3A, 0x2B);
    const QColor gray(0x8A, 0x8A, 0x8A);
    const QColor orange(0xF0, 0x8C, 0x1A);

    const Icon icons[] = {
        // tool bar
        {"img/connected.png", 0xF0C1, 32, green},       // link
        {"img/disconnect.png", 0xF127, 32, gray},       // broken link
        {"img/search.png", 0xF002, 32, BRAND},          // magnifier
        {"img/commMonitor.png", 0xF0EC, 32, BRAND},     // exchange arrows
        {"img/clearMonitor.png", 0xF12D, 32, BRAND},    // eraser
        {"img/about.png", 0xF05A, 32, BRAND},           // info circle
        // device table row buttons
        {"img/lightUp.png", 0xF0EB, 32, amber},         // lit bulb
        {"img/lightDown.png", 0xF0EB, 32, gray},        // dark bulb
        {"img/lock.png", 0xF023, 32, red},              // closed lock
        {"img/unlock.png", 0xF09C, 32, green},          // open lock
        {"img/setting.png", 0xF013, 32, BRAND},         // cog
        {"img/test.png", 0xF0C3, 32, BRAND},            // flask
        {"img/book.png", 0xF02D, 32, BRAND},            // book
        // dialogs
        {"img/warning.png", 0xF071, 48, orange},        // triangle
        {"img/checkmark.png", 0xF058, 48, green},       // check circle
        {"image/warning.png", 0xF06A, 48, red},         // exclamation circle
        {"img/toolbox_right_arrow.png", 0xF054, 16, QColor(0xF0, 0xF0, 0xF0)}, // chevron
        {"img/array_down.png", 0xF0D7, 12, BRAND},      // caret
    };
    for (const Icon &icon : icons) {
        if (!save(glyphImage(icon.glyph, icon.size, icon.color), out + QLatin1Char('/') + QLatin1String(icon.path), "png"))
            return 1;
    }
    if (!save(logoImage(24), out + QStringLiteral("/img/logo24_24.ico"), "ico"))
        return 1;
    if (!save(aboutImage(version), out + QStringLiteral("/img/about1.png"), "png"))
        return 1;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral("%1/%2x%2/apps/quillvane.png").arg(desktopIcons).arg(size);
        if (!save(logoImage(size), file, "png"))
            return 1;
    }
    if (!saveProgramIcon(programIcon, {16, 24, 32, 48, 256}))
        return 1;
    return 0;
}
