#pragma once
// The one run loop, and its three drivers:
//   runVirtualTime  the headless front ends (bytebench-cli run, run --events, check and
//                   marking): a machine on which Run was just pressed, and virtual time
//                   passing from moment 0 in ms, the four timers of the timeline
//                   (machine/Timeline.h) ticking in its order, until the program stops or
//                   a limit is reached. The clock interval and the hardware-timer
//                   interval are the machine's.
//   Scheduler       the workbench: the same timeline kept for as long as the window
//                   lives, each wake-up of one of its timers a moment to run to.
//   replaySteps     Step Back and Step Forward: a recorded run replayed in step time.
// Every stop is decided in the loop and named once (StopKind, StopReason).
//
// Headless, the loop takes its fast paths, each giving exactly what ticking every timer
// one by one gives (tests/cli/TickByTick.h is the reference): the clock's ticks between
// two events run in one silent batch (Machine::runSilently), the heater's ticks are
// applied at once before a port 03 access (HeaterCatchUp), the hardware timer's ticks
// pass unseen while the I flag is clear, and the status line's countdown is caught up
// before the next tick that can see it (catchUpStatus). A recorder attached to the
// machine (Step Back, run --back) gets every heater tick at its own step. Observers
// attached to the machine (machine/MachineObserver.h) let batches run unless one hears
// every step: what they hear inside a batch they hear from the batch. A RunWatch is told
// the moment of every step or batch and of every tick its observers hear: the heater
// then ticks one by one, each tick a batch's end unless it changes nothing.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/StopReason.h"
#include "machine/Timeline.h"

namespace bytebench {

class Machine;
class Rewind;

struct VirtualRunLimits {
    std::uint64_t maxSteps = 1000000;
    std::uint64_t maxTimeMs = 0; // 0: none; else no clock tick after it
    // Read before every tick of the clock and every silent batch: once true, the run
    // ends as "cancelled" (the workbench's background Check is stopped so).
    const std::atomic<bool>* cancel = nullptr;
};

// Why a run through the loop ended: the one stop kind of every driver.
enum class StopKind : std::uint8_t {
    Stopped,   // the machine stopped: its lastStop() says why
    StepLimit, // maxSteps steps were executed
    TimeLimit, // the next clock tick would come after maxTimeMs
    Cancelled, // the cancel flag was set
    Reached,   // the window's clock: every tick due by then was taken, the machine runs on
    KeyWait,   // an IN 00 waits for its key (Machine::keyWaiting): answer it, then go on
};

struct VirtualRunResult {
    StopKind end = StopKind::Stopped;
    StopReason stop = StopReason::None; // the machine's, when no limit ended the run
    std::uint64_t steps = 0;            // executed (an IN 00 that found no key or waits is none)
    std::uint64_t timeMs = 0;           // the moment of the last tick that acted: a step or an interrupt
    int lastIp = -1;                    // the address of the last instruction executed
    // halt, error, divide-by-zero, escape, snake-edge, keys-exhausted, breakpoint, watch,
    // step-limit, time-limit, cancelled, key-wait.
    std::string_view stopName() const
    {
        switch (end) {
        case StopKind::StepLimit: return "step-limit";
        case StopKind::TimeLimit: return "time-limit";
        case StopKind::Cancelled: return "cancelled";
        case StopKind::KeyWait: return "key-wait";
        case StopKind::Stopped:
        case StopKind::Reached: break;
        }
        return bytebench::stopName(stop);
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
    // A silent batch (Machine::runSilently) may run from this step on, at timeMs, a step
    // every periodMs: the instructions in it that do what the observers hear are
    // announced to them (MachineObserver::stepping), an error report may come without,
    // and ends the batch in its last step. It may run no step at all: the next call then
    // says what comes.
    virtual void beforeBatch(std::uint64_t /*step*/, std::uint64_t /*timeMs*/, std::uint64_t /*periodMs*/, int /*ip*/)
    {
    }
    // The batch ran up to step `steps`, at timeMs, whose instruction was at lastIp.
    virtual void afterBatch(std::uint64_t /*steps*/, std::uint64_t /*timeMs*/, int /*lastIp*/) {}
};

VirtualRunResult runVirtualTime(Machine& machine, const VirtualRunLimits& limits, RunWatch* watch = nullptr);

// The same loop in step time, for a recorded run replayed (Step Back, Step Forward): the
// clock ticks once a step, and before each step the journal that logged the run applies
// the inputs logged at that boundary (the timers' ticks, keys, a CPU Reset).
class ReplayInputs {
public:
    virtual ~ReplayInputs() = default;
    // The machine stands at the boundary after `steps` steps: applies what was logged
    // there. False: the replay ends here.
    virtual bool inputsAt(std::uint64_t steps) = 0;
};

// Steps the machine (its clock off) from its step count on, each boundary's inputs applied
// first, until the inputs end the replay or the machine could not step (a log that does
// not fit the state).
void replaySteps(Machine& machine, ReplayInputs& inputs);

// The same loop driven by a front end that lives in wall time (the workbench): the
// timeline lasts as long as the front end, its moments in a unit of the front end's
// choosing, and each wake-up of one of its timers asks for the ticks due by its moment.
// The heater and the status line tick from start() on whether the machine runs or not;
// the CPU clock's first tick in a run is the first clock wake-up after Run. The front end
// turns wall time into a moment and does nothing else: which ticks come, in what order,
// what is made up after a late wake-up and what a rewound machine skips are decided here.
struct ClockWake {
    Timeline::Moment now = 0;
    // The CPU clock's own wake-up: it takes at least one clock tick, even a little
    // before its moment. Another timer's wake-up takes no clock tick.
    bool clock = false;
    // A clock that fell further behind loses its older ticks, and the other timers'
    // ticks of that stretch with them: a machine that stalled does not race afterwards.
    std::uint64_t maxClockTicks = 8;
};

class Scheduler {
public:
    using Moment = Timeline::Moment;

    // unitsPerMs: 1 for moments in ms, 1'000'000 for ns.
    Scheduler(Machine& machine, Moment unitsPerMs);

    // The heater's and the status line's first ticks a period after `now`.
    void start(Moment now);
    // The hardware timer's interval changed: its next tick a period after `now`.
    void hardwareTimerIntervalChanged(Moment now);
    // The run's clock counts again from its next wake-up (the clock interval changed).
    void restartClock();
    // Run or Continue was pressed. From a step gone back to, the run is one of its own:
    // at its first clock tick each timer's next tick comes after as many steps as it
    // came in the recorded run.
    void runPressed();
    // While the rewind set here stands on a step gone back to, the heater's and the
    // status line's ticks do nothing: the machine shows a moment of the past, and its
    // room and status line wait for the run to go on. Null: none (the default).
    void setRewind(const Rewind* rewind) { rewind_ = rewind; }
    bool ticksPaused() const;

    // Takes every tick due by the wake-up's moment, in the timeline's order. Answers
    // Reached while the machine runs on, KeyWait when an IN 00 began to wait (the clock's
    // count starts again with the run's next tick after the answer), else Stopped.
    StopKind runUntil(const ClockWake& wake);
    // After a runUntil that moved the other timers' next ticks (a run resumed from a step
    // gone back to), once: how long after the wake-up's moment each timer's next tick
    // then came (by Timer; the clock's entry unused), for a front end's wake-up timers.
    std::optional<std::array<Moment, kTimerCount>> takeRephased()
    {
        if (!rephased_)
            return std::nullopt;
        rephased_ = false;
        return rephasedDelay_;
    }
    const Timeline& timeline() const { return timeline_; }

private:
    // The heater's, status line's and hardware timer's ticks due by the moment; while the
    // clock runs, only those before its next tick.
    void takeOthersDueBy(Moment moment);
    // Those ticks due by the moment, in their order, none dropped; while the clock runs,
    // only those before its next tick.
    void takeOthers(Moment moment, bool clockRuns);
    Moment periodOf(int intervalMs) const;

    Machine& machine_;
    Moment unitsPerMs_;
    Timeline timeline_;
    std::int64_t clockTicks_ = -1; // the clock's ticks taken in this run; -1 before its first
    // The latest moment a wake-up came while the clock ran: another timer's tick due by then
    // and not yet taken waited for the clock, and was not missed. 0: none waits.
    Moment waitedUntil_ = 0;
    const Rewind* rewind_ = nullptr;
    std::optional<Timeline> resume_; // the phase a resumed run takes at its first tick
    bool rephased_ = false;
    std::array<Moment, kTimerCount> rephasedDelay_{};

    friend class SchedulerTicks; // the loop's way of taking the ticks for this driver
};

} // namespace bytebench
