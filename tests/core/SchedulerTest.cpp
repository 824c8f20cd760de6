// The window's clock in the core, in ms, when the CPU clock's wake-ups come late while the
// other timers wake on time: the heater's and the status line's ticks that wait for the
// clock are taken in their places as it makes up its ticks, or after the run's end, never
// dropped as missed; the machine ends where ticking every timer on time brings it. Past
// the clock's cap, the ticks of the stretch it gives up are lost with its own.
#include <gtest/gtest.h>

#include <ostream>

#include "TestSupport.h"
#include "processor/VirtualRun.h"

namespace bytebench::test {
namespace {

constexpr Timeline::Moment kSecond = 1000;

struct LateClockCase {
    const char* name;
    const char* count;          // the loop's count, in hex: the program halts after 4 + 2 * count steps
    Timeline::Moment lateTo;    // the clock, on time up to 10 s, next wakes here
    Timeline::Moment stoppedAt; // Stop pressed here (0: never)
    Timeline::Moment endAt;     // the heater and the status line wake on time up to here
};

void PrintTo(const LateClockCase& c, std::ostream* out)
{
    *out << c.name;
}

class LateClock : public testing::TestWithParam<LateClockCase> {};

// The heater switched on, then a counted loop and HALT. Clock, heater and status line all
// tick on whole seconds, the heater and the status line first.
std::string program(const std::string& count)
{
    return crlf({"\tMOV\tAL,80", "\tOUT\t03", "\tMOV\tBL," + count, "L:\tDEC\tBL", "\tJNZ\tL", "\tHALT", "\tEND"});
}

TEST_P(LateClock, TicksThatWaitedForTheClockAreTakenInTheirPlaces)
{
    const LateClockCase& c = GetParam();
    Rig window;
    ASSERT_TRUE(window.assemble(program(c.count)));
    window.m.ports().setClockInterval(1000);
    Scheduler clock(window.m, 1);
    clock.start(0);
    clock.hardwareTimerIntervalChanged(0);
    window.m.run();
    for (Timeline::Moment now = kSecond; now <= c.endAt; now += kSecond) {
        if (c.stoppedAt && now - kSecond < c.stoppedAt && c.stoppedAt < now)
            window.m.stop();
        clock.runUntil({now, false}); // the heater's and the status line's wake-ups, on time
        if (now <= 10 * kSecond || now == c.lateTo)
            clock.runUntil({now, true});
    }

    // Every tick on time; with a Stop, the clock's only up to its last wake-up.
    Rig ticked;
    ASSERT_TRUE(ticked.assemble(program(c.count)));
    ticked.m.run();
    for (Timeline::Moment now = kSecond; now <= c.endAt; now += kSecond) {
        if (c.stoppedAt && now - kSecond < c.stoppedAt && c.stoppedAt < now)
            ticked.m.stop();
        ticked.m.ports().heaterTick();
        ticked.m.display().statusTimerTick();
        if (ticked.m.running() && (!c.stoppedAt || now <= 10 * kSecond))
            ticked.m.clockTick();
    }

    EXPECT_EQ(window.m.stepCount(), ticked.m.stepCount());
    EXPECT_EQ(window.m.running(), ticked.m.running());
    EXPECT_TRUE(window.m.ports().heater() == ticked.m.ports().heater())
        << window.m.ports().heater().temperature << " °C in the window, " << ticked.m.ports().heater().temperature
        << " °C on time";
    EXPECT_EQ(window.m.display().statusCaption(), ticked.m.display().statusCaption());
    EXPECT_EQ(window.m.display().statusCountdown(), ticked.m.display().statusCountdown());
}

INSTANTIATE_TEST_SUITE_P(Scheduler, LateClock,
                         testing::Values(
                             // Still running when the clock comes, eight ticks late.
                             LateClockCase{"RunningOn", "40", 18 * kSecond, 0, 18 * kSecond},
                             // The program halts at 14 s, inside what the late clock makes up at 18 s; the
                             // ticks after it still come, the last ones those of 18 s.
                             LateClockCase{"HaltingInTheStretch", "05", 18 * kSecond, 0, 25 * kSecond},
                             // Stopped at 16.5 s while the clock is late: it never makes its ticks up.
                             LateClockCase{"StoppedInTheStretch", "40", 0, 16 * kSecond + 500, 25 * kSecond}),
                         [](const testing::TestParamInfo<LateClockCase>& info) {
                             return std::string(info.param.name);
                         });

// A clock later than it makes up loses its older ticks, and the ticks that waited for it
// in that stretch are lost with them: the hardware timer, waking on time every second,
// interrupts once before each tick made up, never in a burst.
TEST(Scheduler, BeyondItsCapTheTicksThatWaitedAreLostWithTheClocks)
{
    Rig rig;
    // Each interrupt pushes its return address and enters a handler that never returns.
    ASSERT_TRUE(rig.assemble(
        crlf({"\tJMP\tStart", "\tDB\t50", "Start:", "\tSTI", "L:\tJMP\tL", "\tORG\t50", "X:\tJMP\tX", "\tEND"})));
    rig.m.ports().setClockInterval(1000);
    rig.m.ports().setHardwareTimerInterval(1000);
    Scheduler clock(rig.m, 1);
    clock.start(0);
    clock.hardwareTimerIntervalChanged(0);
    rig.m.run();
    for (Timeline::Moment now = kSecond; now <= 30 * kSecond; now += kSecond) {
        clock.runUntil({now, false});
        if (now <= 10 * kSecond || now == 30 * kSecond)
            clock.runUntil({now, true});
    }
    // Eight interrupts from 3 s to 10 s (STI is the second step); then the one at 11 s,
    // before the late clock's tick then, and one before each of the eight ticks made up at
    // 30 s, from 23 s on.
    EXPECT_EQ(rig.m.reg(SP) & 0xFF, 0xBF - 17);
    EXPECT_EQ(clock.timeline().due(Timer::HardwareTimer), 31 * kSecond);
}

} // namespace
} // namespace bytebench::test
