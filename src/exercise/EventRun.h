#pragma once
// Run in virtual time with every event observed: the headless run loop
// (processor/VirtualRun.h) watched tick by tick, so that nothing a port, a device or the
// program does goes unseen.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace bytebench {
class Machine;
}

namespace bytebench::exercise {

class Observer;

struct RunLimits {
    int clockMs = 1000;
    int hwTimerMs = 5000;
    std::uint64_t maxSteps = 1000000;
    std::uint64_t maxTimeMs = 0; // 0: none
    // Every heater reading an event of its own, instead of the compact course of
    // Observer::setCompactHeater (the checks decide the same either way).
    bool everyHeaterReading = false;
    // Read before every tick of the clock and every silent batch; when it turns true the
    // run ends as "cancelled".
    const std::atomic<bool>* cancel = nullptr;
};

struct RunResult {
    std::string_view stop; // halt, error, divide-by-zero, escape, snake-edge, keys-exhausted, step-limit, time-limit,
                           // cancelled
    std::uint64_t steps = 0;
    std::uint64_t timeMs = 0;
    bool assembled = false;
    int lastIp = -1; // address of the last instruction executed
};

// Presses Run on the machine, with `observer` attached to it, and lets virtual time pass
// until the program stops or a limit is reached. Counted from 0 at Run, the CPU clock
// ticks every clockMs, the hardware timer every hwTimerMs and the heater model every
// second and the status-clear timer every second; at equal times heater, status clear,
// hardware timer, CPU clock (machine/Timeline.h). Ends with a Stop event, and with the
// observer detached. The heater's readings come as a compact course
// (Observer::setCompactHeater) unless limits say every one.

RunResult runObserved(Machine& machine, Observer& observer, const RunLimits& limits);

} // namespace bytebench::exercise
