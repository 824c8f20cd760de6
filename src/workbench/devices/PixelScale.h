#pragma once
// Device pictures on screen. A picture is drawn pixel for pixel at its own size; the
// screen shows it `factor` times larger (the zoom) on a screen of `ratio` device pixels
// per logical pixel (the display scaling).
#include <QImage>

namespace bytebench {

// Each pixel of `image` repeated n times across and down.
QImage repeatPixels(const QImage& image, int n);

// The picture as the screen should show it: an image of factor x ratio device pixels
// per picture pixel, marked with the device pixel ratio, so that it is blitted one to
// one. When factor x ratio is whole, every picture pixel becomes a square of whole
// device pixels (nearest neighbour, no blending). When it is not (a screen scaled by
// 1.5), no square of whole pixels fits: each device pixel then takes the colours of the
// picture in the proportions they cover it (box filter), so lines keep one width and
// only their edges are blended, by at most one pixel.
QImage screenImage(const QImage& picture, int factor, qreal ratio);

} // namespace bytebench
