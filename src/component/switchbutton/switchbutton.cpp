/*
 * Paints a two-state switch by hand and slides its knob with a timer. setChecked() stores the
 * state and puts the target in endX; each tick of updateValue() moves startX one step towards it
 * and repaints, and drawSlider() places the knob by startX. Colours and text follow the new state
 * at once, while the knob is still on its way. A resize skips the glide and puts the knob straight
 * at its rest position.
 */
#include "switchbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTimer>

CSwitchButton::CSwitchButton(QWidget *parent)
    : QWidget(parent)
{
    setFont(QFont(QStringLiteral("Microsoft Yahei"), 10));
    setMinimumSize(55, 30);
    setFocusPolicy(Qt::TabFocus);
    step = width() / 50;

    timer = new QTimer(this);
    timer->setInterval(5);
    connect(timer, &QTimer::timeout, this, &CSwitchButton::updateValue);
}

// The value startX has at rest, before drawSlider() adds any inset. With width 100, height 30 and
// space 2, CircleIn gives 70: its 26-pixel circle starts at 72 and ends at 98, one space short of
// the edge. CircleOut gives 72, and its 28-pixel circle ends at 100, flush with the edge.
int CSwitchButton::restPosition(bool on) const
{
    if (!on)
        return 0;
    const int w = width();
    const int h = height();
    switch (buttonStyle) {
    case ButtonStyle_CircleIn:
        return w - h;
    case ButtonStyle_CircleOut:
        return w + space - h;
    case ButtonStyle_Rect:
        break;
    }
    // Subtracting the halved width keeps odd widths exact: 55 gives 28, and with space 2 the
    // slider spans 30 to 53, again one space short of the edge.
    return w - w / 2;
}

void CSwitchButton::mousePressEvent(QMouseEvent *)
{
    // Only a request: the state changes when the owner calls setChecked().
    emit checkedChanged(!checked);
}

void CSwitchButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Repeats of a held Space are consumed without a signal, so one long press makes one
        // request.
        if (!event->isAutoRepeat())
            emit checkedChanged(!checked);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CSwitchButton::setChecked(bool on)
{
    // Setting the state already held leaves a glide under way undisturbed.
    if (this->checked == on)
        return;
    this->checked = on;
    step = width() / 50;
    endX = restPosition(on);
    // startX is not reset, so a change during a glide turns the knob round from where it stands.
    timer->start();
}

// A step may carry startX past the target; the next tick then snaps it to endX and stops the
// timer. With width 160 and the rectangle style, step is 3 and endX is 80: 27 ticks reach 81, the
// 28th sets 80, about 140 ms in all.
void CSwitchButton::updateValue()
{
    if (checked) {
        if (startX < endX) {
            startX += step;
        } else {
            startX = endX;
            timer->stop();
        }
    } else {
        if (startX > endX) {
            startX -= step;
        } else {
            startX = endX;
            timer->stop();
        }
    }
    update();
}

void CSwitchButton::resizeEvent(QResizeEvent *)
{
    step = width() / 50;
    startX = restPosition(checked);
    // With both positions equal, a timer still running stops on its next tick.
    endX = startX;
    update();
}

void CSwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing order is the stacking order: the slider covers the track, and the text lies over
    // both.
    drawTrack(&painter);
    drawSlider(&painter);
    drawText(&painter);
    // Over the track: the style sheet's frame of a focused switch.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CSwitchButton::drawTrack(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? bgColorOn : bgColorOff);
    const int w = width();
    const int h = height();
    switch (buttonStyle) {
    case ButtonStyle_Rect:
        painter->drawRoundedRect(rect(), rectRadius, rectRadius);
        break;
    case ButtonStyle_CircleIn: {
        QPainterPath path;
        // One closed outline: the left half circle from top to bottom, the lower edge, the right
        // half circle from bottom to top, the upper edge. Positive sweeps run counterclockwise.
        path.moveTo(h / 2, 0);
        path.arcTo(QRectF(0, 0, h, h), 90, 180);
        path.lineTo(w - h / 2, h);
        path.arcTo(QRectF(w - h, 0, h, h), 270, 180);
        path.lineTo(h / 2, 0);
        painter->drawPath(path);
        break;
    }
    case ButtonStyle_CircleOut:
        painter->drawRoundedRect(QRect(space, space, w - space * 2, h - space * 2), rectRadius, rectRadius);
        break;
    }
    painter->restore();
}

void CSwitchButton::drawSlider(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? sliderColorOn : sliderColorOff);
    const int w = width();
    const int h = height();
    switch (buttonStyle) {
    case ButtonStyle_Rect:
        painter->drawRoundedRect(QRect(startX + space, space, w / 2 - space * 2, h - space * 2),
                                 rectRadius, rectRadius);
        break;
    case ButtonStyle_CircleIn:
        painter->drawEllipse(QRect(startX + space, space, h - space * 2, h - space * 2));
        break;
    case ButtonStyle_CircleOut:
        // The circle is taller than its track: at height 30 and space 2 it measures 28 pixels
        // against 26.
        painter->drawEllipse(QRect(startX, space / 2, h - space, h - space));
        break;
    }
    painter->restore();
}

void CSwitchButton::drawText(QPainter *painter)
{
    painter->save();
    const int w = width();
    const int h = height();
    // The text goes into the half that the resting slider leaves free: left when on, right when
    // off.
    if (checked) {
        painter->setPen(textColorOn);
        painter->drawText(QRect(0, 0, w / 2 + space * 2, h), Qt::AlignCenter, textOn);
    } else {
        painter->setPen(textColorOff);
        painter->drawText(QRect(w / 2, 0, w / 2 - space, h), Qt::AlignCenter, textOff);
    }
    painter->restore();
}

void CSwitchButton::setButtonStyle(CSwitchButton::ButtonStyle style)
{
    this->buttonStyle = style;
    update();
}

void CSwitchButton::setBgColor(QColor off, QColor on)
{
    this->bgColorOff = off;
    this->bgColorOn = on;
    update();
}

void CSwitchButton::setSliderColor(QColor off, QColor on)
{
    this->sliderColorOff = off;
    this->sliderColorOn = on;
    update();
}

void CSwitchButton::setTextColor(QColor off, QColor on)
{
    this->textColorOff = off;
    this->textColorOn = on;
    update();
}

void CSwitchButton::setText(QString off, QString on)
{
    this->textOff = off;
    this->textOn = on;
    update();
}

void CSwitchButton::setSpace(int value)
{
    this->space = value;
    update();
}

void CSwitchButton::setRectRadius(int radius)
{
    this->rectRadius = radius;
    update();
}
