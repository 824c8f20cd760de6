#include "pictures/RamPicture.h"

#include <algorithm>

#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "pictures/Text.h"

namespace bytebench::pictures {

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
constexpr Colour kWhite = rgb(255, 255, 255), kBlack = rgb(0, 0, 0), kHeading = rgb(255, 0, 0),
                 kMarkInk = rgb(255, 255, 0), kIPBack = rgb(255, 0, 0), kSPBack = rgb(0, 0, 255);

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

void RamPicture::drawRows(Picture& target, int originY, int first, int last) const
{
    const Font& bold = Font::get(FontFace::MonoBold, pixels_);
    const Font& plain = Font::get(FontFace::Mono, pixels_);
    if (first == 0)
        for (int i = 0; i < 16; ++i) {
            const char heading[] = {' ', kHexDigits[i]};
            drawText(target, bold, x(i + 1), y(0) - originY, std::string_view(heading, 2), kHeading, kWhite);
        }
    for (int j = std::max(first, 1); j <= last; ++j) {
        const char heading[] = {kHexDigits[j - 1], '0'};
        drawText(target, bold, x(0), y(j) - originY, std::string_view(heading, 2), kHeading, kWhite);
    }
    for (int c = 0; c < 16; ++c)
        for (int j = std::max(first, 1); j <= last; ++j) {
            const int address = 16 * (j - 1) + c;
            const Drawn& d = drawn_[static_cast<std::size_t>(address)];
            if (d.mark == Empty)
                continue;
            const bool ip = d.mark == AtIP, sp = d.mark == AtSP;
            drawText(target, plain, x(c + 1), y(j) - originY, d.text, ip || sp ? kMarkInk : kBlack,
                     ip   ? kIPBack
                     : sp ? kSPBack
                          : kWhite);
        }
}

const Picture& RamPicture::render(const Machine& machine, int tab, int width, int height, int top, int textPixels,
                                  int scale)
{
    scale = scale > 1 ? scale : 1;
    const int cellWidth = width / 17 * scale, cellHeight = (height - top) / 17 * scale;
    width *= scale;
    height *= scale;
    top *= scale;
    textPixels *= scale;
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
    ++drawings_;

    // A text taller than its row reaches into the next one, so then everything is drawn
    // again.
    if (whole || Font::get(FontFace::Mono, pixels_).height() > cellHeight_) {
        picture_.fill(kWhite);
        drawRows(picture_, 0, 0, 16);
        return picture_;
    }
    // Otherwise only the changed rows. A glyph may reach a little beyond its text's box
    // (an accent above a capital) into the row above or below, and a long text into its
    // right neighbours; so the rows next to a changed one are drawn again too. Each run
    // of such rows is drawn into a strip with one more row above and below it, in the
    // order of the whole drawing, and only the run is copied back.
    std::uint32_t dirty = 0; // bit j: grid row j (0: the column headings)
    for (int r = 0; r < 16; ++r)
        if (changedRows & (1U << r))
            dirty |= 7U << r; // grid rows r, r + 1 and r + 2
    dirty &= (1U << 17) - 1;
    for (int first = 0; first <= 16; ++first) {
        if (!(dirty & (1U << first)))
            continue;
        int last = first;
        while (last < 16 && (dirty & (1U << (last + 1))))
            ++last;
        const int rows = last - first + 1;
        const std::size_t stripHeight = static_cast<std::size_t>((rows + 2) * cellHeight_);
        if (band_.width() != picture_.width() || band_.height() != static_cast<int>(stripHeight))
            band_ = Picture(picture_.width(), static_cast<int>(stripHeight), kWhite);
        else
            band_.fill(kWhite);
        drawRows(band_, y(first - 1), std::max(first - 1, 0), std::min(last + 1, 16));
        const std::size_t width = static_cast<std::size_t>(band_.width());
        std::copy_n(band_.pixels().begin() + static_cast<std::ptrdiff_t>(cellHeight_ * band_.width()),
                    static_cast<std::size_t>(rows * cellHeight_) * width,
                    picture_.pixels().begin() + static_cast<std::ptrdiff_t>(y(first)) * picture_.width());
        first = last;
    }
    return picture_;
}

} // namespace bytebench::pictures
