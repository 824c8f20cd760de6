#pragma once
// One front-end callback of the core as the page hears it (docs/web-api.md, Events).
#include <cstdint>
#include <string>

#include "machine/Frontend.h"

namespace bytebench::web {

struct WebEvent {
    enum class Type : std::uint8_t {
        ListCleared,
        ListLineAppended, // index
        ListLineChanged,  // index
        MachineChanged,   // changes
        Visibility,       // window, flag: visible
        DeviceChanged,    // device
        Error,            // text: the message; line, column, index: start, length (line 0: no token)
        KeyWait,
        KeyWaitEnded,
        DivideByZero,
        Beep,
        ClockChanged,
        ReadOnly,  // flag
        Selection, // index: start, length
        Stopped,   // text: the reason
        Checks,
    };
    WebEvent(Type t) : type(t) {} // NOLINT: an event is named by its type
    Type type;
    int index = 0;
    int length = 0;
    int line = 0, column = 0;
    bool flag = false;
    PeripheralWindow window = PeripheralWindow::TrafficLights;
    Device device = Device::TrafficLights;
    Changes changes;
    std::string text;
};

} // namespace bytebench::web
