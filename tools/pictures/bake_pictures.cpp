// Bakes the device backgrounds that have antialiased parts (the traffic lights' rounded
// housings, the digit blocks and the inverter, the heater, its thermometer and the
// thermostat's switch) and the stepper's round-ended rotor into
// src/pictures/BakedPictures.cpp. The core draws on them what changes (lamps, segments,
// the column, coils, labels) and all text; the stepper's dial it draws itself.
//
// Run by hand after changing a background below (the output is committed):
//
//   g++ -std=c++20 -O2 -fPIC tools/pictures/bake_pictures.cpp -o /tmp/bake_pictures \
//     $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/bake_pictures > src/pictures/BakedPictures.cpp
//
// The backgrounds are drawn with QPainter exactly as the device windows drew them,
// without their text (the core writes that with its bitmap fonts). Each picture is kept
// as its colours and runs of one colour, row by row: a run is two bytes, the colour's
// index and the run's length less one.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

const QColor kOlive{128, 128, 0};
const QColor kGreen{0, 128, 0};
const QColor kTeal{0, 128, 128};
const QColor kWire(20, 20, 20);

// The centre of the port label's character k, where its terminal stands.
int bitCentreX(int labelLeft, int k)
{
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(20);
    font.setBold(true);
    const double pitch = QFontMetricsF(font).horizontalAdvance("00000000") / 8.0;
    return labelLeft + static_cast<int>(pitch * (k + 0.5));
}

void beginExact(QPainter& p, QImage& image)
{
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void boxEllipse(QPainter& p, int left, int top, int right, int bottom)
{
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void terminalStrip(QPainter& p, int labelLeft, int y)
{
    p.save();
    const int first = bitCentreX(labelLeft, 0);
    const int last = bitCentreX(labelLeft, 7);
    p.setPen(QColor(20, 20, 20));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(first - 8, y - 7, last - first + 16, 14);
    for (int k = 0; k < 8; ++k) {
        const int x = bitCentreX(labelLeft, k);
        p.setPen(QColor(40, 40, 40));
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QRect(x - 4, y - 4, 8, 8));
        p.setPen(QColor(90, 90, 90));
        p.drawLine(x - 2, y + 2, x + 2, y - 2);
    }
    p.restore();
}

void wire(QPainter& p, std::initializer_list<QPoint> points)
{
    p.setPen(QPen(kWire, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(std::data(points), static_cast<int>(points.size()));
}

// --- Traffic lights -------------------------------------------------------------------

struct Lamp {
    int left, top, right, bottom;
};
const Lamp kLamps[] = {{41, 24, 61, 44},   {41, 45, 61, 65},   {41, 66, 61, 86},
                       {132, 24, 152, 44}, {132, 45, 152, 65}, {132, 66, 152, 86}};

void housing(QPainter& p, int centreX)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 110, 110));
    p.drawRect(centreX - 3, 94, 7, 118 - 94 + 4);
    p.setPen(QPen(QColor(250, 250, 250), 2));
    p.setBrush(QColor(25, 25, 25));
    p.drawRoundedRect(QRectF(centreX - 21.5, 15.5, 44, 80), 6, 6);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(QRectF(centreX - 15.5, 19.5, 32, 72), 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void lightWire(QPainter& p, QColor colour, int x, int turnY, int terminalX)
{
    p.setPen(QPen(QColor(20, 20, 20), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QPoint path[] = {{x, 96}, {x, turnY}, {terminalX, turnY}, {terminalX, 158}};
    p.drawPolyline(path, 4);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(path, 4);
}

QImage trafficLights()
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(kOlive);
    QPainter p;
    beginExact(p, image);
    p.fillRect(0, 0, 200, 118, QColor(170, 205, 240));
    p.fillRect(0, 118, 200, 200 - 118, kOlive);
    p.fillRect(0, 118, 200, 2, QColor(96, 96, 0));
    const QColor red(220, 30, 30), yellow(240, 210, 0), green(40, 200, 40);
    lightWire(p, green, 66, 128, bitCentreX(52, 2));
    lightWire(p, yellow, 62, 136, bitCentreX(52, 1));
    lightWire(p, red, 58, 144, bitCentreX(52, 0));
    lightWire(p, red, 128, 127, bitCentreX(52, 3));
    lightWire(p, yellow, 132, 135, bitCentreX(52, 4));
    lightWire(p, green, 136, 143, bitCentreX(52, 5));
    housing(p, 51);
    housing(p, 142);
    for (const Lamp& lamp : kLamps) {
        p.setPen(QColor(30, 30, 30));
        p.setBrush(QColor(120, 120, 120));
        boxEllipse(p, lamp.left - 2, lamp.top - 2, lamp.right + 2, lamp.bottom + 2);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        boxEllipse(p, lamp.left, lamp.top, lamp.right, lamp.bottom);
    }
    terminalStrip(p, 52, 158);
    return image;
}

// --- Seven-segment displays -----------------------------------------------------------

struct Line {
    int x1, y1, x2, y2;
};

std::vector<Line> segmentLines(int bit)
{
    if (bit == 2)
        return {{41, 79, 71, 79}, {40, 80, 72, 80}, {40, 82, 72, 82}, {41, 83, 71, 83}};
    std::vector<Line> lines;
    for (int k = 0; k <= 4; ++k) {
        switch (bit) {
        case 7: lines.push_back({40 + k, 47 + k, 72 - k, 47 + k}); break;
        case 4: lines.push_back({40 + k, 114 - k, 72 - k, 114 - k}); break;
        case 6: lines.push_back({38 + k, 49 + k, 38 + k, 79 - k}); break;
        case 5: lines.push_back({38 + k, 84 + k, 38 + k, 113 - k}); break;
        case 1: lines.push_back({73 - k, 49 + k, 73 - k, 79 - k}); break;
        case 3: lines.push_back({73 - k, 84 + k, 73 - k, 113 - k}); break;
        default: break;
        }
    }
    return lines;
}

std::vector<QPoint> digitShape()
{
    std::vector<QPoint> shape;
    auto add = [&shape](int x, int y) {
        if (std::find(shape.begin(), shape.end(), QPoint(x, y)) == shape.end())
            shape.push_back({x, y});
    };
    for (int bit = 7; bit >= 1; --bit)
        for (const Line& l : segmentLines(bit))
            for (int x = l.x1, y = l.y1; x != l.x2 || y != l.y2;
                 x += (l.x2 > x) - (l.x2 < x), y += (l.y2 > y) - (l.y2 < y))
                add(x, y);
    for (int x = 41; x < 71; ++x)
        add(x, 81);
    return shape;
}

void digitBlock(QPainter& p, int dx, const std::vector<QPoint>& shape)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(10, 60, 10), 2));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(30 + dx, 38, 52, 85), 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(75, 75, 75));
    for (const QPoint& s : shape)
        for (int ny = s.y() - 1; ny <= s.y() + 1; ++ny)
            for (int nx = s.x() - 1; nx <= s.x() + 1; ++nx)
                if (std::find(shape.begin(), shape.end(), QPoint(nx, ny)) == shape.end())
                    p.drawPoint(nx + dx, ny);
}

void inverter(QPainter& p, int tipX, int y)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kWire, 1.5));
    p.setBrush(QColor(250, 250, 250));
    const QPointF triangle[] = {{tipX + 4.0, y + 0.5}, {tipX + 18.0, y - 6.5}, {tipX + 18.0, y + 7.5}};
    p.drawPolygon(triangle, 3);
    p.drawEllipse(QPointF(tipX + 1.5, y + 0.5), 2.5, 2.5);
    p.setRenderHint(QPainter::Antialiasing, false);
}

QImage sevenSegment()
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(kGreen);
    QPainter p;
    beginExact(p, image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(35, 35, 35));
    p.drawRoundedRect(QRect(40, 131, 117, 8), 3, 3);
    for (int i = 0; i < 7; ++i) {
        wire(p, {{44 + 4 * i, 122}, {44 + 4 * i, 131}});
        wire(p, {{44 + 4 * i + 84, 122}, {44 + 4 * i + 84, 131}});
        const int x = bitCentreX(50, i);
        wire(p, {{x, 139}, {x, 156}});
    }
    const int lsb = bitCentreX(50, 7);
    wire(p, {{lsb, 156}, {lsb, 143}, {184, 143}, {184, 24}, {12, 24}, {12, 80}, {30, 80}});
    wire(p, {{184, 80}, {166, 80}});
    p.setPen(Qt::NoPen);
    p.setBrush(kWire);
    p.drawEllipse(QRect(181, 77, 6, 6));
    inverter(p, 90, 24);
    const auto shape = digitShape();
    digitBlock(p, 0, shape);
    digitBlock(p, 84, shape);
    terminalStrip(p, 50, 156);
    return image;
}

// --- Heater ---------------------------------------------------------------------------

constexpr int kColumnX = 170, kColumnBase = 150, kColumnTop = 30;

void heaterBlock(QPainter& p, int left, int top, int width, int height)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(QRectF(left + 5.5, top + height - 0.5, 6, 5));
    p.drawRect(QRectF(left + width - 11.5, top + height - 0.5, 6, 5));
    p.setBrush(QColor(175, 175, 175));
    p.drawRoundedRect(QRectF(left + 0.5, top + 0.5, width, height), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int x = left + 7; x < left + width - 3; x += 7) {
        p.fillRect(x, top + 6, 3, height - 11, QColor(130, 130, 130));
        p.fillRect(x, top + 6, 1, height - 11, QColor(215, 215, 215));
    }
}

void thermometer(QPainter& p)
{
    const int x = kColumnX;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(235, 235, 235));
    p.drawRoundedRect(QRectF(x - 5.5, 22.5, 10, 134), 5, 5);
    p.setBrush(QColor(230, 0, 0));
    p.drawEllipse(QPointF(x - 0.5, 160.5), 8, 8);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(x - 1, 150, 2, 6, QColor(230, 0, 0));
    p.fillRect(x - 1, kColumnTop, 2, kColumnBase - kColumnTop + 1, Qt::white);
    p.setPen(Qt::black);
    for (int degrees = 0; degrees <= 40; degrees += 5) {
        const int y = kColumnBase - 3 * degrees;
        p.drawLine(x + 6, y, x + (degrees % 20 == 0 ? 10 : 8), y);
    }
}

void thermostatSwitch(QPainter& p, int right, int y)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(230, 230, 200));
    p.drawRoundedRect(QRectF(right - 24.5, y - 8.5, 20, 17), 3, 3);
    p.setPen(QPen(kWire, 1.5));
    p.setBrush(kWire);
    p.drawEllipse(QPointF(right - 19, y + 3), 1.5, 1.5);
    p.drawEllipse(QPointF(right - 10, y + 3), 1.5, 1.5);
    p.drawLine(QPointF(right - 19, y + 3), QPointF(right - 9, y - 3));
    p.setRenderHint(QPainter::Antialiasing, false);
}

QImage heater()
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(kTeal);
    QPainter p;
    beginExact(p, image);
    const int switchY = kColumnBase - 66;
    const int msb = bitCentreX(36, 0), lsb = bitCentreX(36, 7);
    wire(p, {{msb, 80}, {msb, 118}});
    wire(p, {{kColumnX - 30, switchY}, {lsb, switchY}, {lsb, 118}});
    heaterBlock(p, 14, 36, 68, 46);
    thermometer(p);
    thermostatSwitch(p, kColumnX - 5, switchY);
    terminalStrip(p, 36, 118);
    // The reading's window, as wide as the widest reading in the windows' font.
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    const QFontMetrics fm(font);
    p.setPen(QColor(0, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(100 - 3, 175 - 3, fm.horizontalAdvance("   40.00 C   ") + 5, fm.height() + 5);
    return image;
}

// --- Stepper --------------------------------------------------------------------------

QPoint pointAt(double degrees, double radius)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return {100 + static_cast<int>(std::nearbyint(radius * std::cos(a))),
            100 + static_cast<int>(std::nearbyint(radius * std::sin(a)))};
}

// The nine teeth at `degrees`, white on black.
QImage rotor(int degrees)
{
    QImage image(200, 218, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p;
    beginExact(p, image);
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int i = 0; i < 9; ++i)
        p.drawLine(QPoint(100, 100), pointAt(degrees + 40.0 * i, 66 - 12));
    return image;
}

// --- Output ---------------------------------------------------------------------------

void write(const char* name, const QImage& image)
{
    std::vector<unsigned> palette;
    std::vector<unsigned> runs; // index, length - 1
    auto indexOf = [&palette](unsigned colour) {
        const auto at = std::find(palette.begin(), palette.end(), colour);
        if (at != palette.end())
            return static_cast<unsigned>(at - palette.begin());
        palette.push_back(colour);
        return static_cast<unsigned>(palette.size() - 1);
    };
    unsigned colour = 0;
    int length = 0;
    auto flush = [&] {
        runs.push_back(indexOf(colour));
        runs.push_back(static_cast<unsigned>(length - 1));
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const unsigned c = image.pixel(x, y) & 0xFFFFFFu;
            if (length > 0 && (c != colour || length == 256)) {
                flush();
                length = 0;
            }
            colour = c;
            ++length;
        }
    flush();
    if (palette.size() > 256) {
        std::fprintf(stderr, "%s has %zu colours, more than a byte can index\n", name, palette.size());
        std::exit(1);
    }
    std::printf("const Colour k%sColours[] = {", name);
    for (std::size_t i = 0; i < palette.size(); ++i)
        std::printf("%s0x%06X,", i % 8 == 0 ? "\n    " : " ", palette[i]);
    std::printf("\n};\nconst std::uint8_t k%sRuns[] = {", name);
    for (std::size_t i = 0; i < runs.size(); ++i)
        std::printf("%s0x%02X,", i % 16 == 0 ? "\n    " : " ", runs[i]);
    std::printf("\n};\n");
    std::printf("} // namespace\nconst BakedPicture k%s{%d, %d, k%sColours, k%sRuns, std::size(k%sRuns) / 2};\n"
                "namespace {\n\n",
                name, image.width(), image.height(), name, name, name);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::printf("// Generated by tools/pictures/bake_pictures.cpp; run it again as its opening comment says,\n"
                "// do not edit by hand.\n"
                "#include \"pictures/BakedPictures.h\"\n\n#include <iterator>\n\n"
                "namespace bytebench::pictures::baked {\n\n// clang-format off\nnamespace {\n\n");
    write("TrafficLightsBackground", trafficLights());
    write("SevenSegmentBackground", sevenSegment());
    write("HeaterBackground", heater());
    const char* const rotorNames[] = {"Rotor0",  "Rotor5",  "Rotor10", "Rotor15",
                                      "Rotor20", "Rotor25", "Rotor30", "Rotor35"};
    for (int step = 0; step < 8; ++step)
        write(rotorNames[step], rotor(-5 * step));
    std::printf("} // namespace\n// clang-format on\n\n} // namespace bytebench::pictures::baked\n");
    return 0;
}
