#pragma once
// The one clock of every run: the machine's four timers, when each is next due, and the
// order at equal times. The run loop (processor/VirtualRun.cpp) keeps its timers here and
// takes the order from here, whether it runs in virtual time for the headless front ends
// (bytebench-cli run, run --events, check, marking) or for the window, whose clock
// (workbench/MainWindowClock.cpp) only turns wall time into moments.
//
//   timer           period                       its tick
//   heater          kHeaterPeriodMs (1000 ms)    Machine::heaterTick: the room model
//   status clear    kStatusPeriodMs (1000 ms)    Machine::statusTimerTick: the caption's
//                                                countdown; at 0 the status line clears
//   hardware timer  the hardware-timer interval  Machine::hardwareTimerTick: the
//                                                interrupt, while running with I set
//   CPU clock       the clock interval           Machine::clockTick: one step, while running
//
// Ticks that fall due at the same moment are taken in that order, the list kTimerOrder:
// heater, status clear, hardware timer, CPU clock. The step of a moment therefore comes
// after everything else of it: an IN 03 reads the room as ticked then, the step starts
// from the interrupt's vector, and the caption it shows counts down from the next tick.
// The heater and the status line touch nothing the other sees, so a loop that takes the
// ticks of both in bulk may take them in either order between two other ticks.
//
// Moments are whole numbers in a unit of the driver's choosing (ms in virtual time, ns in
// the window), counted from the start of the timeline, where every timer's first tick is
// one period away.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace bytebench {

enum class Timer : std::uint8_t { Heater, StatusClear, HardwareTimer, Clock };
inline constexpr std::size_t kTimerCount = 4;

// The order at equal moments.
inline constexpr std::array<Timer, kTimerCount> kTimerOrder = {Timer::Heater, Timer::StatusClear, Timer::HardwareTimer,
                                                               Timer::Clock};

// Each timer's place in kTimerOrder, worked out at compile time (a lookup the compiler
// folds where the timers are constants, as they are in the run loops).
inline constexpr std::array<std::uint8_t, kTimerCount> kTimerRank = [] {
    std::array<std::uint8_t, kTimerCount> rank{};
    for (std::size_t i = 0; i < kTimerCount; ++i)
        rank[static_cast<std::size_t>(kTimerOrder[i])] = static_cast<std::uint8_t>(i);
    return rank;
}();

inline constexpr std::uint64_t kHeaterPeriodMs = 1000; // the room model ticks once a second
inline constexpr std::uint64_t kStatusPeriodMs = 1000; // a caption is cleared after ten ticks

class Timeline {
public:
    using Moment = std::uint64_t;
    static constexpr Moment kNever = std::numeric_limits<Moment>::max();

    // unitsPerMs: 1 for moments in ms, 1'000'000 for ns. The periods are > 0.
    Timeline(Moment clockPeriod, Moment hwTimerPeriod, Moment unitsPerMs = 1)
    {
        period_[index(Timer::Heater)] = kHeaterPeriodMs * unitsPerMs;
        period_[index(Timer::StatusClear)] = kStatusPeriodMs * unitsPerMs;
        period_[index(Timer::HardwareTimer)] = hwTimerPeriod;
        period_[index(Timer::Clock)] = clockPeriod;
        due_ = period_;
    }

    Moment due(Timer t) const { return due_[index(t)]; }
    Moment period(Timer t) const { return period_[index(t)]; }
    void setDue(Timer t, Moment moment) { due_[index(t)] = moment; }
    void setPeriod(Timer t, Moment period) { period_[index(t)] = period; }

    // Whether a's tick comes before b's when both fall at one moment.
    static constexpr bool precedes(Timer a, Timer b) { return rank(a) < rank(b); }

    // Whether t's next tick comes before the tick of `other` at `moment`: earlier, or at
    // that moment and first in the order. dueBefore(t, m, t) is "due before m".
    bool dueBefore(Timer t, Moment moment, Timer other) const
    {
        const Moment d = due(t);
        return d < moment || (d == moment && precedes(t, other));
    }
    // Whether t's next tick comes at or before `moment`, before anything later.
    bool dueBy(Timer t, Moment moment) const { return due(t) <= moment; }

    // The timer whose tick comes first among those in `among` (kAll: every one).
    static constexpr unsigned kAll = (1U << kTimerCount) - 1;
    static constexpr unsigned bit(Timer t) { return 1U << static_cast<unsigned>(t); }
    Timer next(unsigned among = kAll) const
    {
        Timer first = Timer::Clock;
        Moment at = kNever;
        bool found = false;
        for (const Timer t : kTimerOrder)
            if ((among & bit(t)) && (!found || due(t) < at)) {
                first = t;
                at = due(t);
                found = true;
            }
        return first;
    }

    // Takes t's next tick: the one after comes a period later. Answers its moment.
    Moment take(Timer t)
    {
        const Moment at = due_[index(t)];
        due_[index(t)] += period_[index(t)];
        return at;
    }
    // Takes at once every tick of t that comes before `other`'s tick at `moment`, for a
    // caller that does what they amount to (or knows they do nothing). Answers how many.
    std::uint64_t takeBefore(Timer t, Moment moment, Timer other)
    {
        if (!dueBefore(t, moment, other))
            return 0;
        const Moment last = precedes(t, other) ? moment : moment - 1; // the latest moment taken
        const Moment behind = last - due(t);
        const std::uint64_t n = behind < period(t) ? 1 : behind / period(t) + 1; // mostly one: no division
        due_[index(t)] += n * period(t);
        return n;
    }
    // How many ticks of the CPU clock, from its next on, come before t's next tick.
    std::uint64_t clockTicksBefore(Timer t) const
    {
        const Moment clock = due(Timer::Clock), d = due(t);
        if (precedes(t, Timer::Clock))
            return d > clock ? (d - clock - 1) / period(Timer::Clock) + 1 : 0;
        return d >= clock ? (d - clock) / period(Timer::Clock) + 1 : 0;
    }
    // A timer that fell more than one period behind `moment` keeps its phase but only
    // its latest tick due by then, as a late wall-clock timer does: the rest are lost.
    void dropMissed(Timer t, Moment moment)
    {
        Moment& d = due_[index(t)];
        if (d <= moment && moment - d >= period(t))
            d = moment - (moment - d) % period(t);
    }

private:
    static constexpr std::size_t index(Timer t) { return static_cast<std::size_t>(t); }
    static constexpr std::size_t rank(Timer t) { return kTimerRank[index(t)]; }

    std::array<Moment, kTimerCount> due_{};
    std::array<Moment, kTimerCount> period_{};
};

} // namespace bytebench
