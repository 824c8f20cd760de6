// One JSON object per event, for `run --events` and for showing what a check saw.
#include <cstdio>

#include "exercise/Event.h"
#include "machine/JsonText.h"

namespace bytebench::exercise {

namespace {

// Turns one Event into a JSON object on a single line. eventJson writes the step, time and kind
// first, then the instruction address if there is one, then the fields that belong to the kind.
// The field helpers each begin with a comma, so they can only follow a field already written.
// Bytes become two hex digits in quotes, counts and coordinates plain numbers, and message texts
// go through jsonQuoted.
void hexField(std::string& out, const char* name, int byte)
{
    // Punctuation, digits and the closing zero take 9 characters, which leaves 23 for the name.
    char text[32];
    std::snprintf(text, sizeof text, ",\"%s\":\"%02X\"", name, byte & 0xFF);
    out += text;
}

void numberField(std::string& out, const char* name, long long value)
{
    out += ",\"";
    out += name;
    out += "\":" + std::to_string(value);
}

// Only the value is quoted by jsonQuoted; the name is copied as it is and has to need no escaping.
void stringField(std::string& out, const char* name, const std::string& text)
{
    out += ",\"";
    out += name;
    out += "\":";
    out += jsonQuoted(text);
}

const char* kindName(EventKind k)
{
    switch (k) {
    case EventKind::PortWrite: return "out";
    case EventKind::PortRead: return "in";
    case EventKind::Key: return "key";
    case EventKind::Interrupt: return "interrupt";
    case EventKind::Device: return "device";
    case EventKind::Vdu: return "vdu";
    case EventKind::Error: return "error";
    case EventKind::Stop: return "stop";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

} // namespace

const char* deviceName(DeviceId d)
{
    switch (d) {
    case DeviceId::TrafficLights: return "trafficLights";
    case DeviceId::SevenSegment: return "sevenSegment";
    case DeviceId::Heater: return "heater";
    case DeviceId::Snake: return "snake";
    case DeviceId::Stepper: return "stepper";
    }
    return "";
}

std::string eventJson(const Event& e)
{
    std::string out = "{\"step\":" + std::to_string(e.step);
    numberField(out, "timeMs", static_cast<long long>(e.timeMs));
    out += ",\"event\":\"";
    out += kindName(e.kind);
    out += '"';
    // An ip of -1 means no instruction caused the event, and the field is left out.
    if (e.ip >= 0)
        hexField(out, "ip", e.ip);
    switch (e.kind) {
    case EventKind::PortWrite:
    case EventKind::PortRead:
        hexField(out, "port", e.port);
        hexField(out, "value", e.value);
        break;
    case EventKind::Key: hexField(out, "value", e.value); break;
    case EventKind::Interrupt:
        out += e.a ? ",\"source\":\"timer\"" : ",\"source\":\"software\"";
        hexField(out, "vector", e.port);
        hexField(out, "handler", e.value);
        break;
    case EventKind::Vdu:
        hexField(out, "address", e.port);
        hexField(out, "value", e.value);
        break;
    case EventKind::Device:
        out += ",\"device\":\"";
        out += deviceName(e.device);
        out += '"';
        switch (e.device) {
        case DeviceId::TrafficLights: hexField(out, "lamps", e.a); break;
        case DeviceId::SevenSegment:
            hexField(out, "left", e.a);
            hexField(out, "right", e.b);
            break;
        case DeviceId::Heater: {
            out += e.a ? ",\"on\":true" : ",\"on\":false";
            char t[48];
            // Rounded for reading, while the checks compare the full value: 59.996 is written as
            // 60.00.
            std::snprintf(t, sizeof t, ",\"temperature\":%.2f", e.temperature);
            out += t;
            if (e.skipped > 0)
                numberField(out, "skipped", e.skipped);
            break;
        }
        case DeviceId::Snake:
            numberField(out, "x", e.a);
            numberField(out, "y", e.b);
            break;
        case DeviceId::Stepper:
            numberField(out, "pattern", e.a);
            // A plain number because the angle can be negative or large; hexField keeps only the
            // low byte and would turn -5 into FB.
            numberField(out, "angle", e.b);
            break;
        }
        break;
    case EventKind::Error: stringField(out, "message", e.text); break;
    case EventKind::Stop: stringField(out, "reason", e.text); break;
    }
    out += '}';
    return out;
}

} // namespace bytebench::exercise
