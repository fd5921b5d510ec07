#ifndef RESOURCES_H
#define RESOURCES_H

#include <QString>

// The compiled-in resources live in a static library, so they must be registered
// explicitly before use. Safe to call more than once.
void initQuillvaneResources();

// Path of the compiled-in style sheet.
extern const char *const STYLE_SHEET_RESOURCE;

// The style sheet as the application applies it: the resource read whole, the bytes up
// to the first NUL taken as Latin-1. Empty when the resource cannot be opened.
QString readStyleSheet(const QString &path = QString::fromLatin1(STYLE_SHEET_RESOURCE));

#endif // RESOURCES_H
