#pragma once
// Why a run or a step stopped, the name every headless report gives it, and whether the
// clock tick that stopped it executed its step. Every run loop asks here, so the reports
// of the plain run, the observed run, marking and the window agree.
#include <cstdint>
#include <string_view>

namespace bytebench {

enum class StopReason : std::uint8_t {
    None,
    Halt,
    Error,
    DivideByZero,
    Escape,
    SnakeEdge,
    KeysExhausted,
    Breakpoint, // a debugger stopped the run before an instruction
    Watch,      // a debugger stopped the run after a watched write or port access
};

struct StopInfo {
    std::string_view name;
    // False when the tick that stopped the run left its instruction undone: a breakpoint
    // stops before it, and an IN 00 that found no key leaves IP on the IN.
    bool tickExecuted;
};

constexpr StopInfo stopInfo(StopReason reason)
{
    switch (reason) {
    case StopReason::None: break;
    case StopReason::Halt: return {"halt", true};
    case StopReason::Error: return {"error", true};
    case StopReason::DivideByZero: return {"divide-by-zero", true};
    case StopReason::Escape: return {"escape", true};
    case StopReason::SnakeEdge: return {"snake-edge", true};
    case StopReason::KeysExhausted: return {"keys-exhausted", false};
    case StopReason::Breakpoint: return {"breakpoint", false};
    case StopReason::Watch: return {"watch", true};
    }
    return {"error", true}; // the run never started: "Nothing to assemble."
}

// The stop's name in reports: halt, error, divide-by-zero, escape, snake-edge,
// keys-exhausted, breakpoint, watch ("error" for none).
constexpr std::string_view stopName(StopReason reason)
{
    return stopInfo(reason).name;
}

} // namespace bytebench
