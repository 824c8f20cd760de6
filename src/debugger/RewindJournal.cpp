// The journal's recording side: the hooks the machine calls, checkpoints, the log's
// encoding and the keep limit. The replay is in RewindReplay.cpp.
#include "debugger/RewindJournal.h"

#include <algorithm>
#include <cstring>

#include "machine/Machine.h"

namespace bytebench {

namespace {
// The head byte leaves five bits above the kind, so 31 is the largest value they hold and serves
// as the marker: 30 is the last difference stored inline, and 31 itself already goes out as a
// varint.
constexpr std::uint8_t kDeltaInline = 31; // a larger difference follows as a varint

// The bit positions are part of the log format: read() unpacks the same three bits, so both must
// change together.
std::uint8_t heaterFlags(const Heater& h)
{
    return static_cast<std::uint8_t>((h.heaterOn ? 1U : 0U) | (h.everSwitched ? 2U : 0U) | (h.everTicked ? 4U : 0U));
}
} // namespace

// recording_ starts false, so this call gets past the early return in setRecording() and attaches
// the journal.
RewindJournal::RewindJournal(Machine& machine, std::uint64_t keepSteps) : machine_(machine), keep_(keepSteps)
{
    setRecording(true);
}

RewindJournal::~RewindJournal()
{
    setRecording(false);
}

void RewindJournal::setRecording(bool on)
{
    // Turning on a journal that is already recording must not reach clear(), which would forget
    // the history.
    if (on == recording_)
        return;
    recording_ = on;
    clear();
    if (on)
        machine_.setRunRecorder(this);
    else if (machine_.runRecorder() == this)
        machine_.setRunRecorder(nullptr);
}

// Nothing is captured here: dirty_ makes the next input or beforeSteps() take the first
// checkpoint. here_ keeps its old state, which goes unread while rewound_ is false.
void RewindJournal::clear()
{
    checkpoints_.clear();
    log_.clear();
    logBase_ = 0;
    stops_.clear();
    live_ = JournalCursor{};
    dirty_ = true;
    rewound_ = false;
}

std::uint64_t RewindJournal::liveSteps() const
{
    return rewound_ ? liveEnd_ : machine_.stepCount();
}

std::uint64_t RewindJournal::position() const
{
    return rewound_ ? here_.at.steps : machine_.stepCount();
}

// ---- Hooks ---------------------------------------------------------------------------

std::uint64_t RewindJournal::beforeSteps()
{
    // The steps are the replay's own, and a checkpoint taken now would enter the journal a second
    // time.
    if (busy_)
        return Rewind::kCheckpointSteps;
    if (rewound_)
        truncateFuture(); // a live step from a wound-back position
    if (dirty_ || checkpoints_.empty())
        seal();
    // The answer is how many steps remain until a checkpoint is due, and at least 1. With the last
    // checkpoint at 2048 and the machine at 2100, since is 52 and the answer 972.
    const std::uint64_t since = machine_.stepCount() - checkpoints_.back().at.steps;
    return since < Rewind::kCheckpointSteps ? Rewind::kCheckpointSteps - since : 1;
}

void RewindJournal::stepsDone()
{
    if (busy_ || rewound_ || checkpoints_.empty())
        return;
    if (machine_.stepCount() - checkpoints_.back().at.steps >= Rewind::kCheckpointSteps)
        seal();
}

void RewindJournal::heaterSet(const Heater& state)
{
    input(LogKind::HeaterSet, &state);
}

void RewindJournal::cpuReset()
{
    if (busy_)
        return;
    // This has to come before input(), which ignores whatever arrives while rewound_ is set. The
    // cut also sets dirty_, so input() seals a checkpoint ahead of the reset's entry.
    if (rewound_)
        truncateFuture();
    input(LogKind::Reset);
}

void RewindJournal::keyRead(int key)
{
    if (busy_ || rewound_)
        return;
    // The entry bypasses input() because a key is read in the middle of a step, where seal() would
    // capture a state that is no boundary. A read that found no key is logged too, so that
    // replayKey() can tell it from a missing entry.
    LogEntry entry;
    entry.kind = key == kNoKey ? LogKind::NoKey : LogKind::Key;
    entry.stamp = machine_.stepCount(); // the step that reads it
    entry.key = static_cast<std::uint8_t>(key & 0xFF);
    append(entry);
}

void RewindJournal::edited()
{
    // Only a flag is set, so a row of edits costs one checkpoint, taken at the next input or step.
    if (!busy_ && !rewound_)
        dirty_ = true;
}

void RewindJournal::stopped()
{
    if (busy_ || rewound_)
        return;
    const std::uint64_t steps = machine_.stepCount();
    if (stops_.empty() || stops_.back() != steps)
        stops_.push_back(steps);
}

void RewindJournal::cleared()
{
    // A call that comes while the journal moves the machine must not wipe the checkpoints it is
    // replaying from.
    if (!busy_)
        clear();
}

// Ticks while wound back are not recorded: the future stays, and Step Forward puts back
// what was recorded.
void RewindJournal::input(LogKind kind, const Heater* heater)
{
    if (busy_ || rewound_)
        return;
    // The unexplained state must be in a checkpoint before the entry is written, or a replay would
    // apply this input to the state before the change.
    if (dirty_ || checkpoints_.empty())
        seal();
    LogEntry entry;
    entry.kind = kind;
    entry.stamp = machine_.stepCount();
    if (heater)
        entry.heater = *heater;
    append(entry);
    noteTick(live_, entry);
}

// ---- Log -------------------------------------------------------------------------------

void RewindJournal::append(const LogEntry& entry)
{
    // Stamps must not go down, since the difference is unsigned. It counts from the last entry of
    // either kind of hook, input() or keyRead().
    std::uint64_t delta = entry.stamp - live_.lastStamp;
    live_.lastStamp = entry.stamp;
    const auto kind = static_cast<std::uint8_t>(entry.kind);
    if (delta < kDeltaInline) {
        // A status tick (kind 3) one step after the previous entry becomes 3 | 1 << 3, the single
        // byte 11.
        log_.push_back(static_cast<std::uint8_t>(kind | (delta << 3)));
    } else {
        log_.push_back(static_cast<std::uint8_t>(kind | (kDeltaInline << 3)));
        // Seven bits at a time, lowest first, the top bit meaning that more follow: 300 becomes
        // 0xAC 0x02.
        for (; delta >= 0x80; delta >>= 7)
            log_.push_back(static_cast<std::uint8_t>(0x80 | (delta & 0x7F)));
        log_.push_back(static_cast<std::uint8_t>(delta));
    }
    if (entry.kind == LogKind::Key) {
        log_.push_back(entry.key);
    } else if (entry.kind == LogKind::HeaterSet) {
        // The raw bytes of the double are kept, so the replay gets the temperature back without
        // rounding.
        std::uint8_t bytes[sizeof(double)];
        std::memcpy(bytes, &entry.heater.temperature, sizeof bytes);
        log_.insert(log_.end(), bytes, bytes + sizeof bytes);
        log_.push_back(heaterFlags(entry.heater));
        log_.push_back(entry.heater.labelByte);
    }
}

// Moves the cursor past the entry only on success, so callers can peek with a copy. The cursor
// must stand at the start of an entry that is still held; key and heater are filled in only for
// the kinds that carry them.
bool RewindJournal::read(JournalCursor& cursor, LogEntry& entry) const
{
    if (cursor.logOffset >= logBase_ + log_.size())
        return false;
    std::size_t at = static_cast<std::size_t>(cursor.logOffset - logBase_);
    const std::uint8_t head = log_[at++];
    entry.kind = static_cast<LogKind>(head & 7U);
    std::uint64_t delta = head >> 3;
    if (delta == kDeltaInline) {
        delta = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = log_[at++];
            delta |= std::uint64_t{b & 0x7FU} << shift;
            if (!(b & 0x80U))
                break;
        }
    }
    entry.stamp = cursor.lastStamp + delta;
    if (entry.kind == LogKind::Key) {
        entry.key = log_[at++];
    } else if (entry.kind == LogKind::HeaterSet) {
        std::uint8_t bytes[sizeof(double)];
        for (std::uint8_t& b : bytes)
            b = log_[at++];
        std::memcpy(&entry.heater.temperature, bytes, sizeof bytes);
        const std::uint8_t flags = log_[at++];
        entry.heater.heaterOn = flags & 1U;
        entry.heater.everSwitched = flags & 2U;
        entry.heater.everTicked = flags & 4U;
        entry.heater.labelByte = log_[at++];
    }
    cursor.logOffset = logBase_ + at;
    cursor.lastStamp = entry.stamp;
    return true;
}

// ---- Checkpoints and the keep limit ----------------------------------------------------

void RewindJournal::seal()
{
    dirty_ = false;
    // live_ supplies the last stamp and the timers' last ticks; its steps and offset are not kept
    // up to date, so both are set here.
    JournalCursor at = live_;
    at.steps = machine_.stepCount();
    at.logOffset = logBase_ + log_.size();
    // When the slot is reused, the new offset lies past the entries already contained in the
    // captured state, so a replay does not apply them twice.
    if (checkpoints_.empty() || checkpoints_.back().at.steps != at.steps)
        checkpoints_.emplace_back();
    Checkpoint& checkpoint = checkpoints_.back(); // a newer state at the same position wins
    machine_.captureRunState(checkpoint.state);
    checkpoint.at = at;
    trim();
}

// Whole segments (a checkpoint and the log up to the next) go once the next checkpoint
// alone still reaches keepSteps back from the live end.
void RewindJournal::trim()
{
    const std::uint64_t live = machine_.stepCount();
    // Without this the subtraction below would wrap around during the first keep_ steps.
    if (live < keep_)
        return;
    const std::uint64_t limit = live - keep_;
    bool dropped = false;
    // With keep_ at 1,000,000 and the live end at 1,002,048 the limit is 2048: of the checkpoints
    // at 0, 1024 and 2048 the first two go.
    while (checkpoints_.size() >= 2 && checkpoints_[1].at.steps <= limit) {
        checkpoints_.pop_front();
        dropped = true;
    }
    if (!dropped)
        return;
    const Checkpoint& oldest = checkpoints_.front();
    // The log's front and logBase_ move by the same amount, so the absolute offsets in the
    // remaining checkpoints stay valid.
    const auto drop = static_cast<std::ptrdiff_t>(oldest.at.logOffset - logBase_);
    log_.erase(log_.begin(), log_.begin() + drop);
    logBase_ = oldest.at.logOffset;
    while (!stops_.empty() && stops_.front() < oldest.at.steps)
        stops_.pop_front();
}

// The machine stands at a wound-back position and goes on live from there.
void RewindJournal::truncateFuture()
{
    const JournalCursor& here = here_.at;
    // Steps alone do not decide: a checkpoint at the same step count may have been taken after
    // further inputs, and its offset would then point past the shortened log.
    while (!checkpoints_.empty() &&
           (checkpoints_.back().at.steps > here.steps || checkpoints_.back().at.logOffset > here.logOffset))
        checkpoints_.pop_back();
    log_.resize(static_cast<std::size_t>(here.logOffset - logBase_));
    while (!stops_.empty() && stops_.back() > here.steps)
        stops_.pop_back();
    // This brings back the stamp of the last entry kept, from which the next append() counts its
    // difference.
    live_ = here;
    rewound_ = false;
    dirty_ = true; // the ticks since the rewind are in the machine, not in the log
}

std::size_t RewindJournal::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + log_.size() + stops_.size() * sizeof(std::uint64_t);
    for (const Checkpoint& c : checkpoints_) {
        bytes += sizeof(Checkpoint);
        if (c.state.statusText.capacity() > 15)
            bytes += c.state.statusText.capacity();
        for (const std::string& line : c.state.runListLines)
            bytes += sizeof(std::string) + line.capacity();
    }
    return bytes;
}

} // namespace bytebench
