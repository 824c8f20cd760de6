#pragma once
// The event stream of a run: everything a device, a port or the program did, each with
// the step it happened in and its virtual time. The checks are evaluated on this very
// stream, and `bytebench-cli run --events` writes it out, so what a check saw can
// always be shown.
#include <cstdint>
#include <string>

namespace bytebench {
class Machine;
}

namespace bytebench::exercise {

enum class EventKind : std::uint8_t {
    PortWrite, // OUT: port, value (AL)
    PortRead,  // IN: port, value (AL after the read)
    Key,       // a key answered the keyboard wait: value
    Interrupt, // a: 1 hardware timer, 0 software INT; port: the vector cell, value: its handler
    Device,    // device: its state after the change (see DeviceState)
    Vdu,       // a write to the screen cells: port holds the address, value the byte
    Error,     // text: the message (assembly errors come at step 0); a, b: the line and
               // column of the source text it concerns, from 1 (0 when none)
    Stop,      // text: halt, error, divide-by-zero, escape, snake-edge, keys-exhausted,
               // step-limit, time-limit
};

enum class DeviceId : std::uint8_t { TrafficLights, SevenSegment, Heater, Snake, Stepper };

struct Event {
    EventKind kind = EventKind::Stop;
    DeviceId device = DeviceId::TrafficLights;
    std::uint8_t port = 0;
    std::uint8_t value = 0;
    int ip = -1;              // address of the instruction that caused it; -1 for none
    std::uint64_t step = 0;   // 1 for the first instruction after Run; 0 before it
    std::uint64_t timeMs = 0; // virtual milliseconds since Run
    // Device state, by device: lights a = byte; seven segment a = left, b = right
    // pattern; heater a = on, temperature; snake a = x, b = y; stepper a = pattern,
    // b = the rotor's accumulated angle in degrees.
    int a = 0, b = 0;
    double temperature = 0.0;
    // Heater readings only: how many readings of the model, one a second, came just
    // before this one and are not sent (see Observer::setCompactHeater). Each followed
    // from the one before it by one tick of the model, in this event's step, so a
    // reader who needs them all works them out from the last reading sent.
    std::uint32_t skipped = 0;
    std::string text;
};

// Receives the stream in order. A check, the JSON Lines writer, the workbench panel.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void event(const Event& e) = 0;
    // Run has assembled the program; the first step is next.
    virtual void started(const Machine& /*machine*/) {}

    // Whether event() may do anything with an event of this kind. A sender may leave the
    // others unmade; it keeps their order with those it sends as if it had sent them.
    bool wants(EventKind kind) const { return (wanted_ >> static_cast<unsigned>(kind)) & 1U; }

protected:
    // The kinds event() may act on from now on (bit n: EventKind n); all of them unless set.
    void wantOnly(std::uint32_t kinds) { wanted_ = kinds; }

private:
    std::uint32_t wanted_ = ~0U;
};

// One JSON object per event, without the line break:
// {"step":12,"timeMs":12000,"event":"out","port":"01","value":"30"}
std::string eventJson(const Event& e);

const char* deviceName(DeviceId d);

} // namespace bytebench::exercise
