// Text in the core's pictures: the built-in fonts and where drawText puts a text.
#include <gtest/gtest.h>

#include <string>

#include "pictures/Text.h"

using namespace bytebench::pictures;

namespace {

TEST(Text, EverySizeThePicturesUseIsBuiltIn)
{
    struct Case {
        FontFace face;
        int pixels;
        int ascent;
        int descent;
        int advance64; // of "0"
    };
    // The metrics the desktop's font engine reports for the same faces and sizes.
    const Case cases[] = {
        {FontFace::Mono, 13, 11, 4, 499},    {FontFace::Mono, 26, 22, 8, 998},     {FontFace::Mono, 39, 32, 12, 1497},
        {FontFace::Mono, 8, 7, 2, 307},      {FontFace::Mono, 11, 9, 3, 422},      {FontFace::Mono, 33, 27, 10, 1267},
        {FontFace::MonoBold, 11, 9, 3, 422}, {FontFace::MonoBold, 20, 17, 6, 768}, {FontFace::SansBold, 9, 8, 2, 320},
        {FontFace::SansBold, 10, 9, 2, 355}, {FontFace::SansBold, 13, 12, 3, 462}, {FontFace::Sans, 11, 10, 2, 391},
    };
    for (const Case& c : cases) {
        const Font& font = Font::get(c.face, c.pixels);
        EXPECT_EQ(font.pixels(), c.pixels);
        EXPECT_EQ(font.face(), c.face);
        EXPECT_EQ(font.ascent(), c.ascent) << c.pixels;
        EXPECT_EQ(font.descent(), c.descent) << c.pixels;
        EXPECT_EQ(font.advance64('0'), c.advance64) << c.pixels;
    }
    // Sizes not built in fall back to the nearest one, the smaller on a tie.
    EXPECT_EQ(Font::get(FontFace::Mono, 12).pixels(), 11);
    EXPECT_EQ(Font::get(FontFace::Mono, 1).pixels(), 8);
    EXPECT_EQ(Font::get(FontFace::Mono, 500).pixels(), 39);
    EXPECT_EQ(Font::get(FontFace::Sans, 30).pixels(), 11);
}

TEST(Text, EveryLatin1CharacterHasInkAndTheMonospacedFacesOneAdvance)
{
    for (FontFace face : {FontFace::Mono, FontFace::MonoBold}) {
        const Font& font = Font::get(face, 13);
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(font.advance64(static_cast<unsigned char>(code)), font.advance64('M')) << code;
    }
    for (FontFace face : {FontFace::Mono, FontFace::MonoBold, FontFace::Sans, FontFace::SansBold}) {
        const Font& font = Font::get(face, 11);
        for (int code = 0x21; code < 0x100; ++code) {
            if (code >= 0x7F && code <= 0xA0)
                continue; // controls and the no-break space
            if (code == 0xAD)
                continue; // the soft hyphen may be drawn or not
            const fontdata::GlyphBox& g = font.glyph(static_cast<unsigned char>(code));
            EXPECT_GT(g.width * g.height, 0) << int(face) << " " << code;
        }
        EXPECT_EQ(font.glyph(' ').width, 0);
    }
}

TEST(Text, TheCellIsFilledAndTheInkStaysInsideIt)
{
    const Colour paper = rgb(255, 255, 255), ink = rgb(0, 0, 0), back = rgb(0, 0, 255);
    const Font& font = Font::get(FontFace::MonoBold, 20);
    Picture picture(60, 40, paper);
    const std::string text = "0Ag";
    const int width = drawText(picture, font, 10, 5, text, ink, back);
    // 3 advances of 12 pixels; ascent 17 plus descent 6 high.
    EXPECT_EQ(width, 36);
    EXPECT_EQ(font.height(), 23);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const bool inside = x >= 10 && x < 10 + width && y >= 5 && y < 5 + 23;
            const Colour c = picture.pixel(x, y);
            if (!inside) {
                EXPECT_EQ(c, paper) << x << "," << y;
            } else if (c == ink) {
                ++inked;
            } else if (c != back) { // an edge: between the two, red and green as much as each other
                EXPECT_EQ(red(c), green(c)) << x << "," << y;
            }
        }
    EXPECT_GT(inked, 20);
    // The g reaches below the baseline, into the descent at the bottom of the cell.
    bool belowBaseline = false;
    for (int x = 10 + 24; x < 10 + 36; ++x)
        for (int y = 5 + 17; y < 5 + 23; ++y)
            belowBaseline = belowBaseline || picture.pixel(x, y) == ink;
    EXPECT_TRUE(belowBaseline);

    // Without a background only the ink is drawn, the same ink as on the background.
    Picture bare(60, 40, back);
    EXPECT_EQ(drawText(bare, font, 10, 5, text, ink), width);
    Picture expected = picture;
    for (Colour& c : expected.pixels())
        if (c == paper)
            c = back;
    EXPECT_EQ(bare, expected);
}

TEST(Text, TextOverTheEdgesIsCut)
{
    const Font& font = Font::get(FontFace::MonoBold, 20);
    Picture picture(8, 8, 0);
    // A cell from (-30, -10) that covers the whole picture, and a glyph running off it.
    drawText(picture, font, -30, -10, "WWWWWWWW", rgb(255, 255, 0), rgb(0, 0, 255));
    drawText(picture, font, 5, 5, std::string(1, '\xFF'), rgb(255, 255, 0));
    for (const Colour c : picture.pixels())
        EXPECT_NE(c, 0u);
}

} // namespace
