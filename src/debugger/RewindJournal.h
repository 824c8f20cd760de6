#pragma once
// The journal behind Rewind: checkpoints of the whole run state, the log of inputs
// between them, and the replay that goes from one to a position. See Rewind.h for the
// positions and what is kept.
//
// The log is a byte stream. An entry is one byte holding the kind in its low three bits
// and the difference to the previous entry's stamp above them (31: a varint follows),
// then its payload: a key's byte, or a heater state. A running loop with a status tick
// before every step costs two bytes a step.
#include <array>
#include <cstdint>
#include <deque>
#include <limits>

#include "debugger/Rewind.h"
#include "machine/Frontend.h"
#include "machine/RunState.h"
#include "machine/Timeline.h"

namespace bytebench {

class Machine;

inline constexpr std::uint64_t kNeverTicked = std::numeric_limits<std::uint64_t>::max();

// A place in the journal: the step count, where the log is read up to (an absolute byte
// offset), the stamp the next entry's difference counts from, and when each timer last
// acted (the timeline's phase there: Rewind::phaseTimeline).
struct JournalCursor {
    std::uint64_t steps = 0;
    std::uint64_t logOffset = 0;
    std::uint64_t lastStamp = 0;
    std::array<std::uint64_t, kTimerCount> lastTick{kNeverTicked, kNeverTicked, kNeverTicked, kNeverTicked}; // by Timer
};

struct Checkpoint {
    RunState state;
    JournalCursor at;
};

enum class LogKind : std::uint8_t { Timer, HeaterTick, HeaterSet, Status, Reset, Key, NoKey };

struct LogEntry {
    LogKind kind = LogKind::Timer;
    std::uint64_t stamp = 0;
    std::uint8_t key = 0;
    Heater heater; // HeaterSet
};

// An entry that is a timer's tick marks when that timer last acted.
inline void noteTick(JournalCursor& cursor, const LogEntry& entry)
{
    switch (entry.kind) {
    case LogKind::Timer: cursor.lastTick[static_cast<std::size_t>(Timer::HardwareTimer)] = entry.stamp; break;
    case LogKind::HeaterTick:
    case LogKind::HeaterSet: cursor.lastTick[static_cast<std::size_t>(Timer::Heater)] = entry.stamp; break;
    case LogKind::Status: cursor.lastTick[static_cast<std::size_t>(Timer::StatusClear)] = entry.stamp; break;
    case LogKind::Reset:
    case LogKind::Key:
    case LogKind::NoKey: break;
    }
}

class RewindJournal;

// The front end of a replay: shows nothing and answers the keyboard wait from the log.
class ReplayFrontend final : public Frontend {
public:
    explicit ReplayFrontend(RewindJournal& journal) : journal_(journal) {}
    void keyWaitStarted(KeyWait& wait) override;

private:
    RewindJournal& journal_;
};

class RewindJournal final : public RunRecorder {
public:
    RewindJournal(Machine& machine, std::uint64_t keepSteps);
    ~RewindJournal() override;
    RewindJournal(const RewindJournal&) = delete;
    RewindJournal& operator=(const RewindJournal&) = delete;

    void setRecording(bool on);
    bool recording() const { return recording_; }
    void clear();

    bool empty() const { return checkpoints_.empty(); }
    std::uint64_t oldest() const { return checkpoints_.empty() ? position() : checkpoints_.front().at.steps; }
    std::uint64_t liveSteps() const;
    std::uint64_t position() const;
    bool rewound() const { return rewound_; }
    // Not in the middle of a step (the keyboard wait): only boundaries are positions.
    bool movable() const;
    // Puts the machine at the position (oldest() .. liveSteps()).
    void goTo(std::uint64_t position);
    // The newest stop mark before the position, or kNeverTicked.
    std::uint64_t stopBefore(std::uint64_t position) const;
    void phaseTimeline(Timeline& timeline) const;
    std::size_t memoryBytes() const;
    std::uint64_t keepSteps() const { return keep_; }

    // ---- RunRecorder ------------------------------------------------------------------
    std::uint64_t beforeSteps() override;
    void stepsDone() override;
    void timerInterrupt() override { input(LogKind::Timer); }
    void heaterTick() override { input(LogKind::HeaterTick); }
    void heaterSet(const Heater& state) override;
    void statusTick() override { input(LogKind::Status); }
    void cpuReset() override;
    void keyRead(int key) override;
    void edited() override;
    void stopped() override;
    void cleared() override;

    // The replay's keyboard wait: the key logged for the step now replayed.
    int replayKey();

private:
    // Recording (at the live end).
    void input(LogKind kind, const Heater* heater = nullptr);
    void append(const LogEntry& entry);
    void seal();
    void trim();
    void truncateFuture();
    // Replay.
    bool read(JournalCursor& cursor, LogEntry& entry) const;
    void apply(const LogEntry& entry, JournalCursor& cursor);
    void replay(const Checkpoint& from, std::uint64_t target);

    Machine& machine_;
    std::uint64_t keep_;
    bool recording_ = false;
    std::deque<Checkpoint> checkpoints_;
    std::deque<std::uint8_t> log_;
    std::uint64_t logBase_ = 0; // absolute offset of log_.front()
    std::deque<std::uint64_t> stops_;
    JournalCursor live_; // the live end (its steps field unused: the machine's count)
    bool dirty_ = true;  // the state changed in a way the log cannot replay
    bool busy_ = false;  // the journal is moving the machine itself

    bool rewound_ = false;
    std::uint64_t liveEnd_ = 0; // the live end's step count while wound back
    Checkpoint here_;           // the state at the position wound to (a replay may start there)
    JournalCursor* replaying_ = nullptr;
    ReplayFrontend replayFrontend_{*this};
};

} // namespace bytebench
