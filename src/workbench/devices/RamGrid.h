#pragma once
// The RAM view's grid as the window shows it: the core's picture of it
// (pictures/RamPicture.h), which draws again only the rows a step changed, as an image
// at the screen's pixel ratio: drawn at that scale when it is whole, else scaled.
#include <QImage>
#include <QString>

#include "pictures/RamPicture.h"

namespace bytebench {

class Machine;

class RamGrid {
public:
    enum Tab : int { Hexadecimal = 0, Ascii = 1, Source = 2 };

    // The image of the whole client area (white where nothing is drawn), up to date
    // with the machine: headings at row and column 0 from `top` down, cell 16 r + c at
    // position (c + 1, r + 1), cells `cellWidth` by `cellHeight`.
    const QImage& render(const Machine& machine, int tab, QSize client, int top, qreal ratio = 1.0);
    // "Courier New", 11 pixels high unless the zoom asks for another size.
    static constexpr int kUsualPixels = pictures::RamPicture::kUsualPixels;
    // The height of a line of the grid's text at that size.
    static int textHeight(int pixels);
    void setTextPixels(int pixels) { pixels_ = pixels; }
    int textPixels() const { return pixels_; }
    // What cell `address` shows on `tab`; empty for a cell that holds nothing.
    static QString textOfCell(const Machine& machine, int tab, int address);
    const pictures::Picture& picture() const { return grid_.picture(); }

private:
    pictures::RamPicture grid_;
    int pixels_ = kUsualPixels;
    QImage image_;             // the picture as last copied
    std::uint64_t copied_ = 0; // its drawings() then
    QImage shown_;
};

} // namespace bytebench
