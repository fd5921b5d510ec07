#include "common/modulecatalog.h"

#include <QHash>

#include "common/common.h"

#include <array>

namespace {

constexpr int kLinkCount = 2;
constexpr int kCodeCount = 256; // one byte on the wire

const char *suffix(ModuleLink link)
{
    return link == ModuleLink::Ethernet ? "_E" : "_S";
}

int codeOf(const ModuleType_t &type, ModuleLink link)
{
    return link == ModuleLink::Ethernet ? type.ethernetCode : type.serialCode;
}

QString typeText(const ModuleType_t &type, ModuleLink link)
{
    return QLatin1String(type.designation) + QLatin1String(suffix(link));
}

// Both lookups are built once from the rows: a scan reply costs the same whatever the
// catalog holds.
struct Lookup_t {
    std::array<QString, kCodeCount> textOfCode;
    QHash<QString, const ModuleType_t *> rowOfText;
};

const Lookup_t &lookup(ModuleLink link)
{
    static const std::array<Lookup_t, kLinkCount> lookups = [] {
        std::array<Lookup_t, kLinkCount> built;
        for (ModuleLink each : {ModuleLink::Ethernet, ModuleLink::Serial}) {
            Lookup_t &table = built[int(each)];
            table.textOfCode.fill(QStringLiteral("未知设备"));
            for (const ModuleType_t &type : moduleCatalog()) {
                const int code = codeOf(type, each);
                if (code >= 0 && code < kCodeCount)
                    table.textOfCode[code] = typeText(type, each);
                table.rowOfText.insert(typeText(type, each), &type);
            }
        }
        return built;
    }();
    return lookups[int(link)];
}

} // namespace

// The test windows of each designation are in the UI's window table
// (testdialogwindows.cpp), one row there for each row here.
const QVector<ModuleType_t> &moduleCatalog()
{
    static const QVector<ModuleType_t> types = {
        {"16DI16DO", DEV_16DI16D0_E, DEV_16DI16D0_S},
        {"16DI8DO", DEV_16DI8DO_E, DEV_16DI8DO_S},
        {"16DI", DEV_16DI_E, DEV_16DI_S},
        {"16DO", DEV_16DO_E, DEV_16DO_S},
        {"32DI", DEV_32DI_E, DEV_32DI_S},
        {"32DO", DEV_32DO_E, DEV_32DO_S},
        {"12NTC6ADI", DEV_12NTC6ADI_E, DEV_12NTC6ADI_S},
        {"12NTC4ADI", DEV_12NTC4ADI_E, DEV_12NTC4ADI_S},
        {"16ADI", DEV_16ADI_E, DEV_16ADI_S},
        {"32ADI", DEV_32ADI_E, DEV_32ADI_S},
        {"4NTC2AQ", DEV_4NTC2AQ_E, DEV_4NTC2AQ_S},
        {"4ADI2AQ", DEV_4ADI2AQ_E, DEV_4ADI2AQ_S},
        {"4AQ", DEV_4AQ_E, DEV_4AQ_S},
        // The weighing module is reached over the serial line only: the network worker
        // names no DEV_4AW_E.
        {"4AW", kNoTypeCode, DEV_4AW_S},
        {"8DI8DO", DEV_8DI8D0_E, DEV_8DI8D0_S},
        {"8NTC8ADI", DEV_8NTC8ADI_E, DEV_8NTC8ADI_S},
        {"8NTC", DEV_8NTC_E, DEV_8NTC_S},
        {"8PT100", DEV_8PT100_E, DEV_8PT100_S},
        {"8ADI", DEV_8ADI_E, DEV_8ADI_S},
        {"8NTC4AQ", DEV_8NTC4AQ_E, DEV_8NTC4AQ_S},
        {"8ADI4AQ", DEV_8ADI4AQ_E, DEV_8ADI4AQ_S},
        {"8DI8DO8NTC4AQ", DEV_8DI8DO8NTC4AQ_E, DEV_8DI8DO8NTC4AQ_S},
        {"8DI8DO8ADI4AQ", DEV_8DI8DO8ADI4AQ_E, DEV_8DI8DO8ADI4AQ_S},
        {"8DI8DO8NTC4ADI", DEV_8DI8DO8NTC4ADI_E, DEV_8DI8DO8NTC4ADI_S},
        {"8AQ", DEV_8AQ_E, DEV_8AQ_S},
        {"8ADVI", DEV_8ADVI_E, DEV_8ADVI_S},
        // The network worker names the gateway; its window is serial only.
        {"TRELM_GW", DEV_TRELM_GATEWAY_E, DEV_TRELM_GATEWAY_S},
    };
    return types;
}

QString moduleTypeText(ModuleLink link, quint8 code)
{
    return lookup(link).textOfCode[code];
}

const ModuleType_t *moduleTypeOfText(ModuleLink link, const QString &typeText)
{
    return lookup(link).rowOfText.value(typeText, nullptr);
}
