/*
 * Checks the module catalog against its two lookups and against its own numbering. The round trip
 * runs once for each catalog row, so a failure names the designation, while the code check walks
 * the whole catalog in one pass because uniqueness spans rows.
 */
#include <QtTest>

#include "common/common.h"
#include "common/modulecatalog.h"

// The catalog read both ways: a code to its type text, a type text back to its row.
class TestModuleCatalog : public QObject
{
    Q_OBJECT
private slots:
    void codesAndTextsRoundTrip_data();
    void codesAndTextsRoundTrip();
    void codesArePairedAndUnique();
};

void TestModuleCatalog::codesAndTextsRoundTrip_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < moduleCatalog().size(); ++row)
        QTest::newRow(moduleCatalog().at(row).designation) << row;
}

void TestModuleCatalog::codesAndTextsRoundTrip()
{
    QFETCH(int, row);
    const ModuleType_t &type = moduleCatalog().at(row);
    const QString designation = QString::fromLatin1(type.designation);
    const struct {
        ModuleLink link;
        int code;
        const char *suffix;
    } readings[] = {{ModuleLink::Ethernet, type.ethernetCode, "_E"}, {ModuleLink::Serial, type.serialCode, "_S"}};
    for (const auto &reading : readings) {
        // Compares addresses: the lookup has to return the catalog's own row, not an equal copy.
        QCOMPARE(moduleTypeOfText(reading.link, designation + reading.suffix), &type);
        // A row without a code for this link has nothing to translate back, so only its text is
        // looked up.
        if (reading.code != kNoTypeCode)
            QCOMPARE(moduleTypeText(reading.link, quint8(reading.code)), designation + reading.suffix);
    }
    // A text is read only the way of its own suffix.
    QVERIFY(!moduleTypeOfText(ModuleLink::Ethernet, designation + "_S"));
    QVERIFY(!moduleTypeOfText(ModuleLink::Serial, designation + "_E"));
}

void TestModuleCatalog::codesArePairedAndUnique()
{
    QSet<int> ethernetCodes;
    QSet<int> serialCodes;
    for (const ModuleType_t &type : moduleCatalog()) {
        QVERIFY2(type.serialCode != kNoTypeCode, type.designation);
        QVERIFY2(!serialCodes.contains(type.serialCode), type.designation);
        serialCodes.insert(type.serialCode);
        // A missing Ethernet code is allowed, and several rows may share that marker, so it stays
        // out of the pairing and uniqueness checks.
        if (type.ethernetCode == kNoTypeCode)
            continue;
        // The serial code is one higher than the Ethernet code.
        QVERIFY2(type.serialCode == type.ethernetCode + 1, type.designation);
        QVERIFY2(!ethernetCodes.contains(type.ethernetCode), type.designation);
        ethernetCodes.insert(type.ethernetCode);
    }
    // Uniqueness within each set is not enough: the pairs 10/11 and 11/12 pass every check in the
    // loop, yet 11 would then stand for two modules.
    QVERIFY(!ethernetCodes.intersects(serialCodes));
    QCOMPARE(moduleTypeText(ModuleLink::Ethernet, DEV_4AW_E), QStringLiteral("未知设备"));
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestModuleCatalog)
#include "tst_modulecatalog.moc"
