// The rows of the module catalog (common/modulecatalog.h). A new module type is one
// row here (its two codes in DEV_TYPE_LIST first) and one window class.
#include "common/common.h"
#include "common/modulecatalog.h"
#include "dialog/testdialog/testdialog_12NTC4ADI.h"
#include "dialog/testdialog/testdialog_12NTC6ADI.h"
#include "dialog/testdialog/testdialog_16ADI.h"
#include "dialog/testdialog/testdialog_16DI.h"
#include "dialog/testdialog/testdialog_16DI16DO.h"
#include "dialog/testdialog/testdialog_16DI8DO.h"
#include "dialog/testdialog/testdialog_16DO.h"
#include "dialog/testdialog/testdialog_32ADI.h"
#include "dialog/testdialog/testdialog_32DI.h"
#include "dialog/testdialog/testdialog_32DO.h"
#include "dialog/testdialog/testdialog_4ADI2AQ.h"
#include "dialog/testdialog/testdialog_4AQ.h"
#include "dialog/testdialog/testdialog_4AW.h"
#include "dialog/testdialog/testdialog_4NTC2AQ.h"
#include "dialog/testdialog/testdialog_8ADI.h"
#include "dialog/testdialog/testdialog_8ADI4AQ.h"
#include "dialog/testdialog/testdialog_8AQ.h"
#include "dialog/testdialog/testdialog_8DI8DO.h"
#include "dialog/testdialog/testdialog_8DI8DO8ADI4AQ.h"
#include "dialog/testdialog/testdialog_8DI8DO8NTC4ADI.h"
#include "dialog/testdialog/testdialog_8DI8DO8NTC4AQ.h"
#include "dialog/testdialog/testdialog_8NTC.h"
#include "dialog/testdialog/testdialog_8NTC4AQ.h"
#include "dialog/testdialog/testdialog_8NTC8ADI.h"
#include "dialog/testdialog/testdialog_8PT100.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"

namespace {

// Each instantiation is a plain function of one signature, whatever the dialog class, so a catalog
// row can hold its address. A call makes a new window, and nothing here keeps the pointer.
template <class Dialog>
CTestWindow *ethernetTestDialog(const QString &devMac)
{
    return new Dialog(devMac, nullptr);
}

// The serial counterpart: it picks the dialog's constructor by its int argument, where the
// Ethernet one passes a QString.
template <class Dialog>
CTestWindow *serialTestDialog(int modbusID)
{
    return new Dialog(modbusID, nullptr);
}

// Taking both addresses instantiates both creators, so Dialog must derive from CTestWindow and
// have both constructors, or the row does not compile. The two codes are both plain int: swapping
// them compiles without complaint and files the module under the wrong transport.
template <class Dialog>
ModuleType_t bothTransports(const char *designation, int ethernetCode, int serialCode)
{
    return {designation, ethernetCode, serialCode, &ethernetTestDialog<Dialog>, &serialTestDialog<Dialog>};
}

// The Ethernet creator is null here, so code that opens a window from a row has to test that
// pointer before calling it. A valid Ethernet code does not promise a creator: the gateway row has
// the code and still no Ethernet window. Dialog needs only the constructor that takes an int.
template <class Dialog>
ModuleType_t serialOnly(const char *designation, int ethernetCode, int serialCode)
{
    return {designation, ethernetCode, serialCode, nullptr, &serialTestDialog<Dialog>};
}

} // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers to its rows stay valid. Being const, it can be shared without copying.
const QVector<ModuleType_t> &moduleCatalog()
{
    // A row is found by its codes or its designation, not by its window class: CTestDialog_8ADI
    // stands in two rows, 8ADI and 8ADVI, which differ in designation and codes only. In the 16DI
    // row, for example, DEV_16DI_E goes with the creator taking a QString and DEV_16DI_S with the
    // one taking an int.
    static const QVector<ModuleType_t> types = {
        bothTransports<CTestDialog_16DI16DO>("16DI16DO", DEV_16DI16D0_E, DEV_16DI16D0_S),
        bothTransports<CTestDialog_16DI8DO>("16DI8DO", DEV_16DI8DO_E, DEV_16DI8DO_S),
        bothTransports<CTestDialog_16DI>("16DI", DEV_16DI_E, DEV_16DI_S),
        bothTransports<CTestDialog_16DO>("16DO", DEV_16DO_E, DEV_16DO_S),
        bothTransports<CTestDialog_32DI>("32DI", DEV_32DI_E, DEV_32DI_S),
        bothTransports<CTestDialog_32DO>("32DO", DEV_32DO_E, DEV_32DO_S),
        bothTransports<CTestDialog_12NTC6ADI>("12NTC6ADI", DEV_12NTC6ADI_E, DEV_12NTC6ADI_S),
        bothTransports<CTestDialog_12NTC4ADI>("12NTC4ADI", DEV_12NTC4ADI_E, DEV_12NTC4ADI_S),
        bothTransports<CTestDialog_16ADI>("16ADI", DEV_16ADI_E, DEV_16ADI_S),
        bothTransports<CTestDialog_32ADI>("32ADI", DEV_32ADI_E, DEV_32ADI_S),
        bothTransports<CTestDialog_4NTC2AQ>("4NTC2AQ", DEV_4NTC2AQ_E, DEV_4NTC2AQ_S),
        bothTransports<CTestDialog_4ADI2AQ>("4ADI2AQ", DEV_4ADI2AQ_E, DEV_4ADI2AQ_S),
        bothTransports<CTestDialog_4AQ>("4AQ", DEV_4AQ_E, DEV_4AQ_S),
        // The weighing module is reached over the serial line only: the network worker
        // names no DEV_4AW_E.
        serialOnly<CTestDialog_4AW>("4AW", kNoTypeCode, DEV_4AW_S),
        bothTransports<CTestDialog_8DI8DO>("8DI8DO", DEV_8DI8D0_E, DEV_8DI8D0_S),
        bothTransports<CTestDialog_8NTC8ADI>("8NTC8ADI", DEV_8NTC8ADI_E, DEV_8NTC8ADI_S),
        bothTransports<CTestDialog_8NTC>("8NTC", DEV_8NTC_E, DEV_8NTC_S),
        bothTransports<CTestDialog_8PT100>("8PT100", DEV_8PT100_E, DEV_8PT100_S),
        bothTransports<CTestDialog_8ADI>("8ADI", DEV_8ADI_E, DEV_8ADI_S),
        bothTransports<CTestDialog_8NTC4AQ>("8NTC4AQ", DEV_8NTC4AQ_E, DEV_8NTC4AQ_S),
        bothTransports<CTestDialog_8ADI4AQ>("8ADI4AQ", DEV_8ADI4AQ_E, DEV_8ADI4AQ_S),
        bothTransports<CTestDialog_8DI8DO8NTC4AQ>("8DI8DO8NTC4AQ", DEV_8DI8DO8NTC4AQ_E, DEV_8DI8DO8NTC4AQ_S),
        bothTransports<CTestDialog_8DI8DO8ADI4AQ>("8DI8DO8ADI4AQ", DEV_8DI8DO8ADI4AQ_E, DEV_8DI8DO8ADI4AQ_S),
        bothTransports<CTestDialog_8DI8DO8NTC4ADI>("8DI8DO8NTC4ADI", DEV_8DI8DO8NTC4ADI_E, DEV_8DI8DO8NTC4ADI_S),
        bothTransports<CTestDialog_8AQ>("8AQ", DEV_8AQ_E, DEV_8AQ_S),
        // The 8ADVI module has no window of its own: it is tested as an 8ADI.
        bothTransports<CTestDialog_8ADI>("8ADVI", DEV_8ADVI_E, DEV_8ADVI_S),
        // The network worker names the gateway, but it is tested over the serial line only.
        serialOnly<CTestDialog_TrelmGateway>("TRELM_GW", DEV_TRELM_GATEWAY_E, DEV_TRELM_GATEWAY_S),
    };
    return types;
}
