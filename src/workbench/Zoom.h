#pragma once
// The two ways the View menu's zoom level scales what the workbench shows. Text (the
// editor, the list, the registers, the RAM view) grows by a quarter of its usual size
// per level; the device pictures grow by whole factors only, so that each of their
// pixels stays a square block of screen pixels.
namespace bytebench::zoom {

// A font of `usual` pixels at `level`, in whole pixels (level 0: `usual` itself), grown
// by `fontScale` beyond that when the desktop's font is larger than usual.
constexpr int textPixels(int usual, int level, double fontScale = 1.0)
{
    if (fontScale <= 1.0)
        return (usual * (4 + level) + 2) / 4;
    return static_cast<int>(usual * fontScale * (4 + level) / 4 + 0.5);
}

// The ratio of text sizes between two levels, for windows sized by their text.
constexpr double textScale(int from, int to)
{
    return (4.0 + to) / (4.0 + from);
}

// 1x up to level 3, 2x from level 4, 3x at level 8; never below 1x.
constexpr int pictureFactor(int level)
{
    return level > 0 ? 1 + level / 4 : 1;
}

} // namespace bytebench::zoom
