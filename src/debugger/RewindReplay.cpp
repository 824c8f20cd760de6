// The journal's replay: from a checkpoint to a position, silently, then shown at once.
#include <algorithm>

#include "debugger/RewindJournal.h"
#include "machine/Machine.h"
#include "processor/VirtualRun.h"

namespace bytebench {

void ReplayFrontend::keyWaitStarted(KeyWait& wait)
{
    wait.answer(journal_.replayKey());
}

bool RewindJournal::movable() const
{
    return !busy_ && !machine_.busy();
}

void RewindJournal::goTo(std::uint64_t position)
{
    if ((checkpoints_.empty() && !rewound_) || !movable())
        return;
    if (!rewound_) {
        seal(); // the live end exactly, whatever happened since the last input
        liveEnd_ = machine_.stepCount();
    }
    position = std::clamp(position, oldest(), liveEnd_);
    // The newest checkpoint at or before the position; the state wound to last time
    // serves as well when it is newer (Step Forward then replays one step).
    auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), position,
                               [](std::uint64_t p, const Checkpoint& c) { return p < c.at.steps; });
    const Checkpoint* from = &*std::prev(it);
    if (rewound_ && here_.at.steps <= position &&
        (here_.at.steps > from->at.steps || here_.at.logOffset > from->at.logOffset))
        from = &here_;
    replay(*from, position);
    rewound_ = here_.at.steps != liveEnd_;
    if (!rewound_) {
        live_ = here_.at;
        dirty_ = false;
    }
}

std::uint64_t RewindJournal::stopBefore(std::uint64_t position) const
{
    auto it = std::lower_bound(stops_.begin(), stops_.end(), position);
    if (it == stops_.begin())
        return kNeverTicked;
    const std::uint64_t stop = *std::prev(it);
    return stop >= oldest() ? stop : kNeverTicked;
}

void RewindJournal::phaseTimeline(Timeline& timeline) const
{
    const JournalCursor& at = rewound_ ? here_.at : live_;
    const std::uint64_t pos = position();
    const std::uint64_t first = oldest();
    const auto since = [&](std::uint64_t last) { return pos - (last == kNeverTicked || last < first ? first : last); };
    const Timeline::Moment unitsPerMs = timeline.period(Timer::Heater) / kHeaterPeriodMs;
    const Timeline::Moment clock = timeline.period(Timer::Clock);
    const Timeline::Moment clockMs = clock / unitsPerMs;
    for (const Timer t : {Timer::HardwareTimer, Timer::Heater, Timer::StatusClear}) {
        const Timeline::Moment period = timeline.period(t);
        const Timeline::Moment periodMs = period / unitsPerMs;
        const std::uint64_t steps = since(at.lastTick[static_cast<std::size_t>(t)]);
        const Timeline::Moment elapsedMs = (steps % periodMs) * clockMs % periodMs; // whole ms: no overflow
        const Timeline::Moment elapsed = (elapsedMs * unitsPerMs + clock / 2) % period;
        timeline.setDue(t, period - elapsed);
    }
}

int RewindJournal::replayKey()
{
    LogEntry entry;
    JournalCursor next = *replaying_;
    if (!read(next, entry) || entry.stamp != machine_.stepCount() ||
        (entry.kind != LogKind::Key && entry.kind != LogKind::NoKey))
        return kNoKey; // not in the log: the replay has left the recorded run
    *replaying_ = next;
    return entry.kind == LogKind::Key ? entry.key : kNoKey;
}

void RewindJournal::apply(const LogEntry& entry, JournalCursor& cursor)
{
    noteTick(cursor, entry);
    switch (entry.kind) {
    case LogKind::Timer:
        machine_.processor().enterRunMode(); // it interrupted a run; the replay steps with the clock off
        machine_.ports().hardwareTimerTick();
        break;
    case LogKind::HeaterTick: machine_.ports().heaterTick(); break;
    case LogKind::HeaterSet: machine_.ports().setHeaterTicked(entry.heater); break;
    case LogKind::Status: machine_.display().statusTimerTick(); break;
    case LogKind::Reset: machine_.cpuReset(); break;
    case LogKind::Key:
    case LogKind::NoKey: break; // read by the step
    }
}

// Restores the checkpoint, then for each boundary up to the target applies the inputs
// logged there and executes the next step (the run loop in step time), all with the
// replay's front end. The state reached is then restored once more with the real front
// end attached, which tells it that everything changed.
void RewindJournal::replay(const Checkpoint& from, std::uint64_t target)
{
    busy_ = true;
    const Machine::Attachments saved = machine_.detachForReplay(replayFrontend_);
    JournalCursor cursor = from.at;
    machine_.restoreRunState(from.state);
    replaying_ = &cursor;
    struct Inputs final : ReplayInputs {
        RewindJournal& journal;
        JournalCursor& cursor;
        std::uint64_t target;
        Inputs(RewindJournal& j, JournalCursor& c, std::uint64_t t) : journal(j), cursor(c), target(t) {}
        bool inputsAt(std::uint64_t steps) override
        {
            cursor.steps = steps;
            LogEntry entry;
            for (JournalCursor next = cursor; journal.read(next, entry) && entry.stamp == cursor.steps; next = cursor) {
                if (entry.kind == LogKind::Key || entry.kind == LogKind::NoKey)
                    break; // only a step reads one
                cursor.logOffset = next.logOffset;
                cursor.lastStamp = next.lastStamp;
                journal.apply(entry, cursor);
            }
            return cursor.steps < target;
        }
    } inputs(*this, cursor, target);
    replaySteps(machine_, inputs);
    replaying_ = nullptr;
    machine_.captureRunState(here_.state);
    here_.at = cursor;
    machine_.reattach(saved);
    machine_.restoreRunState(here_.state);
    busy_ = false;
}

} // namespace bytebench
