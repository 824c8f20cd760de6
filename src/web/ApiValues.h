#pragma once
// The JavaScript values of the API (src/web/Bindings.cpp): the names of windows, devices
// and registers as the page writes them, colours, byte arrays and the event objects.
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/Frontend.h"
#include "web/WebEvent.h"

namespace bytebench::web {

// The window ids, by PeripheralWindow: "trafficLights", ..., "ramView".
extern const char* const kWindowIds[kPeripheralWindowCount];
// -1 for a name that is no window.
int windowIndex(const std::string& id);
// The id of the device's window ("maze" for the snake).
const char* deviceId(Device d);
// The register's code, -1 for a name that is none.
int registerCode(const std::string& name);
// "#rrggbb".
std::string colourText(Rgb c);
// The idle status line's face: the desktop's default light palette.
inline constexpr Rgb kButtonFace{0xEF, 0xEF, 0xEF};

// The names of the registers whose bits are set, in code order.
emscripten::val registerNames(std::uint8_t bits);
// The event as the page's listener gets it (docs/web-api.md, Events).
emscripten::val eventObject(const WebEvent& e);
// A copy of the bytes as a new typed array of the type ("Uint8Array", "Uint8ClampedArray").
emscripten::val bytesOf(const std::uint8_t* data, std::size_t size, const char* type);
// {ok, error}: ok when error is empty, error null then.
emscripten::val okError(const std::string& error);

} // namespace bytebench::web
