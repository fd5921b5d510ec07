#ifndef MESSAGEBOXRECORDER_H
#define MESSAGEBOXRECORDER_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "dialog/configdialog/messageboxdialog.h"

// Records the message boxes a window raises, instead of running them, for as long as
// it lives. One at a time.
class MessageBoxRecorder
{
public:
    struct Box {
        QString title;
        QString text;
        QString icon;
        bool modal;
    };

    MessageBoxRecorder()
    {
        CMessageBoxDialog::setHook([this](const QString &title, const QString &text, const QString &icon, bool modal) {
            boxes.append({title, text, icon, modal});
            return 0;
        });
    }
    ~MessageBoxRecorder() { CMessageBoxDialog::setHook({}); }
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    // One line per box shown, for comparing in one go: title, text, the icon path below
    // the program's folder and the modal flag.
    static QString line(const QString &title, const QString &text, const QString &iconBelowAppDir, bool modal = true)
    {
        return QStringList{title, text, iconBelowAppDir, modal ? "modal" : "modeless"}.join(QStringLiteral(" | "));
    }
    QStringList shown() const
    {
        QStringList lines;
        const QString appDir = QCoreApplication::applicationDirPath();
        for (const Box &box : boxes)
            lines << line(box.title, box.text, box.icon.startsWith(appDir) ? box.icon.mid(appDir.size()) : box.icon,
                          box.modal);
        return lines;
    }

    QList<Box> boxes;
};

#endif // MESSAGEBOXRECORDER_H
