#ifndef MAINWINDOWSCAN_H
#define MAINWINDOWSCAN_H

#include <QtGlobal>

class CMainWindow;

// Binds the window's own network worker to 127.0.0.1:6000, shows the Ethernet layout,
// empties the table and runs a broadcast scan as the search dialog starts one, until
// `count` rows are in the table or `timeoutMs` have passed; then stops the scan.
// elapsedMs, if given, receives the time from the scan request to the last row.
bool scanEthernetRows(CMainWindow *window, int count, int timeoutMs, qint64 *elapsedMs = nullptr);

#endif // MAINWINDOWSCAN_H
