#pragma once

#include <string>
#include <string_view>

#include "machine/Display.h"

namespace bytebench {

// The status line after the source was saved: "Saved " and the file's name, in the
// progress colours. The desktop passes the file's path, the web page the name the
// browser wrote.
inline void showSaved(MachineDisplay& display, std::string_view fileName)
{
    display.showStatus("Saved " + std::string(fileName), StatusStyle::Progress);
}

} // namespace bytebench
