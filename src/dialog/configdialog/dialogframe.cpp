/*
 * Assembles the window skeleton the dialogs share and the containers that go inside it.
 * setDialogFrame chains the title bar builder and the frame layout, then fixes the width; a dialog
 * with its own sizing can call those two steps itself. Widgets start without a parent and gain an
 * owner when a layout holding them is installed on a widget.
 */
#include "dialogframe.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "component/titlebar/titlebar.h"

CTitleBar *newDialogTitleBar(const QString &title)
{
    CTitleBar *titleBar = new CTitleBar(title, QString());
    titleBar->setShowPolicy(CTitleBar::MENU_BTN_HIDE | CTitleBar::MIN_BTN_HIDE | CTitleBar::MAX_BTN_HIDE
                            | CTitleBar::ICON_HIDE | CTitleBar::FORBID_WIN_MAX);
    titleBar->setMinimumSize(10, 10);
    titleBar->setFixedHeight(30);
    return titleBar;
}

void layOutDialogFrame(QDialog *dialog, CTitleBar *titleBar, QWidget *body)
{
    body->setObjectName(QStringLiteral("Window"));

    QVBoxLayout *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addWidget(body);

    dialog->setWindowFlags(Qt::FramelessWindowHint);
    // On Windows translucency works only on a frameless window, so this depends on the flag set
    // just before.
    dialog->setAttribute(Qt::WA_TranslucentBackground);
}

CTitleBar *setDialogFrame(QDialog *dialog, const QString &title, QWidget *body, int fixedWidth)
{
    CTitleBar *titleBar = newDialogTitleBar(title);
    layOutDialogFrame(dialog, titleBar, body);
    dialog->setFixedWidth(fixedWidth);
    return titleBar;
}

QWidget *newTabPage(QWidget *group, QLayout *bottomRow)
{
    QWidget *page = new QWidget;
    QVBoxLayout *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addLayout(bottomRow);
    return page;
}

QGroupBox *newCentredGroup(QLayout *content)
{
    QHBoxLayout *row = new QHBoxLayout;
    row->addStretch(1);
    // With 400 pixels to share, the content gets about 200 and each side 100, unless its minimum
    // size needs more.
    row->addLayout(content, 2);
    row->addStretch(1);
    QGroupBox *group = new QGroupBox;
    group->setLayout(row);
    return group;
}
