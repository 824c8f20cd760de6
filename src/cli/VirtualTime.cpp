// The run command's clock: virtual time, driven as fast as the machine can step.
#include <cinttypes>

#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "cli/HeaterCatchUp.h"
#include "machine/Machine.h"

namespace bytebench::cli {

namespace {

constexpr std::uint64_t kHeaterPeriodMs = 1000;
constexpr std::uint64_t kStatusPeriodMs = 1000;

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
        const std::uint64_t due = timeMs / kHeaterPeriodMs;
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

// Status-clear ticks due up to and including timeMs, run before the timer event at that
// time; next is the time of the first tick not run yet. Once the countdown has run out
// the line is cleared again every ten ticks, each time to the same state, so whole
// rounds of ten are left out: a catch-up is at most twenty ticks whatever the clock
// interval. At the default clock a tick falls before every step: that case divides
// nothing.
inline void catchUpStatus(Machine& machine, std::uint64_t timeMs, std::uint64_t& next)
{
    if (timeMs < next)
        return;
    std::uint64_t pending = 1;
    if (timeMs - next >= kStatusPeriodMs)
        pending = (timeMs - next) / kStatusPeriodMs + 1;
    next += pending * kStatusPeriodMs;
    const int countdown = machine.statusCountdown();
    if (countdown <= 0)
        return;
    const auto first = static_cast<std::uint64_t>(countdown);
    if (pending > first)
        pending = first + (pending - first) % 10;
    for (; pending > 0; --pending)
        machine.statusTimerTick();
}

// IN 03 or OUT 03 at ip: the step reads or switches the heater.
bool usesPort03(const Machine& machine, int ip, int opcode)
{
    return (opcode == 0xF0 || opcode == 0xF1) && ip <= 0xFD && (machine.cellValue(ip + 1) & 0xFF) == 0x03;
}

void traceStep(std::FILE* trace, std::uint64_t step, int ip, int opcode, const Machine& m)
{
    std::fprintf(trace, "%" PRIu64 " IP=%02X OP=%02X AL=%02X BL=%02X CL=%02X DL=%02X SP=%02X SR=%02X\n", step, ip,
                 opcode, m.reg(AL) & 0xFF, m.reg(BL) & 0xFF, m.reg(CL) & 0xFF, m.reg(DL) & 0xFF, m.reg(SP) & 0xFF,
                 m.reg(SR) & 0xFF);
}

std::string_view stopName(StopReason reason)
{
    switch (reason) {
    case StopReason::Halt: return "halt";
    case StopReason::Error: return "error";
    case StopReason::DivideByZero: return "divide-by-zero";
    case StopReason::Escape: return "escape";
    case StopReason::SnakeEdge: return "snake-edge";
    case StopReason::KeysExhausted: return "keys-exhausted";
    case StopReason::None: break;
    }
    return "error"; // the run never started: "Nothing to assemble."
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
        now = tick;
        catchUpStatus(machine, now, nextStatus);
        const int ip = machine.ipAddress();
        const int opcode = machine.cellValue(ip) & 0xFF;
        if (usesPort03(machine, ip, opcode))
            heater.catchUp(now);
        machine.clockTick();
        if (machine.lastStop() == StopReason::KeysExhausted)
            break; // the IN waits for a key that never comes: not an executed step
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
