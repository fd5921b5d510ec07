#ifndef MODALDIALOG_H
#define MODALDIALOG_H

#include <QAbstractButton>
#include <QApplication>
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

#endif // MODALDIALOG_H
