#pragma once
// Drawing into a Picture with the pixel rules of the device pictures: no antialiasing,
// every shape either covers a pixel in full or leaves it alone. The rules are those the
// desktop windows have always drawn with, so a picture drawn here is the same, pixel for
// pixel, as the one the windows drew.
#include <optional>
#include <span>

#include "pictures/Picture.h"

namespace bytebench::pictures {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A colour to draw with, or none (no outline, or no fill).
using Paint = std::optional<Colour>;

// The w x h pixels from (x, y).
void fillRect(Picture& picture, int x, int y, int w, int h, Colour colour);

// A rectangle whose one-pixel outline runs on columns x and x + w and rows y and y + h,
// filled inside; an outline must lie inside the picture. Without an outline the fill
// covers w x h pixels from (x, y).
void rectangle(Picture& picture, int x, int y, int w, int h, Paint outline, Paint fill);

// A one-pixel line from a to b, both end points drawn. Both ends must lie inside the
// picture (a line cut at the edge would step differently from the desktop's).
void line(Picture& picture, Point a, Point b, Colour colour);

// A line `width` pixels wide through the points, with square caps and mitred corners.
// Every segment must be horizontal or vertical, and none may turn back along the one
// before it (the wiring of the pictures never does); an odd width leans up and left of
// the points.
void polyline(Picture& picture, std::span<const Point> points, int width, Colour colour);

// The ellipse in the box left..right, top..bottom, whose right and bottom edges lie
// outside it: the one-pixel outline touches left, top, right - 1 and bottom - 1.
void boxEllipse(Picture& picture, int left, int top, int right, int bottom, Paint outline, Paint fill);

} // namespace bytebench::pictures
