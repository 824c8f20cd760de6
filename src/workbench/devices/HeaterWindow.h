#pragma once
#include "pictures/DevicePictures.h"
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

private:
    pictures::HeaterPicture heater_;
    QLabel* labelIO;
    QLabel* labelOnOff;
};

} // namespace bytebench
