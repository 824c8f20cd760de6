#pragma once
#include "pictures/DevicePictures.h"
#include "workbench/devices/DevicePicture.h"

namespace bytebench {

// Port 01: two traffic lights whose six lamps follow bits 7..2 of the last output.
class TrafficLightsWindow : public DevicePictureWindow {
    Q_OBJECT
public:
    explicit TrafficLightsWindow(Machine& machine, QWidget* parent = nullptr);
    void redraw() override;
    void deviceChanged(); // after an OUT 01
    QString stateSummary() const override;

private:
    void showLights();

    pictures::TrafficLightsPicture lights_;
    QLabel* tlightLabel;
};

} // namespace bytebench
