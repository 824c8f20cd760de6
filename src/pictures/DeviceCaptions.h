#pragma once
// The one way the device pictures write text: port labels, captions, scale marks, the
// stepper's bit line and the heater's reading.
#include <string_view>

#include "pictures/Raster.h"

namespace bytebench::pictures {

// The faces the device pictures write in, at a pixel size: the bold monospaced face of
// the port labels, and the sans-serif face of captions and readings.
struct TextFont {
    enum Face { MonoBold, Sans, SansBold } face;
    int pixels;
};

// The port label's face, and its pitch: every character is 12 pixels wide.
constexpr TextFont kPortLabelFont{TextFont::MonoBold, 20};
constexpr int kPortLabelPitch = 12;
// Small bold captions and scale marks.
constexpr TextFont captionFont(int pixels)
{
    return {TextFont::SansBold, pixels};
}

// How far the baseline lies below the top of a line of text, and the line's height.
int textAscent(TextFont font);
int textHeight(TextFont font);
// The text's advance in whole pixels, rounded to the nearest.
int textWidth(TextFont font, std::string_view text);
// The text with its cell's top-left corner at (x, y), in `ink`, over `background` (the
// cell filled first) or over the picture as it is. Returns the cell's width.
int writeText(Picture& picture, TextFont font, int x, int y, std::string_view text, Colour ink, Paint background = {});

// The centre of character k (0 = MSB) of a port label whose left edge is at labelLeft.
constexpr int bitCentreX(int labelLeft, int k)
{
    return labelLeft + kPortLabelPitch * k + kPortLabelPitch / 2;
}

} // namespace bytebench::pictures
