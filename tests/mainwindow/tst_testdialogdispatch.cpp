/*
 * Checks the mapping from a device-type text and a transport to a test window, from two sides. The
 * data-driven test calls the two create functions and compares the class, connect state and unit
 * id of what they return, or expects null. The other two tests walk the module catalog and the
 * window table directly, so a module added to only one of them fails here even if no data row
 * names it. No state is shared between the tests, so they can run in any order.
 */
#include <QtTest>

#include "common/common.h"
#include "common/modulecatalog.h"
#include "dialog/testdialog/testdialogbase.h"
#include "testdialogdispatch.h"

// Which window class a device-type text opens under each reading of the row.
class TestTestDialogDispatch : public QObject
{
    Q_OBJECT
private slots:
    void windowByTypeText_data();
    void windowByTypeText();
    void typeTextsAreUnique();
    void everyRowHasItsWindows();
};

void TestTestDialogDispatch::windowByTypeText_data()
{
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<QString>("className"); // empty: no window
    const char *designations[] = {"16DI16DO", "16DI8DO", "16DI",  "16DO",    "32DI",    "32DO", "12NTC6ADI",
                                  "12NTC4ADI", "16ADI",  "32ADI", "4NTC2AQ", "4ADI2AQ", "4AQ",
                                  "8DI8DO",    "8NTC8ADI", "8NTC", "8PT100", "8ADI", "8NTC4AQ", "8ADI4AQ",
                                  "8DI8DO8NTC4AQ", "8DI8DO8ADI4AQ", "8DI8DO8NTC4ADI", "8AQ"};
    // Each designation gives four rows, because the suffix and the transport must agree. For 16DI,
    // "16DI_E" over Ethernet and "16DI_S" over serial both expect CTestDialog_16DI, while the two
    // crossed pairs expect no window.
    for (const char *designation : designations) {
        const QString className = QString("CTestDialog_") + designation;
        QTest::addRow("%s_E", designation) << QString(designation) + "_E" << true << className;
        QTest::addRow("%s_S", designation) << QString(designation) + "_S" << false << className;
        QTest::addRow("%s_S as ethernet", designation) << QString(designation) + "_S" << true << QString();
        QTest::addRow("%s_E as serial", designation) << QString(designation) + "_E" << false << QString();
    }
    // The weighing module is tested over the serial line only.
    QTest::newRow("4AW_S") << "4AW_S" << false << "CTestDialog_4AW";
    QTest::newRow("4AW_E") << "4AW_E" << true << QString();
    QTest::newRow("4AW_S as ethernet") << "4AW_S" << true << QString();
    // The 8ADVI module is tested with the 8ADI window.
    QTest::newRow("8ADVI_E") << "8ADVI_E" << true << "CTestDialog_8ADI";
    QTest::newRow("8ADVI_S") << "8ADVI_S" << false << "CTestDialog_8ADI";
    QTest::newRow("8ADVI_S as ethernet") << "8ADVI_S" << true << QString();
    // The text must match exactly: a change of case, a missing suffix or a trailing blank each
    // yields null, not a nearest match.
    QTest::newRow("lower case") << "16di_E" << true << QString();
    QTest::newRow("no suffix") << "16DI" << true << QString();
    QTest::newRow("trailing blank") << "16DI_S " << false << QString();
    QTest::newRow("unknown device") << "未知设备" << false << QString();
    QTest::newRow("gateway over ethernet") << "TRELM_GW_E" << true << QString();
}

void TestTestDialogDispatch::windowByTypeText()
{
    QFETCH(QString, typeText);
    QFETCH(bool, ethernet);
    QFETCH(QString, className);
    // The window has no parent to delete it, so the scoped pointer does, also when a failed check
    // returns early.
    QScopedPointer<QDialog> dialog(ethernet ? createEthernetTestDialog(typeText, "00:1A:2B:3C:4D:5E")
                                            : createSerialTestDialog(typeText, 12));
    if (className.isEmpty()) {
        QVERIFY(!dialog);
        return;
    }
    QVERIFY(dialog);
    QCOMPARE(QString(dialog->metaObject()->className()), className);
    QVERIFY(!dialog->parent());
    CTestDialogBase *window = qobject_cast<CTestDialogBase *>(dialog.data());
    QVERIFY(window);
    QCOMPARE(window->connectStatus(), int(ethernet ? UDP_CONNECTED : SERIAL_CONNECTED));
    // Only the serial call is given a unit id, so only there can the 12 be expected back.
    if (!ethernet)
        QCOMPARE(window->poller()->unitId(), quint8(12));
}

void TestTestDialogDispatch::typeTextsAreUnique()
{
    QSet<QString> seen;
    for (const ModuleType_t &type : moduleCatalog()) {
        // Passing the designation as the message names the duplicate in the test log.
        QVERIFY2(!seen.contains(type.designation), type.designation);
        seen.insert(type.designation);
    }
}

// The window table beside the catalog: one row each way, every designation with its
// serial window, an Ethernet window for all but the serial-only ones.
void TestTestDialogDispatch::everyRowHasItsWindows()
{
    const QSet<QString> serialOnly = {"4AW", "TRELM_GW"};
    QSet<QString> catalogDesignations;
    for (const ModuleType_t &type : moduleCatalog()) {
        const QString designation = QString::fromLatin1(type.designation);
        catalogDesignations.insert(designation);
        const TestDialogWindows_t *windows = testDialogWindowsOf(type);
        QVERIFY2(windows, type.designation);
        QCOMPARE(QString::fromLatin1(windows->designation), designation);
        QVERIFY2(windows->serialWindow, type.designation);
        // The two sides must differ: 4AW is in the set, so its Ethernet entry must be null; 16DI
        // is not, so its entry must be set.
        QVERIFY2(bool(windows->ethernetWindow) != serialOnly.contains(designation), type.designation);
    }
    QSet<QString> tableDesignations;
    for (const TestDialogWindows_t &windows : testDialogWindowTable()) {
        // Checked before the insert, since a set would silently swallow a repeated row.
        QVERIFY2(!tableDesignations.contains(windows.designation), windows.designation);
        tableDesignations.insert(windows.designation);
    }
    // The loop over the catalog finds modules without a window row; this comparison also finds
    // window rows without a module.
    QCOMPARE(tableDesignations, catalogDesignations);
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestTestDialogDispatch)
#include "tst_testdialogdispatch.moc"
