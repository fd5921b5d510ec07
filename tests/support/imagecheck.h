#ifndef IMAGECHECK_H
#define IMAGECHECK_H

#include <QImage>

// At least one opaque pixel: the picture was read, not replaced by an empty one.
inline bool drawn(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                return true;
    return false;
}

#endif // IMAGECHECK_H
