#ifndef MODALDIALOG_H
#define MODALDIALOG_H

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// The visible top-level window of type T, if there is one.
template <typename T>
T *visibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (T *window = qobject_cast<T *>(w))
            if (window->isVisible())
                return window;
    return nullptr;
}

// Clicks the opener, whose slot runs a modal dialog of type T with exec(), runs the
// script on that dialog from inside its event loop and closes the dialog afterwards,
// whatever the script found. True when the script ran and the dialog is gone.
template <typename T>
bool runModalDialog(QAbstractButton *opener, const std::function<void(T *)> &script)
{
    bool ran = false;
    QTimer::singleShot(0, opener, [&] {
        if (T *dialog = visibleWindow<T>()) {
            script(dialog);
            ran = true;
            dialog->close();
        }
    });
    opener->click(); // returns once the modal dialog has closed
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ran && !visibleWindow<T>();
}

// While it lives, notes and closes every dialog that opens, so that a test whose action
// may run a modal dialog does not stop in it. Each is noted by its class, followed by
// ": " and its title-bar text when it has one.
class DialogCloser
{
public:
    DialogCloser()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                QDialog *dialog = qobject_cast<QDialog *>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                QString entry = QString::fromLatin1(dialog->metaObject()->className());
                if (const QLabel *title = dialog->findChild<QLabel *>(QStringLiteral("mTitleLabel")))
                    entry += QStringLiteral(": ") + title->text();
                opened << entry;
                dialog->close();
            }
        });
        mTimer.start(20);
    }

    QStringList opened;

private:
    QTimer mTimer;
};

#endif // MODALDIALOG_H
