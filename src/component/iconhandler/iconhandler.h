#ifndef ICONHANDLER_H
#define ICONHANDLER_H

#include <QChar>
#include <QFont>
#include <QObject>
#include <QString>

class QLabel;
class QPushButton;

// The one holder of the icon font (img/fontawesome-webfont.ttf beside the executable).
// Puts a glyph of that font on a button or label. If the font file is missing or
// unreadable, the widgets get a plain-text stand-in for the glyph instead.
class CIconHandler : public QObject
{
    Q_OBJECT
public:
    // Title-bar glyphs of the icon font.
    static constexpr ushort GLYPH_MINIMIZE = 0xF068;
    static constexpr ushort GLYPH_MAXIMIZE = 0xF096;
    static constexpr ushort GLYPH_RESTORE = 0xF079;
    static constexpr ushort GLYPH_CLOSE = 0xF00D;

    // The shared handler, created on first use as a child of the application object.
    static CIconHandler *Instance();

    // Font point size `size`, text the single glyph `c` (or its plain-text stand-in).
    void SetIcon(QPushButton *btn, QChar c, int size);
    void SetIcon(QLabel *lab, QChar c, int size);

    // True when the icon font loaded and reported a family.
    bool hasIconFont() const { return mHasIconFont; }

    // The text a widget shows for glyph `c`: the glyph itself with the icon font,
    // otherwise a plain character that any font draws.
    QString iconText(QChar c) const;
    static QString plainText(QChar c);

    // Path the icon font is loaded from: the executable's folder + "/img/fontawesome-webfont.ttf".
    static QString iconFontPath();

private:
    explicit CIconHandler(QObject *parent = nullptr);
    ~CIconHandler() override;
    template <typename W>
    void applyIcon(W *widget, QChar c, int size);

    QFont iconFont;
    bool mHasIconFont = false;
    static CIconHandler *_instance;
};

#endif // ICONHANDLER_H
