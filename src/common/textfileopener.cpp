#include "textfileopener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

bool startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace

TextViewerCommand textViewerCommand(const QString &path)
{
#ifdef Q_OS_WIN
    // Every Windows has Notepad in its system folder, which is searched first.
    return {QStringLiteral("notepad.exe"), {QDir::toNativeSeparators(path)}};
#else
    Q_UNUSED(path)
    return {};
#endif
}

bool openTextFile(const QString &path)
{
    return openTextFile(path, &QDesktopServices::openUrl, &startDetached);
}

bool openTextFile(const QString &path, UrlOpener openWithDesktop, ProgramStarter startViewer)
{
    // Handed a missing file, the desktop may report success and show nothing (Linux),
    // and Notepad offers to create it.
    if (!QFileInfo::exists(path))
        return false;
    if (openWithDesktop(QUrl::fromLocalFile(path)))
        return true;
    const TextViewerCommand viewer = textViewerCommand(path);
    return !viewer.program.isEmpty() && startViewer(viewer.program, viewer.arguments);
}
