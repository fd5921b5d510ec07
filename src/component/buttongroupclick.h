#ifndef BUTTONGROUPCLICK_H
#define BUTTONGROUPCLICK_H

#include <QButtonGroup>

// A button group's click signal that carries the button's id. Qt 5.15 names it
// idClicked and deprecates the int overload of buttonClicked, which it emits right
// after it; older Qt has only that overload.
#if QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
inline constexpr auto kButtonGroupIdClicked = &QButtonGroup::idClicked;
#else
inline constexpr auto kButtonGroupIdClicked = static_cast<void (QButtonGroup::*)(int)>(&QButtonGroup::buttonClicked);
#endif

#endif // BUTTONGROUPCLICK_H
