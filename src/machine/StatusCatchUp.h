#pragma once
// The status line's clear timer driven in virtual time, shared by the headless runners
// so that the status they report is the one the window would show.
#include <cstdint>

#include "machine/Machine.h"
#include "machine/Timeline.h"

namespace bytebench {

// Runs the status-clear ticks that come before `other`'s tick at `moment`. Once the
// countdown has run out the line is cleared again every ten ticks, each time to the same
// state, so whole rounds of ten are left out: a catch-up is at most twenty ticks whatever
// the clock interval. At the default clock a tick falls before every step: that case
// divides nothing.
inline void catchUpStatus(Machine& machine, Timeline& timeline, Timeline::Moment moment, Timer other)
{
    std::uint64_t pending = timeline.takeBefore(Timer::StatusClear, moment, other);
    if (pending == 0)
        return;
    const int countdown = machine.display().statusCountdown();
    if (countdown <= 0)
        return;
    const auto first = static_cast<std::uint64_t>(countdown);
    if (pending > first)
        pending = first + (pending - first) % 10;
    for (; pending > 0; --pending)
        machine.display().statusTimerTick();
}

} // namespace bytebench
