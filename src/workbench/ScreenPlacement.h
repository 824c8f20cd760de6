#pragma once
// Stored window places are outer rectangles: the frame's top-left corner and the frame's
// size. They are applied as they stand, partly off the screen included, as long as the
// user can still reach the window: a place from a hand-edited file, or from a screen that
// is gone, is first brought to a sane size and under the user's hand.
#include <QPoint>
#include <QSize>
#include <span>

namespace bytebench {

inline constexpr int kMinVisible = 32;

// A window's outer place, or a screen's available area (width and height at least 1).
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Whether a window at this place is usable on this area:
// - its size is at least minimum (1 by 1 at the least) and at most the area's, except
//   that a window never goes below its minimum;
// - its title bar is on the area: the window's top edge lies in the area with at least
//   kMinVisible pixels below it (the whole window when lower, or the area when lower),
//   and at least kMinVisible pixels of the edge (all of it when narrower, or the whole
//   area when narrower) lie across the area.
// Any ints are accepted: nothing here overflows.
bool fitsArea(const ScreenRect& place, QSize minimum, const ScreenRect& area);

// The stored place when it fits one of the areas; otherwise the place fitted to the area
// nearest its top edge: the size clamped, and each of left and top kept when that axis
// already fits, else moved so that the window lies just inside the area on that axis
// (at the area's start when the window is wider or taller). The result fits that area, so applying this to its own
// result changes nothing: a place never creeps from run to run. Without areas, only the size is raised to the minimum.
ScreenRect ontoVisibleScreen(const ScreenRect& stored, QSize minimum, std::span<const ScreenRect> areas);

// The same on the application's screens, for a window of this size whose size stays as
// it is (a fixed-size window): the top-left corner to use.
QPoint ontoVisibleScreen(QPoint stored, QSize size);

} // namespace bytebench
