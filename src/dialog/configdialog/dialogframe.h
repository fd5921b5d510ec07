#ifndef DIALOGFRAME_H
#define DIALOGFRAME_H

#include <QString>

class QDialog;
class QGroupBox;
class QLayout;
class QWidget;
class CTitleBar;

// The title bar of every dialog: title and close button only, 30 high.
CTitleBar *newDialogTitleBar(const QString &title);

// The frame every dialog shares: its title bar above the body, which the style sheet
// selects as "Window"; frameless, with a translucent background.
void layOutDialogFrame(QDialog *dialog, CTitleBar *titleBar, QWidget *body);

// The frame of the connection dialogs: a new title bar over the body, fixedWidth wide.
// Returns the title bar.
CTitleBar *setDialogFrame(QDialog *dialog, const QString &title, QWidget *body, int fixedWidth);

// A group box holding content centred in its row by stretches in the ratio 1:2:1.
QGroupBox *newCentredGroup(QLayout *content);

// A tab page of these dialogs: a group box (the fields) above a row of controls.
QWidget *newTabPage(QWidget *group, QLayout *bottomRow);

#endif // DIALOGFRAME_H
