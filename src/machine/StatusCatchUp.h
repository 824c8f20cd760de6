#pragma once
// The status line's clear timer (1000 ms) driven in virtual time, shared by the headless
// runners so that the status they report is the one the window would show.
#include <cstdint>

#include "machine/Machine.h"

namespace bytebench {

inline constexpr std::uint64_t kStatusPeriodMs = 1000;

// Status-clear ticks due up to and including timeMs, run before the timer event at that
// time; next is the time of the first tick not run yet. Once the countdown has run out
// the line is cleared again every ten ticks, each time to the same state, so whole
// rounds of ten are left out: a catch-up is at most twenty ticks whatever the clock
// interval. At the default clock a tick falls before every step: that case divides
// nothing.
inline void catchUpStatus(Machine& machine, std::uint64_t timeMs, std::uint64_t& next)
{
    if (timeMs < next)
        return;
    std::uint64_t pending = 1;
    if (timeMs - next >= kStatusPeriodMs)
        pending = (timeMs - next) / kStatusPeriodMs + 1;
    next += pending * kStatusPeriodMs;
    const int countdown = machine.statusCountdown();
    if (countdown <= 0)
        return;
    const auto first = static_cast<std::uint64_t>(countdown);
    if (pending > first)
        pending = first + (pending - first) % 10;
    for (; pending > 0; --pending)
        machine.statusTimerTick();
}

} // namespace bytebench
