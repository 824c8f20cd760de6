#include "workbench/devices/StepperWindow.h"

#include <QPainter>
#include <cmath>
#include <numbers>

#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kCoilOff(0, 255, 0), kCoilOn(255, 0, 0);
constexpr int kBitLineY = StepperWindow::centreY + 22;

// Dot k of the ring belongs to this coil bit.
int coilBitOfDot(int k)
{
    static constexpr int kBits[] = {0, 3, 2, 1};
    return kBits[k % 4];
}

QFont bitFont()
{
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace

QPoint StepperWindow::pointAt(double degrees, double radius)
{
    const double a = degrees * std::numbers::pi / 180.0;
    // nearbyint rounds halves to even, as the drawing rules want.
    return {centreX + static_cast<int>(std::nearbyint(radius * std::cos(a))),
            centreY + static_cast<int>(std::nearbyint(radius * std::sin(a)))};
}

int StepperWindow::bitX(int k)
{
    // Bit 0 stands at the foot of its lead; the others follow at a 10-pixel pitch so
    // that no digit covers its neighbour.
    return pointAt(0, dialRadius + 6).x() - 4 - 10 * k;
}

StepperWindow::StepperWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::Stepper, 7, Qt::black, QSize(200, 218), QSize(200, 218), parent)
{
    redraw();
}

// The dial, the coils and the rotor at rest, then, once the motor has been driven, the
// last output; a step draws only what changes.
void StepperWindow::redraw()
{
    {
        QPainter p;
        draw::beginExact(p, picture_);
        p.fillRect(picture_.rect(), Qt::black);
        p.setPen(kTeal);
        p.setBrush(kTeal);
        draw::boxEllipse(p, centreX - dialRadius, centreY - dialRadius, centreX + dialRadius, centreY + dialRadius);
    }
    drawCoils(0);
    drawRotor(1, kSilver);
    {
        QPainter p;
        draw::beginExact(p, picture_);
        p.setPen(QPen(Qt::white, 1));
        for (int k = 0; k < 4; ++k) {
            const QPoint top = pointAt(-10.0 * k, dialRadius + 6);
            p.drawLine(top.x(), top.y(), top.x(), centreX + 20 - 1);
        }
    }
    if (machine_.ports().stepper().everOutput) {
        drawRotor(1, kTeal);
        stepMotor();
    }
    update();
    stateSummaryChanged();
}

void StepperWindow::deviceChanged()
{
    drawRotor(machine_.ports().stepper().erasedPattern, kTeal);
    stepMotor();
    update();
    stateSummaryChanged();
}

void StepperWindow::stepMotor()
{
    const Stepper& stepper = machine_.ports().stepper();
    drawCoils(stepper.lastByte);
    drawRotor(stepper.oldPattern, kSilver);
    drawBitLine(stepper.lastByte);
}

void StepperWindow::drawCoils(int bits)
{
    QPainter p;
    draw::beginExact(p, picture_);
    for (int k = 0; k < 36; ++k) {
        const QColor colour = (bits >> coilBitOfDot(k)) & 1 ? kCoilOn : kCoilOff;
        p.setPen(colour);
        p.setBrush(colour);
        const QPoint c = pointAt(10.0 * k, dialRadius);
        draw::boxEllipse(p, c.x() - 6, c.y() - 6, c.x() + 6, c.y() + 6);
    }
}

void StepperWindow::drawRotor(int pattern, QColor colour)
{
    QPainter p;
    draw::beginExact(p, picture_);
    p.setPen(QPen(colour, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double rotorDegrees = Stepper::rotorDegrees(pattern);
    for (int i = 0; i < 9; ++i)
        p.drawLine(QPoint(centreX, centreY), pointAt(rotorDegrees + 40.0 * i, dialRadius - 12));
}

void StepperWindow::drawBitLine(int bits)
{
    QPainter p;
    draw::beginExact(p, picture_);
    p.setFont(bitFont());
    draw::textAt(p, bitX(0) + 10, kBitLineY, "LSB", Qt::black, kCoilOff);
    for (int k = 0; k < 8; ++k) {
        const bool on = (bits >> k) & 1;
        draw::textAt(p, bitX(k), kBitLineY, on ? "1" : "0", on ? QColor(255, 255, 0) : QColor(Qt::black),
                     on ? kCoilOn : kCoilOff);
    }
}

QString StepperWindow::stateSummary() const
{
    return QString::fromStdString(stepperSummary(machine_.ports().stepper()));
}

} // namespace bytebench
