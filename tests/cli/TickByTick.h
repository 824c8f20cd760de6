#pragma once
// The plain clock the run command's virtual time is held to: every tick of every timer
// run one by one, at equal times in the order heater, status clear, hardware timer,
// CPU clock, until the machine stops or the step limit is reached. Slow, and obviously
// right; the CLI tests and the fuzz target compare the fast loop with it. Its order is
// its own, written out below, so that it checks the order of machine/Timeline.h; a
// recorder attached to the machine hears every tick in its place.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "machine/Machine.h"
#include "machine/StopReason.h"
#include "machine/Timeline.h"

namespace bytebench::test {

struct TickByTickResult {
    std::uint64_t steps = 0;
    std::uint64_t timeMs = 0;
    bool limitReached = false;
    bool assembled = false; // the Assemble inside Run succeeded
};

// Called after each executed step with its number (from 1), address and opcode, the
// registers as the step left them.
using TickByTickStep = std::function<void(std::uint64_t step, int ip, int opcode)>;

inline TickByTickResult runTickByTick(Machine& machine, std::uint64_t clockMs, std::uint64_t hwTimerMs,
                                      std::uint64_t maxSteps, const TickByTickStep& afterStep = {})
{
    machine.ports().setClockInterval(static_cast<int>(clockMs));
    machine.ports().setHardwareTimerInterval(static_cast<int>(hwTimerMs));
    machine.run();
    const std::uint64_t first = machine.stepCount();
    std::uint64_t nextHeater = kHeaterPeriodMs, nextStatus = kStatusPeriodMs, nextHw = hwTimerMs, nextClock = clockMs;
    TickByTickResult result;
    result.assembled = !machine.needsAssembly() && machine.mayRun();
    while (machine.running()) {
        if (machine.stepCount() - first >= maxSteps) {
            result.limitReached = true;
            break;
        }
        const std::uint64_t now = std::min({nextHeater, nextStatus, nextHw, nextClock});
        result.timeMs = now;
        if (nextHeater == now) {
            machine.ports().heaterTick();
            nextHeater += kHeaterPeriodMs;
        }
        if (nextStatus == now) {
            machine.display().statusTimerTick();
            nextStatus += kStatusPeriodMs;
        }
        if (nextHw == now) {
            machine.ports().hardwareTimerTick();
            nextHw += hwTimerMs;
        }
        if (nextClock == now && machine.running()) {
            const int ip = machine.ipAddress();
            const int opcode = machine.cellValue(ip) & 0xFF;
            const std::uint64_t before = machine.stepCount();
            machine.clockTick();
            nextClock += clockMs;
            // A stop whose tick left its instruction undone (a breakpoint, an IN that found
            // no key) executed nothing.
            const bool executed = machine.running() || stopInfo(machine.lastStop()).tickExecuted;
            if (afterStep && executed && machine.stepCount() != before)
                afterStep(machine.stepCount() - first, ip, opcode);
        }
    }
    result.steps = machine.stepCount() - first;
    if (machine.lastStop() == StopReason::KeysExhausted && result.steps > 0)
        --result.steps; // the IN that found no key is counted by the machine, not executed
    return result;
}

} // namespace bytebench::test
