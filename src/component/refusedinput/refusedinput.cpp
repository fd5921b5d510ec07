/*
 * Marks a line edit through a dynamic property when it rejects input, and lets a single-shot timer
 * owned by the edit clear the mark.
 */
#include "component/refusedinput/refusedinput.h"

#include <QLineEdit>
#include <QStyle>
#include <QTimer>

void flashOnRefusedInput(QLineEdit *edit)
{
    QTimer *flash = new QTimer(edit);
    flash->setSingleShot(true);
    flash->setInterval(kRefusedFlashMs);
    const auto showRefused = [edit](bool refused) {
        edit->setProperty(kRefusedProperty, refused);
        // Style sheet rules on a property are matched while polishing, so each change needs a
        // fresh polish to show.
        edit->style()->unpolish(edit);
        edit->style()->polish(edit);
    };
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [flash, showRefused] {
        showRefused(true);
        // Starting a running timer restarts it, so further refusals prolong the mark.
        flash->start();
    });
    QObject::connect(flash, &QTimer::timeout, edit, [showRefused] { showRefused(false); });
}
