// Drives every module test window, Ethernet (Modbus TCP) and serial (Modbus RTU), through
// the slots the main window wires: ticks of the poll engine, received chunks (anything,
// or a right answer to the request sent last carrying the fuzzer's data), reply
// time-outs, and the user's hand on switches, value fields and buttons, so that each
// window's own read set, decoders and writes are reached (the weighing window's dropped
// first reply after a write included). Windows are made once and kept between inputs.
//
// Input: window number, then steps; the first byte of each picks what it does:
//   tick | raw chunk | answer to the last request | time-out | a control used.
#include <cstdint>
#include <memory>
#include <vector>

#include <QSignalSpy>

#include "common/common.h"
#include "common/modulecatalog.h"
#include "dialog/testdialog/testdialogbase.h"
#include "modbus/modbusframe.h"
#include "support/fuzz_support.h"
#include "support/fuzz_windows.h"
#include "testdialogdispatch.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxSteps = 48;
// Each write queues a read set after it, and only ticks take frames off: a window kept
// from input to input would pile up the writes of all of them.
constexpr int kMaxQueued = 256;

struct Window {
    QString type;
    bool tcp = false;
    std::unique_ptr<CTestDialogBase> dialog;
    std::unique_ptr<QSignalSpy> sent;
    QByteArray lastSent;
};

std::vector<Window> gWindows;

void open(Window &w)
{
    w.sent.reset();
    w.dialog.reset();
    fuzzDeletePending();
    QDialog *dialog = w.tcp ? createEthernetTestDialog(w.type + QStringLiteral("_E"), QStringLiteral("00:1A:2B:3C:4D:5E"))
                            : createSerialTestDialog(w.type + QStringLiteral("_S"), 1);
    w.dialog.reset(qobject_cast<CTestDialogBase *>(dialog));
    fuzzRequire(w.dialog != nullptr);
    w.sent.reset(new QSignalSpy(w.dialog.get(), SIGNAL(sendModbusCmdSignal(QByteArray))));
    w.lastSent.clear();
    QMetaObject::invokeMethod(w.dialog.get(), "showConnectStatus", Qt::DirectConnection,
                              Q_ARG(QString, w.tcp ? QStringLiteral("1") : QStringLiteral("success")));
}

void invoke(Window &w, const char *slot, QGenericArgument argument = QGenericArgument())
{
    fuzzRequire(QMetaObject::invokeMethod(w.dialog.get(), slot, Qt::DirectConnection, argument));
}

// Each request the window sent since the last look: a whole frame of its transport.
void takeSent(Window &w)
{
    for (const QList<QVariant> &signal : *w.sent) {
        const QByteArray frame = signal.at(0).toByteArray();
        if (w.tcp)
            fuzzRequire(frame.size() >= 12 && frame.startsWith(QByteArray("\xAB\xCD\x00\x00", 4)));
        else
            fuzzRequire(frame.size() >= 8 && serialCalulatCrc(frame) == 0);
        w.lastSent = frame;
    }
    w.sent->clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    for (const ModuleType_t &type : moduleCatalog()) {
        const QString designation = QString::fromLatin1(type.designation);
        const TestDialogWindows_t *windows = testDialogWindowsOf(type);
        fuzzRequire(windows != nullptr);
        if (windows->ethernetWindow)
            gWindows.push_back(Window{designation, true, nullptr, nullptr, QByteArray()});
        if (windows->serialWindow) {
            // The gateway is not a module window; it has a target of its own.
            std::unique_ptr<QDialog> probe(windows->serialWindow(1));
            if (qobject_cast<CTestDialogBase *>(probe.get()))
                gWindows.push_back(Window{designation, false, nullptr, nullptr, QByteArray()});
        }
    }
    fuzzRequire(!gWindows.empty());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzInput input(bytes, size);
    Window &w = gWindows[input.byte() % gWindows.size()];
    // A window that ended (its connection lost) is opened again, as the user would.
    if (!w.dialog || !w.dialog->poller()->isPolling() || w.dialog->poller()->pendingFrames().size() > kMaxQueued)
        open(w);

    for (int step = 0; step < kMaxSteps && !input.atEnd(); ++step) {
        switch (input.byte() % 8) {
        case 0:
        case 1:
            invoke(w, "sendModbusCmd");
            takeSent(w);
            break;
        case 2:
            invoke(w, "reveModbusCmd", Q_ARG(QByteArray, input.chunk()));
            break;
        case 3:
        case 4:
            invoke(w, "reveModbusCmd", Q_ARG(QByteArray, fuzzAnswer(w.lastSent, w.tcp, input)));
            break;
        case 5:
            // Not the third in a row, which ends the window.
            if (w.dialog->poller()->missCount() < 2)
                invoke(w, "reveTimeout");
            break;
        default:
            fuzzUseControl(w.dialog.get(), input);
            takeSent(w);
            break;
        }
    }
    takeSent(w);
    return 0;
}
