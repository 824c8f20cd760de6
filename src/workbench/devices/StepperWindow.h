#pragma once
#include <QPoint>

#include "workbench/devices/DevicePicture.h"

namespace bytebench {

// Port 05: a four-coil stepper motor with a nine-toothed rotor.
class StepperWindow : public DevicePictureWindow {
    Q_OBJECT
public:
    explicit StepperWindow(Machine& machine, QWidget* parent = nullptr);
    void redraw() override;
    void deviceChanged(); // after an OUT 05
    QString stateSummary() const override;

    static constexpr int centreX = 100, centreY = 100, dialRadius = 66;
    // The point at `degrees` (clockwise on screen) and `radius` from the centre.
    static QPoint pointAt(double degrees, double radius);
    // Left edge of bit k's character on the bit line (k = 0 is the LSB).
    static int bitX(int k);

private:
    void drawCoils(int bits);
    void drawRotor(int pattern, QColor colour);
    void drawBitLine(int bits);
    void stepMotor();
};

} // namespace bytebench
