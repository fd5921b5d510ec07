#include "support/testdialogview.h"

#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "dialog/testdialog/testdialogbase.h"

QString lampPattern(const CTestDialogBase *window)
{
    static const char letters[] = {'R', 'G', 'B', '.'};
    QString pattern;
    for (CCircleLight *lamp : window->lamps())
        pattern += QLatin1Char(letters[lamp->color()]);
    return pattern;
}

QString switchPattern(const CTestDialogBase *window)
{
    QString pattern;
    for (CSwitchButton *button : window->switches())
        pattern += QLatin1Char(button->isChecked() ? '1' : '0');
    return pattern;
}
