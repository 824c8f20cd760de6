#pragma once
// The bitmap fonts' tables, as tools/fonts/make_fonts.cpp writes them into FontData.cpp.
// Read them through Text.h; only the text drawing looks in here.
#include <cstdint>

namespace bytebench::pictures {

// The faces the pictures write in, rendered from the Liberation fonts: Mono where the
// windows ask for "Courier New", Sans for their captions and marks.
enum class FontFace { Mono, MonoBold, Sans, SansBold };

namespace fontdata {

// One code's glyph: the box of its ink, `left` right of the pen and `top` above the
// baseline, `width` by `height` coverage levels from level `offset` on in kCoverage, row
// by row. A level is 0 (none) to 15 (full), two to a byte, the first in the high four
// bits. `advance` is in 1/64 pixel.
struct GlyphBox {
    std::int16_t left;
    std::int16_t top;
    std::uint8_t width;
    std::uint8_t height;
    std::int32_t advance;
    std::uint32_t offset;
};

struct FontRecord {
    FontFace face;
    int pixels; // the font's pixel size, as a QFont's setPixelSize
    int ascent;
    int descent;
    const GlyphBox* glyphs; // 256, by Latin-1 code
};

extern const unsigned char kCoverage[];
extern const FontRecord kFonts[];
extern const int kFontCount;

} // namespace fontdata
} // namespace bytebench::pictures
