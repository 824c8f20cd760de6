#include "pictures/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace bytebench::pictures {

namespace {

void span(Picture& picture, int x, int y, int length, Colour colour)
{
    if (y < 0 || y >= picture.height())
        return;
    const int from = std::max(x, 0), to = std::min(x + length, picture.width());
    for (int px = from; px < to; ++px)
        picture.setPixel(px, y, colour);
}

// The ellipse in the w x h box at (x, y) traced by the midpoint method on the box's
// half axes; it touches columns x and x + w and rows y and y + h. Each step hands over
// one run of outline pixels in the top-right quarter, mirrored into the other three,
// and the fill between the mirrored runs.
class EllipseTracer {
public:
    EllipseTracer(Picture& picture, int x, int y, int w, int h, Paint outline, Paint fill)
        : picture_(picture), w_(w), h_(h), midX_(x + (w + 1) / 2), midY_(y + (h + 1) / 2), outline_(outline),
          fill_(fill)
    {
    }

    void trace()
    {
        const double a = w_ / 2.0, b = h_ / 2.0;
        const double aa = a * a, bb = b * b;
        int qx = 0, qy = (h_ + 1) / 2, runStart = 0;
        // Where the slope is below one: a run along x per row.
        double d = bb - aa * b + 0.25 * aa;
        while (aa * (2 * qy - 1) > 2 * bb * (qx + 1)) {
            if (d < 0) {
                d += bb * (2 * qx + 3);
                ++qx;
            } else {
                d += bb * (2 * qx + 3) + aa * (2 - 2 * qy);
                run(runStart, qy, qx - runStart + 1);
                runStart = ++qx;
                --qy;
            }
        }
        run(runStart, qy, qx - runStart + 1);
        // Steeper: one pixel per row.
        d = bb * (qx + 0.5) * (qx + 0.5) + aa * ((qy - 1) * (qy - 1) - bb);
        const int lastRow = h_ & 1;
        while (qy > lastRow) {
            if (d < 0) {
                d += bb * (2 * qx + 2) + aa * (3 - 2 * qy);
                ++qx;
            } else {
                d += aa * (3 - 2 * qy);
            }
            --qy;
            run(qx, qy, 1);
        }
    }

private:
    void run(int qx, int qy, int length)
    {
        if (length == 0)
            return;
        const int right = qx + midX_;
        const int top = midY_ - qy;
        const int left = midX_ + (midX_ - right) - (length - 1) - (w_ & 1);
        const int leftLength = std::min(length, right - left);
        const int bottom = midY_ + (midY_ - top) - (h_ & 1);
        const bool twoRows = top < bottom;
        if (fill_ && left + leftLength < right) {
            // The fill starts on the left run's last pixel, which the outline covers
            // when there is one.
            const int from = left + leftLength - 1;
            const int length = std::max(0, right - from);
            span(picture_, from, top, length, *fill_);
            if (twoRows)
                span(picture_, from, bottom, length, *fill_);
        }
        if (outline_) {
            span(picture_, left, top, leftLength, *outline_);
            span(picture_, right, top, length, *outline_);
            if (twoRows) {
                span(picture_, left, bottom, leftLength, *outline_);
                span(picture_, right, bottom, length, *outline_);
            }
        }
    }

    Picture& picture_;
    int w_, h_, midX_, midY_;
    Paint outline_, fill_;
};

} // namespace

void fillRect(Picture& picture, int x, int y, int w, int h, Colour colour)
{
    for (int row = y; row < y + h; ++row)
        span(picture, x, row, w, colour);
}

void rectangle(Picture& picture, int x, int y, int w, int h, Paint outline, Paint fill)
{
    if (w <= 0 && h <= 0)
        return;
    if (!outline) {
        if (fill)
            fillRect(picture, x, y, w, h, *fill);
        return;
    }
    if (fill)
        fillRect(picture, x + 1, y + 1, w - 1, h - 1, *fill);
    span(picture, x, y, w + 1, *outline);
    span(picture, x, y + h, w + 1, *outline);
    for (int row = y + 1; row < y + h; ++row) {
        picture.setPixel(x, row, *outline);
        picture.setPixel(x + w, row, *outline);
    }
}

void line(Picture& picture, Point a, Point b, Colour colour)
{
    // Along the major axis every pixel from one end to the other; the minor coordinate
    // is kept in 16.16 fixed point, so the steps are those of the desktop's lines to
    // the last bit. The walk always runs towards larger major coordinates.
    const bool steep = std::abs(b.x - a.x) < std::abs(b.y - a.y);
    int major1 = steep ? a.y : a.x, minor1 = steep ? a.x : a.y;
    int major2 = steep ? b.y : b.x, minor2 = steep ? b.x : b.y;
    if (major1 > major2) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    const std::int64_t run = major2 - major1;
    const std::int64_t slope = run == 0 ? 0 : (static_cast<std::int64_t>(minor2 - minor1) * 65536) / run;
    // Half a pixel back from the first centre, then to the middle of the first pixel
    // (rounded up on a rising line).
    std::int64_t minor = static_cast<std::int64_t>(minor1) * 65536 - (slope >> 1);
    minor += ((32 + (slope > 0 ? 32 : 0)) * slope) >> 6;
    for (int major = major1; major <= major2; ++major, minor += slope) {
        const int m = static_cast<int>(minor >> 16);
        if (steep)
            picture.setPixel(m, major, colour);
        else
            picture.setPixel(major, m, colour);
    }
}

void polyline(Picture& picture, std::span<const Point> points, int width, Colour colour)
{
    const int before = width / 2, after = width - width / 2;
    // A point repeated adds nothing, and a line that never leaves its point draws nothing.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point p = points[i - 1], q = points[i];
        if (p == q)
            continue;
        const int left = std::min(p.x, q.x) - before, right = std::max(p.x, q.x) + after;
        const int top = std::min(p.y, q.y) - before, bottom = std::max(p.y, q.y) + after;
        fillRect(picture, left, top, right - left, bottom - top, colour);
    }
}

void boxEllipse(Picture& picture, int left, int top, int right, int bottom, Paint outline, Paint fill)
{
    const int w = right - left - 1, h = bottom - top - 1;
    if (w < 0 || h < 0)
        return;
    if (w == 0 || h == 0) {
        // A flat box holds no area to fill, only the outline's line across it, a flat one
        // without its right end.
        if (outline)
            line(picture, {left, top}, {left + std::max(w - 1, 0), top + h}, *outline);
        return;
    }
    EllipseTracer(picture, left, top, w, h, outline, fill).trace();
}

} // namespace bytebench::pictures
