#include "pictures/DeviceCaptions.h"

#include "pictures/Text.h"

namespace bytebench::pictures {

namespace {
const Font& fontOf(TextFont font)
{
    switch (font.face) {
    case TextFont::MonoBold: return Font::get(FontFace::MonoBold, font.pixels);
    case TextFont::Sans: return Font::get(FontFace::Sans, font.pixels);
    case TextFont::SansBold: break;
    }
    return Font::get(FontFace::SansBold, font.pixels);
}
} // namespace

int textAscent(TextFont font)
{
    return fontOf(font).ascent();
}

int textHeight(TextFont font)
{
    return fontOf(font).height();
}

int textWidth(TextFont font, std::string_view text)
{
    // The advances rounded to the nearest pixel, as the pictures have always placed
    // text that ends at a given point.
    int advance64 = 0;
    for (char c : text)
        advance64 += fontOf(font).advance64(static_cast<unsigned char>(c));
    return (advance64 + 32) / 64;
}

int writeText(Picture& picture, TextFont font, int x, int y, std::string_view text, Colour ink, Paint background)
{
    if (background)
        return drawText(picture, fontOf(font), x, y, text, ink, *background);
    return drawText(picture, fontOf(font), x, y, text, ink);
}

} // namespace bytebench::pictures
