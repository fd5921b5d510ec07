/*
 * Turns a device row's type text into a new test window. The module catalog resolves the text to
 * its row, a map keyed by that row's address gives the window factories, and the factory for the
 * link in use builds the window.
 */
#include "testdialogdispatch.h"

#include <QHash>

const TestDialogWindows_t *testDialogWindowsOf(const ModuleType_t &type)
{
    // Built once from both tables: a lookup costs the same whatever they hold.
    static const QHash<const ModuleType_t *, const TestDialogWindows_t *> windowsOfRow = [] {
        QHash<QString, const TestDialogWindows_t *> byDesignation;
        for (const TestDialogWindows_t &windows : testDialogWindowTable())
            byDesignation.insert(QLatin1String(windows.designation), &windows);
        QHash<const ModuleType_t *, const TestDialogWindows_t *> built;
        for (const ModuleType_t &row : moduleCatalog())
            built.insert(&row, byDesignation.value(QLatin1String(row.designation), nullptr));
        return built;
    }();
    // Only a reference into moduleCatalog() itself finds its windows: a copy of a row has another
    // address and gets nullptr.
    return windowsOfRow.value(&type, nullptr);
}

CTestWindow *createEthernetTestDialog(const QString &typeText, const QString &devMac)
{
    const ModuleType_t *type = moduleTypeOfText(ModuleLink::Ethernet, typeText);
    const TestDialogWindows_t *windows = type ? testDialogWindowsOf(*type) : nullptr;
    // A serial-only row such as 4AW resolves from "4AW_E" but has no Ethernet factory, so the
    // result is nullptr.
    return windows && windows->ethernetWindow ? windows->ethernetWindow(devMac) : nullptr;
}

CTestWindow *createSerialTestDialog(const QString &typeText, int modbusID)
{
    const ModuleType_t *type = moduleTypeOfText(ModuleLink::Serial, typeText);
    const TestDialogWindows_t *windows = type ? testDialogWindowsOf(*type) : nullptr;
    return windows && windows->serialWindow ? windows->serialWindow(modbusID) : nullptr;
}
