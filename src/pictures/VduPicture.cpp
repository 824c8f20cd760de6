/*
 * Copies 64 memory cells into an array of codes and draws them as a character grid. The drawing
 * needs only that array, not the machine, so a kept copy can be drawn later.
 */
#include "pictures/VduPicture.h"

#include "machine/Machine.h"
#include "pictures/Text.h"

namespace bytebench::pictures {

VduCells vduCells(const Machine& machine)
{
    VduCells cells;
    for (int i = 0; i < 64; ++i) {
        const TokNode* cell = machine.cell(0xC0 + i);
        cells[static_cast<std::size_t>(i)] = cell ? cell->byte() : -1;
    }
    return cells;
}

void drawVdu(Picture& picture, const VduCells& cells, int factor, int scale)
{
    picture.fill(rgb(0, 0, 0));
    scale = scale > 1 ? scale : 1;
    // Dividing by the scale first keeps places exact multiples of the unscaled ones: 350 wide at
    // scale 2 gives 175 / 16 = 10, times 2 = 20, where 350 / 16 would give 21.
    const int cellWidth = picture.width() / scale / 16 * scale, cellHeight = picture.height() / scale / 4 * scale;
    const Font& font = Font::get(FontFace::Mono, kVduTextPixels * (factor > 1 ? factor : 1) * scale);
    const Colour white = rgb(255, 255, 255);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 4; ++r) {
            const int code = cells[static_cast<std::size_t>(16 * r + c)];
            if (code < 0)
                continue;
            // The view's length is given, so code 0 is drawn like the others.
            const char ch = static_cast<char>(code);
            drawText(picture, font, c * cellWidth, r * cellHeight, std::string_view(&ch, 1), white);
        }
}

Picture vduPicture(const VduCells& cells, int width, int height, int factor)
{
    Picture picture(width, height);
    drawVdu(picture, cells, factor);
    return picture;
}

} // namespace bytebench::pictures
