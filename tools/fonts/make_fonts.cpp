// Renders the bitmap fonts of src/pictures/FontData.cpp from the Liberation fonts.
//
// Run by hand after changing the list of faces and sizes below (the output is committed):
//
//   apt-get install fonts-liberation2 libfreetype-dev
//   g++ -std=c++20 -O2 tools/fonts/make_fonts.cpp -o /tmp/make_fonts $(pkg-config --cflags --libs freetype2)
//   /tmp/make_fonts /usr/share/fonts/truetype/liberation2 > src/pictures/FontData.cpp
//
// Every one of the 256 codes is rendered as the Latin-1 character of that code (the
// machine's text is single-byte); a code the font has no glyph for gets the font's
// missing-glyph box. Glyphs are greyscale coverage with light hinting, kept in 16 levels
// and run-length coded as FontData.h says, cut to the box of their ink and placed at
// whole pixels on the baseline; advances keep 1/64 pixel so that a line of text is as
// wide as the font says.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Face {
    const char* enumName; // FontFace's enumerator
    const char* file;
    std::vector<int> sizes;
};

// The sizes the pictures draw text in: the monospaced faces for the VDU (13 px at zoom
// factors 1 to 3), the RAM view (11 px at every zoom level from -1 to 8), the maze's
// legend (bold 11 px) and the port label (bold 20 px); the sans-serif faces for the
// devices' captions (bold 9, 10, 13 px) and scale marks (11 px).
const Face kFaces[] = {
    {"Mono", "LiberationMono-Regular.ttf", {8, 11, 13, 14, 17, 19, 22, 25, 26, 28, 30, 33, 39}},
    {"MonoBold", "LiberationMono-Bold.ttf", {8, 11, 14, 17, 19, 20, 22, 25, 28, 30, 33}},
    {"Sans", "LiberationSans-Regular.ttf", {11}},
    {"SansBold", "LiberationSans-Bold.ttf", {9, 10, 13}},
};

struct Glyph {
    int left = 0, top = 0, width = 0, height = 0;
    long advance = 0; // 1/64 pixel
    std::size_t offset = 0;
};

int roundedMetric(long units, int pixels, int unitsPerEm)
{
    return static_cast<int>(std::lround(static_cast<double>(units) * pixels / unitsPerEm));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/liberation2";
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "FreeType does not start\n");
        return 1;
    }
    std::vector<unsigned char> coverage;
    std::string fonts;
    std::string glyphs;
    int fontCount = 0;
    for (const Face& f : kFaces) {
        FT_Face face;
        const std::string path = dir + "/" + f.file;
        if (FT_New_Face(library, path.c_str(), 0, &face)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        for (int pixels : f.sizes) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
            // One bitmap per glyph of the font, shared by the codes that map to it.
            std::map<FT_UInt, Glyph> byIndex;
            Glyph table[256];
            for (int code = 0; code < 256; ++code) {
                const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
                auto found = byIndex.find(index);
                if (found == byIndex.end()) {
                    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) ||
                        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
                        std::fprintf(stderr, "%s %d: glyph %u does not render\n", f.file, pixels, index);
                        return 1;
                    }
                    const FT_GlyphSlot slot = face->glyph;
                    const FT_Bitmap& bm = slot->bitmap;
                    // Cut away blank rows and columns around the ink.
                    int x0 = static_cast<int>(bm.width), x1 = -1, y0 = static_cast<int>(bm.rows), y1 = -1;
                    for (int y = 0; y < static_cast<int>(bm.rows); ++y)
                        for (int x = 0; x < static_cast<int>(bm.width); ++x)
                            if (bm.buffer[y * bm.pitch + x]) {
                                x0 = std::min(x0, x), x1 = std::max(x1, x);
                                y0 = std::min(y0, y), y1 = std::max(y1, y);
                            }
                    Glyph g;
                    g.advance = slot->linearHoriAdvance >> 10; // 16.16 to 26.6, cut as the desktop's font engine does
                    g.offset = coverage.size();
                    if (x1 >= x0) {
                        g.left = slot->bitmap_left + x0;
                        g.top = slot->bitmap_top - y0;
                        g.width = x1 - x0 + 1;
                        g.height = y1 - y0 + 1;
                        std::vector<unsigned char> levels;
                        for (int y = y0; y <= y1; ++y)
                            for (int x = x0; x <= x1; ++x)
                                levels.push_back(
                                    static_cast<unsigned char>((bm.buffer[y * bm.pitch + x] * 15 + 127) / 255));
                        // None and full come in runs of 1 to 16: the level, then the run's length - 1.
                        for (std::size_t i = 0; i < levels.size();) {
                            const unsigned char level = levels[i];
                            std::size_t run = 1;
                            if (level == 0 || level == 15)
                                while (run < 16 && i + run < levels.size() && levels[i + run] == level)
                                    ++run;
                            coverage.push_back(level);
                            if (level == 0 || level == 15)
                                coverage.push_back(static_cast<unsigned char>(run - 1));
                            i += run;
                        }
                    }
                    found = byIndex.emplace(index, g).first;
                }
                table[code] = found->second;
            }
            const std::string name = std::string("k") + f.enumName + std::to_string(pixels);
            glyphs += "const GlyphBox " + name + "[256] = {\n";
            for (const Glyph& g : table) {
                char line[128];
                std::snprintf(line, sizeof line, "{%d, %d, %d, %d, %ld, %zu},\n", g.left, g.top, g.width, g.height,
                              g.advance, g.offset);
                glyphs += line;
            }
            glyphs += "};\n";
            const int ascent = roundedMetric(face->ascender, pixels, face->units_per_EM);
            const int descent = roundedMetric(-face->descender, pixels, face->units_per_EM);
            fonts += "{FontFace::" + std::string(f.enumName) + ", " + std::to_string(pixels) + ", " +
                     std::to_string(ascent) + ", " + std::to_string(descent) + ", " + name + "},\n";
            ++fontCount;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);

    std::printf("// Generated by tools/fonts/make_fonts.cpp from the Liberation fonts 2 (Debian's fonts-liberation2);\n"
                "// run it again as its opening comment says, do not edit by hand.\n"
                "//\n"
                "// The glyphs are renderings of the Liberation fonts: digitized data copyright (c) 2010 Google\n"
                "// Corporation, copyright (c) 2012 Red Hat, Inc.; licensed under the SIL Open Font License,\n"
                "// Version 1.1, as docs/fonts-licence.txt says in full.\n"
                "#include \"pictures/FontData.h\"\n\n"
                "namespace bytebench::pictures::fontdata {\n\n"
                "// clang-format off\n"
                "namespace {\n");
    std::printf("%s", glyphs.c_str());
    std::printf("} // namespace\n\n");
    if (coverage.size() % 2)
        coverage.push_back(0);
    std::printf("const unsigned char kCoverage[%zu] = {\n", coverage.size() / 2);
    for (std::size_t i = 0; i < coverage.size(); i += 2)
        std::printf("%u,%s", (coverage[i] << 4) | coverage[i + 1], i % 48 == 46 ? "\n" : "");
    std::printf("\n};\n\n");
    std::printf("const FontRecord kFonts[%d] = {\n%s};\n", fontCount, fonts.c_str());
    std::printf("const int kFontCount = %d;\n", fontCount);
    std::printf("// clang-format on\n\n");
    std::printf("} // namespace bytebench::pictures::fontdata\n");
    return 0;
}
