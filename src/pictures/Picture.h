#pragma once
// A picture as the core draws it: a fixed-size grid of opaque RGB pixels, row by row
// from the top left. Every front end shows these pixels as they are (the desktop
// windows scale them by whole factors, the browser copies them into a canvas, the CLI
// writes them as PNG), so the same device state looks the same everywhere.
#include <cstdint>
#include <vector>

namespace bytebench::pictures {

// 0xRRGGBB; the top byte is unused and kept zero.
using Colour = std::uint32_t;
constexpr Colour rgb(int r, int g, int b)
{
    return (static_cast<Colour>(r & 0xFF) << 16) | (static_cast<Colour>(g & 0xFF) << 8) | static_cast<Colour>(b & 0xFF);
}
constexpr int red(Colour c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int green(Colour c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blue(Colour c)
{
    return static_cast<int>(c & 0xFF);
}

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Colour fill = 0)
        : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
          pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill)
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Reads outside the picture give black; writes outside it are dropped, so drawing
    // code may run over the edges.
    Colour pixel(int x, int y) const { return contains(x, y) ? pixels_[index(x, y)] : 0; }
    void setPixel(int x, int y, Colour c)
    {
        if (contains(x, y))
            pixels_[index(x, y)] = c;
    }
    void fill(Colour c) { pixels_.assign(pixels_.size(), c); }

    const std::vector<Colour>& pixels() const { return pixels_; }
    std::vector<Colour>& pixels() { return pixels_; }

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> pixels_;
};

} // namespace bytebench::pictures
