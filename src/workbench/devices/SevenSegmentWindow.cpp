#include "workbench/devices/SevenSegmentWindow.h"

#include <QLabel>
#include <QPainter>
#include <set>
#include <utility>

#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

namespace {

constexpr int kRightShift = 84;
constexpr int kLabelLeft = 50, kLabelTop = 172, kTerminalY = 156;
// Drawing order of the segments, by the bit that lights each.
constexpr int kSegmentOrder[] = {7, 6, 5, 4, 3, 2, 1};

void drawLine(QPainter& p, const SevenSegmentWindow::Line& l, int dx)
{
    const int ex = l.x2 == l.x1 ? 0 : (l.x2 > l.x1 ? -1 : 1);
    const int ey = l.y2 == l.y1 ? 0 : (l.y2 > l.y1 ? -1 : 1);
    p.drawLine(l.x1 + dx, l.y1, l.x2 + ex + dx, l.y2 + ey);
}

// Every pixel the seven segments of the left digit can light, plus the unlit row
// inside the middle bar, which belongs to the bar's shape.
std::set<std::pair<int, int>> digitShape()
{
    std::set<std::pair<int, int>> shape;
    for (int bit : kSegmentOrder)
        for (const auto& l : SevenSegmentWindow::segmentLines(bit)) {
            for (int x = l.x1, y = l.y1; x != l.x2 || y != l.y2;
                 x += (l.x2 > x) - (l.x2 < x), y += (l.y2 > y) - (l.y2 < y))
                shape.insert({x, y});
        }
    for (int x = 41; x < 71; ++x)
        shape.insert({x, 81});
    return shape;
}

// A black digit block with the outline of each segment, so unlit segments still show.
void digitBlock(QPainter& p, int dx, const std::set<std::pair<int, int>>& shape)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(10, 60, 10), 2));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(30 + dx, 38, 52, 85), 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(75, 75, 75));
    for (const auto& [x, y] : shape)
        for (int ny = y - 1; ny <= y + 1; ++ny)
            for (int nx = x - 1; nx <= x + 1; ++nx)
                if (!shape.count({nx, ny}))
                    p.drawPoint(nx + dx, ny);
}

// The inverter on the select line: a triangle pointing left with its output bubble.
void inverter(QPainter& p, int tipX, int y)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(draw::kWire, 1.5));
    p.setBrush(QColor(250, 250, 250));
    const QPointF triangle[] = {{tipX + 4.0, y + 0.5}, {tipX + 18.0, y - 6.5}, {tipX + 18.0, y + 7.5}};
    p.drawPolygon(triangle, 3);
    p.drawEllipse(QPointF(tipX + 1.5, y + 0.5), 2.5, 2.5);
    p.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

std::vector<SevenSegmentWindow::Line> SevenSegmentWindow::segmentLines(int bit)
{
    std::vector<Line> lines;
    if (bit == 2) { // the middle bar has four lines only
        return {{41, 79, 71, 79}, {40, 80, 72, 80}, {40, 82, 72, 82}, {41, 83, 71, 83}};
    }
    for (int k = 0; k <= 4; ++k) {
        switch (bit) {
        case 7: lines.push_back({40 + k, 47 + k, 72 - k, 47 + k}); break;   // top
        case 4: lines.push_back({40 + k, 114 - k, 72 - k, 114 - k}); break; // bottom
        case 6: lines.push_back({38 + k, 49 + k, 38 + k, 79 - k}); break;   // upper left
        case 5: lines.push_back({38 + k, 84 + k, 38 + k, 113 - k}); break;  // lower left
        case 1: lines.push_back({73 - k, 49 + k, 73 - k, 79 - k}); break;   // upper right
        case 3: lines.push_back({73 - k, 84 + k, 73 - k, 113 - k}); break;  // lower right
        default: break;
        }
    }
    return lines;
}

SevenSegmentWindow::SevenSegmentWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::SevenSegment, 2, kGreen, QSize(199, 205), QSize(200, 200), parent)
{
    drawBackground();
    sevSegLabel = addPortLabel(kLabelLeft, kLabelTop);
    const SevenSegment& device = machine_.ports().sevenSegment();
    if (device.lastByte || device.leftDigitPattern || device.rightDigitPattern)
        showSevenSegment();
}

void SevenSegmentWindow::drawBackground()
{
    QPainter p;
    draw::beginExact(p, picture_);
    p.setFont(draw::captionFont(13));
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(0, 2, 196, 16), Qt::AlignHCenter | Qt::AlignTop, "PORT 2");

    // Segment lines: bits 7..1 into a bus that feeds both digits.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(35, 35, 35));
    p.drawRoundedRect(QRect(40, 131, 117, 8), 3, 3);
    for (int i = 0; i < 7; ++i) {
        draw::wire(p, {{44 + 4 * i, 122}, {44 + 4 * i, 131}});
        draw::wire(p, {{44 + 4 * i + kRightShift, 122}, {44 + 4 * i + kRightShift, 131}});
        const int x = draw::bitCentreX(kLabelLeft, i);
        draw::wire(p, {{x, 139}, {x, kTerminalY}});
    }
    // Digit select: bit 0 enables the right digit directly and the left one through
    // the inverter.
    const int lsb = draw::bitCentreX(kLabelLeft, 7);
    draw::wire(p, {{lsb, kTerminalY}, {lsb, 143}, {184, 143}, {184, 24}, {12, 24}, {12, 80}, {30, 80}});
    draw::wire(p, {{184, 80}, {166, 80}});
    p.setPen(Qt::NoPen);
    p.setBrush(draw::kWire);
    p.drawEllipse(QRect(181, 77, 6, 6));
    inverter(p, 90, 24);

    const auto shape = digitShape();
    digitBlock(p, 0, shape);
    digitBlock(p, kRightShift, shape);
    draw::terminalStrip(p, kLabelLeft, kTerminalY, QColor(255, 255, 0));
}

void SevenSegmentWindow::deviceChanged()
{
    showSevenSegment();
    update();
    stateSummaryChanged();
}

void SevenSegmentWindow::redraw()
{
    deviceChanged(); // both digits and the label are drawn each time
}

void SevenSegmentWindow::showSevenSegment()
{
    const SevenSegment& device = machine_.ports().sevenSegment();
    sevSegLabel->setText(QString::fromStdString(binaryText(device.lastByte)));
    QPainter p;
    draw::beginExact(p, picture_);
    const std::pair<int, int> digits[] = {{kRightShift, device.rightDigitPattern}, {0, device.leftDigitPattern}};
    for (const auto& [dx, pattern] : digits)
        for (int bit : kSegmentOrder) {
            p.setPen((pattern >> bit) & 1 ? QColor(255, 255, 0) : QColor(Qt::black));
            for (const Line& line : segmentLines(bit))
                drawLine(p, line, dx);
        }
}

QString SevenSegmentWindow::stateSummary() const
{
    return QString::fromStdString(sevenSegmentSummary(machine_.ports().sevenSegment()));
}

} // namespace bytebench
