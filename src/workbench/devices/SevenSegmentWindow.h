#pragma once
#include "pictures/DevicePictures.h"
#include "workbench/devices/DevicePicture.h"

namespace bytebench {

// Port 02: two seven-segment digits; bit 0 of an output picks the digit it lands on.
class SevenSegmentWindow : public DevicePictureWindow {
    Q_OBJECT
public:
    explicit SevenSegmentWindow(Machine& machine, QWidget* parent = nullptr);
    void redraw() override;
    void deviceChanged(); // after an OUT 02
    QString stateSummary() const override;

private:
    void showSevenSegment();

    pictures::SevenSegmentPicture digits_;
    QLabel* sevSegLabel;
};

} // namespace bytebench
