#include "workbench/devices/MazeWindow.h"

#include <QPainter>
#include <algorithm>

#include "machine/Machine.h"

namespace bytebench {

namespace {

constexpr int kLegendX = 5;
constexpr int kBitsLineY = 237;
const QColor kWall(128, 128, 0);
// Moves kept before the older ones are drawn into the base picture.
constexpr std::size_t kBakeBatch = 4096;

QFont legendFont()
{
    QFont font("Courier New"); // 8 points at 96 dots per inch
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

void head(QPainter& p, int x, int y)
{
    p.setPen(QPen(QColor(255, 0, 0), 1));
    p.setBrush(QColor(255, 255, 0));
    draw::boxEllipse(p, x - 5, y - 5, x + 5, y + 5);
}

void bitsLine(QImage& image, std::uint8_t al)
{
    QPainter p;
    draw::beginExact(p, image);
    p.setFont(legendFont());
    draw::textAt(p, kLegendX, kBitsLineY, QString::fromStdString(Snake::bitsText(al)), Qt::black, QColor(255, 255, 0));
}

void resetMaze(QImage& image)
{
    const int w = image.width(), h = image.height();
    QPainter p;
    draw::beginExact(p, image);
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kLime);
    p.drawRect(0, 0, w, h);
    p.drawLine(0, 196, w, 196);
    p.drawLine(196, 0, 196, 196);
    p.setFont(legendFont());
    const char* const legend[] = {"Port 04         FF to Reset", "Up Down Left Right Distance",
                                  " 0    0    0    0   0 0 0 0", "80   40   20   10   8 4 2 1"};
    for (int i = 0; i < 4; ++i)
        draw::textAt(p, kLegendX, 205 + 16 * i, legend[i], Qt::black, kLime);
    p.setPen(QPen(kWall, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPoint wall1[] = {{40, 4}, {40, 159}};
    const QPoint wall2[] = {{80, 196}, {80, 120}};
    const QPoint wall3[] = {{40, 80}, {120, 80}, {120, 160}};
    const QPoint wall4[] = {{80, 40}, {160, 40}, {160, 196}};
    p.drawPolyline(wall1, 2);
    p.drawPolyline(wall2, 2);
    p.drawPolyline(wall3, 3);
    p.drawPolyline(wall4, 3);
    head(p, Snake::kStart, Snake::kStart);
}

} // namespace

MazeWindow::MazeWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::Maze, 6, kLime, QSize(200, 271), QSize(200, 271), parent),
      bakeAt_(kBakeBatch)
{
    resetMaze(picture_);
    const Snake& snake = machine_.ports().snake();
    if (snake.everOutput) { // a machine that moved the snake before this window existed
        if (snake.x != Snake::kStart || snake.y != Snake::kStart) {
            QPainter p;
            draw::beginExact(p, picture_);
            head(p, snake.x, snake.y);
        }
        bitsLine(picture_, snake.lastByte);
    }
    base_ = picture_;
}

MazeWindow::Move MazeWindow::moveOf(std::uint64_t step, const Snake& s)
{
    return {step,
            static_cast<std::uint8_t>(s.x),
            static_cast<std::uint8_t>(s.y),
            static_cast<std::uint8_t>(s.from),
            static_cast<std::uint8_t>(s.circles),
            s.lastByte,
            static_cast<std::int8_t>(s.stepSign),
            s.moveAlongX,
            s.lastWasReset};
}

void MazeWindow::paintMove(QImage& image, const Move& move)
{
    if (move.reset)
        resetMaze(image);
    bitsLine(image, move.lastByte);
    QPainter p;
    draw::beginExact(p, image);
    // The model has already moved the head; replay the circles of that move.
    for (int i = 0; i < move.circles; ++i) {
        const int v = move.from + i * move.stepSign;
        if (move.alongX)
            head(p, v, move.y);
        else
            head(p, move.x, v);
    }
}

void MazeWindow::deviceChanged()
{
    const Move move = moveOf(machine_.stepCount(), machine_.ports().snake());
    paintMove(picture_, move);
    future_.clear(); // a live step: whatever was recorded after it is gone
    while (!moves_.empty() && moves_.back().step >= move.step)
        moves_.pop_back();
    moves_.push_back(move);
    if (moves_.size() >= bakeAt_)
        bakeOldMoves();
    update();
}

// Draws the moves no step back can reach into the base picture.
void MazeWindow::bakeOldMoves()
{
    const std::uint64_t oldest = oldestReachable_ ? oldestReachable_() : moves_.back().step;
    const auto reachable =
        std::find_if(moves_.begin(), moves_.end(), [oldest](const Move& m) { return m.step > oldest; });
    for (auto m = moves_.begin(); m != reachable; ++m)
        paintMove(base_, *m);
    moves_.erase(moves_.begin(), reachable);
    bakeAt_ = moves_.size() + kBakeBatch;
}

void MazeWindow::redraw()
{
    const std::uint64_t step = machine_.stepCount();
    while (!moves_.empty() && moves_.back().step > step) {
        future_.push_back(moves_.back());
        moves_.pop_back();
    }
    while (!future_.empty() && future_.back().step <= step) {
        moves_.push_back(future_.back());
        future_.pop_back();
    }
    // A reset draws the whole maze anew: nothing before the last one matters.
    auto first = moves_.end();
    while (first != moves_.begin() && !std::prev(first)->reset)
        --first;
    if (first != moves_.begin())
        --first;
    else
        picture_ = base_.copy();
    for (auto m = first; m != moves_.end(); ++m)
        paintMove(picture_, *m);
    update();
}

} // namespace bytebench
