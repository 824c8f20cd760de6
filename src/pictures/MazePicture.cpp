#include "pictures/MazePicture.h"

#include <algorithm>
#include <string>

#include "peripherals/Devices.h"
#include "pictures/Raster.h"
#include "pictures/Text.h"

namespace bytebench::pictures {

namespace {

constexpr Colour kBlack = rgb(0, 0, 0), kLime = rgb(0, 255, 0), kOlive = rgb(128, 128, 0), kRed = rgb(255, 0, 0),
                 kYellow = rgb(255, 255, 0);

// The legend's "Courier New", 8 points at 96 dots per inch.
const Font& legendFont()
{
    return Font::get(FontFace::MonoBold, 11);
}

// A line `width` pixels wide from a to b with round ends: every pixel whose centre lies
// closer to the segment than half the width. Lines through shared points join round.
void roundLine(Picture& picture, Point a, Point b, int width, Colour colour)
{
    const double half = width / 2.0, limit = half * half;
    const int left = std::min(a.x, b.x) - width, right = std::max(a.x, b.x) + width;
    const int top = std::min(a.y, b.y) - width, bottom = std::max(a.y, b.y) + width;
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
            const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
            const double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey < limit)
                picture.setPixel(x, y, colour);
        }
}

void roundPolyline(Picture& picture, std::initializer_list<Point> points, int width, Colour colour)
{
    for (auto p = points.begin(); p + 1 != points.end(); ++p)
        roundLine(picture, p[0], p[1], width, colour);
}

void head(Picture& picture, int x, int y)
{
    boxEllipse(picture, x - 5, y - 5, x + 5, y + 5, kRed, kYellow);
}

void bitsLine(Picture& picture, std::uint8_t al)
{
    drawText(picture, legendFont(), MazePicture::kLegendX, MazePicture::kBitsLineY, Snake::bitsText(al), kBlack,
             kYellow);
}

} // namespace

void MazePicture::drawStart(Picture& picture)
{
    const int w = picture.width(), h = picture.height();
    // The field: lime inside a black frame 4 pixels wide centred on the picture's edges,
    // then the lines below the field and to its right.
    picture.fill(kLime);
    roundPolyline(picture, {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}}, 4, kBlack);
    roundLine(picture, {0, 196}, {w, 196}, 4, kBlack);
    roundLine(picture, {196, 0}, {196, 196}, 4, kBlack);
    const char* const legend[] = {"Port 04         FF to Reset", "Up Down Left Right Distance",
                                  " 0    0    0    0   0 0 0 0", "80   40   20   10   8 4 2 1"};
    for (int i = 0; i < 4; ++i)
        drawText(picture, legendFont(), kLegendX, 205 + 16 * i, legend[i], kBlack, kLime);
    roundPolyline(picture, {{40, 4}, {40, 159}}, 4, kOlive);
    roundPolyline(picture, {{80, 196}, {80, 120}}, 4, kOlive);
    roundPolyline(picture, {{40, 80}, {120, 80}, {120, 160}}, 4, kOlive);
    roundPolyline(picture, {{80, 40}, {160, 40}, {160, 196}}, 4, kOlive);
    head(picture, Snake::kStart, Snake::kStart);
}

void MazePicture::drawMove(Picture& picture, const SnakeTrail::Move& move)
{
    if (move.reset)
        drawStart(picture);
    bitsLine(picture, move.lastByte);
    // The model has already moved the head; the circles of that move again.
    for (int i = 0; i < move.circles; ++i) {
        const int v = move.from + i * move.stepSign;
        if (move.alongX)
            head(picture, v, move.y);
        else
            head(picture, move.x, v);
    }
}

MazePicture::MazePicture(const Snake& snake) : picture_(kWidth, kHeight)
{
    drawStart(picture_);
    if (snake.everOutput) {
        if (snake.x != Snake::kStart || snake.y != Snake::kStart)
            head(picture_, snake.x, snake.y);
        bitsLine(picture_, snake.lastByte);
    }
    base_ = picture_;
}

void MazePicture::deviceChanged(std::uint64_t step, const Snake& snake)
{
    const SnakeTrail::Move move = SnakeTrail::moveOf(step, snake);
    drawMove(picture_, move);
    for (const SnakeTrail::Move& old : trail_.record(move))
        drawMove(base_, old);
}

void MazePicture::redraw(std::uint64_t step)
{
    const SnakeTrail::Shown shown = trail_.showAt(step);
    if (shown.onBase)
        picture_ = base_;
    for (const SnakeTrail::Move& move : shown.moves)
        drawMove(picture_, move);
}

} // namespace bytebench::pictures
