#pragma once
// The VDU's screen: RAM cells C0..FF as 4 rows of 16 characters, white on black. The
// screen is as large as its window; cell (r, c) has its top-left corner at
// (c x width / 16, r x height / 4), whole-number divisions, and the characters keep
// their size (13 pixels high, times the zoom factor) whatever the window's.
#include <array>

#include "pictures/Picture.h"

namespace bytebench {
class Machine;
}

namespace bytebench::pictures {

// The 64 screen codes from C0 on; -1 for a cell that holds nothing (before the first
// assembly), which is left out.
using VduCells = std::array<int, 64>;
VduCells vduCells(const Machine& machine);

inline constexpr int kVduTextPixels = 13;

// The screen into `picture`, which keeps its size: cleared to black, then the
// characters, column by column and each column from the top down. A character is drawn
// without a background, so where rows are closer than the characters are high (a low
// window) a descender stays visible under the row below. With a `scale` (a screen of
// that many device pixels per pixel) the picture is the window's size times the scale,
// and places and characters grow with it.
void drawVdu(Picture& picture, const VduCells& cells, int factor = 1, int scale = 1);
Picture vduPicture(const VduCells& cells, int width, int height, int factor = 1);

} // namespace bytebench::pictures
