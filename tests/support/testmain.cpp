#include "support/testmain.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct Expected {
    QtMsgType type;
    QString text;
    QRegularExpression pattern;
    bool isPattern;
    QByteArray owner; // the test function and data row that expects it
};

QMutex gMutex;
QList<Expected> gExpected;
QStringList gUnblamed; // warnings no test function could be failed for
QtMessageHandler gQtTestHandler = nullptr;
QThread *gMainThread = nullptr;

QByteArray currentOwner()
{
    return QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
}

// Platform plugins print what they cannot do ("This plugin does not support raise()",
// "... propagateSizeHints()", "... grabbing the keyboard"): the offscreen plugin the
// widget tests run on lacks these by design. That is the environment speaking, not a
// fault of the code under test, and the same code runs clean on a real display.
bool isPlatformLimit(const QString &message)
{
    return message.startsWith(QLatin1String("This plugin does not support "));
}

bool takeExpected(QtMsgType type, const QString &message, bool onMainThread)
{
    QMutexLocker lock(&gMutex);
    const QByteArray owner = onMainThread ? currentOwner() : QByteArray();
    for (int i = 0; i < gExpected.size(); ++i) {
        const Expected &e = gExpected.at(i);
        if (e.type != type || (onMainThread && e.owner != owner))
            continue;
        if (e.isPattern ? e.pattern.match(message).hasMatch() : e.text == message) {
            gExpected.removeAt(i);
            return true;
        }
    }
    return false;
}

void addExpected(Expected e)
{
    QMutexLocker lock(&gMutex);
    e.owner = currentOwner();
    // Whatever an earlier function left unmet, Qt Test has failed it already.
    gExpected.erase(
        std::remove_if(gExpected.begin(), gExpected.end(), [&e](const Expected &old) { return old.owner != e.owner; }),
        gExpected.end());
    gExpected << e;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool onMainThread = QThread::currentThread() == gMainThread;
    const bool fault = (type == QtWarningMsg || type == QtCriticalMsg) && !isPlatformLimit(message)
                       && !takeExpected(type, message, onMainThread);
    gQtTestHandler(type, context, message); // logged (or swallowed if expected) as ever
    if (!fault)
        return;
    if (onMainThread && QTest::currentTestFunction()) {
        const QByteArray failure = "Unexpected warning: " + message.toLocal8Bit();
        QTest::qFail(failure.constData(), context.file ? context.file : "unknown", context.line);
        return;
    }
    QMutexLocker lock(&gMutex);
    gUnblamed << message;
}

} // namespace

namespace QuillvaneTest {

int exec(QObject *testObject, int argc, char **argv)
{
    gMainThread = QThread::currentThread();
    QTest::qInit(testObject, argc, argv);
    // Qt Test installs its handler in qInit and passes nothing on to the one before
    // it, so this one goes over it, not under.
    gQtTestHandler = qInstallMessageHandler(handleMessage);
    int result = QTest::qRun();
    QTest::qCleanup(); // puts back the handler from before qInit
    QMutexLocker lock(&gMutex);
    if (!gUnblamed.isEmpty()) {
        std::fprintf(stderr, "FAIL! : %d unexpected warning(s) off the main thread or outside the test functions:\n",
                     int(gUnblamed.size()));
        for (const QString &message : qAsConst(gUnblamed))
            std::fprintf(stderr, "   %s\n", qPrintable(message));
        if (result == 0)
            result = 1;
    }
    return result;
}

void expectMessage(QtMsgType type, const char *message)
{
    addExpected({type, QString::fromLocal8Bit(message), QRegularExpression(), false, QByteArray()});
    QTest::ignoreMessage(type, message);
}

void expectMessage(QtMsgType type, const QRegularExpression &pattern)
{
    addExpected({type, QString(), pattern, true, QByteArray()});
    QTest::ignoreMessage(type, pattern);
}

} // namespace QuillvaneTest
