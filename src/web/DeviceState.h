#pragma once
// The one-line state of each window that a screen reader hears, as the desktop windows'
// summaries say it (UTF-8).
#include <string>

#include "machine/Frontend.h"

namespace bytebench::web {

class Workbench;

std::string deviceState(const Workbench& wb, PeripheralWindow w);

} // namespace bytebench::web
