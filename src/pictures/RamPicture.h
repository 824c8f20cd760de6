#pragma once
// The RAM view's grid: the headings and the 256 cells, the cells at IP and SP marked.
// Positions are those of a grid of 17 x 17 cells of (width / 17) x ((height - top) / 17)
// pixels, from `top` down; what lies above `top` stays white (the window's tab panel
// covers it). A step changes few cells, so only the rows whose texts or marks changed
// are drawn again, each exactly as the whole drawing would leave it.
#include <array>
#include <cstdint>
#include <string>

#include "pictures/Picture.h"

namespace bytebench {
class Machine;
}

namespace bytebench::pictures {

class RamPicture {
public:
    enum Tab : int { Hexadecimal = 0, Ascii = 1, Source = 2 };
    // "Courier New", 11 pixels high unless the zoom asks for another size.
    static constexpr int kUsualPixels = 11;

    // The picture of the whole client area, up to date with the machine. With a `scale`
    // (a screen of that many device pixels per pixel) the picture is `scale` times the
    // client's size, and places and text grow with it.
    const Picture& render(const Machine& machine, int tab, int width, int height, int top,
                          int textPixels = kUsualPixels, int scale = 1);
    const Picture& picture() const { return picture_; }
    // Counts the renders that changed the picture: a front end copies it only when this moved.
    std::uint64_t drawings() const { return drawings_; }

    // What cell `address` shows on `tab`, Latin-1; empty for a cell that holds nothing.
    static std::string cellText(const Machine& machine, int tab, int address);

private:
    enum Mark : std::uint8_t { None, Empty, AtIP, AtSP };
    struct Drawn {
        std::string text;
        Mark mark = Empty;
        bool valid = false;
    };
    // Grid rows first..last (0: the column headings) into `target`, whose top row is the
    // picture's row `originY`, in the order of the whole drawing: column headings, row
    // headings, then the cells column by column, each column from the top down.
    void drawRows(Picture& target, int originY, int first, int last) const;
    int x(int i) const { return i * cellWidth_; }
    int y(int j) const { return top_ + j * cellHeight_; }

    Picture picture_;
    Picture band_; // scratch for rows drawn again and their neighbours
    int tab_ = -1, top_ = 0, cellWidth_ = 0, cellHeight_ = 0, pixels_ = 0;
    std::uint64_t drawings_ = 0;
    std::array<Drawn, 256> drawn_;
};

} // namespace bytebench::pictures
