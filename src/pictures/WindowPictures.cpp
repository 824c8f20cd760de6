/*
 * Looks up a fixed name for a window and draws its picture on the spot. Each port device is
 * wrapped in a temporary picture object, the VDU and the RAM view are drawn from the machine, and
 * the maze comes from the caller's object. Nothing is kept here between calls, and the two
 * switches stand alone: a new enum value needs a case in both.
 */
#include "pictures/WindowPictures.h"

#include "machine/Machine.h"
#include "pictures/DevicePictures.h"
#include "pictures/MazePicture.h"
#include "pictures/RamPicture.h"
#include "pictures/VduPicture.h"

namespace bytebench::pictures {

std::string_view pictureName(PeripheralWindow window)
{
    switch (window) {
    case PeripheralWindow::TrafficLights: return "traffic-lights";
    case PeripheralWindow::SevenSegment: return "seven-segment";
    case PeripheralWindow::Stepper: return "stepper";
    case PeripheralWindow::Maze: return "maze";
    case PeripheralWindow::Heater: return "heater";
    case PeripheralWindow::Vdu: return "vdu";
    case PeripheralWindow::RamView: return "ram-view";
    }
    return "window";
}

Picture windowPicture(const Machine& machine, PeripheralWindow window, const MazePicture& maze)
{
    const PortBus& ports = machine.ports();
    switch (window) {
    case PeripheralWindow::TrafficLights: return TrafficLightsPicture(ports.trafficLights()).picture();
    case PeripheralWindow::SevenSegment: return SevenSegmentPicture(ports.sevenSegment()).picture();
    case PeripheralWindow::Stepper: return StepperPicture(ports.stepper()).picture();
    case PeripheralWindow::Maze: return maze.picture();
    case PeripheralWindow::Heater: return HeaterPicture(ports.heater()).picture();
    case PeripheralWindow::Vdu: return vduPicture(vduCells(machine), kVduWidth, kVduHeight);
    case PeripheralWindow::RamView: {
        RamPicture grid;
        return grid.render(machine, RamPicture::Hexadecimal, kRamGridWidth, kRamGridHeight, 0);
    }
    }
    // A value without a case gets a default Picture, where pictureName answers "window".
    return {};
}

} // namespace bytebench::pictures
