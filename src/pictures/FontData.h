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
// baseline, its `width` by `height` coverage levels row by row, coded from the four bits
// at `offset` on in kCoverage. Four bits are a level from 0 (none) to 15 (full), two to a
// byte, the first in the high half. A 0 or a 15 is followed by four more that say how
// many pixels of that level come in a row, less one (1 to 16). `advance` is in 1/64 pixel.
struct GlyphBox {
    std::int8_t left;
    std::int8_t top;
    std::uint8_t width;
    std::uint8_t height;
    std::uint16_t advance;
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
