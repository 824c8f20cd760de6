// The journal's replay: from a checkpoint to a position, silently, then shown at once.
#include <algorithm>

#include "debugger/RewindJournal.h"
#include "machine/Machine.h"

namespace bytebench {

int ReplayFrontend::readKey()
{
    return journal_.replayKey();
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

TimerPhase RewindJournal::phase() const
{
    const JournalCursor& at = rewound_ ? here_.at : live_;
    const std::uint64_t pos = position();
    const std::uint64_t first = oldest();
    const auto since = [&](std::uint64_t last) { return pos - (last == kNeverTicked || last < first ? first : last); };
    TimerPhase phase;
    for (const Timer t : {Timer::Heater, Timer::StatusClear, Timer::HardwareTimer})
        phase.steps[static_cast<std::size_t>(t)] = since(at.lastTick[static_cast<std::size_t>(t)]);
    return phase;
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
        machine_.hardwareTimerTick();
        break;
    case LogKind::HeaterTick: machine_.heaterTick(); break;
    case LogKind::HeaterSet: machine_.ports().setHeaterTicked(entry.heater); break;
    case LogKind::Status: machine_.statusTimerTick(); break;
    case LogKind::Reset: machine_.cpuReset(); break;
    case LogKind::Key:
    case LogKind::NoKey: break; // read by the step
    }
}

// Restores the checkpoint, then for each boundary up to the target applies the inputs
// logged there and executes the next step, all with the replay's front end. The state
// reached is then restored once more with the real front end attached, which tells it
// that everything changed.
void RewindJournal::replay(const Checkpoint& from, std::uint64_t target)
{
    busy_ = true;
    const Machine::Attachments saved = machine_.detachForReplay(replayFrontend_);
    JournalCursor cursor = from.at;
    machine_.restoreRunState(from.state);
    replaying_ = &cursor;
    for (;;) {
        LogEntry entry;
        for (JournalCursor next = cursor; read(next, entry) && entry.stamp == cursor.steps; next = cursor) {
            if (entry.kind == LogKind::Key || entry.kind == LogKind::NoKey)
                break; // only a step reads one
            cursor.logOffset = next.logOffset;
            cursor.lastStamp = next.lastStamp;
            apply(entry, cursor);
        }
        if (cursor.steps >= target)
            break;
        machine_.step();
        if (machine_.stepCount() != cursor.steps + 1)
            break; // the machine could not step: the log does not fit this state
        cursor.steps = machine_.stepCount();
    }
    replaying_ = nullptr;
    machine_.captureRunState(here_.state);
    here_.at = cursor;
    machine_.reattach(saved);
    machine_.restoreRunState(here_.state);
    busy_ = false;
}

} // namespace bytebench
