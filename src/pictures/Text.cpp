/*
 * Turns Latin-1 text into pixels from packed glyph tables. A font is looked up by face and nearest
 * size in a list built on first use. Measuring and drawing add up the same advances, so a filled
 * background and the returned width agree. Coverage is unpacked while drawing and blended into the
 * pixels already there, so a background has to go in first.
 */
#include "pictures/Text.h"

#include <cstdlib>
#include <vector>

namespace bytebench::pictures {

namespace {

const std::vector<Font>& allFonts()
{
    // Built once and not changed afterwards, so the references Font::get hands out stay valid.
    static const std::vector<Font> fonts = [] {
        std::vector<Font> list;
        for (int i = 0; i < fontdata::kFontCount; ++i)
            list.emplace_back(fontdata::kFonts[i]);
        return list;
    }();
    return fonts;
}

// The pixels whose centres lie within `pen` (1/64 pixel) of the cell's left edge.
int cellWidth(long pen)
{
    // A pixel's centre lies 32/64 in, and one exactly at the pen is left out: a pen of 32 gives 0
    // pixels, 33 gives 1.
    return static_cast<int>((pen + 31) >> 6);
}

int level(std::uint32_t index)
{
    // Two levels share a byte, the even index in the high half.
    const unsigned char pair = fontdata::kCoverage[index / 2];
    return index % 2 ? pair & 0x0F : pair >> 4;
}

Colour blend(Colour below, Colour ink, int level)
{
    // Adding 7 rounds to the nearest value: level 8 from 0 to 255 gives (2040 + 7) / 15 = 136.
    const auto mix = [level](int from, int to) { return (from * (15 - level) + to * level + 7) / 15; };
    return rgb(mix(red(below), red(ink)), mix(green(below), green(ink)), mix(blue(below), blue(ink)));
}

int drawGlyphs(Picture& picture, const Font& font, int x, int y, std::string_view text, Colour ink)
{
    const int baseline = y + font.ascent();
    long pen = 0; // 1/64 pixel from x
    for (const char ch : text) {
        const auto code = static_cast<unsigned char>(ch);
        const fontdata::GlyphBox& g = font.glyph(code);
        // Each character starts at the whole pixel nearest to its place on the line.
        const int left = x + static_cast<int>((pen + 32) >> 6) + g.left;
        const int top = baseline - g.top;
        std::uint32_t index = g.offset;
        int run = 0, runLevel = 0; // pixels of runLevel still to come
        for (int row = 0; row < g.height; ++row)
            for (int column = 0; column < g.width; ++column) {
                int l = runLevel;
                if (run > 0) {
                    --run;
                } else {
                    l = level(index++);
                    // Levels 0 and 15 are followed by a count of further pixels: 15 then 3 makes
                    // four solid pixels. A run may go on into the next row, so pixels outside the
                    // picture are decoded too.
                    if (l == 0 || l == 15) {
                        run = level(index++);
                        runLevel = l;
                    }
                }
                if (l == 0)
                    continue;
                const int px = left + column, py = top + row;
                if (picture.contains(px, py))
                    picture.setPixel(px, py, l == 15 ? ink : blend(picture.pixel(px, py), ink, l));
            }
        pen += g.advance;
    }
    return cellWidth(pen);
}

} // namespace

const Font& Font::get(FontFace face, int pixels)
{
    const Font* best = nullptr;
    for (const Font& font : allFonts()) {
        if (font.face() != face)
            continue;
        const int distance = std::abs(font.pixels() - pixels);
        // Strictly nearer, so on a tie the font listed first wins.
        if (!best || distance < std::abs(best->pixels() - pixels))
            best = &font;
    }
    return *best; // every face has at least one size
}

int Font::width(std::string_view text) const
{
    long pen = 0;
    for (const char ch : text)
        pen += advance64(static_cast<unsigned char>(ch));
    return cellWidth(pen);
}

int drawText(Picture& picture, const Font& font, int x, int y, std::string_view text, Colour ink, Colour background)
{
    const int width = font.width(text);
    for (int row = 0; row < font.height(); ++row)
        for (int column = 0; column < width; ++column)
            picture.setPixel(x + column, y + row, background);
    drawGlyphs(picture, font, x, y, text, ink);
    return width;
}

int drawText(Picture& picture, const Font& font, int x, int y, std::string_view text, Colour ink)
{
    return drawGlyphs(picture, font, x, y, text, ink);
}

} // namespace bytebench::pictures
