// The loop of VirtualRun.h, written once and compiled for each way of taking the heater's
// ticks and for watched and unwatched runs, so that the plain run pays for nothing it
// does not use.
#include "processor/VirtualRun.h"

#include <algorithm>
#include <utility>

#include "machine/InstructionTable.h"
#include "machine/Machine.h"
#include "machine/StatusCatchUp.h"
#include "machine/Timeline.h"
#include "peripherals/HeaterCatchUp.h"

namespace bytebench {

namespace {

using Moment = Timeline::Moment;

// How the heater's ticks are taken. Each is called before every tick of another timer
// (before), before a step on port 03 (beforePort03), after every executed step
// (afterStep) and at the end of the run (end); batchSteps caps a silent batch.
//
// In bulk, unrecorded: nobody sees the ticks but the program, and it meets the model only
// on port 03, so they are counted, not run, and applied in one batch just before an IN 03
// or OUT 03 and at the end of the run. Every tick still comes in its place relative to
// those port accesses and the results are identical. A batch costs a lookup once the
// model's runs repeat (see HeaterCatchUp).
//
// In bulk, recorded: a recorder must hold every tick at its own step, or the room of a
// step wound back to is the room of the port access before it. The ticks are applied
// before every tick of another timer as well, and a silent batch ends before a heater
// tick that changes something.
template <bool Recorded> class HeaterInBulk {
public:
    HeaterInBulk(Machine& machine, RunWatch*) : machine_(machine) {}
    void before(Timeline& timeline, Moment moment, Timer other, std::uint64_t)
    {
        if constexpr (Recorded)
            apply(timeline, moment, other);
    }
    void beforePort03(Timeline& timeline, Moment now) { apply(timeline, now, Timer::Clock); }
    void afterStep(Timeline&, Moment) {}
    void end(Timeline& timeline, Moment now) { apply(timeline, now, Timer::Clock); }
    std::uint64_t batchSteps(const Timeline& timeline) const
    {
        if constexpr (Recorded)
            return idle() ? UINT64_MAX : timeline.clockTicksBefore(Timer::Heater);
        return UINT64_MAX;
    }

private:
    // The ticks that come before `other`'s tick at the moment, at once.
    void apply(Timeline& timeline, Moment moment, Timer other)
    {
        const std::uint64_t pending = timeline.takeBefore(Timer::Heater, moment, other);
        if (Recorded && pending == 1)
            machine_.heaterTick(); // the journal's short entry
        else if (pending > 0)
            machine_.setHeaterTicked(ticks_.advance(machine_.heater(), pending));
    }
    // Whether the next tick leaves the model as it is: so then do all until port 03.
    bool idle() const
    {
        Heater next = machine_.heater();
        next.tick();
        return next == machine_.heater();
    }

    Machine& machine_;
    HeaterCatchUp ticks_;
};

// Watched: every tick one by one, the watch told first. A tick that changes nothing is
// followed by ticks that change nothing until the program switches the heater (an OUT 03,
// which it hears of as an observer of the machine): those are passed over.
class WatchedHeater final : public MachineObserver {
public:
    WatchedHeater(Machine& machine, RunWatch* watch)
        : machine_(machine), watch_(*watch), attached_(machine.observers(), this)
    {
    }
    void portWritten(const Machine&, int port, std::uint8_t) override { switched_ = switched_ || port == 0x03; }
    void before(Timeline& timeline, Moment moment, Timer other, std::uint64_t steps)
    {
        if (idle_) {
            timeline.takeBefore(Timer::Heater, moment, other);
            return;
        }
        while (timeline.dueBefore(Timer::Heater, moment, other)) {
            watch_.heaterTick(steps, timeline.take(Timer::Heater));
            const Heater was = machine_.heater();
            machine_.heaterTick();
            if (machine_.heater() == was) {
                idle_ = true;
                timeline.takeBefore(Timer::Heater, moment, other);
                return;
            }
        }
    }
    void beforePort03(Timeline&, Moment) {}
    void afterStep(Timeline& timeline, Moment now)
    {
        if (!std::exchange(switched_, false) || !idle_)
            return;
        idle_ = false; // the ticks passed over did nothing; the next one counts
        timeline.takeBefore(Timer::Heater, now, Timer::Clock);
    }
    void end(Timeline&, Moment) {}
    std::uint64_t batchSteps(const Timeline&) const { return 0; }

private:
    Machine& machine_;
    RunWatch& watch_;
    const ScopedObserver attached_;
    bool idle_ = false;
    bool switched_ = false; // an OUT 03 in the step under way
};

// Each step of a silent batch shows its instruction on the status line and restarts the
// line's ten-tick countdown. With at most nine status ticks between two steps the line
// is never cleared inside a batch, so batches need not stop at status ticks; slower
// clocks step one tick at a time.
constexpr std::uint64_t kLongestBatchedClockMs = 9 * kStatusPeriodMs;

// Runs the clock ticks from the next on in one go inside the machine, up to the next
// event that needs the loop: a hardware-timer tick while the I flag is set, a heater tick
// a recorder must see, an instruction the machine leaves to a single step (the keyboard,
// the heater), the step limit. Hardware-timer ticks that fall due while I stays clear do
// nothing and are passed over, as the loop does one tick at a time. Returns the steps run
// (0: none); the clock's next tick is then the one after them.
template <class HeaterTicks>
std::uint64_t runUntilNextEvent(Machine& machine, std::uint64_t stepsLeft, Timeline& timeline,
                                const HeaterTicks& heater)
{
    std::uint64_t n = std::min(stepsLeft, heater.batchSteps(timeline));
    if (machine.reg(SR) & FlagI)
        n = std::min(n, timeline.clockTicksBefore(Timer::HardwareTimer));
    const std::uint64_t ran = machine.runSilently(n);
    if (ran > 0) {
        const std::uint64_t period = timeline.period(Timer::Clock);
        const Moment last = timeline.due(Timer::Clock) + (ran - 1) * period;
        timeline.takeBefore(Timer::HardwareTimer, last, Timer::Clock);
        timeline.setDue(Timer::Clock, last + period);
    }
    return ran;
}

template <class HeaterTicks, bool Watched>
VirtualRunResult runLoop(Machine& machine, const VirtualRunLimits& limits, RunWatch* watch)
{
    const auto clockMs = static_cast<std::uint64_t>(machine.clockInterval());
    Timeline timeline(clockMs, static_cast<std::uint64_t>(machine.hardwareTimerInterval()));
    HeaterTicks heater(machine, watch);
    VirtualRunResult result;
    const std::uint64_t maxSteps = limits.maxSteps;
    const Moment lastClockTick = limits.maxTimeMs ? limits.maxTimeMs : Timeline::kNever;
    const std::uint64_t firstStep = machine.stepCount();
    const auto executed = [&machine, firstStep] { return machine.stepCount() - firstStep; };
    std::uint64_t now = 0;
    int lastIp = -1;

    while (machine.running()) {
        if (limits.cancel && limits.cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            break;
        }
        if (executed() >= maxSteps) {
            result.stepLimit = true;
            break;
        }
        const Moment tick = timeline.due(Timer::Clock);
        if (tick > lastClockTick) {
            result.timeLimit = true;
            break;
        }
        // The hardware timer's ticks that come before this clock tick, each after the
        // heater's and the status line's before it.
        while (timeline.dueBefore(Timer::HardwareTimer, tick, Timer::Clock)) {
            if (!(machine.reg(SR) & FlagI)) {
                // Nothing can set I before the next step: these ticks all do nothing.
                timeline.takeBefore(Timer::HardwareTimer, tick, Timer::Clock);
                break;
            }
            now = timeline.take(Timer::HardwareTimer);
            heater.before(timeline, now, Timer::HardwareTimer, executed());
            if constexpr (Watched)
                watch->interrupt(executed(), now);
            catchUpStatus(machine, timeline, now, Timer::HardwareTimer);
            machine.hardwareTimerTick();
            if (!machine.running())
                break;
        }
        if (!machine.running())
            break;
        heater.before(timeline, tick, Timer::Clock, executed());
        if constexpr (!Watched) {
            if (clockMs <= kLongestBatchedClockMs) {
                catchUpStatus(machine, timeline, tick, Timer::Clock);
                const std::uint64_t ran = runUntilNextEvent(machine, maxSteps - executed(), timeline, heater);
                if (ran > 0) {
                    now = tick + (ran - 1) * clockMs;
                    // Every step of the batch but perhaps the last restarted the status
                    // countdown, so the status ticks before the last step that restarted
                    // it changed nothing that lasts. A last step that left IP on a cell
                    // without source restarted it only if it reported an error (the only
                    // way a batch loses mayRun): otherwise the ticks since the step
                    // before it count.
                    const bool lastRestarted = !machine.mayRun() || machine.cellHasSource(machine.ipAddress());
                    timeline.takeBefore(Timer::StatusClear, lastRestarted ? now : now - clockMs, Timer::Clock);
                    catchUpStatus(machine, timeline, now, Timer::Clock);
                    continue;
                }
            }
        }
        now = timeline.take(Timer::Clock);
        catchUpStatus(machine, timeline, now, Timer::Clock);
        // The heater's ticks owed must be in before an IN or OUT on port 03 meets the model.
        const int ip = machine.ipAddress();
        const Group group = kGroups[static_cast<std::size_t>(machine.cellValue(ip) & 0xFF)];
        if (group == Group::InOut && ip <= 0xFD && (machine.cellValue(ip + 1) & 0xFF) == 3)
            heater.beforePort03(timeline, now);
        if constexpr (Watched) {
            if (!machine.tickWillStep())
                break; // a breakpoint before the instruction: nothing of it happens
            watch->beforeStep(executed() + 1, now, ip);
            machine.step();
        } else {
            machine.clockTick(); // tickWillStep(), then step()
        }
        if (!stopInfo(machine.lastStop()).tickExecuted)
            break; // a breakpoint, or an IN that waits for a key that never comes
        lastIp = ip;
        heater.afterStep(timeline, now);
    }
    heater.end(timeline, now);

    result.steps = executed();
    if (machine.lastStop() == StopReason::KeysExhausted && result.steps > 0)
        --result.steps; // the IN that found no key is counted by the machine, not executed
    result.timeMs = now;
    result.lastIp = lastIp;
    result.stop = machine.lastStop();
    return result;
}

} // namespace

VirtualRunResult runVirtualTime(Machine& machine, const VirtualRunLimits& limits, RunWatch* watch)
{
    const bool recorded = machine.runRecorder() != nullptr;
    if (!watch)
        return recorded ? runLoop<HeaterInBulk<true>, false>(machine, limits, watch)
                        : runLoop<HeaterInBulk<false>, false>(machine, limits, watch);
    return runLoop<WatchedHeater, true>(machine, limits, watch);
}

} // namespace bytebench
