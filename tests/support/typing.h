#ifndef TYPING_H
#define TYPING_H

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types the text into the widget one character at a time, as key presses carrying that
// character (any character, Chinese ones included), so the widget's validator judges
// every step as it does for a user.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

#endif // TYPING_H
