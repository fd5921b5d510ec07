#ifndef MESSAGEBOXRECORDER_H
#define MESSAGEBOXRECORDER_H

#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <functional>
#include <QString>

#include "dialog/configdialog/messageboxdialog.h"

// Records every message box raised while it lives, in place of showing it (a modal box
// would block the test in exec()). Icons are kept relative to the executable's folder.
class MessageBoxRecorder
{
public:
    struct Box {
        QString title;
        QString text;
        QString icon;
        bool modal = false;
    };

    MessageBoxRecorder()
    {
        CMessageBoxDialog::setHook([this](const QString &title, const QString &text, const QString &icon,
                                          bool modal) {
            QString relative = icon;
            const QString appDir = QCoreApplication::applicationDirPath();
            if (relative.startsWith(appDir))
                relative = relative.mid(appDir.size());
            boxes << Box{title, text, relative, modal};
            if (onBox)
                onBox();
            return 0;
        });
    }
    ~MessageBoxRecorder() { CMessageBoxDialog::setHook({}); }
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    // Each box shown so far as title, text, icon and "modal" or "modeless", for
    // comparing against warning(), notice() ...
    QList<QStringList> shown() const
    {
        QList<QStringList> result;
        for (const Box &box : boxes)
            result << QStringList{box.title, box.text, box.icon,
                                  box.modal ? QStringLiteral("modal") : QStringLiteral("modeless")};
        return result;
    }

    // Texts of the boxes shown so far.
    QStringList texts() const
    {
        QStringList result;
        for (const Box &box : boxes)
            result << box.text;
        return result;
    }

    QList<Box> boxes;
    // Runs while a box is "open", for tests that change the page meanwhile.
    std::function<void()> onBox;
};

// The boxes of the settings dialogs, as shown() lists them: modal, without parent.
inline QStringList inputWarning(const QString &text)
{
    return {QStringLiteral("警告"), text, QStringLiteral("/img/warning.png"), QStringLiteral("modal")};
}
inline QStringList noticeBox(const QString &text, const QString &icon)
{
    return {QStringLiteral("提示"), text, icon, QStringLiteral("modal")};
}
// The warning that ends a test window or gateway page, as shown() lists it.
inline QStringList testWindowWarning(const QString &text)
{
    return {QStringLiteral("警  告"), text, QStringLiteral("/image/warning.png"), QStringLiteral("modal")};
}

#endif // MESSAGEBOXRECORDER_H
