#include <algorithm>

#include "pictures/BakedPictures.h"

namespace bytebench::pictures {

Picture unbake(const BakedPicture& baked)
{
    Picture picture(baked.width, baked.height);
    std::vector<Colour>& pixels = picture.pixels();
    std::size_t at = 0;
    for (std::size_t i = 0; i < baked.runCount && at < pixels.size(); ++i) {
        const std::uint32_t run = baked.runs[i];
        const std::size_t length = std::min<std::size_t>((run >> 24) + 1, pixels.size() - at);
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(at), length, run & 0xFFFFFFu);
        at += length;
    }
    return picture;
}

void paintBaked(Picture& picture, const BakedPicture& baked, Colour colour)
{
    const std::size_t size = static_cast<std::size_t>(baked.width) * static_cast<std::size_t>(baked.height);
    std::size_t at = 0;
    for (std::size_t i = 0; i < baked.runCount && at < size; ++i) {
        const std::uint32_t run = baked.runs[i];
        const std::size_t length = std::min<std::size_t>((run >> 24) + 1, size - at);
        if ((run & 0xFFFFFFu) != 0)
            for (std::size_t k = at; k < at + length; ++k)
                picture.setPixel(static_cast<int>(k % static_cast<std::size_t>(baked.width)),
                                 static_cast<int>(k / static_cast<std::size_t>(baked.width)), colour);
        at += length;
    }
}

} // namespace bytebench::pictures
