// Drives the settings dialogs (basic settings over Ethernet and serial, Modbus TCP,
// MQTT) through the slots the main window wires to the workers' results by name: the
// read result text (anything, or ';'-separated fields of the fuzzer's text, separators
// inside fields included), the write result, and the user's hand on the dialog's fields
// and its read and write buttons. Dialogs are made once and kept between inputs.
//
// Input: dialog number, then steps; the first byte of each picks what it does:
//   read result | write result | a control used.
#include <cstdint>
#include <memory>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "dialog/configdialog/basicconfigdialog.h"
#include "dialog/configdialog/modbusconfigdialog.h"
#include "dialog/configdialog/mqttconfigdialog.h"
#include "support/fuzz_support.h"
#include "support/fuzz_windows.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxSteps = 32;
const QString kMac = QStringLiteral("00:1A:2B:3C:4D:5E");

struct Dialog {
    std::unique_ptr<QDialog> dialog;
    const char *writeResultSlot;
    bool reads; // the serial basic-settings dialog has nothing to read
};

std::vector<Dialog> gDialogs;

QString readResult(FuzzInput &input)
{
    const quint8 fields = input.byte();
    if (fields >= 16)
        return QString::fromUtf8(input.chunk());
    QStringList parts;
    for (int i = 0; i < fields; ++i)
        parts << QString::fromUtf8(input.chunk(40));
    return parts.join(QLatin1Char(';'));
}

void invoke(QDialog *dialog, const char *slot, QGenericArgument a, QGenericArgument b = QGenericArgument())
{
    fuzzRequire(QMetaObject::invokeMethod(dialog, slot, Qt::DirectConnection, a, b));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    gDialogs.push_back({std::unique_ptr<QDialog>(new CBasicConfigDialog(kMac)), "nwkShowWriteParaResult", true});
    gDialogs.push_back({std::unique_ptr<QDialog>(new CBasicConfigDialog(1, QStringLiteral("9600,NONE,8,1bit"))),
                        "serialShowWriteParaResult", false});
    gDialogs.push_back({std::unique_ptr<QDialog>(new CModbusConfigDialog(kMac)), "nwkShowWriteParaResult", true});
    gDialogs.push_back({std::unique_ptr<QDialog>(new CMqttConfigDialog(kMac)), "nwkShowWriteParaResult", true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzInput input(bytes, size);
    Dialog &d = gDialogs[input.byte() % gDialogs.size()];
    for (int step = 0; step < kMaxSteps && !input.atEnd(); ++step) {
        switch (input.byte() % 4) {
        case 0:
        case 1:
            if (d.reads)
                invoke(d.dialog.get(), "nwkShowReadParaResult", Q_ARG(QString, readResult(input)));
            break;
        case 2: {
            const int index = int(input.byte()) - 1;
            const QString result = input.byte() & 1 ? QStringLiteral("success") : QStringLiteral("failed");
            invoke(d.dialog.get(), d.writeResultSlot, Q_ARG(int, index), Q_ARG(QString, result));
            break;
        }
        default:
            fuzzUseControl(d.dialog.get(), input);
            break;
        }
    }
    fuzzDeletePending();
    return 0;
}
