#pragma once
// The pictures of the traffic lights, the seven-segment displays, the heater and the
// stepper motor. Each keeps its picture from one device change to the next and draws
// only what the change touches, as the device windows always have; redraw() draws the
// whole picture from the model as it is, for a model put back to an earlier state.
//
// A picture keeps its pixels' storage from construction on, so a front end may show a
// view of them rather than a copy.
//
// The port labels (the last byte in binary) are part of the picture unless a front end
// shows them itself (the desktop's labels are widgets, read out by screen readers).
#include <vector>

#include "peripherals/Devices.h"
#include "pictures/DeviceCaptions.h"
#include "pictures/Picture.h"

namespace bytebench::pictures {

enum class PortLabels { Drawn, Omitted };

class DevicePictureBase {
public:
    const Picture& picture() const { return picture_; }

protected:
    DevicePictureBase(PortLabels labels) : labels_(labels) {}
    // The port label with its left edge at (left, top), over `background`.
    void portLabel(int left, int top, std::uint8_t byte, Colour background);

    Picture picture_;
    PortLabels labels_;
};

// Port 01.
class TrafficLightsPicture : public DevicePictureBase {
public:
    explicit TrafficLightsPicture(const TrafficLights& device, PortLabels labels = PortLabels::Drawn);
    void deviceChanged(const TrafficLights& device);
    void redraw(const TrafficLights& device) { deviceChanged(device); }
};

// Port 02.
class SevenSegmentPicture : public DevicePictureBase {
public:
    explicit SevenSegmentPicture(const SevenSegment& device, PortLabels labels = PortLabels::Drawn);
    void deviceChanged(const SevenSegment& device);
    void redraw(const SevenSegment& device) { deviceChanged(device); }

    // One-pixel line of a segment from (x1, y1) towards (x2, y2), the end point not
    // drawn. Left digit; the right digit is the same kRightShift pixels further right.
    struct Line {
        int x1, y1, x2, y2;
    };
    static constexpr int kRightShift = 84;
    // The lines of the segment that bit `bit` (7..1) lights.
    static std::vector<Line> segmentLines(int bit);
};

// Port 03. The model's ticks come here as device changes too.
class HeaterPicture : public DevicePictureBase {
public:
    explicit HeaterPicture(const Heater& device, PortLabels labels = PortLabels::Drawn);
    // Whether the picture changed: without the labels, only the temperature changes it.
    bool deviceChanged(const Heater& device);
    void redraw(const Heater& device);

    // The thermometer column is two pixels wide, x 169..170: the rows from kColumnBase
    // up, three per degree, turn red; 40 degrees reaches the row under kColumnTop.
    static constexpr int kColumnX = 170, kColumnBase = 150, kColumnTop = 30;
    static constexpr int kTextX = 100, kTextY = 175;
    // Where the ON/OFF label stands.
    static constexpr int kSwitchLabelX = 92, kSwitchLabelY = 46, kSwitchLabelWidth = 44, kSwitchLabelHeight = 20;

private:
    void drawBackground();
    void drawThermometer(const Heater& device);
    double drawnTemperature_ = -1.0; // the reading the picture shows; none yet
};

// Port 05.
class StepperPicture : public DevicePictureBase {
public:
    explicit StepperPicture(const Stepper& device);
    void deviceChanged(const Stepper& device);
    void redraw(const Stepper& device);

    static constexpr int kWidth = 200, kHeight = 218;
    static constexpr int centreX = 100, centreY = 100, dialRadius = 66;
    // The point at `degrees` (clockwise on screen) and `radius` from the centre.
    static Point pointAt(double degrees, double radius);
    // Left edge of bit k's character on the bit line (k = 0 is the LSB).
    static int bitX(int k);

private:
    void drawCoils(int bits);
    void drawRotor(int pattern, Colour colour);
    void drawBitLine(int bits);
    void stepMotor(const Stepper& device);
};

} // namespace bytebench::pictures
