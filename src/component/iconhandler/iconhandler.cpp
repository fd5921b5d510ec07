/*
 * Puts single-character icons on buttons and labels through one shared object, created on the
 * first Instance() call. Its constructor tries to load the icon font and settles once whether it
 * is usable. That result then decides both the font a widget gets and its text: the glyph itself
 * or a plain substitute.
 */
#include "iconhandler.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QStringList>

#include "common/common.h"

CIconHandler *CIconHandler::_instance = nullptr;

CIconHandler *CIconHandler::Instance()
{
    static QMutex mutex;
    if (!_instance) {
        QMutexLocker locker(&mutex);
        if (!_instance)
            _instance = new CIconHandler;
    }
    return _instance;
}

// The argument is ignored: the application object becomes the parent and deletes this object with
// its other children, so it must exist before the first Instance() call.
CIconHandler::CIconHandler(QObject *)
    : QObject(QCoreApplication::instance())
{
    // A missing or corrupt font file yields no family; the widgets then get plain text.
    const int fontId = QFontDatabase::addApplicationFont(iconFontPath());
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (!families.isEmpty()) {
        iconFont = QFont(families.first());
        mHasIconFont = true;
    }
}

CIconHandler::~CIconHandler()
{
    // Lets a later Instance() call build a new object instead of returning a dangling pointer.
    if (_instance == this)
        _instance = nullptr;
}

QString CIconHandler::iconFontPath()
{
    return programFilePath(QStringLiteral("/img/fontawesome-webfont.ttf"));
}

QString CIconHandler::plainText(QChar c)
{
    switch (c.unicode()) {
    case GLYPH_MINIMIZE:
        return QStringLiteral("-");
    case GLYPH_MAXIMIZE:
        return QString(QChar(0x25A1)); // white square
    case GLYPH_RESTORE:
        return QString(QChar(0x2750)); // two overlapping squares
    case GLYPH_CLOSE:
        return QString(QChar(0x00D7)); // multiplication sign
    default:
        return QString(c);
    }
}

QString CIconHandler::iconText(QChar c) const
{
    return mHasIconFont ? QString(c) : plainText(c);
}

template <typename W>
void CIconHandler::applyIcon(W *widget, QChar c, int size)
{
    if (!widget)
        return;
    if (mHasIconFont) {
        // The shared font is resized for each call; setFont() stores a copy, so widgets set
        // earlier keep their size.
        iconFont.setPointSize(size);
        widget->setFont(iconFont);
    } else {
        QFont plain = widget->font();
        plain.setPointSize(size);
        widget->setFont(plain);
    }
    widget->setText(iconText(c));
}

void CIconHandler::SetIcon(QPushButton *btn, QChar c, int size)
{
    applyIcon(btn, c, size);
}

void CIconHandler::SetIcon(QLabel *lab, QChar c, int size)
{
    applyIcon(lab, c, size);
}
