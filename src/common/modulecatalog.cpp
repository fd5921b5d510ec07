#include "common/modulecatalog.h"

#include <QHash>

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

QString moduleTypeText(ModuleLink link, quint8 code)
{
    return lookup(link).textOfCode[code];
}

const ModuleType_t *moduleTypeOfText(ModuleLink link, const QString &typeText)
{
    return lookup(link).rowOfText.value(typeText, nullptr);
}
