#include "pictures/DeviceCaptions.h"

namespace bytebench::pictures {

int textAscent(TextFont font)
{
    // The faces' ascents at the sizes the pictures use.
    switch (font.face) {
    case TextFont::MonoBold: return 17 * font.pixels / 20;
    case TextFont::Sans:
    case TextFont::SansBold: return font.pixels - 1;
    }
    return font.pixels;
}

// Until the bitmap fonts are built in, text takes no room and leaves no ink.
int textWidth(TextFont, std::string_view)
{
    return 0;
}

int writeText(Picture&, TextFont, int, int, std::string_view, Colour, Paint)
{
    return 0;
}

} // namespace bytebench::pictures
