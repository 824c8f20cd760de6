// The run command's clock: virtual time, driven as fast as the machine can step.
#include <algorithm>
#include <cinttypes>

#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "cli/HeaterCatchUp.h"
#include "machine/Machine.h"
#include "machine/StatusCatchUp.h"
#include "exercise/EventRun.h"

namespace bytebench::cli {

namespace {

// Heater ticks are counted, not run, and applied in one batch just before an IN 03 or
// OUT 03 and at the end of the run. The model's tick touches nothing but the model, and
// the program meets the model only on port 03, so every tick still runs in its place
// relative to those port accesses and the results are identical. A batch costs a
// lookup once the model's runs repeat (see HeaterCatchUp).
class DeferredHeater {
public:
    explicit DeferredHeater(Machine& machine) : machine_(machine) {}

    // Applies every tick due up to and including timeMs.
    void catchUp(std::uint64_t timeMs)
    {
        const std::uint64_t due = timeMs / Heater::kTickMs;
        if (due <= applied_)
            return;
        const std::uint64_t pending = due - applied_;
        applied_ = due;
        machine_.setHeaterTicked(ticks_.advance(machine_.heater(), pending));
    }

private:
    Machine& machine_;
    HeaterCatchUp ticks_;
    std::uint64_t applied_ = 0;
};

// Each step of a silent batch shows its instruction on the status line and restarts the
// line's ten-tick countdown. With at most nine status ticks between two steps the line
// is never cleared inside a batch, so batches need not stop at status ticks; slower
// clocks step one tick at a time.
constexpr std::uint64_t kLongestBatchedClockMs = 9 * kStatusPeriodMs;

// IN 03 or OUT 03 at ip: the step reads or switches the heater.
bool usesPort03(const Machine& machine, int ip, int opcode)
{
    return (opcode == 0xF0 || opcode == 0xF1) && ip <= 0xFD && (machine.cellValue(ip + 1) & 0xFF) == 0x03;
}

// Runs the clock ticks from `tick` on in one go inside the machine, up to the next event
// that needs this loop: a hardware-timer tick while the I flag is set, an instruction
// the machine leaves to a single step (the keyboard, the heater), the step limit.
// Hardware-timer ticks that fall due while I stays clear do nothing and are passed
// over, as the loop does one tick at a time. Returns the steps run (0: none).
std::uint64_t runUntilNextEvent(Machine& machine, std::uint64_t stepsLeft, std::uint64_t tick, std::uint64_t clockMs,
                                std::uint64_t& nextHw, std::uint64_t hwMs)
{
    std::uint64_t n = stepsLeft;
    if (machine.reg(SR) & FlagI)
        n = std::min(n, (nextHw - tick - 1) / clockMs + 1); // the ticks before nextHw
    const std::uint64_t ran = machine.runSilently(n);
    if (ran > 0) {
        const std::uint64_t last = tick + (ran - 1) * clockMs;
        if (nextHw <= last)
            nextHw += ((last - nextHw) / hwMs + 1) * hwMs;
    }
    return ran;
}

void traceStep(std::FILE* trace, std::uint64_t step, int ip, int opcode, const Machine& m)
{
    std::fprintf(trace, "%" PRIu64 " IP=%02X OP=%02X AL=%02X BL=%02X CL=%02X DL=%02X SP=%02X SR=%02X\n", step, ip,
                 opcode, m.reg(AL) & 0xFF, m.reg(BL) & 0xFF, m.reg(CL) & 0xFF, m.reg(DL) & 0xFF, m.reg(SP) & 0xFF,
                 m.reg(SR) & 0xFF);
}


} // namespace

RunOutcome runInVirtualTime(Machine& machine, const CliOptions& options, std::FILE* trace)
{
    machine.setClockInterval(options.clockMs);
    machine.setHardwareTimerInterval(options.hwTimerMs);
    const std::uint64_t clockMs = static_cast<std::uint64_t>(options.clockMs);
    const std::uint64_t hwMs = static_cast<std::uint64_t>(options.hwTimerMs);

    machine.run();
    RunOutcome outcome;
    outcome.assembled = assemblySucceeded(machine);
    DeferredHeater heater(machine);
    const std::uint64_t firstStep = machine.stepCount();
    std::uint64_t now = 0;
    std::uint64_t nextHw = hwMs;
    std::uint64_t nextClock = clockMs;
    std::uint64_t nextStatus = kStatusPeriodMs; // the first status-clear tick not run yet
    bool limitReached = false;

    while (machine.running()) {
        if (machine.stepCount() - firstStep >= options.maxSteps) {
            limitReached = true;
            break;
        }
        const std::uint64_t tick = nextClock;
        nextClock += clockMs;
        // Hardware-timer ticks due up to this clock tick come first (at equal times too).
        while (nextHw <= tick) {
            if (!(machine.reg(SR) & FlagI)) {
                // Nothing can set I before the next step: these ticks all do nothing.
                nextHw += ((tick - nextHw) / hwMs + 1) * hwMs;
                break;
            }
            now = nextHw;
            nextHw += hwMs;
            catchUpStatus(machine, now, nextStatus);
            machine.hardwareTimerTick();
            if (!machine.running())
                break;
        }
        if (!machine.running())
            break;
        if (!trace && clockMs <= kLongestBatchedClockMs) {
            catchUpStatus(machine, tick, nextStatus);
            const std::uint64_t ran = runUntilNextEvent(machine, options.maxSteps - (machine.stepCount() - firstStep),
                                                        tick, clockMs, nextHw, hwMs);
            if (ran > 0) {
                now = tick + (ran - 1) * clockMs;
                nextClock = tick + ran * clockMs;
                // Every step of the batch but perhaps the last restarted the status
                // countdown, so the status ticks before the last step that restarted it
                // changed nothing that lasts. A last step that left IP on a cell without
                // source restarted it only if it reported an error (the only way a batch
                // loses mayRun): otherwise the ticks since the step before it count.
                const bool lastRestarted = !machine.mayRun() || machine.cellHasSource(machine.ipAddress());
                const std::uint64_t shownAt = lastRestarted ? now : now - clockMs;
                if (nextStatus <= shownAt)
                    nextStatus += ((shownAt - nextStatus) / kStatusPeriodMs + 1) * kStatusPeriodMs;
                catchUpStatus(machine, now, nextStatus);
                continue;
            }
        }
        now = tick;
        catchUpStatus(machine, now, nextStatus);
        const int ip = machine.ipAddress();
        const int opcode = machine.cellValue(ip) & 0xFF;
        if (usesPort03(machine, ip, opcode))
            heater.catchUp(now);
        machine.clockTick();
        if (!stopInfo(machine.lastStop()).tickExecuted)
            break; // a breakpoint, or an IN that waits for a key that never comes
        if (trace)
            traceStep(trace, machine.stepCount() - firstStep, ip, opcode, machine);
    }
    heater.catchUp(now);

    outcome.steps = machine.stepCount() - firstStep;
    if (machine.lastStop() == StopReason::KeysExhausted && outcome.steps > 0)
        --outcome.steps;
    outcome.timeMs = now;
    outcome.stop = limitReached ? std::string_view("step-limit") : stopName(machine.lastStop());
    return outcome;
}

bool assemblySucceeded(const Machine& machine)
{
    return !machine.needsAssembly() && machine.mayRun();
}

} // namespace bytebench::cli
