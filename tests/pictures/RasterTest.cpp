// Every primitive of the core's rasterizer drawn by QPainter too, the way the device
// windows drew with it (antialiasing off), and the two pictures compared pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/Raster.h"

namespace bytebench::pictures {
namespace {

constexpr int kSize = 48;
constexpr Colour kInk = rgb(250, 20, 90), kPaper = rgb(10, 200, 160), kGround = rgb(30, 30, 30);

struct Shape {
    std::string name;
    std::function<void(QPainter&)> qt;
    std::function<void(Picture&)> core;
};

QColor qcolour(Colour c)
{
    return QColor(red(c), green(c), blue(c));
}

// Empty when the two agree, else the differing pixels as a map: Q where only QPainter
// drew, C where only the core did, * where both drew different colours.
std::string differences(const Shape& shape)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(qcolour(kGround));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        shape.qt(p);
    }
    Picture picture(kSize, kSize, kGround);
    shape.core(picture);
    std::ostringstream map;
    bool any = false;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Colour q = image.pixel(x, y) & 0xFFFFFFu, c = picture.pixel(x, y);
            any = any || q != c;
            map << (q == c ? (c == kGround ? '.' : '#') : c == kGround ? 'Q' : q == kGround ? 'C' : '*');
        }
        map << '\n';
    }
    return any ? shape.name + "\n" + map.str() : std::string();
}

QPen pen(Paint paint)
{
    return paint ? QPen(qcolour(*paint)) : QPen(Qt::NoPen);
}
QBrush brush(Paint paint)
{
    return paint ? QBrush(qcolour(*paint)) : QBrush(Qt::NoBrush);
}

Shape rectShape(int x, int y, int w, int h, Paint outline, Paint fill)
{
    std::ostringstream name;
    name << "rectangle " << x << "," << y << " " << w << "x" << h << (outline ? " outlined" : "")
         << (fill ? " filled" : "");
    return {name.str(),
            [=](QPainter& p) {
                p.setPen(pen(outline));
                p.setBrush(brush(fill));
                p.drawRect(QRect(x, y, w, h));
            },
            [=](Picture& pic) { rectangle(pic, x, y, w, h, outline, fill); }};
}

Shape fillShape(int x, int y, int w, int h)
{
    return {"fillRect " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                std::to_string(h),
            [=](QPainter& p) { p.fillRect(x, y, w, h, qcolour(kInk)); },
            [=](Picture& pic) { fillRect(pic, x, y, w, h, kInk); }};
}

Shape lineShape(Point a, Point b)
{
    std::ostringstream name;
    name << "line " << a.x << "," << a.y << " to " << b.x << "," << b.y;
    return {name.str(),
            [=](QPainter& p) {
                p.setPen(qcolour(kInk));
                p.drawLine(a.x, a.y, b.x, b.y);
            },
            [=](Picture& pic) { line(pic, a, b, kInk); }};
}

Shape polylineShape(std::vector<Point> points, int width)
{
    std::ostringstream name;
    name << "polyline width " << width << ":";
    for (const Point& pt : points)
        name << " " << pt.x << "," << pt.y;
    return {name.str(),
            [=](QPainter& p) {
                std::vector<QPoint> qpoints;
                for (const Point& pt : points)
                    qpoints.push_back({pt.x, pt.y});
                p.setPen(QPen(qcolour(kInk), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                p.drawPolyline(qpoints.data(), static_cast<int>(qpoints.size()));
            },
            [=](Picture& pic) { polyline(pic, points, width, kInk); }};
}

Shape ellipseShape(int left, int top, int right, int bottom, Paint outline, Paint fill)
{
    std::ostringstream name;
    name << "boxEllipse " << left << "," << top << " " << right << "," << bottom << (outline ? " outlined" : "")
         << (fill ? " filled" : "");
    return {name.str(),
            [=](QPainter& p) {
                p.setPen(pen(outline));
                p.setBrush(brush(fill));
                // The windows' convention: the box's right and bottom edges lie outside.
                p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
            },
            [=](Picture& pic) { boxEllipse(pic, left, top, right, bottom, outline, fill); }};
}

TEST(Raster, ShapesTheDevicePicturesDrawMatchQPainter)
{
    const Shape shapes[] = {
        // The lamps, their openings, the coil dots and the terminals' screws.
        ellipseShape(3, 4, 23, 24, kInk, kPaper), ellipseShape(1, 2, 25, 26, kInk, kPaper),
        ellipseShape(10, 10, 22, 22, kInk, kInk), ellipseShape(20, 20, 29, 29, kInk, kPaper),
        ellipseShape(5, 5, 12, 12, {}, kPaper), ellipseShape(2, 30, 40, 40, kInk, {}),
        ellipseShape(-6, -6, 6, 6, kInk, kPaper), // over the corner
        ellipseShape(5, 5, 6, 20, kInk, kPaper),  // one column wide
        ellipseShape(5, 5, 20, 6, kInk, kPaper),  // one row high
        // The terminal strip, the reading's window.
        rectShape(4, 10, 36, 14, kInk, kPaper), rectShape(4, 10, 0, 0, kInk, kPaper),
        rectShape(4, 10, 0, 5, kInk, kPaper), rectShape(4, 10, 6, 0, kInk, {}), rectShape(30, 30, 20, 20, kInk, {}),
        rectShape(2, 3, 7, 5, {}, kPaper), fillShape(-3, 40, 60, 2),
        // Segments, scale marks, screw slots and the stepper's leads.
        lineShape({3, 5}, {40, 5}), lineShape({7, 3}, {7, 44}), lineShape({40, 9}, {3, 9}),
        lineShape({10, 14}, {14, 10}), lineShape({9, 9}, {9, 9}), lineShape({2, 2}, {45, 17}),
        lineShape({44, 3}, {4, 30}),
        // Wires: 2 pixels wide, the traffic lights' 4 pixels under them, corners mitred.
        polylineShape({{8, 4}, {8, 20}, {30, 20}, {30, 40}}, 2),
        polylineShape({{8, 4}, {8, 20}, {30, 20}, {30, 40}}, 4),
        polylineShape({{40, 40}, {40, 6}, {5, 6}, {5, 30}, {20, 30}}, 2), polylineShape({{20, 5}, {20, 40}}, 3),
        polylineShape({{20, 5}, {20, 40}}, 1),
        polylineShape({{46, 2}, {1, 2}}, 2), // along the top edge and out of the picture
    };
    for (const Shape& shape : shapes)
        EXPECT_EQ(differences(shape), "");
}

TEST(Raster, RandomShapesMatchQPainter)
{
    std::mt19937 rng(24);
    auto any = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto paint = [&](int k) { return k == 0 ? Paint{} : Paint{k == 1 ? kInk : kPaper}; };
    std::vector<Shape> shapes;
    for (int i = 0; i < 150; ++i) {
        const int left = any(-4, 30), top = any(-4, 30);
        const int outline = any(0, 1), fill = outline ? any(0, 2) : any(1, 2);
        shapes.push_back(ellipseShape(left, top, left + any(1, 24), top + any(1, 24), paint(outline), paint(fill)));
        // Inside the picture, as every rectangle of the devices is.
        shapes.push_back(rectShape(any(0, 27), any(0, 27), any(0, 20), any(0, 20), paint(outline), paint(fill)));
        shapes.push_back(lineShape({any(0, 47), any(0, 47)}, {any(0, 47), any(0, 47)}));
        // Turns of a quarter only, never back along the last segment.
        std::vector<Point> points{{any(4, 44), any(4, 44)}};
        for (int n = any(1, 5), k = 0; k < n; ++k) {
            Point next = points.back();
            while (next == points.back())
                (k % 2 ? next.x : next.y) = any(4, 44);
            points.push_back(next);
        }
        if (any(0, 1))
            for (Point& p : points)
                std::swap(p.x, p.y);
        shapes.push_back(polylineShape(points, any(1, 6)));
    }
    int differing = 0;
    for (const Shape& shape : shapes) {
        const std::string map = differences(shape);
        if (!map.empty() && ++differing <= 3)
            ADD_FAILURE() << map;
    }
    EXPECT_EQ(differing, 0) << "of " << shapes.size();
}

} // namespace
} // namespace bytebench::pictures
