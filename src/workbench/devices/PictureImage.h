#pragma once
// A core picture as a Qt image, pixel for pixel.
#include <QImage>

#include "pictures/Picture.h"

namespace bytebench {

// Into `image`, made the picture's size and Format_RGB32 when it is not already.
void copyPicture(const pictures::Picture& picture, QImage& image);
QImage toImage(const pictures::Picture& picture);

} // namespace bytebench
