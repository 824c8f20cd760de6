// The loop of VirtualRun.h, written once and compiled for each way of taking the heater's
// ticks, for watched and unwatched runs and for each driver, so that the plain run pays
// for nothing it does not use.
#include "processor/VirtualRun.h"

#include <algorithm>
#include <utility>

#include "debugger/Rewind.h"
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
    static constexpr bool kDriven = false;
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
            machine_.ports().heaterTick(); // the journal's short entry
        else if (pending > 0)
            machine_.ports().setHeaterTicked(ticks_.advance(machine_.ports().heater(), pending));
    }
    // Whether the next tick leaves the model as it is: so then do all until port 03.
    bool idle() const
    {
        Heater next = machine_.ports().heater();
        next.tick();
        return next == machine_.ports().heater();
    }

    Machine& machine_;
    HeaterCatchUp ticks_;
};

// Watched: every tick one by one, the watch told first. A tick that changes nothing is
// followed by ticks that change nothing until the program switches the heater (an OUT 03,
// which it hears of as an observer of the machine): those are passed over.
class WatchedHeater final : public MachineObserver {
public:
    static constexpr bool kDriven = false;
    WatchedHeater(Machine& machine, RunWatch* watch)
        : machine_(machine), watch_(*watch), attached_(machine.observers(), this)
    {
    }
    Hearing hearing() const override { return {false, 1U << 0x03, false, {}}; }
    void portWritten(const Machine&, int port, std::uint8_t) override { switched_ = switched_ || port == 0x03; }
    void before(Timeline& timeline, Moment moment, Timer other, std::uint64_t steps)
    {
        if (idle_) {
            timeline.takeBefore(Timer::Heater, moment, other);
            return;
        }
        while (timeline.dueBefore(Timer::Heater, moment, other)) {
            watch_.heaterTick(steps, timeline.take(Timer::Heater));
            const Heater was = machine_.ports().heater();
            machine_.ports().heaterTick();
            if (machine_.ports().heater() == was) {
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
    // A batch ends before a tick the watch must hear; the ticks passed over need none.
    std::uint64_t batchSteps(const Timeline& timeline) const
    {
        return idle_ ? UINT64_MAX : timeline.clockTicksBefore(Timer::Heater);
    }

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

// A run that may be cancelled reads its flag at least this often.
constexpr std::uint64_t kStepsBetweenCancelTests = 1U << 16;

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

// The loop. Ticks is one of the ways of taking the heater's ticks above, for the headless
// runs; or a driven one (kDriven), for a front end that takes the other timers' ticks
// itself before each clock tick (beforeClock), says whether the loop goes on (goesOn),
// makes the clock tick's step (step) and ends the loop where that step did not come as
// it expected (broke): the window's clock and the replay, below. A driven loop takes no
// silent batches.
template <class Ticks, bool Watched>
VirtualRunResult runLoop(Machine& machine, Timeline& timeline, const VirtualRunLimits& limits, RunWatch* watch,
                         Ticks& heater)
{
    const std::uint64_t clockMs = timeline.period(Timer::Clock);
    VirtualRunResult result;
    const std::uint64_t maxSteps = limits.maxSteps;
    Moment lastClockTick = limits.maxTimeMs ? limits.maxTimeMs : Timeline::kNever;
    if constexpr (Ticks::kDriven)
        lastClockTick = heater.lastClockTick();
    const std::uint64_t firstStep = machine.stepCount();
    const auto executed = [&machine, firstStep] { return machine.stepCount() - firstStep; };
    std::uint64_t now = 0;
    int lastIp = -1;

    const auto goesOn = [&] {
        if constexpr (Ticks::kDriven)
            return heater.goesOn();
        return machine.running();
    };
    while (goesOn()) {
        if (limits.cancel && limits.cancel->load(std::memory_order_relaxed)) {
            result.end = StopKind::Cancelled;
            break;
        }
        if (executed() >= maxSteps) {
            result.end = StopKind::StepLimit;
            break;
        }
        const Moment tick = timeline.due(Timer::Clock);
        if (tick > lastClockTick) {
            result.end = Ticks::kDriven ? StopKind::Reached : StopKind::TimeLimit;
            break;
        }
        if constexpr (Ticks::kDriven) {
            heater.beforeClock(tick); // the other timers' ticks before it, in their order
            if (!goesOn())
                break;
        } else {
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
                machine.ports().hardwareTimerTick();
                if (!machine.running())
                    break;
            }
            if (!machine.running())
                break;
            heater.before(timeline, tick, Timer::Clock, executed());
        }
        if constexpr (!Ticks::kDriven) {
            if (clockMs <= kLongestBatchedClockMs && !machine.observers().hearSteps()) { // else no batch runs
                catchUpStatus(machine, timeline, tick, Timer::Clock);
                if constexpr (Watched)
                    watch->beforeBatch(executed() + 1, tick, clockMs, machine.ipAddress());
                // The steps left, the clock's ticks left before the time limit, and
                // while the run may be cancelled a short enough batch to notice it soon.
                std::uint64_t budget = maxSteps - executed();
                if (lastClockTick != Timeline::kNever)
                    budget = std::min(budget, (lastClockTick - tick) / clockMs + 1);
                if (limits.cancel)
                    budget = std::min(budget, kStepsBetweenCancelTests);
                const std::uint64_t ran = runUntilNextEvent(machine, budget, timeline, heater);
                if (ran > 0) {
                    lastIp = machine.lastSilentIp();
                    now = tick + (ran - 1) * clockMs;
                    if constexpr (Watched)
                        watch->afterBatch(executed(), now, lastIp);
                    // Every step of the batch but perhaps the last restarted the status
                    // countdown, so the status ticks before the last step that restarted
                    // it changed nothing that lasts. A last step that left IP on a cell
                    // without source restarted it only if it reported an error (the only
                    // way a batch loses mayRun): otherwise the ticks since the step
                    // before it count.
                    const bool lastRestarted =
                        !machine.mayRun() || machine.processor().cellHasSource(machine.ipAddress());
                    timeline.takeBefore(Timer::StatusClear, lastRestarted ? now : now - clockMs, Timer::Clock);
                    catchUpStatus(machine, timeline, now, Timer::Clock);
                    continue;
                }
            }
        }
        now = timeline.take(Timer::Clock);
        if constexpr (Ticks::kDriven) {
            heater.step();
            if (machine.keyWaiting()) {
                result.end = StopKind::KeyWait;
                break;
            }
            if (heater.broke()) {
                result.end = StopKind::Reached;
                break;
            }
            continue;
        }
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
        if (machine.keyWaiting()) {
            // Its front end left the wait open: the run ends here, the step under way.
            result.end = StopKind::KeyWait;
            break;
        }
        if (!stopInfo(machine.lastStop()).tickExecuted)
            break; // a breakpoint, or an IN that waits for a key that never comes
        lastIp = ip;
        heater.afterStep(timeline, now);
    }
    heater.end(timeline, now);

    result.steps = executed();
    if ((machine.lastStop() == StopReason::KeysExhausted || result.end == StopKind::KeyWait) && result.steps > 0)
        --result.steps; // the IN that found no key, or waits, is counted by the machine, not executed
    result.timeMs = now;
    result.lastIp = lastIp;
    result.stop = machine.lastStop();
    return result;
}

template <class HeaterTicks, bool Watched>
VirtualRunResult runFromStart(Machine& machine, const VirtualRunLimits& limits, RunWatch* watch)
{
    Timeline timeline(static_cast<std::uint64_t>(machine.ports().clockInterval()),
                      static_cast<std::uint64_t>(machine.ports().hardwareTimerInterval()));
    HeaterTicks heater(machine, watch);
    return runLoop<HeaterTicks, Watched>(machine, timeline, limits, watch, heater);
}

} // namespace

VirtualRunResult runVirtualTime(Machine& machine, const VirtualRunLimits& limits, RunWatch* watch)
{
    const bool recorded = machine.runRecorder() != nullptr;
    if (!watch)
        return recorded ? runFromStart<HeaterInBulk<true>, false>(machine, limits, watch)
                        : runFromStart<HeaterInBulk<false>, false>(machine, limits, watch);
    return runFromStart<WatchedHeater, true>(machine, limits, watch);
}

namespace {

// A replay's ticks: one clock tick a step, and the logged inputs before it.
class ReplayTicks {
public:
    static constexpr bool kDriven = true;
    ReplayTicks(Machine& machine, ReplayInputs& inputs) : machine_(machine), inputs_(inputs) {}
    Moment lastClockTick() const { return Timeline::kNever; }
    void beforeClock(Moment) { goesOn_ = inputs_.inputsAt(machine_.stepCount()); }
    bool goesOn() const { return goesOn_; }
    void step()
    {
        steps_ = machine_.stepCount();
        machine_.step();
    }
    bool broke() const { return machine_.stepCount() != steps_ + 1; } // it could not step
    void beforePort03(Timeline&, Moment) {}
    void afterStep(Timeline&, Moment) {}
    void end(Timeline&, Moment) {}

private:
    Machine& machine_;
    ReplayInputs& inputs_;
    bool goesOn_ = true;
    std::uint64_t steps_ = 0;
};

} // namespace

void replaySteps(Machine& machine, ReplayInputs& inputs)
{
    Timeline timeline(1, 1);
    timeline.setDue(Timer::Clock, machine.stepCount());
    ReplayTicks ticks(machine, inputs);
    VirtualRunLimits limits;
    limits.maxSteps = UINT64_MAX;
    runLoop<ReplayTicks, false>(machine, timeline, limits, nullptr, ticks);
}

// The ticks of a wake-up of the window's clock: the other timers' ticks before each clock
// tick one by one in the timeline's order, those a late wake-up makes up included, so
// that a recorder sees each at its own step and the views show every step.
class SchedulerTicks {
public:
    static constexpr bool kDriven = true;
    bool goesOn() const { return scheduler_.machine_.running(); }
    void step() { scheduler_.machine_.clockTick(); }
    SchedulerTicks(Scheduler& scheduler, Moment until, Moment lastClockTick)
        : scheduler_(scheduler), until_(until), lastClockTick_(lastClockTick)
    {
    }
    Moment lastClockTick() const { return lastClockTick_; }
    void beforeClock(Moment tick)
    {
        scheduler_.takeOthersDueBy(std::min(tick, until_));
        if (scheduler_.machine_.running())
            tick_ = ++scheduler_.clockTicks_;
    }
    // A clock that restarted its count or took ticks inside the step (a front end that
    // ran its event loop there) goes on from there.
    bool broke() const { return scheduler_.clockTicks_ != tick_; }
    void beforePort03(Timeline&, Moment) {}
    void afterStep(Timeline&, Moment) {}
    void end(Timeline&, Moment) {}

private:
    Scheduler& scheduler_;
    Moment until_;
    Moment lastClockTick_;
    std::int64_t tick_ = -1;
};

Scheduler::Scheduler(Machine& machine, Moment unitsPerMs)
    : machine_(machine), unitsPerMs_(unitsPerMs), timeline_(unitsPerMs, unitsPerMs, unitsPerMs)
{
}

Scheduler::Moment Scheduler::periodOf(int intervalMs) const
{
    // The settings never give 0 or less; should anything else, the timer still waits 1 ms.
    return static_cast<Moment>(std::max(1, intervalMs)) * unitsPerMs_;
}

void Scheduler::start(Moment now)
{
    for (const Timer t : {Timer::Heater, Timer::StatusClear})
        timeline_.setDue(t, now + timeline_.period(t));
}

void Scheduler::hardwareTimerIntervalChanged(Moment now)
{
    const Moment period = periodOf(machine_.ports().hardwareTimerInterval());
    timeline_.setPeriod(Timer::HardwareTimer, period);
    timeline_.setDue(Timer::HardwareTimer, now + period);
}

void Scheduler::restartClock()
{
    clockTicks_ = -1;
    waitedUntil_ = 0; // the ticks that waited for the clock go with those it gives up
}

bool Scheduler::ticksPaused() const
{
    return rewind_ && rewind_->stepsBack() > 0;
}

void Scheduler::runPressed()
{
    if (!ticksPaused())
        return; // at the live end the timers go on in their own phase
    Timeline phase = timeline_;
    phase.setPeriod(Timer::Clock, periodOf(machine_.ports().clockInterval()));
    rewind_->phaseTimeline(phase);
    resume_ = phase;
    clockTicks_ = -1; // a run of its own, its clock counted from its first tick
}

StopKind Scheduler::runUntil(const ClockWake& wake)
{
    const Moment now = wake.now;
    if (!wake.clock) {
        takeOthersDueBy(now);
        return machine_.running() ? StopKind::Reached : StopKind::Stopped;
    }
    if (!machine_.running()) {
        clockTicks_ = -1;
        return StopKind::Stopped;
    }
    // The clock counts its ticks from the start of the run and makes up the missed ones,
    // each a tick of its own at its own moment, with the other timers' ticks that fell
    // due between them taken in their places.
    const Moment period = periodOf(machine_.ports().clockInterval());
    std::uint64_t ticks = 1; // this wake-up is a tick, even one a little before its moment
    if (clockTicks_ < 0) {
        // The run's first tick, now: its clock counts from here.
        timeline_.setPeriod(Timer::Clock, period);
        timeline_.setDue(Timer::Clock, now);
        clockTicks_ = 0;
        if (resume_) {
            for (const Timer t : {Timer::HardwareTimer, Timer::Heater, Timer::StatusClear}) {
                timeline_.setDue(t, now + resume_->due(t));
                rephasedDelay_[static_cast<std::size_t>(t)] = resume_->due(t);
            }
            resume_.reset();
            rephased_ = true;
        }
    } else if (const Moment due = timeline_.due(Timer::Clock); due <= now) {
        ticks = (now - due) / period + 1;
        if (ticks > wake.maxClockTicks) {
            timeline_.setDue(Timer::Clock, due + (ticks - wake.maxClockTicks) * period); // the older ones are lost
            ticks = wake.maxClockTicks;
        }
    }
    // The other timers' ticks due by now come in their places among these (but for those
    // of a stretch the clock gives up), or after the run's last tick if it ends before.
    waitedUntil_ = std::max(waitedUntil_, now);
    SchedulerTicks taken(*this, now, timeline_.due(Timer::Clock) + (ticks - 1) * timeline_.period(Timer::Clock));
    VirtualRunLimits limits;
    limits.maxSteps = UINT64_MAX;
    const VirtualRunResult ran = runLoop<SchedulerTicks, false>(machine_, timeline_, limits, nullptr, taken);
    if (ran.end == StopKind::KeyWait)
        clockTicks_ = -1; // the run goes on, after the answer, as one of its own
    takeOthersDueBy(now);
    if (ran.end == StopKind::KeyWait)
        return StopKind::KeyWait;
    return machine_.running() ? StopKind::Reached : StopKind::Stopped;
}

void Scheduler::takeOthersDueBy(Moment moment)
{
    // While the clock runs, ticks after its next one wait for it: its own wake-up takes
    // them after that tick, each in its place among the ticks it makes up. A timer that
    // fell more than one period behind makes up one tick only, as a late wall-clock timer
    // does; a tick that waited for the clock was not missed, though, and is never dropped
    // as missed by a later wake-up: while the clock runs only the ticks before its next
    // one can have been missed, and once it has stopped those that waited are taken
    // first. The ticks in a stretch the clock gives up (more than it makes up at once)
    // are dropped with its own when it takes the first tick after that stretch.
    const bool clockRuns = clockTicks_ >= 0 && machine_.running();
    if (clockRuns) {
        const Moment missedBy = std::min(moment, timeline_.due(Timer::Clock));
        for (const Timer t : {Timer::Heater, Timer::StatusClear, Timer::HardwareTimer})
            timeline_.dropMissed(t, missedBy);
        waitedUntil_ = std::max(waitedUntil_, moment);
        takeOthers(moment, true);
        return;
    }
    if (waitedUntil_ > 0)
        takeOthers(std::min(waitedUntil_, moment), false);
    waitedUntil_ = 0;
    for (const Timer t : {Timer::Heater, Timer::StatusClear, Timer::HardwareTimer})
        timeline_.dropMissed(t, moment);
    takeOthers(moment, false);
}

void Scheduler::takeOthers(Moment moment, bool clockRuns)
{
    constexpr unsigned kOthers =
        Timeline::bit(Timer::Heater) | Timeline::bit(Timer::StatusClear) | Timeline::bit(Timer::HardwareTimer);
    for (;;) {
        const Timer t = timeline_.next(kOthers);
        if (!timeline_.dueBy(t, moment) ||
            (clockRuns && !timeline_.dueBefore(t, timeline_.due(Timer::Clock), Timer::Clock)))
            return;
        timeline_.take(t);
        switch (t) {
        case Timer::Heater:
            if (!ticksPaused())
                machine_.ports().heaterTick();
            break;
        case Timer::StatusClear:
            if (!ticksPaused())
                machine_.display().statusTimerTick();
            break;
        case Timer::HardwareTimer: machine_.ports().hardwareTimerTick(); break;
        case Timer::Clock: return;
        }
    }
}

} // namespace bytebench
