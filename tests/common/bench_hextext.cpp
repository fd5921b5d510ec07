// Cost of the monitor's hex text for long buffers (a minute of line noise, a burst of
// large datagrams): the time per byte must not grow with the length.
#include <QtTest>

#include "common/common.h"

class BenchHexText : public QObject
{
    Q_OBJECT
private slots:
    void hexText_data();
    void hexText();
};

void BenchHexText::hexText_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("64 KB") << 64 * 1024;
    QTest::newRow("400 KB") << 400 * 1024;
}

void BenchHexText::hexText()
{
    QFETCH(int, size);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 131 + (i >> 8));
    QString text;
    QBENCHMARK {
        text = byteArrayToHexString(bytes);
    }
    QCOMPARE(text.size(), 3 * size - 1);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(BenchHexText)
#include "bench_hextext.moc"
