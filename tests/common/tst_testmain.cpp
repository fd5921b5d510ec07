// The test main's message handler (support/testmain.h), seen from outside: this program
// runs itself again on one faulty test function at a time and reads the verdict.
#include <QtTest>

#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <thread>

#include "support/testmain.h"

namespace {
// Set by faultFails() in the child's environment only; it makes main() run Faults there instead of
// the real tests.
const char kFaultsVariable[] = "QUILLVANE_TESTMAIN_FAULTS";
}

// Each function has one fault; every one must fail the program.
class Faults : public QObject
{
    Q_OBJECT
private slots:
    void connectToMissingSlot()
    {
        // The string form of connect is resolved at run time, so a wrong name still compiles and
        // shows up only as a Qt warning.
        QTimer timer;
        QObject::connect(&timer, SIGNAL(timeout()), &timer, SLOT(noSuchSlot()));
    }
    void connectFromMissingSignal()
    {
        QTimer timer;
        QObject::connect(&timer, SIGNAL(noSuchSignal()), &timer, SLOT(start()));
    }
    void invokeMissingMethod()
    {
        QTimer timer;
        QMetaObject::invokeMethod(&timer, "noSuchMethod");
    }
    void unexpectedWarning() { qWarning("a warning nobody expects"); }
    void warningOffTheMainThread()
    {
        // The join makes sure the warning has been printed before the test function returns.
        std::thread([] { qWarning("a warning from another thread"); }).join();
    }
    // Prints nothing at all: the fault is the expectation left open when the function ends.
    void expectedWarningNeverComes() { QuillvaneTest::expectMessage(QtWarningMsg, "a warning never printed"); }
};

class TestTestMain : public QObject
{
    Q_OBJECT
private slots:
    void expectedWarningsPass();
    void noiseAndDebugPass();
    void faultFails_data();
    void faultFails();
};

void TestTestMain::expectedWarningsPass()
{
    // An expectation has to be registered before its message is printed.
    QuillvaneTest::expectMessage(QtWarningMsg, "the warning expected");
    qWarning("the warning expected");
    // A pattern is used because Qt adds more text around the slot name, such as the class it
    // looked in.
    QuillvaneTest::expectMessage(QtWarningMsg, QRegularExpression("^QObject::connect: No such slot .*noSuchSlot"));
    QTimer timer;
    QObject::connect(&timer, SIGNAL(timeout()), &timer, SLOT(noSuchSlot()));
}

void TestTestMain::noiseAndDebugPass()
{
    // No expectation is registered for this warning, so the test passes only if the handler lets
    // this text through by itself.
    qWarning("This plugin does not support raise()");
    qDebug("a debug line");
    qInfo("an info line");
}

void TestTestMain::faultFails_data()
{
    // Each row is named after a function of Faults, since faultFails() passes the row name to the
    // child as the function to run.
    QTest::addColumn<QString>("message");
    QTest::newRow("connectToMissingSlot") << "Unexpected warning: QObject::connect: No such slot";
    QTest::newRow("connectFromMissingSignal") << "Unexpected warning: QObject::connect: No such signal";
    QTest::newRow("invokeMissingMethod") << "Unexpected warning: QMetaObject::invokeMethod: No such method";
    QTest::newRow("unexpectedWarning") << "Unexpected warning: a warning nobody expects";
    QTest::newRow("warningOffTheMainThread") << "off the main thread or outside the test functions:\n"
                                                "   a warning from another thread";
    QTest::newRow("expectedWarningNeverComes") << "Did not receive message: \"a warning never printed\"";
}

void TestTestMain::faultFails()
{
    QFETCH(QString, message);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kFaultsVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // With both output streams merged, the message is found whichever one it was written to.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentDataTag())});
    // Waits up to a minute; a child that never started or still runs after that fails here.
    QVERIFY(child.waitForFinished(60000));
    // Line ends as the platform writes them (CR LF on Windows) are not what is tested.
    const QString output = QString::fromLocal8Bit(child.readAll()).remove(QLatin1Char('\r'));
    // A crash must not count as a detected fault, so the child has to exit normally and still
    // return a nonzero code.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() != 0, qPrintable(output));
    // The exit code alone could come from some other failure; the text proves that the intended
    // fault was reported.
    QVERIFY2(output.contains(message), qPrintable(output));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The choice is made before any test runs, so one executable serves as both parent and child.
    if (qEnvironmentVariableIsSet(kFaultsVariable)) {
        Faults faults;
        return QuillvaneTest::exec(&faults, argc, argv);
    }
    TestTestMain test;
    return QuillvaneTest::exec(&test, argc, argv);
}

#include "tst_testmain.moc"
