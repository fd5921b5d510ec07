#ifndef REFUSEDFRAME_H
#define REFUSEDFRAME_H

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// True when the widget's frame, halfway down its left edge, is drawn red, as the style
// sheet draws a field that has just refused input.
inline bool frameIsRed(QWidget *widget)
{
    const QColor frame = widget->grab().toImage().pixelColor(0, widget->height() / 2);
    return frame.red() - frame.blue() > 80 && frame.red() - frame.green() > 80;
}

#endif // REFUSEDFRAME_H
