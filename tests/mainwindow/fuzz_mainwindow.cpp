// Drives the main window's device table through the slots the workers' signals reach:
// device-info lines (anything, or the line a worker makes of a scan reply with the
// fuzzer's bytes), row updates after a settings write, lock results, blink states and
// monitor lines, under each connection kind. The window is made once; the table and the
// monitor are emptied before every input, as a new search and "clear" empty them.
//
// Input: connection kind, then steps; the first byte of each picks what it does.
#include <cstdint>

#include <QColor>
#include <QTableWidget>

#include "common/common.h"
#include "mainwindow.h"
#include "subthread/networkthread/udpprotocol.h"
#include "subthread/serialthread/serialprotocol.h"
#include "support/fuzz_support.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxSteps = 48;

CMainWindow *gWindow = nullptr;

void invoke(const char *slot, QGenericArgument a = QGenericArgument(), QGenericArgument b = QGenericArgument())
{
    fuzzRequire(QMetaObject::invokeMethod(gWindow, slot, Qt::DirectConnection, a, b));
}

QString text(FuzzInput &input)
{
    return QString::fromUtf8(input.chunk(120));
}

// A row number: mostly one of the first rows, now and then none at all.
int row(FuzzInput &input)
{
    return int(input.byte()) - 2;
}

// The scan reply bytes a worker would turn into a device-info line.
QByteArray record(FuzzInput &input, int size)
{
    QByteArray bytes = input.bytes(size_t(size));
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// What a lock result looks like, and now and then anything.
QString lockResult(FuzzInput &input)
{
    const quint8 kind = input.byte();
    if (kind >= 4)
        return text(input);
    return QStringLiteral("%1;%2").arg(kind & 1 ? QStringLiteral("lock") : QStringLiteral("unlock"),
                                       kind & 2 ? QStringLiteral("sucess") : QStringLiteral("failed"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    gWindow = new CMainWindow;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzInput input(bytes, size);
    invoke("clearDeviceList");
    invoke("clearMonitorInfo");
    invoke("showConnectState", Q_ARG(int, input.byte() % 3), Q_ARG(QString, QStringLiteral("fuzz")));

    for (int step = 0; step < kMaxSteps && !input.atEnd(); ++step) {
        switch (input.byte() % 9) {
        case 0:
            invoke("insertNwkDeviceList", Q_ARG(QString, text(input)));
            break;
        case 1: {
            QByteArray data = record(input, NSDC_DAT_MAX);
            invoke("insertNwkDeviceList",
                   Q_ARG(QString, nwkDeviceInfoPack(udpScanDeviceCmdRsp(reinterpret_cast<unsigned char *>(data.data())))));
            break;
        }
        case 2:
            invoke("insertSerialDeviceList", Q_ARG(QString, text(input)));
            break;
        case 3: {
            QByteArray data = record(input, SSDC_DAT_MAX);
            invoke("insertSerialDeviceList",
                   Q_ARG(QString, serialDeviceInfoPack(scanDeviceCmdRsp(reinterpret_cast<unsigned char *>(data.data())))));
            break;
        }
        case 4: {
            const int index = row(input);
            invoke("updateTableDebBasicInfo", Q_ARG(int, index), Q_ARG(QString, text(input)));
            break;
        }
        case 5: {
            const int index = row(input);
            invoke("changedDevLockState", Q_ARG(int, index), Q_ARG(QString, lockResult(input)));
            break;
        }
        case 6: {
            const int index = row(input);
            invoke("changedBlinkLightState", Q_ARG(int, index), Q_ARG(bool, input.byte() & 1));
            break;
        }
        case 7:
            invoke("printMonitorInfo", Q_ARG(QString, text(input)), Q_ARG(QColor, QColor(QStringLiteral("#0000ff"))));
            break;
        default:
            invoke("alarmCommTimeOut");
            break;
        }
    }
    fuzzDeletePending();
    return 0;
}
