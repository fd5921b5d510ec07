#ifndef MESSAGEBOXDIALOG_H
#define MESSAGEBOXDIALOG_H

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class CTitleBar;

// The program's one message box: frameless, the common title bar (title and close only),
// a picture shown at its own size, a text and an OK button "确  定".
class CMessageBoxDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CMessageBoxDialog(QWidget *parent = nullptr);

    // Builds a new box with that title, text and picture file (a file that does not load
    // shows no picture). Modal: runs it and returns the dialog's result once it has closed
    // (0 when closed by OK, the close button or Escape). Non-modal: shows it and returns
    // -1 at once; the box deletes itself when closed.
    static int showMessageBox(const QString &titleText, const QString &contentText,
                              const QString &contentIcon, bool isModelWindow, QWidget *parent);

    // Test seam. While a hook is installed, showMessageBox builds no box: it hands its
    // title, text, icon path and modal flag to the hook and returns the hook's result.
    // Tests install one to record the boxes a window raises instead of blocking in exec();
    // the program never installs one. Pass an empty function to remove it.
    using Hook = std::function<int(const QString &titleText, const QString &contentText,
                                   const QString &contentIcon, bool isModelWindow)>;
    static void setHook(Hook hook);

private:
    CTitleBar *m_widgetTitle;
    QLabel *m_icon;
    QLabel *m_text;
    QPushButton *m_okBtn;
};

#endif // MESSAGEBOXDIALOG_H
