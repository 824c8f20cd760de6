#pragma once
// The pictures of the page's windows, drawn by the core as the desktop windows draw
// them: the four device pictures and the maze kept up to date change by change (they are
// persistent bitmaps), the VDU and the RAM view drawn from the machine when asked for,
// at the size the page gives them.
#include "machine/Frontend.h"
#include "pictures/DevicePictures.h"
#include "pictures/MazePicture.h"
#include "pictures/RamPicture.h"

namespace bytebench {
class Machine;
class Rewind;
} // namespace bytebench

namespace bytebench::web {

class WindowPictures {
public:
    // The machine and the rewind recorder must outlive the pictures.
    WindowPictures(const Machine& machine, const Rewind& rewind);
    ~WindowPictures();
    WindowPictures(const WindowPictures&) = delete;
    WindowPictures& operator=(const WindowPictures&) = delete;

    void deviceChanged(Device d);
    // Every picture from the models as they are, the maze as it stood at the machine's
    // step count (after the machine was put back at a recorded moment).
    void redraw();
    // The maze's history, for the rewind commands.
    SnakeTrail& trail() { return maze_.trail(); }

    // The RAM view shows `ramTab`'s grid (0 hexadecimal, 1 ASCII, 2 source).
    const pictures::Picture& picture(PeripheralWindow w, int ramTab);
    // The VDU's size, or the RAM view's for the tab (the byte tabs share one, the source
    // tab has its own, as the desktop window's two placements); the device pictures
    // have theirs. False for any other window or a size out of 1..4096 pixels.
    bool setSize(PeripheralWindow w, int width, int height, int ramTab);

private:
    const Machine& machine_;
    pictures::TrafficLightsPicture trafficLights_;
    pictures::SevenSegmentPicture sevenSegment_;
    pictures::HeaterPicture heater_;
    pictures::StepperPicture stepper_;
    pictures::MazePicture maze_;
    pictures::RamPicture ram_;
    pictures::Picture vdu_;
    // The desktop windows' client sizes at start: the VDU's, and the RAM view's grid
    // below its tabs for the byte tabs and for the wider source tab.
    struct Size {
        int width, height;
    };
    Size vduSize_{200, 90};
    Size ramSize_[2] = {{375, 270}, {640, 270}}; // the byte tabs, the source tab
};

} // namespace bytebench::web
