#include <QtTest>
#include <QTextCodec>

#include "common/common.h"

class TestCommon : public QObject
{
    Q_OBJECT
private slots:
    void hexText_data();
    void hexText();
    void workerThreadRunsStartFirst();
    void nameCodecIsGb2312();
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

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestCommon)
#include "tst_common.moc"
