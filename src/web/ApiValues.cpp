/*
 * Turns the core's enums, colours, register masks, byte buffers and events into the strings and
 * objects the page reads, and the page's window and register names back into indices. Both
 * directions use the same spelling: a window or device id that goes out in an event can come back
 * in through windowIndex. Lookups are linear, compare exactly with case, and answer -1 for an
 * unknown name, which a caller has to test before it casts or indexes. No state is kept here, so
 * each call builds a new value.
 */
#include "web/ApiValues.h"

#include "machine/Engine.h"

using emscripten::val;

namespace bytebench::web {

// The position is the enum value: eventObject indexes with the cast PeripheralWindow and
// windowIndex gives the position back to be cast, so a reordered enum needs the same reordering
// here.
const char* const kWindowIds[kPeripheralWindowCount] = {"trafficLights", "sevenSegment", "stepper", "maze",
                                                        "heater",        "vdu",          "ramView"};

// -1 for a name that is no window.
int windowIndex(const std::string& id)
{
    for (int w = 0; w < kPeripheralWindowCount; ++w)
        if (id == kWindowIds[w])
            return w;
    return -1;
}

const char* deviceId(Device d)
{
    // No default label, so a compiler can warn when a Device is added without an id; the empty
    // string after the switch serves a value outside the enum.
    switch (d) {
    case Device::TrafficLights: return "trafficLights";
    case Device::SevenSegment: return "sevenSegment";
    case Device::Heater: return "heater";
    case Device::Snake: return "maze";
    case Device::Stepper: return "stepper";
    }
    return "";
}

int registerCode(const std::string& name)
{
    for (int code = 0; code < kRegisterCount; ++code)
        if (name == kRegisterNames[code])
            return code;
    return -1;
}

std::string colourText(Rgb c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "#";
    // High nibble first, then low: 0xEF gives 'e' and 'f', so kButtonFace becomes "#efefef". The
    // components have to lie in 0 to 255, or the index leaves kHex.
    for (const int v : {c.r, c.g, c.b}) {
        text += kHex[v >> 4];
        text += kHex[v & 15];
    }
    return text;
}

val registerNames(std::uint8_t bits)
{
    // Bit n stands for register code n: bits 0x05 gives the names of codes 0 and 2.
    val names = val::array();
    for (int code = 0; code < kRegisterCount; ++code)
        if ((bits >> code) & 1U)
            names.call<void>("push", std::string(kRegisterNames[code]));
    return names;
}

val eventObject(const WebEvent& e)
{
    val o = val::object();
    using T = WebEvent::Type;
    switch (e.type) {
    case T::ListCleared: o.set("type", "listCleared"); break;
    case T::ListLineAppended:
        o.set("type", "listLineAppended");
        o.set("index", e.index);
        break;
    case T::ListLineChanged:
        o.set("type", "listLineChanged");
        o.set("index", e.index);
        break;
    case T::MachineChanged: {
        o.set("type", "machineChanged");
        o.set("registers", registerNames(e.changes.registers));
        // The addresses of the written cells go out in ascending order, not their contents; the
        // page reads those through the API.
        val cells = val::array();
        for (int a = 0; a < 256; ++a)
            if (e.changes.cellWritten(a))
                cells.call<void>("push", a);
        o.set("cells", cells);
        o.set("status", e.changes.status);
        o.set("selection", e.changes.selection);
        break;
    }
    case T::Visibility:
        o.set("type", "visibility");
        o.set("window", kWindowIds[static_cast<int>(e.window)]);
        o.set("visible", e.flag);
        break;
    case T::DeviceChanged:
        o.set("type", "deviceChanged");
        o.set("device", deviceId(e.device));
        break;
    case T::Error:
        o.set("type", "error");
        o.set("message", e.text);
        // A line above 0 marks an error that has a place in the source. Otherwise the same four
        // keys are set to null, so the page finds them on every error event.
        if (e.line > 0) {
            o.set("line", e.line);
            o.set("column", e.column);
            o.set("start", e.index);
            o.set("length", e.length);
        } else {
            for (const char* key : {"line", "column", "start", "length"})
                o.set(key, val::null());
        }
        break;
    case T::KeyWait: o.set("type", "keyWait"); break;
    case T::KeyWaitEnded: o.set("type", "keyWaitEnded"); break;
    case T::DivideByZero: o.set("type", "divideByZero"); break;
    case T::Beep: o.set("type", "beep"); break;
    case T::ClockChanged: o.set("type", "clockChanged"); break;
    case T::ReadOnly:
        o.set("type", "readOnly");
        o.set("readOnly", e.flag);
        break;
    case T::Selection:
        o.set("type", "selection");
        o.set("start", e.index);
        o.set("length", e.length);
        break;
    case T::Stopped:
        o.set("type", "stopped");
        o.set("reason", e.text);
        break;
    case T::Checks: o.set("type", "checks"); break;
    }
    return o;
}

val bytesOf(const std::uint8_t* data, std::size_t size, const char* type)
{
    // A view on the module's memory, copied: the page keeps its own.
    return val::global(type).new_(val(emscripten::typed_memory_view(size, data)));
}

val okError(const std::string& error)
{
    val o = val::object();
    o.set("ok", error.empty());
    o.set("error", error.empty() ? val::null() : val(error));
    return o;
}

} // namespace bytebench::web
