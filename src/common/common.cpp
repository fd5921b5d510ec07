#include "common.h"

#include <QCoreApplication>
#include <QObject>
#include <QTextCodec>
#include <QThread>

const QColor kSentColor(QStringLiteral("#ff0000"));
const QColor kReceivedColor(QStringLiteral("#0000ff"));

QString notConnectedText()
{
    return QStringLiteral("设备未连接，请先选择连接方式！");
}

QString programFilePath(const QString &relativePath)
{
    return QCoreApplication::applicationDirPath() + relativePath;
}

QTextCodec *nameCodec()
{
    // Devices hold GB2312 names; asked for by that name, Debian's Qt gives its GBK codec
    // (a superset) while Qt on Windows gives a strict GB2312 one, so the same bytes would
    // read differently there. Asked for as GBK, both builds read names alike.
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec ? codec : QTextCodec::codecForName("ISO-8859-1");
}

QString devNameText(const char *bytes, int size)
{
    // The byte structure is checked here and only whole characters go to the codec:
    // codecs differ on broken sequences (one swallows the byte after a lone lead byte,
    // another holds a lead byte cut off by the field's end back for more), and a name
    // must read the same on every platform. What makes no character shows as U+FFFD.
    const int length = int(qstrnlen(bytes, uint(qMax(size, 0))));
    QString name;
    name.reserve(length);
    for (int i = 0; i < length;) {
        const auto byte = quint8(bytes[i]);
        if (byte < 0x80) {
            name += QLatin1Char(char(byte));
            ++i;
            continue;
        }
        const bool lead = byte >= 0x81 && byte <= 0xFE;
        // A lead byte that ends the name lost its second byte where the name was cut (a
        // scan reply carries only 21 bytes of a 22-byte name): the name ends before it.
        if (lead && i + 1 == length)
            break;
        const auto trail = quint8(i + 1 < length ? bytes[i + 1] : 0);
        const bool pair = lead && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
        const int count = pair ? 2 : 1;
        const QString character = nameCodec()->toUnicode(bytes + i, count);
        // The user-defined rows and 0xFF come back as private-use characters, which no
        // font draws.
        const bool drawable = character.size() == 1
                              && !(character.at(0).unicode() >= 0xE000 && character.at(0).unicode() <= 0xF8FF);
        name += drawable ? character.at(0) : QChar(QChar::ReplacementCharacter);
        i += count;
    }
    return name;
}

namespace {
// Hands take() each character of the name (a surrogate pair is one) as nameCodec()
// writes it, with whether the codec had no bytes for it, until take() says stop.
template <class Take>
void forEachNameCharacter(const QString &name, Take take)
{
    QTextCodec *const codec = nameCodec();
    for (int i = 0; i < name.size();) {
        const bool pair = name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const int count = pair ? 2 : 1;
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        const QByteArray bytes = codec->fromUnicode(name.constData() + i, count, &state);
        if (!take(bytes, state.invalidChars > 0))
            return;
        i += count;
    }
}

// GB2312's double bytes: the cells its rows 1-9 and 16-87 assign. The codec is GBK,
// which fills some of the empty cells (the Windows build's codec writes "€" as A2 E3); a
// GB2312 device keeps those as something else.
bool isGb2312DoubleByte(const QByteArray &bytes)
{
    if (bytes.size() != 2)
        return false;
    const auto lead = quint8(bytes.at(0));
    const auto trail = quint8(bytes.at(1));
    if (trail < 0xA1 || trail > 0xFE)
        return false;
    // Trail ranges of the symbol rows 0xA1-0xA9; the hanzi rows are whole but for
    // the last cells of 0xD7.
    struct Cells {
        quint8 first, last;
    };
    static const QVector<QVector<Cells>> symbolRows = {
        {{0xA1, 0xFE}},
        {{0xB1, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}},
        {{0xA1, 0xFE}},
        {{0xA1, 0xF3}},
        {{0xA1, 0xF6}},
        {{0xA1, 0xB8}, {0xC1, 0xD8}},
        {{0xA1, 0xC1}, {0xD1, 0xF1}},
        {{0xA1, 0xBA}, {0xC5, 0xE9}},
        {{0xA4, 0xEF}},
    };
    if (lead >= 0xA1 && lead <= 0xA9) {
        for (const Cells &cells : symbolRows.at(lead - 0xA1)) {
            if (trail >= cells.first && trail <= cells.last)
                return true;
        }
        return false;
    }
    if (lead == 0xD7)
        return trail <= 0xF9;
    return lead >= 0xB0 && lead <= 0xF7;
}
} // namespace

QByteArray devNameBytes(const QString &name, int maxBytes)
{
    QByteArray out;
    forEachNameCharacter(name, [&](const QByteArray &bytes, bool) {
        if (out.size() + bytes.size() > maxBytes)
            return false;
        out += bytes;
        return true;
    });
    return out;
}

DevNameSize devNameSize(const QString &name)
{
    DevNameSize size;
    forEachNameCharacter(name, [&](const QByteArray &bytes, bool unencodable) {
        size.bytes += bytes.size();
        const bool ascii = bytes.size() == 1 && quint8(bytes.at(0)) < 0x80;
        if (unencodable || !(ascii || isGb2312DoubleByte(bytes)))
            ++size.nonGb2312;
        return true;
    });
    return size;
}

QString byteArrayToHexString(QByteArray data)
{
    // One pass over the bytes straight into the text: a blank inserted per byte would
    // move the rest of the text each time, and a long buffer of line noise would take
    // minutes. Every received datagram and buffer passes through here.
    static const char digits[] = "0123456789ABCDEF";
    if (data.isEmpty())
        return QString();
    QString text(3 * data.size() - 1, QLatin1Char(' '));
    QChar *out = text.data();
    for (const char byte : qAsConst(data)) {
        const uchar value = uchar(byte);
        out[0] = QLatin1Char(digits[value >> 4]);
        out[1] = QLatin1Char(digits[value & 0x0F]);
        out += 3;
    }
    return text;
}

QStringList splitTextRecord(const QString &record, int front, int back)
{
    const QStringList fields = record.split(QLatin1Char(';'));
    if (fields.size() < front + 1 + back)
        return QStringList();
    QStringList out = fields.mid(0, front);
    out << fields.mid(front, fields.size() - front - back).join(QLatin1Char(';'));
    out << fields.mid(fields.size() - back);
    return out;
}

StatusWord statusWordOf(const QString &text)
{
    if (text == QLatin1String("success"))
        return StatusWord::Success;
    if (text == QLatin1String("failed"))
        return StatusWord::Failed;
    if (text == QLatin1String("failed connect"))
        return StatusWord::FailedConnect;
    if (text == QLatin1String("mode error"))
        return StatusWord::ModeError;
    return StatusWord::Other;
}

void startWorkerThread(QObject *worker, std::function<void()> start)
{
    QThread *thread = new QThread;
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::started, worker, std::move(start));
    // Deferred deletes posted from finished() are still run inside the thread.
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start();
}

void finishWorkerThread(QObject *worker)
{
    if (!worker)
        return;
    QThread *thread = worker->thread();
    if (!thread || thread == QThread::currentThread())
        return;
    thread->quit();
    thread->wait();
    delete thread;
}
