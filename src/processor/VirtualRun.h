#pragma once
// The one run loop of the headless front ends (bytebench-cli run, run --events, check and
// marking): a machine on which Run was just pressed, and virtual time passing from moment
// 0 in ms, the four timers of the timeline (machine/Timeline.h) ticking in its order,
// until the program stops or a limit is reached. The clock interval and the
// hardware-timer interval are the machine's.
//
// Nobody watching, the loop takes its fast paths, each giving exactly what ticking every
// timer one by one gives (tests/cli/TickByTick.h is the reference): the clock's ticks
// between two events run in one silent batch (Machine::runSilently), the heater's ticks
// are applied at once before a port 03 access (HeaterCatchUp), the hardware timer's ticks
// pass unseen while the I flag is clear, and the status line's countdown is caught up
// before the next tick that can see it (catchUpStatus). A recorder attached to the
// machine (Step Back, run --back) gets every heater tick at its own step. A RunWatch
// sees every step and every tick. An observer attached to the machine
// (machine/MachineObserver.h) hears every step, and the heater's ticks as the plain run
// takes them.
#include <atomic>
#include <cstdint>
#include <string_view>

#include "machine/StopReason.h"

namespace bytebench {

class Machine;

struct VirtualRunLimits {
    std::uint64_t maxSteps = 1000000;
    std::uint64_t maxTimeMs = 0; // 0: none; else no clock tick after it
    // Read before every tick of the clock and every silent batch: once true, the run
    // ends as "cancelled" (the workbench's background Check is stopped so).
    const std::atomic<bool>* cancel = nullptr;
};

struct VirtualRunResult {
    StopReason stop = StopReason::None; // the machine's, when no limit ended the run
    bool stepLimit = false;
    bool timeLimit = false;
    bool cancelled = false;
    std::uint64_t steps = 0;  // executed (an IN 00 that found no key is none)
    std::uint64_t timeMs = 0; // the moment of the last tick that acted: a step or an interrupt
    int lastIp = -1;          // the address of the last instruction executed
    // halt, error, divide-by-zero, escape, snake-edge, keys-exhausted, breakpoint, watch,
    // step-limit, time-limit.
    std::string_view stopName() const
    {
        return stepLimit   ? "step-limit"
               : timeLimit ? "time-limit"
               : cancelled ? "cancelled"
                           : bytebench::stopName(stop);
    }
};

// Whoever needs the moment of each tick of a run (the event log and marking): what the
// machine does at that moment its observers hear. Each call comes just before what it
// names acts; steps are counted from 1.
class RunWatch {
public:
    virtual ~RunWatch() = default;
    // A heater tick, after `steps` steps (a tick that would change nothing is left out,
    // and so are those after it until the next OUT 03).
    virtual void heaterTick(std::uint64_t /*steps*/, std::uint64_t /*timeMs*/) {}
    // The hardware timer interrupts, after `steps` steps.
    virtual void interrupt(std::uint64_t /*steps*/, std::uint64_t /*timeMs*/) {}
    virtual void beforeStep(std::uint64_t /*step*/, std::uint64_t /*timeMs*/, int /*ip*/) {}
};

VirtualRunResult runVirtualTime(Machine& machine, const VirtualRunLimits& limits, RunWatch* watch = nullptr);

} // namespace bytebench
