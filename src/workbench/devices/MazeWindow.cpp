#include "workbench/devices/MazeWindow.h"

#include <QPainter>

#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

namespace {

constexpr int kLegendX = 5;
constexpr int kBitsLineY = 237;
const QColor kWall(128, 128, 0);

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
    : DevicePictureWindow(machine, PeripheralWindow::Maze, 6, kLime, QSize(200, 271), QSize(200, 271), parent)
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

void MazeWindow::paintMove(QImage& image, const SnakeTrail::Move& move)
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
    const SnakeTrail::Move move = SnakeTrail::moveOf(machine_.stepCount(), machine_.ports().snake());
    paintMove(picture_, move);
    for (const SnakeTrail::Move& old : trail_.record(move))
        paintMove(base_, old);
    update();
    stateSummaryChanged();
}

void MazeWindow::redraw()
{
    const SnakeTrail::Shown shown = trail_.showAt(machine_.stepCount());
    if (shown.onBase)
        picture_ = base_.copy();
    for (const SnakeTrail::Move& move : shown.moves)
        paintMove(picture_, move);
    update();
    stateSummaryChanged();
}

QString MazeWindow::stateSummary() const
{
    return QString::fromStdString(snakeSummary(machine_.ports().snake()));
}

} // namespace bytebench
