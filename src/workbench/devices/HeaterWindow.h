#pragma once
#include "workbench/devices/DevicePicture.h"

namespace bytebench {

// Port 03: a room with a heater and a thermostat. The model's one-second clock is the
// main window's; each of its ticks comes here as a device change.
class HeaterWindow : public DevicePictureWindow {
    Q_OBJECT
public:
    explicit HeaterWindow(Machine& machine, QWidget* parent = nullptr);
    void redraw() override;
    void deviceChanged(); // after an OUT 03 or a model tick
    QString stateSummary() const override;

    // The thermometer column is two pixels wide, x 169..170: the rows from kColumnBase
    // up, three per degree, turn red; 40 degrees reaches the row under kColumnTop.
    static constexpr int kColumnX = 170, kColumnBase = 150, kColumnTop = 30;
    static constexpr int kTextX = 100, kTextY = 175;

private:
    void drawBackground();
    void drawThermometer();

    QLabel* labelIO;
    QLabel* labelOnOff;
    double drawnTemperature_ = -1.0; // the reading the picture shows; none yet
};

} // namespace bytebench
