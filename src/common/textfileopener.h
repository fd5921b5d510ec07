#ifndef TEXTFILEOPENER_H
#define TEXTFILEOPENER_H

#include <QString>
#include <QStringList>

class QUrl;

// Opens a plain-text file for the user to read (a device manual: a file named after
// its device type, with no extension). The desktop's handler for the file comes first;
// where it cannot open it (Windows has no program for a file without an extension),
// the system's plain-text viewer.

// The system's plain-text viewer started on a file: Notepad on Windows, with the native
// path as its one argument. No program where the system has no such viewer (Linux: the
// desktop's handler is all there is).
struct TextViewerCommand {
    QString program;
    QStringList arguments;
};
TextViewerCommand textViewerCommand(const QString &path);

using UrlOpener = bool (*)(const QUrl &url);
using ProgramStarter = bool (*)(const QString &program, const QStringList &arguments);

// True when the desktop's handler or the viewer took the file; false when the file is
// not there (neither is asked) or neither could open it, which the caller reports. The
// viewer is started with an argument list, never through a shell. The program passes no
// openers; tests pass stand-ins for the two steps.
bool openTextFile(const QString &path);
bool openTextFile(const QString &path, UrlOpener openWithDesktop, ProgramStarter startViewer);

#endif // TEXTFILEOPENER_H
