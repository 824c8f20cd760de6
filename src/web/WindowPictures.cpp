/*
 * Keeps a picture for each peripheral window and hands it out on request. Device changes go to the
 * picture concerned as they happen, and redraw() brings those same five up to date in one go from
 * the machine's ports and step count. The VDU and the RAM view take no part in that: picture()
 * draws them at each call, with the sizes that setSize() stored.
 */
#include "web/WindowPictures.h"

#include "debugger/Rewind.h"
#include "machine/Machine.h"
#include "pictures/VduPicture.h"

namespace bytebench::web {

WindowPictures::WindowPictures(const Machine& machine, const Rewind& rewind)
    : machine_(machine), trafficLights_(machine.ports().trafficLights()), sevenSegment_(machine.ports().sevenSegment()),
      heater_(machine.ports().heater()), stepper_(machine.ports().stepper()), maze_(machine.ports().snake())
{
    // A callback rather than a number, so that the trail can ask for the limit as it stands at
    // that moment.
    maze_.trail().setOldestReachable([&rewind] { return rewind.oldestReachable(); });
}

WindowPictures::~WindowPictures() = default;

void WindowPictures::deviceChanged(Device d)
{
    const PortBus& ports = machine_.ports();
    switch (d) {
    case Device::TrafficLights: trafficLights_.deviceChanged(ports.trafficLights()); break;
    case Device::SevenSegment: sevenSegment_.deviceChanged(ports.sevenSegment()); break;
    case Device::Heater: heater_.deviceChanged(ports.heater()); break;
    case Device::Snake: maze_.deviceChanged(machine_.stepCount(), ports.snake()); break;
    case Device::Stepper: stepper_.deviceChanged(ports.stepper()); break;
    }
}

void WindowPictures::redraw()
{
    const PortBus& ports = machine_.ports();
    trafficLights_.redraw(ports.trafficLights());
    sevenSegment_.redraw(ports.sevenSegment());
    heater_.redraw(ports.heater());
    stepper_.redraw(ports.stepper());
    maze_.redraw(machine_.stepCount());
}

const pictures::Picture& WindowPictures::picture(PeripheralWindow w, int ramTab)
{
    switch (w) {
    case PeripheralWindow::TrafficLights: return trafficLights_.picture();
    case PeripheralWindow::SevenSegment: return sevenSegment_.picture();
    case PeripheralWindow::Stepper: return stepper_.picture();
    case PeripheralWindow::Maze: return maze_.picture();
    case PeripheralWindow::Heater: return heater_.picture();
    case PeripheralWindow::Vdu: {
        // The bitmap is replaced only when the size has changed; callers get a reference to this
        // one member, so the next VDU request draws over what they hold.
        if (vdu_.width() != vduSize_.width || vdu_.height() != vduSize_.height)
            vdu_ = pictures::Picture(vduSize_.width, vduSize_.height);
        pictures::drawVdu(vdu_, pictures::vduCells(machine_));
        return vdu_;
    }
    case PeripheralWindow::RamView: break;
    }
    // An unknown tab falls back to 0. Tabs 0 and 1 then read size slot 0, tab 2 reads slot 1.
    const int tab = ramTab >= 0 && ramTab < 3 ? ramTab : 0;
    const Size size = ramSize_[tab == 2 ? 1 : 0];
    return ram_.render(machine_, tab, size.width, size.height, 0);
}

bool WindowPictures::setSize(PeripheralWindow w, int width, int height, int ramTab)
{
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        return false;
    // Nothing is drawn here; the new size takes effect at the next picture() call.
    if (w == PeripheralWindow::Vdu)
        vduSize_ = {width, height};
    else if (w == PeripheralWindow::RamView)
        ramSize_[ramTab == 2 ? 1 : 0] = {width, height};
    else
        return false;
    return true;
}

} // namespace bytebench::web
