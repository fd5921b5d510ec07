#include <QtTest>
#include <QTextCodec>

#include "common/common.h"

Q_DECLARE_METATYPE(StatusWord)

class TestCommon : public QObject
{
    Q_OBJECT
private slots:
    void hexText_data();
    void hexText();
    void workerThreadRunsStartFirst();
    void nameCodecIsGb2312();
    void devNameText_data();
    void devNameText();
    void devNameSize_data();
    void devNameSize();
    void statusWord_data();
    void statusWord();
};

void TestCommon::hexText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("one byte, leading zero") << QByteArray::fromHex("0a") << "0A";
    QTest::newRow("envelope") << QByteArray::fromHex("494f0a") << "49 4F 0A";
    QTest::newRow("mbap") << QByteArray::fromHex("abcd00000006") << "AB CD 00 00 00 06";
    QTest::newRow("extremes") << QByteArray::fromHex("00ff10") << "00 FF 10";
    // Every byte value, 256 times over: 64 KB of line noise.
    QByteArray noise;
    QStringList digits;
    for (int i = 0; i < 256 * 256; ++i) {
        noise.append(char(i * 7 + i / 256));
        digits << QString::number(quint8(noise.back()), 16).rightJustified(2, '0').toUpper();
    }
    QTest::newRow("64 KB, every byte value") << noise << digits.join(' ');
}

void TestCommon::hexText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(byteArrayToHexString(bytes), text);
}

// A worker whose start() must run in its own thread before any queued call.
class ProbeWorker : public QObject
{
    Q_OBJECT
public:
    QThread *startThread = nullptr;
    bool startedBeforeCall = false;
    static inline int destroyed = 0;
    ~ProbeWorker() override { ++destroyed; }
public slots:
    void start() { startThread = QThread::currentThread(); }
    void call() { startedBeforeCall = startThread == QThread::currentThread(); }
};

void TestCommon::workerThreadRunsStartFirst()
{
    auto *worker = new ProbeWorker;
    startWorkerThread(worker);
    QMetaObject::invokeMethod(worker, "call", Qt::QueuedConnection);
    QTRY_VERIFY(worker->startedBeforeCall);
    QVERIFY(worker->startThread != QThread::currentThread());
    finishWorkerThread(worker);
    QCOMPARE(ProbeWorker::destroyed, 1);
}

void TestCommon::nameCodecIsGb2312()
{
    const QByteArray bytes = QByteArray::fromHex("b3b5bce4");
    QCOMPARE(nameCodec()->fromUnicode(QStringLiteral("车间")), bytes);
    QCOMPARE(nameCodec()->toUnicode(bytes), QStringLiteral("车间"));
}

void TestCommon::devNameText_data()
{
    const QChar bad = QChar::ReplacementCharacter;
    QTest::addColumn<QByteArray>("field"); // the 22 bytes a device sends
    QTest::addColumn<QString>("text");
    const auto field = [](const QByteArray &name) { return name.leftJustified(22, '\0', true); };
    QTest::newRow("GB2312") << field(QByteArray::fromHex("b3b5bce4")) << QStringLiteral("车间");
    QTest::newRow("ASCII") << field("Pump-3 North") << QStringLiteral("Pump-3 North");
    QTest::newRow("all 22 bytes used") << QByteArray(22, 'x') << QString(22, QLatin1Char('x'));
    QTest::newRow("22 x 0xFF") << QByteArray(22, '\xFF') << QString(22, bad);
    QTest::newRow("mixed") << field("AB\xFF" + QByteArray::fromHex("b3b5") + "\xFF\xFF" + "C")
                           << QStringLiteral("AB") + bad + QStringLiteral("车") + bad + bad + QStringLiteral("C");
    // A name cut inside its last character reads up to the character before; a broken
    // double byte inside the name still shows.
    QTest::newRow("double byte cut off by the end") << QByteArray(21, 'x') + "\xB3" << QString(21, QLatin1Char('x'));
    QTest::newRow("double byte cut off by a zero") << field("A\xB3") << QStringLiteral("A");
    QTest::newRow("eleven characters, the first 21 bytes")
        << field(QByteArray::fromHex("d2bbb6fec8fdcbc4cee5c1f9c6dfb0cbbec5caaeb0"))
        << QStringLiteral("一二三四五六七八九十");
    QTest::newRow("lone lead byte") << field("\x81") << QString();
    QTest::newRow("0xFF last") << field("A\xFF") << QStringLiteral("A") + bad;
    QTest::newRow("lead byte, then a blank") << field("\xB3 A") << QString(bad) + QStringLiteral(" A");
    QTest::newRow("user-defined row") << field(QByteArray::fromHex("aaa1") + "Z") << QString(bad) + QStringLiteral("Z");
    // Wider than GB2312 but a character of the codec: what the program writes reads back.
    QTest::newRow("GBK beyond GB2312") << field(QByteArray::fromHex("8140")) << QStringLiteral("丂");
    QTest::newRow("ends at the first zero") << field(QByteArray("ab\0\xFF", 4)) << QStringLiteral("ab");
    QTest::newRow("empty") << QByteArray(22, '\0') << QString();
}

void TestCommon::devNameText()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QCOMPARE(::devNameText(field.constData(), field.size()), text);
}

void TestCommon::devNameSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("nonGb2312");
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("letter and ten chinese") << QStringLiteral("A一二三四五六七八九十") << 21 << 0;
    QTest::newRow("GB2312 symbol") << QStringLiteral("1·2") << 4 << 0;
    QTest::newRow("GB2312 circled and roman numerals") << QStringLiteral("①Ⅻ") << 4 << 0;
    // GBK's vertical forms, in a cell GB2312 leaves empty.
    QTest::newRow("empty cell of a symbol row") << QStringLiteral("\uFE35") << 2 << 1;
    // What the codec writes for a character it has no bytes for, and for "€", is the
    // platform's (a substitute byte or nothing; 80 or A2 E3): only the count of such
    // characters is checked there (-1), the name field refuses them all.
    QTest::newRow("emoji between letters") << QStringLiteral("ab\U0001F600cd") << -1 << 1;
    QTest::newRow("korean syllable") << QStringLiteral("a한b") << -1 << 1;
    // Written by the codec, but not GB2312: a GB2312 device would keep other text.
    QTest::newRow("GBK beyond GB2312") << QStringLiteral("丂體") << 4 << 2;
    QTest::newRow("euro sign") << QStringLiteral("€") << -1 << 1;
    QTest::newRow("user-defined row") << QString(QChar(0xE000)) << 2 << 1;
    QTest::newRow("replacement character") << QString(QChar(QChar::ReplacementCharacter)) << -1 << 1;
}

void TestCommon::devNameSize()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    QFETCH(int, nonGb2312);
    const DevNameSize size = ::devNameSize(name);
    if (bytes >= 0)
        QCOMPARE(size.bytes, bytes);
    QCOMPARE(size.nonGb2312, nonGb2312);
}

void TestCommon::statusWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<StatusWord>("word");
    QTest::newRow("success") << "success" << StatusWord::Success;
    QTest::newRow("failed") << "failed" << StatusWord::Failed;
    QTest::newRow("failed connect") << "failed connect" << StatusWord::FailedConnect;
    QTest::newRow("mode error") << "mode error" << StatusWord::ModeError;
    // A Modbus TCP unit id, and near misses that must not pass for a word.
    QTest::newRow("unit id") << "1" << StatusWord::Other;
    QTest::newRow("empty") << "" << StatusWord::Other;
    QTest::newRow("lock spelling") << "sucess" << StatusWord::Other;
    QTest::newRow("capital") << "Success" << StatusWord::Other;
    QTest::newRow("trailing blank") << "failed connect " << StatusWord::Other;
    QTest::newRow("prefix") << "failed conn" << StatusWord::Other;
}

void TestCommon::statusWord()
{
    QFETCH(QString, text);
    QFETCH(StatusWord, word);
    QCOMPARE(statusWordOf(text), word);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestCommon)
#include "tst_common.moc"
