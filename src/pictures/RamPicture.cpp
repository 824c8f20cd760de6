#include "pictures/RamPicture.h"

#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "pictures/Text.h"

namespace bytebench::pictures {

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
constexpr Colour kWhite = rgb(255, 255, 255), kBlack = rgb(0, 0, 0), kHeading = rgb(255, 0, 0),
                 kMarkInk = rgb(255, 255, 0), kIPBack = rgb(255, 0, 0), kSPBack = rgb(0, 0, 255);

void fillRows(Picture& picture, int top, int rows, Colour colour)
{
    for (int y = top; y < top + rows; ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, colour);
}
} // namespace

std::string RamPicture::cellText(const Machine& machine, int tab, int address)
{
    const TokNode* cell = machine.cell(address);
    if (!cell)
        return {};
    switch (tab) {
    case Hexadecimal: return cell->hexText();
    case Ascii: return std::string{' ', static_cast<char>(cell->byte()), ' '};
    default: return cell->cellText();
    }
}

void RamPicture::drawRowHeading(int row)
{
    const char heading[] = {kHexDigits[row], '0'};
    drawText(picture_, Font::get(FontFace::MonoBold, pixels_), x(0), y(row + 1), std::string_view(heading, 2), kHeading,
             kWhite);
}

void RamPicture::drawCell(int address)
{
    const Drawn& d = drawn_[static_cast<std::size_t>(address)];
    if (d.mark == Empty)
        return;
    const bool ip = d.mark == AtIP, sp = d.mark == AtSP;
    drawText(picture_, Font::get(FontFace::Mono, pixels_), x(address % 16 + 1), y(address / 16 + 1), d.text,
             ip || sp ? kMarkInk : kBlack,
             ip   ? kIPBack
             : sp ? kSPBack
                  : kWhite);
}

const Picture& RamPicture::render(const Machine& machine, int tab, int width, int height, int top, int textPixels)
{
    const int cellWidth = width / 17, cellHeight = (height - top) / 17;
    const bool whole = picture_.width() != width || picture_.height() != height || tab != tab_ || top != top_ ||
                       cellWidth != cellWidth_ || cellHeight != cellHeight_ || textPixels != pixels_;
    if (whole) {
        picture_ = Picture(width, height, kWhite);
        tab_ = tab;
        top_ = top;
        cellWidth_ = cellWidth;
        cellHeight_ = cellHeight;
        pixels_ = textPixels;
        for (Drawn& d : drawn_)
            d.valid = false;
    }

    std::uint16_t changedRows = 0;
    const int ip = machine.ipAddress(), sp = machine.processor().spAddress();
    for (int address = 0; address < 256; ++address) {
        Drawn now;
        if (machine.cell(address)) {
            now.mark = address == ip ? AtIP : address == sp ? AtSP : None;
            now.text = cellText(machine, tab, address);
        }
        Drawn& before = drawn_[static_cast<std::size_t>(address)];
        if (!before.valid || before.mark != now.mark || before.text != now.text) {
            changedRows = static_cast<std::uint16_t>(changedRows | (1U << (address / 16)));
            before = std::move(now);
            before.valid = true;
        }
    }
    if (!changedRows && !whole)
        return picture_;

    // A text taller than its row reaches into the next one, so then everything is drawn
    // again, column by column, each column from the top down.
    if (whole || Font::get(FontFace::Mono, pixels_).height() > cellHeight_) {
        picture_.fill(kWhite);
        const Font& bold = Font::get(FontFace::MonoBold, pixels_);
        for (int i = 0; i < 16; ++i) {
            const char heading[] = {' ', kHexDigits[i]};
            drawText(picture_, bold, x(i + 1), y(0), std::string_view(heading, 2), kHeading, kWhite);
        }
        for (int j = 0; j < 16; ++j)
            drawRowHeading(j);
        for (int c = 0; c < 16; ++c)
            for (int r = 0; r < 16; ++r)
                drawCell(16 * r + c);
        return picture_;
    }
    // Otherwise only the changed rows, each cleared and drawn from left to right, so a
    // long text is cut where its right neighbour starts, as in a whole drawing.
    for (int r = 0; r < 16; ++r) {
        if (!(changedRows & (1U << r)))
            continue;
        fillRows(picture_, y(r + 1), cellHeight_, kWhite);
        drawRowHeading(r);
        for (int c = 0; c < 16; ++c)
            drawCell(16 * r + c);
    }
    return picture_;
}

} // namespace bytebench::pictures
