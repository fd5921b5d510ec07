#ifndef TYPING_H
#define TYPING_H

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest/QTest>

// The characters of a text, a surrogate pair (an emoji) as one.
inline QStringList textCharacters(const QString &text)
{
    QStringList characters;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            characters << text.mid(i, 2);
            ++i;
        } else {
            characters << QString(text.at(i));
        }
    }
    return characters;
}

// Types the text into the widget one character at a time, as key presses carrying that
// character (any character, Chinese ones and emoji included), so the widget's validator
// judges every step as it does for a user.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QString &c : textCharacters(text)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c);
        QApplication::sendEvent(widget, &press);
    }
}

// The same as an input method delivers it: one committed character at a time.
inline void commitText(QWidget *widget, const QString &text)
{
    for (const QString &c : textCharacters(text)) {
        QInputMethodEvent commit;
        commit.setCommitString(c);
        QApplication::sendEvent(widget, &commit);
    }
}

// Enters the text the way named: "keys" (typeText), "input method" (commitText) or
// "paste" (through the clipboard, with Ctrl+V).
inline void enterText(QWidget *widget, const QString &how, const QString &text)
{
    if (how == QLatin1String("keys")) {
        typeText(widget, text);
    } else if (how == QLatin1String("input method")) {
        commitText(widget, text);
    } else {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    }
}

#endif // TYPING_H
