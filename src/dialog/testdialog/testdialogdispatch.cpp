/*
 * Maps a device-type text to a newly built test window. The create functions each add their
 * transport's suffix to the designations in one shared table, find the matching row and call its
 * factory for that transport. An unknown text and a known module without a window for that
 * transport both give nullptr, so callers must check the result before using it.
 */
#include "dialog/testdialog/testdialogdispatch.h"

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

// Taking the addresses of both factory templates instantiates them, so Dialog must be
// constructible from MAC text and from an integer ID, each with a parent argument.
template <class Dialog>
constexpr TestDialogType_t bothTransports(const char *designation)
{
    return {designation, &ethernetTestDialog<Dialog>, &serialTestDialog<Dialog>};
}

// Only the serial factory is instantiated here, so Dialog needs no constructor taking MAC text.
template <class Dialog>
constexpr TestDialogType_t serialOnly(const char *designation)
{
    return {designation, nullptr, &serialTestDialog<Dialog>};
}

// The returned pointer refers to an element of the static table, so it stays usable after the call
// and must not be deleted.
const TestDialogType_t *findType(const QString &typeText, const char *suffix)
{
    for (const TestDialogType_t &type : testDialogTypes()) {
        // The whole text is compared, so row order does not matter and "8ADI4AQ_E" cannot stop at
        // the "8ADI" row, whose text is "8ADI_E".
        if (typeText == QLatin1String(type.designation) + QLatin1String(suffix))
            return &type;
    }
    return nullptr;
}

} // namespace

const QVector<TestDialogType_t> &testDialogTypes()
{
    // Built on the first call and constant afterwards, which keeps the row pointers from
    // findType() valid.
    static const QVector<TestDialogType_t> types = {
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
        serialOnly<CTestDialog_TrelmGateway>("TRELM_GW"),
    };
    return types;
}

QDialog *createEthernetTestDialog(const QString &typeText, const QString &devMac)
{
    const TestDialogType_t *type = findType(typeText, "_E");
    // "4AW_E" finds its row but has a null Ethernet factory, so the second test is needed before
    // the call.
    return type && type->ethernet ? type->ethernet(devMac) : nullptr;
}

QDialog *createSerialTestDialog(const QString &typeText, int modbusID)
{
    const TestDialogType_t *type = findType(typeText, "_S");
    return type && type->serial ? type->serial(modbusID) : nullptr;
}
