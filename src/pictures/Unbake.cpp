/*
 * Expands run-length pictures, whose runs are pairs of a colour index and a length less one, going
 * row by row and across row ends. One way replaces the whole picture; the other uses the runs as a
 * stencil and paints one colour from the target's top left corner.
 */
#include <algorithm>

#include "pictures/BakedPictures.h"

namespace bytebench::pictures {

Picture unbake(const BakedPicture& baked)
{
    Picture picture;
    unbakeInto(picture, baked);
    return picture;
}

void unbakeInto(Picture& picture, const BakedPicture& baked)
{
    // A picture of the right size is cleared instead of made anew; pixels the runs don't reach
    // stay 0.
    if (picture.width() != baked.width || picture.height() != baked.height)
        picture = Picture(baked.width, baked.height);
    else
        picture.fill(0);
    std::vector<Colour>& pixels = picture.pixels();
    std::size_t at = 0;
    for (std::size_t i = 0; i < baked.runCount && at < pixels.size(); ++i) {
        const Colour colour = baked.colours[baked.runs[2 * i]];
        // A stored 4 means five pixels; a run too long for the picture is cut off.
        const std::size_t length = std::min<std::size_t>(baked.runs[2 * i + 1] + 1U, pixels.size() - at);
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(at), length, colour);
        at += length;
    }
}

void paintBaked(Picture& picture, const BakedPicture& baked, Colour colour)
{
    const std::size_t size = static_cast<std::size_t>(baked.width) * static_cast<std::size_t>(baked.height);
    std::size_t at = 0;
    for (std::size_t i = 0; i < baked.runCount && at < size; ++i) {
        const std::size_t length = std::min<std::size_t>(baked.runs[2 * i + 1] + 1U, size - at);
        // Colour 0 is a gap that leaves the target's pixels alone.
        if (baked.colours[baked.runs[2 * i]] != 0)
            for (std::size_t k = at; k < at + length; ++k)
                picture.setPixel(static_cast<int>(k % static_cast<std::size_t>(baked.width)),
                                 static_cast<int>(k / static_cast<std::size_t>(baked.width)), colour);
        at += length;
    }
}

} // namespace bytebench::pictures
