#ifndef MODULECATALOG_H
#define MODULECATALOG_H

#include <QString>
#include <QVector>
#include <QtGlobal>

// The module catalog: one row per module designation ("16DI", "4AW", "TRELM_GW" ...)
// with its device type codes (DEV_TYPE_LIST). The workers name a code by its row: the
// designation + "_E" for the Ethernet code, + "_S" for the serial code, "未知设备" for a
// code no row holds. The dispatch opens the window of a row's designation for those
// texts (its window table sits with the window classes, up in the UI).

// A code the row does not have.
constexpr int kNoTypeCode = -1;

struct ModuleType_t {
    const char *designation;
    int ethernetCode; // kNoTypeCode: the network worker gives the module no text
    int serialCode;
};

// How a row is read: an Ethernet scan's codes and texts ("_E"), or a serial scan's ("_S").
enum class ModuleLink { Ethernet, Serial };

// Every row, once each designation.
const QVector<ModuleType_t> &moduleCatalog();

// The text of a type code read the link's way.
QString moduleTypeText(ModuleLink link, quint8 code);

// The row whose designation + the link's suffix is typeText (exact, case-sensitive), or
// nullptr.
const ModuleType_t *moduleTypeOfText(ModuleLink link, const QString &typeText);

#endif // MODULECATALOG_H
