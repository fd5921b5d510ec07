// The test windows of each designation of the module catalog (common/modulecatalog.cpp).
// A new module type is its codes in DEV_TYPE_LIST, its row in the catalog, one row here
// and one window class.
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
#include "testdialogdispatch.h"

namespace {

template <class Dialog>
CTestWindow *ethernetTestDialog(const QString &devMac)
{
    return new Dialog(devMac, nullptr);
}

template <class Dialog>
CTestWindow *serialTestDialog(int modbusID)
{
    return new Dialog(modbusID, nullptr);
}

template <class Dialog>
TestDialogWindows_t bothTransports(const char *designation)
{
    return {designation, &ethernetTestDialog<Dialog>, &serialTestDialog<Dialog>};
}

template <class Dialog>
TestDialogWindows_t serialOnly(const char *designation)
{
    return {designation, nullptr, &serialTestDialog<Dialog>};
}

} // namespace

const QVector<TestDialogWindows_t> &testDialogWindowTable()
{
    static const QVector<TestDialogWindows_t> windows = {
        bothTransports<CTestDialog_16DI16DO>("16DI16DO"),
        bothTransports<CTestDialog_16DI8DO>("16DI8DO"),
        bothTransports<CTestDialog_16DI>("16DI"),
        bothTransports<CTestDialog_16DO>("16DO"),
        bothTransports<CTestDialog_32DI>("32DI"),
        bothTransports<CTestDialog_32DO>("32DO"),
        bothTransports<CTestDialog_12NTC6ADI>("12NTC6ADI"),
        bothTransports<CTestDialog_12NTC4ADI>("12NTC4ADI"),
        bothTransports<CTestDialog_16ADI>("16ADI"),
        bothTransports<CTestDialog_32ADI>("32ADI"),
        bothTransports<CTestDialog_4NTC2AQ>("4NTC2AQ"),
        bothTransports<CTestDialog_4ADI2AQ>("4ADI2AQ"),
        bothTransports<CTestDialog_4AQ>("4AQ"),
        // The weighing module is reached over the serial line only: the network worker
        // names no DEV_4AW_E.
        serialOnly<CTestDialog_4AW>("4AW"),
        bothTransports<CTestDialog_8DI8DO>("8DI8DO"),
        bothTransports<CTestDialog_8NTC8ADI>("8NTC8ADI"),
        bothTransports<CTestDialog_8NTC>("8NTC"),
        bothTransports<CTestDialog_8PT100>("8PT100"),
        bothTransports<CTestDialog_8ADI>("8ADI"),
        bothTransports<CTestDialog_8NTC4AQ>("8NTC4AQ"),
        bothTransports<CTestDialog_8ADI4AQ>("8ADI4AQ"),
        bothTransports<CTestDialog_8DI8DO8NTC4AQ>("8DI8DO8NTC4AQ"),
        bothTransports<CTestDialog_8DI8DO8ADI4AQ>("8DI8DO8ADI4AQ"),
        bothTransports<CTestDialog_8DI8DO8NTC4ADI>("8DI8DO8NTC4ADI"),
        bothTransports<CTestDialog_8AQ>("8AQ"),
        // The 8ADVI module has no window of its own: it is tested as an 8ADI.
        bothTransports<CTestDialog_8ADI>("8ADVI"),
        // The network worker names the gateway, but it is tested over the serial line only.
        serialOnly<CTestDialog_TrelmGateway>("TRELM_GW"),
    };
    return windows;
}
