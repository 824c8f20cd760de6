#include "workbench/ScreenPlacement.h"

#include <algorithm>
#include <cstdint>

namespace bytebench {

namespace {

using i64 = std::int64_t;

// One axis of an area, in 64 bits: stored places may sit near the ends of the int range.
struct Span {
    i64 begin, length;
    i64 end() const { return begin + length; }
};

Span horizontal(const ScreenRect& r)
{
    return {r.left, std::max(1, r.width)};
}

Span vertical(const ScreenRect& r)
{
    return {r.top, std::max(1, r.height)};
}

i64 overlap(Span a, Span b)
{
    return std::max<i64>(0, std::min(a.end(), b.end()) - std::max(a.begin, b.begin));
}

i64 gap(Span a, Span b)
{
    return std::max<i64>({0, b.begin - a.end(), a.begin - b.end()});
}

// The largest size a window may have on an area of this length.
i64 largest(i64 areaLength, int minimum)
{
    return std::max<i64>(areaLength, minimum);
}

int atLeastOne(int minimum)
{
    return std::max(1, minimum);
}

bool sizeFits(i64 size, int minimum, i64 areaLength)
{
    return size >= minimum && size <= largest(areaLength, minimum);
}

// Enough of the top edge across the area.
bool leftFits(Span window, Span area)
{
    return overlap(window, area) >= std::min<i64>({kMinVisible, window.length, area.length});
}

// The top edge in the area, with the title bar's height of it below the edge.
bool topFits(Span window, Span area)
{
    const i64 band = std::min<i64>({kMinVisible, window.length, area.length});
    return window.begin >= area.begin && window.begin + band <= area.end();
}

// Just inside the area, as near as can be; the area's start when the window is longer.
i64 clampInto(Span window, Span area)
{
    if (window.length >= area.length)
        return area.begin;
    return std::clamp(window.begin, area.begin, area.end() - window.length);
}

} // namespace

bool fitsArea(const ScreenRect& place, QSize minimum, const ScreenRect& area)
{
    const int minWidth = atLeastOne(minimum.width());
    const int minHeight = atLeastOne(minimum.height());
    const Span ax = horizontal(area);
    const Span ay = vertical(area);
    return sizeFits(place.width, minWidth, ax.length) && sizeFits(place.height, minHeight, ay.length) &&
           leftFits({place.left, place.width}, ax) && topFits({place.top, place.height}, ay);
}

ScreenRect ontoVisibleScreen(const ScreenRect& stored, QSize minimum, std::span<const ScreenRect> areas)
{
    const int minWidth = atLeastOne(minimum.width());
    const int minHeight = atLeastOne(minimum.height());
    if (areas.empty())
        return {stored.left, stored.top, std::max(stored.width, minWidth), std::max(stored.height, minHeight)};
    for (const ScreenRect& area : areas) {
        if (fitsArea(stored, minimum, area))
            return stored;
    }

    // The area nearest the window's top edge (the first of equals).
    const Span edge{stored.left, std::max(stored.width, minWidth)};
    const ScreenRect* nearest = &areas.front();
    i64 nearestDistance = -1;
    for (const ScreenRect& area : areas) {
        const i64 distance = gap(edge, horizontal(area)) + gap({stored.top, 1}, vertical(area));
        if (nearestDistance < 0 || distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &area;
        }
    }

    const Span ax = horizontal(*nearest);
    const Span ay = vertical(*nearest);
    const i64 width = std::clamp<i64>(stored.width, minWidth, largest(ax.length, minWidth));
    const i64 height = std::clamp<i64>(stored.height, minHeight, largest(ay.length, minHeight));
    Span x{stored.left, width};
    Span y{stored.top, height};
    if (!leftFits(x, ax))
        x.begin = clampInto(x, ax);
    if (!topFits(y, ay))
        y.begin = clampInto(y, ay);
    // Each value lies between an int of the stored place and an int of the area.
    return {static_cast<int>(x.begin), static_cast<int>(y.begin), static_cast<int>(width), static_cast<int>(height)};
}

} // namespace bytebench
