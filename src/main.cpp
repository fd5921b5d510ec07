#include <QApplication>

#include "common/common.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CNetworkThread *network = new CNetworkThread;
    CSerialThread *serial = new CSerialThread;
    const int rc = app.exec();
    finishWorkerThread(network);
    finishWorkerThread(serial);
    return rc;
}
