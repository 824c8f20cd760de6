#pragma once
// A core picture as a Qt image, pixel for pixel.
#include <QImage>

#include "pictures/Picture.h"

namespace bytebench {

// Into `image`, made the picture's size and Format_RGB32 when it is not already.
void copyPicture(const pictures::Picture& picture, QImage& image);
QImage toImage(const pictures::Picture& picture);

// The whole number of device pixels a logical pixel has on this screen, or 0 when it is
// not whole (a screen scaled by 1.5). A text view is drawn at that scale, so its text is
// as sharp as the screen; otherwise at its own size and then scaled (PixelScale.h).
int wholePixelRatio(qreal ratio);

} // namespace bytebench
