#pragma once
#include <QPoint>

#include "pictures/DevicePictures.h"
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

    static constexpr int centreX = pictures::StepperPicture::centreX, centreY = pictures::StepperPicture::centreY,
                         dialRadius = pictures::StepperPicture::dialRadius;
    // The point at `degrees` (clockwise on screen) and `radius` from the centre.
    static QPoint pointAt(double degrees, double radius);
    // Left edge of bit k's character on the bit line (k = 0 is the LSB).
    static int bitX(int k) { return pictures::StepperPicture::bitX(k); }

private:
    pictures::StepperPicture motor_;
};

} // namespace bytebench
