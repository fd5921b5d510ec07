// Start-up: from launching the program to its painted main window, against a bare Qt
// window of the same kind (frameless, translucent, 935x550, a table above a text pane)
// launched in the same run. Each launch is a fresh process of this program, which plays
// either window; the two kinds take turns so that both meet the same machine load.
//
// CTest runs a few launches of each kind; QUILLVANE_BENCH_FULL=1 runs 40 of each.
#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "common/resources.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"
#include "support/testmain.h"

namespace {

const char CHILD_OPTION[] = "--startup-child";

qint64 monotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool fullScale()
{
    return qEnvironmentVariableIntValue("QUILLVANE_BENCH_FULL") != 0;
}

// Prints the moment the window has finished its first paint, and ends the event loop.
// Widgets paint top-down in one pass; a zero timer queued at the window's own paint
// runs once the whole pass is through.
class FirstPaintReporter : public QObject
{
public:
    explicit FirstPaintReporter(QWidget *window)
        : mWindow(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mWindow && event->type() == QEvent::Paint && !mSeen) {
            mSeen = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %lld\n", monotonicNs());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *mWindow;
    bool mSeen = false;
};

// What main() does, up to the painted window.
int runProgramChild(int &argc, char **argv)
{
    QApplication app(argc, argv);
    const QString styleSheet = readStyleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);
    CMainWindow window;
    FirstPaintReporter reporter(&window);
    window.show();
    const int rc = app.exec();
    finishWorkerThread(window.networkThread());
    finishWorkerThread(window.serialThread());
    return rc;
}

int runBareChild(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    QVBoxLayout *layout = new QVBoxLayout(&window);
    layout->addWidget(new QTableWidget);
    layout->addWidget(new QTextEdit);
    window.resize(935, 550);
    FirstPaintReporter reporter(&window);
    window.show();
    return app.exec();
}

// One launch: nanoseconds from starting the process to its first painted window;
// -1 when it did not report.
qint64 launch(const char *kind)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    const qint64 start = monotonicNs();
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(CHILD_OPTION), QLatin1String(kind)});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    const QList<QByteArray> words = process.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 2 || words.at(0) != "painted")
        return -1;
    return words.at(1).toLongLong() - start;
}

// Median and least of the launches, in milliseconds. The least is what the start-up
// itself costs; the median adds what the machine's other work took from it.
struct Figures {
    double median;
    double least;
};

Figures figures(QVector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    const qint64 middle = n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
    return {middle / 1e6, values.first() / 1e6};
}

} // namespace

class BenchStartup : public QObject
{
    Q_OBJECT
private slots:
    void launchToFirstPaint();
};

void BenchStartup::launchToFirstPaint()
{
    const int launches = fullScale() ? 40 : 5;
    // One launch of each first, unmeasured: it brings the program and Qt into the
    // page cache, as any earlier run of the program on the machine would have.
    QVERIFY(launch("bare") > 0);
    QVERIFY(launch("program") > 0);
    QVector<qint64> bare, program;
    for (int i = 0; i < launches; ++i) {
        const qint64 b = launch("bare");
        const qint64 p = launch("program");
        QVERIFY(b > 0 && p > 0);
        bare << b;
        program << p;
    }
    const Figures b = figures(bare);
    const Figures p = figures(program);
    qInfo("launch to first paint, %d launches each: median bare window %.1f ms, main window %.1f ms (x%.2f); "
          "least %.1f ms, %.1f ms (x%.2f)",
          launches, b.median, p.median, p.median / b.median, b.least, p.least, p.least / b.least);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], CHILD_OPTION) == 0) {
        int childArgc = 1;
        if (std::strcmp(argv[2], "bare") == 0)
            return runBareChild(childArgc, argv);
        return runProgramChild(childArgc, argv);
    }
    QCoreApplication app(argc, argv);
    BenchStartup bench;
    return QuillvaneTest::exec(&bench, argc, argv);
}

#include "bench_startup.moc"
