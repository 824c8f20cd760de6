/*
 * Paints its pictures with QPainter calls, so no image files are needed. toolIcon picks one
 * drawing function and runs it on two pixmaps, 20 and 40 pixels wide, which become one icon. Those
 * functions work in a grid of 20 by 20 units and know nothing of the real pixel size. They set
 * their own pens and brushes, and later shapes cover earlier ones, so the order of the calls is
 * part of each picture. applicationPicture stands apart, with a 64-unit grid scaled to the size
 * asked for.
 */
#include "workbench/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace bytebench {

namespace {

void drawFileOpen(QPainter& p)
{
    p.setPen(QPen(QColor(140, 100, 10), 1));
    p.setBrush(QColor(235, 190, 60));
    // Coordinates ending in .5 keep one-unit outlines sharp: a line centred on 2.5 covers exactly
    // the pixel from 2 to 3, where one centred on 2 would blur over two.
    p.drawRect(QRectF(2.5, 5.5, 13, 11));
    p.drawRect(QRectF(2.5, 3.5, 6, 2));
    p.setBrush(QColor(255, 220, 110));
    QPolygonF flap;
    flap << QPointF(5.5, 8.5) << QPointF(18.5, 8.5) << QPointF(15.5, 16.5) << QPointF(2.5, 16.5);
    // Painted last, as the front flap has to cover the lower part of the folder's back.
    p.drawPolygon(flap);
}

void drawFileSave(QPainter& p)
{
    p.setPen(QPen(QColor(20, 40, 110), 1));
    p.setBrush(QColor(50, 90, 190));
    p.drawRect(QRectF(2.5, 2.5, 15, 15));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(5.5, 11.5, 9, 6));
    // Without a pen the slot stays exactly 2 units wide; an outline would add half a unit on each
    // side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 90, 190));
    p.drawRect(QRectF(11, 3.5, 2, 4));
}

void drawFileNew(QPainter& p)
{
    QPolygonF page;
    page << QPointF(4.5, 1.5) << QPointF(12.5, 1.5) << QPointF(16.5, 5.5) << QPointF(16.5, 18.5) << QPointF(4.5, 18.5);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    QPolygonF corner;
    // The triangle fills the fold beside the page's cut corner and shares its slanted edge, from
    // (12.5, 1.5) to (16.5, 5.5).
    corner << QPointF(12.5, 1.5) << QPointF(12.5, 5.5) << QPointF(16.5, 5.5);
    p.setBrush(QColor(215, 215, 215));
    p.drawPolygon(corner);
    p.setPen(QPen(QColor(150, 170, 210), 1));
    for (double y : {8.5, 11.5, 14.5})
        p.drawLine(QPointF(6.5, y), QPointF(14.5, y));
}

void drawVdu(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(170, 170, 175));
    p.drawRoundedRect(QRectF(1.5, 2.5, 17, 12), 1.5, 1.5);
    p.setBrush(Qt::black);
    // The screen must follow the case and precede the green lines, or it would be hidden or hide
    // them.
    p.drawRect(QRectF(3.5, 4.5, 13, 8));
    p.setPen(QPen(QColor(60, 230, 60), 1));
    p.drawLine(QPointF(5, 6.5), QPointF(12, 6.5));
    p.drawLine(QPointF(5, 8.5), QPointF(14, 8.5));
    p.drawLine(QPointF(5, 10.5), QPointF(9, 10.5));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(130, 130, 135));
    p.drawRect(QRectF(8.5, 14.5, 3, 2));
    p.drawRect(QRectF(5.5, 16.5, 9, 2));
}

void drawTrafficLights(QPainter& p)
{
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(5.5, 0.5, 9, 19), 2, 2);
    const QColor colours[3] = {QColor(230, 30, 30), QColor(240, 170, 0), QColor(30, 200, 60)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // Centres lie at 4, 10 and 16; with a radius of 2.5 the first lamp ends at 6.5 and the
        // second starts at 7.5, before their outlines.
        p.drawEllipse(QPointF(10, 4 + 6 * i), 2.5, 2.5);
    }
}

void drawSevenSegment(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(QRectF(3, 0.5, 14, 19), 2, 2);
    p.setBrush(QColor(255, 40, 40));
    // These are the centre lines of the segments and their thickness w. Segments stop one unit
    // short of the crossings, which leaves dark gaps: a runs from x 7 to 12, and b from y 4 to 9.
    // All seven are lit, so the digit is an 8.
    const double l = 6, r = 13, t = 3, m = 10, b = 17, w = 1.6;
    p.drawRect(QRectF(l + 1, t - w / 2, r - l - 2, w)); // a
    p.drawRect(QRectF(r - w / 2, t + 1, w, m - t - 2)); // b
    p.drawRect(QRectF(r - w / 2, m + 1, w, b - m - 2)); // c
    p.drawRect(QRectF(l + 1, b - w / 2, r - l - 2, w)); // d
    p.drawRect(QRectF(l - w / 2, m + 1, w, b - m - 2)); // e
    p.drawRect(QRectF(l - w / 2, t + 1, w, m - t - 2)); // f
    p.drawRect(QRectF(l + 1, m - w / 2, r - l - 2, w)); // g
}

void drawHeater(QPainter& p)
{
    p.setPen(QPen(QColor(150, 30, 0), 1.3));
    p.setBrush(Qt::NoBrush);
    for (double x : {5.0, 9.5, 14.0}) {
        QPainterPath wave;
        wave.moveTo(x, 9);
        // The control points pull 2 units left and then 2 right, bending the line into an S that
        // ends straight above its start.
        wave.cubicTo(x - 2, 7, x + 2, 5, x, 2);
        p.drawPath(wave);
    }
    p.setPen(QPen(QColor(90, 30, 10), 1));
    p.setBrush(QColor(220, 80, 30));
    p.drawRoundedRect(QRectF(1.5, 11.5, 17, 6), 1.5, 1.5);
    p.setPen(QPen(QColor(255, 200, 120), 1));
    for (double x : {5.5, 9.5, 13.5})
        p.drawLine(QPointF(x, 13), QPointF(x, 16));
}

void drawMaze(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1, 1, 18, 18));
    p.setPen(QPen(QColor(20, 40, 140), 1.6, Qt::SolidLine, Qt::SquareCap));
    p.drawRect(QRectF(1.5, 1.5, 17, 17));
    // The first wall stops at 12.5 and the second starts at 6.5. The green path uses these
    // openings: under the first wall at 15.5, up between them at 9.5, and over the second at 4.
    p.drawLine(QPointF(6.5, 1.5), QPointF(6.5, 12.5));
    p.drawLine(QPointF(12.5, 6.5), QPointF(12.5, 18.5));
    p.setPen(QPen(QColor(20, 170, 40), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF snake;
    snake << QPointF(4, 4) << QPointF(4, 15.5) << QPointF(9.5, 15.5) << QPointF(9.5, 4) << QPointF(15.5, 4);
    p.drawPolyline(snake);
}

void drawStepper(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(200, 120, 40));
    for (int i = 0; i < 4; ++i) {
        // Saving and restoring keeps the turns from adding up: each pole starts from the plain
        // grid and gets its own 0, 90, 180 or 270 degrees. The origin moves to the centre first,
        // because rotate turns about the origin.
        p.save();
        p.translate(10, 10);
        p.rotate(90.0 * i);
        p.drawRect(QRectF(-2.5, -9.5, 5, 3));
        p.restore();
    }
    p.setBrush(QColor(190, 190, 195));
    p.drawEllipse(QPointF(10, 10), 5.5, 5.5);
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    p.drawLine(QPointF(10, 10), QPointF(13.5, 6.5));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(10, 10), 1.2, 1.2);
}

} // namespace

QIcon toolIcon(ToolPicture picture)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(20 * scale, 20 * scale);
        // Must be set before the painter starts: the painter then sees 20 by 20 units on both
        // pixmaps. Otherwise the picture would fill only the top left quarter of the larger one.
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined contents, and the drawings leave parts of it uncovered.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        switch (picture) {
        case ToolPicture::FileOpen: drawFileOpen(p); break;
        case ToolPicture::FileSave: drawFileSave(p); break;
        case ToolPicture::FileNew: drawFileNew(p); break;
        case ToolPicture::Vdu: drawVdu(p); break;
        case ToolPicture::TrafficLights: drawTrafficLights(p); break;
        case ToolPicture::SevenSegment: drawSevenSegment(p); break;
        case ToolPicture::Heater: drawHeater(p); break;
        case ToolPicture::Maze: drawMaze(p); break;
        case ToolPicture::Stepper: drawStepper(p); break;
        }
        // Painting has to be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap applicationPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is in 64ths of the picture: at size 32 the factor is 0.5 and a pin 10 units
    // long takes 5 pixels.
    p.scale(size / 64.0, size / 64.0);
    // Six pins a side, a dark body, the notch and an "8".
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    for (int i = 0; i < 6; ++i) {
        // Pins start at 13, 20.6 and so on up to 51. They reach 2 units under the body, which is
        // painted afterwards and hides their inner ends.
        const double at = 13 + i * 7.6;
        p.drawRect(QRectF(at, 2, 3.5, 10));
        p.drawRect(QRectF(at, 52, 3.5, 10));
        p.drawRect(QRectF(2, at, 10, 3.5));
        p.drawRect(QRectF(52, at, 10, 3.5));
    }
    p.setBrush(QColor(35, 40, 50));
    p.drawRoundedRect(QRectF(10, 10, 44, 44), 4, 4);
    p.setBrush(QColor(70, 75, 90));
    p.drawEllipse(QPointF(17, 17), 2.5, 2.5);
    QFont font(QStringLiteral("Courier New"));
    font.setBold(true);
    // The pixel size goes through the painter's scale too, so the digit grows with the picture: 30
    // becomes 15 pixels at size 32.
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(QColor(255, 210, 0));
    // This box starts 2 units lower than the body, so the digit is centred on 34 and not on the
    // body's middle at 32.
    p.drawText(QRectF(10, 12, 44, 44), Qt::AlignCenter, QStringLiteral("8"));
    return pixmap;
}

} // namespace bytebench
