// The run command's clock: virtual time, driven as fast as the machine can step.
#include <algorithm>
#include <cinttypes>

#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "cli/HeaterCatchUp.h"
#include "exercise/EventRun.h"
#include "machine/Machine.h"
#include "machine/StatusCatchUp.h"
#include "machine/Timeline.h"

namespace bytebench::cli {

namespace {

// Heater ticks are counted, not run, and applied in one batch just before an IN 03 or
// OUT 03 and at the end of the run. The model's tick touches nothing but the model, and
// the program meets the model only on port 03, so every tick still runs in its place
// relative to those port accesses and the results are identical. A batch costs a
// lookup once the model's runs repeat (see HeaterCatchUp).
//
// A recorder (Step Back, --back) must hold every tick at its own step, or the room of a
// step wound back to is the room of the port access before it. With one attached the
// loop catches the heater up before every tick of another timer and every step, and a
// silent batch ends before the heater's next tick unless that tick changes nothing.
template <bool EveryTick> class DeferredHeater {
public:
    explicit DeferredHeater(Machine& machine) : machine_(machine) {}

    static constexpr bool everyTick() { return EveryTick; }

    // Applies every tick that comes before `other`'s tick at `moment`.
    void catchUp(Timeline& timeline, Timeline::Moment moment, Timer other)
    {
        const std::uint64_t pending = timeline.takeBefore(Timer::Heater, moment, other);
        if (pending == 0)
            return;
        if (EveryTick && pending == 1)
            machine_.heaterTick(); // the journal's short entry
        else
            machine_.setHeaterTicked(ticks_.advance(machine_.heater(), pending));
    }
    // Whether the next tick leaves the model as it is: so then do all until port 03.
    bool idle() const
    {
        Heater next = machine_.heater();
        next.tick();
        return next == machine_.heater();
    }

private:
    Machine& machine_;
    HeaterCatchUp ticks_;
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

// Runs the clock ticks from the next on in one go inside the machine, up to the next
// event that needs this loop: a hardware-timer tick while the I flag is set, a heater
// tick that a recorder must see, an instruction the machine leaves to a single step (the
// keyboard, the heater), the step limit. Hardware-timer ticks that fall due while I stays
// clear do nothing and are passed over, as the loop does one tick at a time. Returns the
// steps run (0: none); the clock's next tick is then the one after them.
template <bool EveryTick>
std::uint64_t runUntilNextEvent(Machine& machine, std::uint64_t stepsLeft, Timeline& timeline,
                                const DeferredHeater<EveryTick>& heater)
{
    std::uint64_t n = stepsLeft;
    if (machine.reg(SR) & FlagI)
        n = std::min(n, timeline.clockTicksBefore(Timer::HardwareTimer));
    if (EveryTick && !heater.idle())
        n = std::min(n, timeline.clockTicksBefore(Timer::Heater));
    const std::uint64_t ran = machine.runSilently(n);
    if (ran > 0) {
        const std::uint64_t period = timeline.period(Timer::Clock);
        const Timeline::Moment last = timeline.due(Timer::Clock) + (ran - 1) * period;
        timeline.takeBefore(Timer::HardwareTimer, last, Timer::Clock);
        timeline.setDue(Timer::Clock, last + period);
    }
    return ran;
}

void traceStep(std::FILE* trace, std::uint64_t step, int ip, int opcode, const Machine& m)
{
    std::fprintf(trace, "%" PRIu64 " IP=%02X OP=%02X AL=%02X BL=%02X CL=%02X DL=%02X SP=%02X SR=%02X\n", step, ip,
                 opcode, m.reg(AL) & 0xFF, m.reg(BL) & 0xFF, m.reg(CL) & 0xFF, m.reg(DL) & 0xFF, m.reg(SP) & 0xFF,
                 m.reg(SR) & 0xFF);
}

// The loop itself; EveryHeaterTick when a recorder is attached (see DeferredHeater).
template <bool EveryHeaterTick> RunOutcome runLoop(Machine& machine, const CliOptions& options, std::FILE* trace)
{
    machine.setClockInterval(options.clockMs);
    machine.setHardwareTimerInterval(options.hwTimerMs);
    const std::uint64_t clockMs = static_cast<std::uint64_t>(options.clockMs);
    Timeline timeline(clockMs, static_cast<std::uint64_t>(options.hwTimerMs));

    machine.run();
    RunOutcome outcome;
    outcome.assembled = assemblySucceeded(machine);
    DeferredHeater<EveryHeaterTick> heater(machine);
    const std::uint64_t firstStep = machine.stepCount();
    std::uint64_t now = 0;
    bool limitReached = false;

    while (machine.running()) {
        if (machine.stepCount() - firstStep >= options.maxSteps) {
            limitReached = true;
            break;
        }
        const Timeline::Moment tick = timeline.due(Timer::Clock);
        // The hardware timer's ticks that come before this clock tick, each after the
        // heater's and the status line's before it.
        while (timeline.dueBefore(Timer::HardwareTimer, tick, Timer::Clock)) {
            if (!(machine.reg(SR) & FlagI)) {
                // Nothing can set I before the next step: these ticks all do nothing.
                timeline.takeBefore(Timer::HardwareTimer, tick, Timer::Clock);
                break;
            }
            now = timeline.take(Timer::HardwareTimer);
            if constexpr (EveryHeaterTick)
                heater.catchUp(timeline, now, Timer::HardwareTimer);
            catchUpStatus(machine, timeline, now, Timer::HardwareTimer);
            machine.hardwareTimerTick();
            if (!machine.running())
                break;
        }
        if (!machine.running())
            break;
        if constexpr (EveryHeaterTick)
            heater.catchUp(timeline, tick, Timer::Clock);
        if (!trace && clockMs <= kLongestBatchedClockMs) {
            catchUpStatus(machine, timeline, tick, Timer::Clock);
            const std::uint64_t ran =
                runUntilNextEvent(machine, options.maxSteps - (machine.stepCount() - firstStep), timeline, heater);
            if (ran > 0) {
                now = tick + (ran - 1) * clockMs;
                // Every step of the batch but perhaps the last restarted the status
                // countdown, so the status ticks before the last step that restarted it
                // changed nothing that lasts. A last step that left IP on a cell without
                // source restarted it only if it reported an error (the only way a batch
                // loses mayRun): otherwise the ticks since the step before it count.
                const bool lastRestarted = !machine.mayRun() || machine.cellHasSource(machine.ipAddress());
                timeline.takeBefore(Timer::StatusClear, lastRestarted ? now : now - clockMs, Timer::Clock);
                catchUpStatus(machine, timeline, now, Timer::Clock);
                continue;
            }
        }
        now = timeline.take(Timer::Clock);
        catchUpStatus(machine, timeline, now, Timer::Clock);
        const int ip = machine.ipAddress();
        const int opcode = machine.cellValue(ip) & 0xFF;
        if (usesPort03(machine, ip, opcode))
            heater.catchUp(timeline, now, Timer::Clock);
        machine.clockTick();
        if (!stopInfo(machine.lastStop()).tickExecuted)
            break; // a breakpoint, or an IN that waits for a key that never comes
        if (trace)
            traceStep(trace, machine.stepCount() - firstStep, ip, opcode, machine);
    }
    heater.catchUp(timeline, now, Timer::Clock);

    outcome.steps = machine.stepCount() - firstStep;
    if (machine.lastStop() == StopReason::KeysExhausted && outcome.steps > 0)
        --outcome.steps;
    outcome.timeMs = now;
    outcome.stop = limitReached ? std::string_view("step-limit") : stopName(machine.lastStop());
    return outcome;
}

} // namespace

RunOutcome runInVirtualTime(Machine& machine, const CliOptions& options, std::FILE* trace)
{
    return machine.runRecorder() ? runLoop<true>(machine, options, trace) : runLoop<false>(machine, options, trace);
}

bool assemblySucceeded(const Machine& machine)
{
    return !machine.needsAssembly() && machine.mayRun();
}

} // namespace bytebench::cli
