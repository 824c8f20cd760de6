#pragma once
#include <vector>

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

    // One-pixel line of a segment from (x1, y1) towards (x2, y2), the end point not
    // drawn. Left digit; the right digit is the same 84 pixels further right.
    struct Line {
        int x1, y1, x2, y2;
    };
    // The lines of the segment that bit `bit` (7..1) lights.
    static std::vector<Line> segmentLines(int bit);

private:
    void drawBackground();
    void showSevenSegment();

    QLabel* sevSegLabel;
};

} // namespace bytebench
