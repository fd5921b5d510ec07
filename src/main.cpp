#include <QApplication>

#include "common/common.h"
#include "common/resources.h"
#include "mainwindow.h"
#include "subthread/networkthread/networkthread.h"
#include "subthread/serialthread/serialthread.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Without the style sheet the window still opens, unstyled.
    const QString styleSheet = readStyleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);

    CMainWindow window;
    window.show();
    const int rc = app.exec();

    // The workers run until here; end their threads before the window and the
    // application object go, so nothing is left running at exit.
    finishWorkerThread(window.networkThread());
    finishWorkerThread(window.serialThread());
    return rc;
}
