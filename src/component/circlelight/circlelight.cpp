/*
 * Paints a round lamp: setLightColor() stores the colour and schedules a repaint, and paintEvent()
 * draws a light grey disc with a smaller coloured one on top.
 */
#include "circlelight.h"

#include <QPainter>

CCircleLight::CCircleLight(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(20, 20);
}

void CCircleLight::setLightColor(CCircleLight::LightColor color)
{
    lightColor = color;
    update();
}

void CCircleLight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const int size = qMin(width(), height());
    painter.setBrush(QColor(QStringLiteral("#E1E1E1")));
    painter.drawEllipse(0, 0, size, size);

    QColor inner;
    switch (lightColor) {
    case red:
        inner = QColor(0xFF, 0x00, 0x00);
        break;
    case green:
        inner = QColor(0x00, 0xFF, 0x00);
        break;
    case blue:
        inner = QColor(0x00, 0x00, 0xFF);
        break;
    case gray:
        inner = QColor(QStringLiteral("#646464"));
        break;
    }
    if (!inner.isValid())
        return; // only the rim for an unknown colour
    painter.setBrush(inner);
    // An inset of 2 on each side leaves the rim visible: at the minimum size of 20 the inner disc
    // is 16 across.
    painter.drawEllipse(2, 2, size - 4, size - 4);
}
