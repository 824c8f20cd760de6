/*
 * Copies core pictures into Qt images and tests whether a screen's pixel ratio is whole.
 */
#include "workbench/devices/PictureImage.h"

#include <QtMath>

namespace bytebench {

void copyPicture(const pictures::Picture& picture, QImage& image)
{
    if (image.size() != QSize(picture.width(), picture.height()) || image.format() != QImage::Format_RGB32)
        image = QImage(picture.width(), picture.height(), QImage::Format_RGB32);
    // A reused image may still carry the ratio its last user set.
    image.setDevicePixelRatio(1.0);
    const std::vector<pictures::Colour>& pixels = picture.pixels();
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const pictures::Colour* from = pixels.data() + static_cast<std::size_t>(y) * picture.width();
        // Sets the top byte, so each pixel is opaque.
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xFF000000U | from[x];
    }
}

QImage toImage(const pictures::Picture& picture)
{
    QImage image;
    copyPicture(picture, image);
    return image;
}

int wholePixelRatio(qreal ratio)
{
    // 2.0 gives 2; 1.5 rounds to 2 but is off by 0.5, so it gives 0.
    const int whole = qRound(ratio);
    return whole >= 1 && qAbs(ratio - whole) < 1e-6 ? whole : 0;
}

} // namespace bytebench
