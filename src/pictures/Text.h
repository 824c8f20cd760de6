#pragma once
// Text in the core's pictures, from the built-in bitmap fonts (FontData.h). A text is
// placed by the top-left corner of its cell: the line box is the font's ascent plus
// descent high and as wide as the characters' advances together: the pixels whose centres it
// covers. The baseline lies `ascent` pixels below the top. Each character is the
// Latin-1 character of its byte.
#include <string_view>

#include "pictures/FontData.h"
#include "pictures/Picture.h"

namespace bytebench::pictures {

class Font {
public:
    // The face at `pixels` (a QFont's pixel size). Every size the pictures use is built
    // in; any other gives the face's nearest built-in size, the smaller one on a tie.
    static const Font& get(FontFace face, int pixels);
    // Whether that size is built in.
    static bool has(FontFace face, int pixels) { return get(face, pixels).pixels() == pixels; }

    FontFace face() const { return record_->face; }
    int pixels() const { return record_->pixels; }
    int ascent() const { return record_->ascent; }
    int descent() const { return record_->descent; }
    int height() const { return record_->ascent + record_->descent; }
    // The width of the text's cell in whole pixels.
    int width(std::string_view text) const;
    // One character's advance in 1/64 pixel.
    int advance64(unsigned char code) const { return record_->glyphs[code].advance; }
    const fontdata::GlyphBox& glyph(unsigned char code) const { return record_->glyphs[code]; }

    explicit Font(const fontdata::FontRecord& record) : record_(&record) {}

private:
    const fontdata::FontRecord* record_;
};

// The text with its cell's top-left corner at (x, y): the cell filled with `background`,
// then the characters in `ink`, their edges blended into what lies below. Returns the
// cell's width.
int drawText(Picture& picture, const Font& font, int x, int y, std::string_view text, Colour ink, Colour background);
// The same without the background: the characters over what the picture holds.
int drawText(Picture& picture, const Font& font, int x, int y, std::string_view text, Colour ink);

} // namespace bytebench::pictures
