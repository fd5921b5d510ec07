#ifndef TITLEBAR_H
#define TITLEBAR_H

#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The title row of a frameless window: icon, bold title, minimise / maximise / close
// buttons drawn with the icon font. It acts on its parent widget (the window): drag to
// move, double click to maximise or restore.
//
// The main window passes itself as parent; a dialog passes no parent and puts the bar
// first in its outer layout, which makes the dialog its parent.
class CTitleBar : public QWidget
{
    Q_OBJECT
public:
    // Bits of setShowPolicy(); a set bit hides (or forbids).
    enum BUTTON_HIDE_POLICY {
        MENU_BTN_HIDE = 1, // no effect: the bar has no menu button
        MIN_BTN_HIDE = 2,
        MAX_BTN_HIDE = 4,
        CLOSE_BTN_HIDE = 8,
        ICON_HIDE = 16,
        FORBID_WIN_MAX = 32, // a double click does not maximise
    };

    // iconDir is the path of the icon picture; an empty path shows none.
    CTitleBar(QString title, QString iconDir, QWidget *parent = nullptr);

    void setTitle(QString text);
    void setIcon(QString iconDir);
    // Every call decides every element: a clear bit shows its element again.
    void setShowPolicy(int policy);

public slots:
    void onMinBtn();
    void onMaxBtn();
    void onCloseBtn();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPushButton *createButton(const QString &objectName, const QString &toolTip);

    QPushButton *mMinBtn;
    QPushButton *mMaxBtn;
    QPushButton *mCloseBtn;
    QLabel *mIconLabel;
    QLabel *mTitleLabel;
    bool mIsMaxSize = false;
    bool mIsMousePressed = false;
    QPoint mMousePoint;
    bool forbidWindowMaxFlag = false;
};

#endif // TITLEBAR_H
