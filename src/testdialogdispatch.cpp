#include "testdialogdispatch.h"

#include "common/modulecatalog.h"

CTestWindow *createEthernetTestDialog(const QString &typeText, const QString &devMac)
{
    const ModuleType_t *type = moduleTypeOfText(ModuleLink::Ethernet, typeText);
    return type && type->ethernetWindow ? type->ethernetWindow(devMac) : nullptr;
}

CTestWindow *createSerialTestDialog(const QString &typeText, int modbusID)
{
    const ModuleType_t *type = moduleTypeOfText(ModuleLink::Serial, typeText);
    return type && type->serialWindow ? type->serialWindow(modbusID) : nullptr;
}
