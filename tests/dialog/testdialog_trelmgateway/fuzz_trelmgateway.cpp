// Drives the gateway's test window through the slots the main window wires: the connect
// status that sends the list request, the list reply (anything, or a right one naming
// sub-module codes, known or not), the page building that follows, and then the pages
// it shows: ticks, received chunks (anything, or a right answer to the request sent last
// carrying the fuzzer's data), the row the user selects and the controls of the page
// shown. Each input gets a fresh window, as each click on a gateway row opens one.
//
// Input: list reply (kind byte, then 16 slot bytes or a raw chunk), then steps; the
// first byte of each picks what it does:
//   tick | raw chunk | answer to the last request | row selected | a control used.
#include <cstdint>
#include <memory>

#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringList>

#include "common/common.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"
#include "dialog/testdialog_trelmgateway/testdialog_trelmgateway.h"
#include "modbus/modbusframe.h"
#include "modbus/trelmdevicelist.h"
#include "support/fuzz_support.h"
#include "support/fuzz_windows.h"
#include "support/trelmgatewayfixture.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxSteps = 48;
const char *const kCodes[] = {"DE08", "DE16", "DE32", "DT08", "DR08", "QT16", "QR16", "QR32", "QT32", "DT16",
                              "DR16", "DT32", "DR32", "AE04", "AE08", "AN04", "AN08", "AR04", "AR08", "AT04",
                              "AT08", "AQ02", "AQ04", "AQ08", "AM04", "AM06", "AM08", "AM12", "AM16"};
constexpr int kCodeCount = int(sizeof kCodes / sizeof kCodes[0]);

QByteArray lastOf(QSignalSpy &sent, QByteArray last)
{
    for (const QList<QVariant> &signal : sent) {
        last = signal.at(0).toByteArray();
        fuzzRequire(last.size() >= 8 && serialCalulatCrc(last) == 0);
    }
    sent.clear();
    return last;
}

// The list as a gateway answers it: slot bytes below 2 * kCodeCount name a known code
// (or leave the slot empty), others four characters of their own.
QByteArray listReply(FuzzInput &input)
{
    if (input.byte() & 1)
        return input.chunk();
    QStringList codes;
    for (int slot = 0; slot < kTrelmSlotCount; ++slot) {
        const quint8 pick = input.byte();
        if (pick < kCodeCount)
            codes << QString::fromLatin1(kCodes[pick]);
        else if (pick < 2 * kCodeCount)
            codes << QString();
        else
            codes << QString::fromLatin1(input.bytes(4));
    }
    return trelmListReply(1, codes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzInput input(bytes, size);
    {
        CTestDialog_TrelmGateway gateway(1);
        QSignalSpy sent(&gateway, SIGNAL(sendModbusCmdSignal(QByteArray)));
        auto invoke = [&gateway](const char *slot, QGenericArgument argument = QGenericArgument()) {
            fuzzRequire(QMetaObject::invokeMethod(&gateway, slot, Qt::DirectConnection, argument));
        };
        invoke("showConnectStatus", Q_ARG(QString, QStringLiteral("success")));
        QByteArray last = lastOf(sent, QByteArray());
        invoke("reveModbusCmd", Q_ARG(QByteArray, listReply(input)));
        fuzzRequire(gateway.pageCount() <= kTrelmSlotCount);
        fuzzRequire(gateway.deviceList()->count() <= kTrelmSlotCount);

        for (int step = 0; step < kMaxSteps && !input.atEnd(); ++step) {
            switch (input.byte() % 6) {
            case 0:
            case 1:
                invoke("sendModbusCmd");
                break;
            case 2:
                invoke("reveModbusCmd", Q_ARG(QByteArray, input.chunk()));
                break;
            case 3:
                invoke("reveModbusCmd", Q_ARG(QByteArray, fuzzAnswer(last, false, input)));
                break;
            case 4: {
                const quint8 row = input.byte();
                if (gateway.deviceList()->count() > 0)
                    gateway.deviceList()->setCurrentRow(row % gateway.deviceList()->count());
                break;
            }
            default:
                if (QWidget *page = gateway.pageStack()->currentWidget())
                    fuzzUseControl(page, input);
                break;
            }
            last = lastOf(sent, last);
        }
    }
    fuzzDeletePending();
    return 0;
}
