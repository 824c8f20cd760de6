#pragma once
// What the page shows of each window beside the workbench's commands: the one-line
// state a screen reader hears (the desktop windows' summaries, UTF-8) and the picture.
#include <string>

#include "machine/Frontend.h"
#include "pictures/Picture.h"

namespace bytebench::web {

class Workbench;

std::string deviceState(const Workbench& wb, PeripheralWindow w);
pictures::Picture devicePicture(const Workbench& wb, PeripheralWindow w);

} // namespace bytebench::web
