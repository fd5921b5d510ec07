/*
 * Registers the compiled-in resources on demand and reads a style sheet from them as text.
 */
#include "resources.h"

#include <QFile>

const char *const STYLE_SHEET_RESOURCE = ":/new/prefix1/qss/style.qss";

void initQuillvaneResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(quillvane);
        return true;
    }();
    Q_UNUSED(registered);
}

QString readStyleSheet(const QString &path)
{
    initQuillvaneResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    // indexOf() gives -1 when there is no NUL, and the bytes then stay whole.
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}
