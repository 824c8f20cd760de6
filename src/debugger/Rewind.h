#pragma once
// Step Back, Step Forward and Back to previous stop: a journal of the machine's run that
// winds it back and forward exactly, devices included.
//
// The machine is deterministic given the order of its inputs, so the journal keeps a full
// RunState every so many steps (a checkpoint) and, between them, a log of the inputs that
// are not steps, each stamped with the step count at which it came: timer interrupts,
// heater ticks, status-line ticks, keys read by IN 00, CPU Reset. A state the log cannot
// explain (a stop, Run, Continue, a status text set by the front end) is taken as a
// checkpoint of its own before the next input. Going to an earlier position restores the
// newest checkpoint at or before it and replays the log to it, with a silent front end,
// no debugger, and keys taken from the log.
//
// Positions are step boundaries: the state just before a step executes, after every
// input that came before it. The live end is the boundary the machine stands at when
// nothing has been wound back. Stepping back N and forward N gives the state byte for
// byte. A live step, Run, Continue or CPU Reset from a wound-back position drops the
// recorded future; ticks while wound back are not recorded (Step Forward puts back what
// was recorded). Assemble and New forget the journal.
//
// Memory: a checkpoint is about 4.4 KB, one per kCheckpointSteps steps (and one where a
// stop, Run or Continue changed what a replay cannot bring back), the log one to three
// bytes per input: 4.3 MB per million steps of a running loop, 5.4 MB with a status tick
// before every step (bench/rewind_bench).
// Beyond keepSteps steps behind the live end the oldest checkpoints and their log are
// dropped whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "machine/Timeline.h"

namespace bytebench {

class Machine;
class RewindJournal;
class SnakeTrail;

class Rewind {
public:
    // Steps between two regular checkpoints: the longest replay a Step Back costs.
    static constexpr std::uint64_t kCheckpointSteps = 1024;

    // Attaches itself to the machine as its recorder and records from now on. The machine
    // must outlive it.
    explicit Rewind(Machine& machine, std::uint64_t keepSteps = 1'000'000);
    ~Rewind();
    Rewind(const Rewind&) = delete;
    Rewind& operator=(const Rewind&) = delete;

    // Off: detached from the machine (it runs as without a recorder) and forgets all.
    void setRecording(bool on);
    bool recording() const;
    // Forgets everything recorded; the present state becomes the oldest position. For a
    // front end that changed the CPU state in a way the log cannot explain.
    void clear();

    // Both false inside a step (a front end's keyboard wait): every command here then
    // does nothing.
    bool canStepBack() const;
    bool canStepForward() const;
    // To the previous boundary. False: nothing recorded before this position.
    bool stepBack();
    // Replays one recorded step and the inputs after it, to the next boundary. False: the
    // machine stands at the live end.
    bool stepForward();
    // Up to n steps back at once (one restore and one replay); answers the steps wound
    // back, fewer than n when fewer are recorded.
    std::uint64_t stepBackBy(std::uint64_t n);
    // To the boundary of the newest recorded stop (a run or Step that came to rest)
    // before the current position. False: none recorded.
    bool backToPreviousStop();
    // Forward to the live end. False: already there.
    bool toLiveEnd();

    // How far behind the live end the machine now is, in steps.
    std::uint64_t stepsBack() const;
    // Steps that can be wound back from the live end.
    std::uint64_t recordedSteps() const;
    // The step count (Machine::stepCount()) at the current position.
    std::uint64_t position() const;
    // Where each timer stands in its period at the current position, for a run resumed
    // from here: the next ticks of the heater, the status line and the hardware timer in
    // `timeline` (its periods those of the resumed run) become moments counted from the
    // run's first clock tick, each after as many steps as it came in the recorded run.
    // Each step took a clock period, and the tick before them came some time in the
    // period before the first: half a period stands for that time, which also keeps a
    // tick off the very moment of a step. A timer that has not acted since the oldest
    // recorded position counts from there.
    void phaseTimeline(Timeline& timeline) const;
    std::size_t memoryBytes() const;
    std::uint64_t keepSteps() const;
    // The step count of the oldest position that can be gone back to: the present one
    // when nothing is recorded.
    std::uint64_t oldestReachable() const;

    // ---- A front end's commands ------------------------------------------------------
    // Step Back, Step Forward and Back to Previous Stop as a front end offers them. They
    // act only where the machine rests with the text it ran: not running, assembled, not
    // inside a step (a keyboard wait).
    enum class Command : std::uint8_t { StepBack, StepForward, BackToPreviousStop };
    // Whether the command would move the machine now (its menu item is enabled).
    bool allows(Command command) const;
    // Carries the command out; false when the machine did not move. Back to Previous Stop
    // with no stop recorded before (a run straight after Assemble) goes to the oldest
    // recorded step: where the program rested before that run. From the live end, the
    // trail's moves put aside for a future that a live step has since replaced are
    // forgotten first.
    bool perform(Command command, SnakeTrail* trail = nullptr);
    // Step from a position wound back replays the next recorded step (Step Forward)
    // instead of executing one live: whether it does now.
    bool stepReplays() const { return allows(Command::StepForward); }

private:
    bool resting() const;

    Machine& machine_;
    std::unique_ptr<RewindJournal> journal_;
};

} // namespace bytebench
