#include "workbench/devices/TrafficLightsWindow.h"

#include <QLabel>
#include <QPainter>

#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

namespace {

struct Lamp {
    int bit;
    QColor colour;
    int left, top, right, bottom;
};
constexpr int kLeftLightX = 51, kRightLightX = 142; // centres of the lamp columns
const Lamp kLamps[] = {
    {7, QColor(255, 0, 0), 41, 24, 61, 44},     {6, QColor(255, 255, 0), 41, 45, 61, 65},
    {5, QColor(0, 255, 0), 41, 66, 61, 86},     {4, QColor(255, 0, 0), 132, 24, 152, 44},
    {3, QColor(255, 255, 0), 132, 45, 152, 65}, {2, QColor(0, 255, 0), 132, 66, 152, 86},
};

constexpr int kGroundY = 118;
constexpr int kLabelLeft = 52, kLabelTop = 173, kTerminalY = 158;
const QColor kSky(170, 205, 240);

void housing(QPainter& p, int centreX)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 110, 110)); // pole
    p.drawRect(centreX - 3, 94, 7, kGroundY - 94 + 4);
    p.setPen(QPen(QColor(250, 250, 250), 2)); // backboard with its white rim
    p.setBrush(QColor(25, 25, 25));
    p.drawRoundedRect(QRectF(centreX - 21.5, 15.5, 44, 80), 6, 6);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(70, 70, 70)); // the housing proper
    p.drawRoundedRect(QRectF(centreX - 15.5, 19.5, 32, 72), 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// A lamp opening: a dark rim around the dark glass, the glass exactly where the lamp
// drawing lands.
void opening(QPainter& p, const Lamp& lamp)
{
    p.setPen(QColor(30, 30, 30));
    p.setBrush(QColor(120, 120, 120));
    draw::boxEllipse(p, lamp.left - 2, lamp.top - 2, lamp.right + 2, lamp.bottom + 2);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    draw::boxEllipse(p, lamp.left, lamp.top, lamp.right, lamp.bottom);
}

// A wire leaving the housing's foot at x, turning at turnY towards its terminal.
void wire(QPainter& p, QColor colour, int x, int turnY, int terminalX)
{
    p.setPen(QPen(QColor(20, 20, 20), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QPoint path[] = {{x, 96}, {x, turnY}, {terminalX, turnY}, {terminalX, kTerminalY}};
    p.drawPolyline(path, 4);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(path, 4);
}

} // namespace

TrafficLightsWindow::TrafficLightsWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::TrafficLights, 3, kOlive, QSize(200, 199), QSize(200, 200), parent)
{
    drawBackground();
    tlightLabel = addPortLabel(kLabelLeft, kLabelTop);
    // The lamps' glass covers the edge of the neighbouring openings' rims: drawn from
    // the start, the picture of dark lamps is the same before and after an OUT 00.
    showLights();
}

void TrafficLightsWindow::drawBackground()
{
    QPainter p;
    draw::beginExact(p, picture_);
    p.fillRect(0, 0, 200, kGroundY, kSky);
    p.fillRect(0, kGroundY, 200, 200 - kGroundY, kOlive);
    p.fillRect(0, kGroundY, 200, 2, QColor(96, 96, 0));

    const QColor red(220, 30, 30), yellow(240, 210, 0), green(40, 200, 40);
    // Left light: red, yellow, green leave at x 58, 62, 66 and run to bits 7, 6, 5.
    wire(p, green, 66, 128, draw::bitCentreX(kLabelLeft, 2));
    wire(p, yellow, 62, 136, draw::bitCentreX(kLabelLeft, 1));
    wire(p, red, 58, 144, draw::bitCentreX(kLabelLeft, 0));
    // Right light: turned at rising heights so that no wire crosses another.
    wire(p, red, 128, 127, draw::bitCentreX(kLabelLeft, 3));
    wire(p, yellow, 132, 135, draw::bitCentreX(kLabelLeft, 4));
    wire(p, green, 136, 143, draw::bitCentreX(kLabelLeft, 5));

    housing(p, kLeftLightX);
    housing(p, kRightLightX);
    for (const Lamp& lamp : kLamps)
        opening(p, lamp);
    draw::terminalStrip(p, kLabelLeft, kTerminalY, QColor(255, 255, 0));
}

void TrafficLightsWindow::deviceChanged()
{
    showLights();
    update();
    stateSummaryChanged();
}

void TrafficLightsWindow::redraw()
{
    deviceChanged(); // every lamp and the label are drawn each time
}

void TrafficLightsWindow::showLights()
{
    const TrafficLights& lights = machine_.ports().trafficLights();
    tlightLabel->setText(QString::fromStdString(binaryText(lights.lastByte)));
    QPainter p;
    draw::beginExact(p, picture_);
    p.setPen(Qt::black);
    for (const Lamp& lamp : kLamps) {
        p.setBrush(lights.lampOn(lamp.bit) ? lamp.colour : QColor(Qt::black));
        draw::boxEllipse(p, lamp.left, lamp.top, lamp.right, lamp.bottom);
    }
}

QString TrafficLightsWindow::stateSummary() const
{
    return QString::fromStdString(trafficLightsSummary(machine_.ports().trafficLights()));
}

} // namespace bytebench
