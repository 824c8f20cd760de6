#pragma once
// Every peripheral window's picture as it stands, for a front end without windows of
// its own (the headless runner's --pictures): the devices with their port labels
// drawn in, the VDU and the RAM view's grid at the sizes their windows open with.
#include <string_view>

#include "machine/Frontend.h"
#include "pictures/Picture.h"

namespace bytebench {
class Machine;
}

namespace bytebench::pictures {

class MazePicture;

// The VDU's client area as it opens; the RAM view's grid below its tab panel as the
// window of 375 by 301 pixels without a frame shows it.
inline constexpr int kVduWidth = 200, kVduHeight = 90;
inline constexpr int kRamGridWidth = 375, kRamGridHeight = 271;

// The name a window's picture file has: "traffic-lights", "seven-segment", "stepper",
// "maze", "heater", "vdu", "ram-view".
std::string_view pictureName(PeripheralWindow window);

// The picture of the window, drawn from the machine as it is now. The maze's trail is
// history the machine does not keep: its picture comes from `maze`, which heard every
// move. The RAM view shows its hexadecimal tab.
Picture windowPicture(const Machine& machine, PeripheralWindow window, const MazePicture& maze);

} // namespace bytebench::pictures
