/*
 * Shows a text and a coloured lamp side by side in one row. setValue() changes only the text and
 * setStatus() only the lamp, so a caller with a new reading and a new state has to call both.
 */
#include "valuestatuslabel.h"

#include <QHBoxLayout>
#include <QLabel>

#include "component/circlelight/circlelight.h"

CValueStatusLabel::CValueStatusLabel(QWidget *parent)
    : QWidget(parent)
{
    mValueLabel = new QLabel(this);
    mValueLabel->setAlignment(Qt::AlignCenter);
    // Keeps the label from shrinking around a short text.
    mValueLabel->setMinimumWidth(70);
    mStatusClight = new CCircleLight(this);

    QHBoxLayout *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(mValueLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(mStatusClight, 0, Qt::AlignRight | Qt::AlignVCenter);

    // A plain QWidget subclass needs this attribute for a style sheet to paint its background and
    // border.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("CValueStatusLabel"));
}

void CValueStatusLabel::setValue(QString valueText)
{
    mValueLabel->setText(valueText);
}

void CValueStatusLabel::setStatus(int status)
{
    // Translates the state code into one of the lamp's own colours, so callers need not know
    // CCircleLight.
    switch (status) {
    case NORMALCIRCUIT:
        mStatusClight->setLightColor(CCircleLight::green);
        break;
    case BREAKCIRCUIT:
        mStatusClight->setLightColor(CCircleLight::gray);
        break;
    case SHORTCIRCUIT:
        mStatusClight->setLightColor(CCircleLight::red);
        break;
    default:
        break;
    }
}
