/*
 * Turns what a test window shows into short strings that a test can compare in one step. The
 * pattern functions walk the widget lists the window hands out and add one character per widget,
 * in list order, while fieldText picks one field by name and index. Nothing is stored or changed
 * here.
 */
#include "support/testdialogview.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/testdialog/testdialogbase.h"

namespace {

QChar lampLetter(const CCircleLight *lamp)
{
    // Indexed by the number behind color(), so the order here must follow that enumeration.
    static const char letters[] = {'R', 'G', 'B', '.'};
    return QLatin1Char(letters[lamp->color()]);
}

} // namespace

QString lampPattern(const CTestDialogBase *window)
{
    QString pattern;
    for (CCircleLight *lamp : window->lamps())
        pattern += lampLetter(lamp);
    return pattern;
}

QString switchPattern(const CTestDialogBase *window)
{
    QString pattern;
    for (CSwitchButton *button : window->switches())
        pattern += QLatin1Char(button->isChecked() ? '1' : '0');
    return pattern;
}

QString temperatureLampPattern(const CTestDialogBase *window)
{
    QString pattern;
    for (CValueStatusLabel *label : window->temperatureLabels())
        pattern += lampLetter(label->findChild<CCircleLight *>());
    return pattern;
}

QString fieldText(const CTestDialogBase *window, const QString &field)
{
    // "AQ12" splits at index 2 into kind "AQ" and k = 12.
    const int digits = field.indexOf(QRegularExpression(QStringLiteral("\\d")));
    if (digits < 0)
        return QString();
    const QString kind = field.left(digits);
    const int k = field.mid(digits).toInt();
    // value(k) yields null for an index past the end, so at(k) is reached only for an existing
    // field.
    if (kind == QLatin1String("ADI"))
        return window->currentFields().value(k) ? window->currentFields().at(k)->text() : QString();
    if (kind == QLatin1String("AQ"))
        return window->outputEdits().value(k) ? window->outputEdits().at(k)->text() : QString();
    if (kind == QLatin1String("NTC") && window->temperatureLabels().value(k))
        return window->temperatureLabels().at(k)->findChild<QLabel *>()->text();
    return QString();
}
