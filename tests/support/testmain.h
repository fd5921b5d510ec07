#ifndef TESTMAIN_H
#define TESTMAIN_H

#include <QtTest>

// The main() of every test program: Qt Test as QTEST_MAIN runs it, with one message
// handler over Qt Test's own that fails the test on any warning it does not expect,
// Qt's wiring warnings first of all ("QObject::connect: No such slot ...",
// "QMetaObject::invokeMethod: No such method ..."): a renamed signal or slot still
// compiles and would otherwise only print. A warning inside a test function on the
// main thread fails that function; one from another thread or outside the test
// functions makes the program fail at the end, listed there. (Under QEXPECT_FAIL the
// failure would count as the one expected: keep wiring out of such functions.)
namespace QuillvaneTest {

// Runs the test object with the handler in place; the exit code of QTest::qExec, and
// non-zero when a warning was seen that no test function could take the blame for.
int exec(QObject *testObject, int argc, char **argv);

// The running test function expects this message: it is let through to Qt Test,
// which swallows it, and the function fails if it never comes (QTest::ignoreMessage
// underneath; use this instead of calling that directly, which the handler cannot see).
void expectMessage(QtMsgType type, const char *message);
void expectMessage(QtMsgType type, const QRegularExpression &pattern);

} // namespace QuillvaneTest

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define QUILLVANE_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define QUILLVANE_TEST_APPLICATION QGuiApplication
#else
#define QUILLVANE_TEST_APPLICATION QCoreApplication
#endif

// The three forms of QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define QUILLVANE_TEST_MAIN_WITH(Application, TestObject)                                                              \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        Application app(argc, argv);                                                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QuillvaneTest::exec(&tc, argc, argv);                                                                   \
    }
#define QUILLVANE_TEST_MAIN(TestObject) QUILLVANE_TEST_MAIN_WITH(QUILLVANE_TEST_APPLICATION, TestObject)
#define QUILLVANE_TEST_GUILESS_MAIN(TestObject) QUILLVANE_TEST_MAIN_WITH(QCoreApplication, TestObject)
#define QUILLVANE_TEST_APPLESS_MAIN(TestObject)                                                                        \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QuillvaneTest::exec(&tc, argc, argv);                                                                   \
    }

#endif // TESTMAIN_H
