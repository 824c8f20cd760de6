// Rewind: random programs run forward under random inputs (clock ticks, silent runs,
// timer interrupts, heater and status ticks, keys, stops and Continue, CPU Reset), the
// whole run state taken at every boundary; then wound back to every earlier boundary and
// forward again to the end, each position compared with what was taken there.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "RandomPrograms.h"
#include "TestSupport.h"
#include "debugger/Debugger.h"
#include "debugger/Rewind.h"
#include "debugger/SnakeTrail.h"
#include "processor/VirtualRun.h"

namespace bytebench::test {
namespace {

RunState stateOf(const Machine& m)
{
    RunState s;
    m.captureRunState(s);
    return s;
}

// Drives the machine as a front end would, at random, and keeps the state at every step
// count it passes (the newest at each: a position is the boundary before the next step).
class Driver {
public:
    Driver(Rig& rig, ProgramGenerator& gen) : rig_(rig), gen_(gen) {}
    std::map<std::uint64_t, RunState> states;

    void run(int actions)
    {
        Machine& m = rig_.m;
        const std::uint64_t first = m.stepCount();
        for (int i = 0; i < actions && m.stepCount() - first < kEnough; ++i) {
            act(m);
            states[m.stepCount()] = stateOf(m);
        }
    }

private:
    // Steps enough to pass a few checkpoints; more only make the test slower.
    static constexpr std::uint64_t kEnough = 5 * Rewind::kCheckpointSteps;

    void act(Machine& m)
    {
        const int roll = gen_.pick(0, 99);
        if (!m.running()) {
            if (roll < 50)
                m.step(); // the Step button
            else if (roll < 80)
                m.continueRun();
            else if (roll < 85)
                m.run();
            else if (roll < 90)
                m.display().statusTimerTick();
            else if (roll < 93)
                m.ports().heaterTick();
            else if (roll < 96)
                m.cpuReset();
            else if (roll < 98)
                m.edit();
            else
                m.display().showStatus("Saved x.asm", StatusStyle::Progress);
            return;
        }
        if (roll < 40) {
            m.clockTick();
        } else if (roll < 60) {
            if (m.runSilently(static_cast<std::uint64_t>(gen_.pick(1, 400))) == 0)
                m.clockTick();
        } else if (roll < 72) {
            m.ports().hardwareTimerTick();
        } else if (roll < 84) {
            m.display().statusTimerTick();
        } else if (roll < 92) {
            m.ports().heaterTick();
        } else if (roll < 95) {
            Heater h = m.ports().heater();
            for (int n = gen_.pick(2, 40); n > 0; --n)
                h.tick();
            m.ports().setHeaterTicked(h); // the headless runner's catch-up
        } else if (roll < 97) {
            m.stop();
        } else if (roll < 98) {
            m.cpuReset();
        } else {
            m.display().showStatus("Saved x.asm", StatusStyle::Progress);
        }
    }

    Rig& rig_;
    ProgramGenerator& gen_;
};

void keysFor(Rig& rig, ProgramGenerator& gen)
{
    for (int n = 0; n < 400; ++n)
        rig.fe.keys.push_back(gen.pick(0, 15) == 0 ? kEscKey : gen.pick(0, 255));
}

TEST(Rewind, WindsBackToEveryBoundaryAndForwardToTheEndOnRandomPrograms)
{
    int compared = 0; // programs that ran long enough to say something
    for (unsigned seed = 1; compared < 40 && seed < 2000; ++seed) {
        ProgramGenerator gen(seed);
        Rig rig;
        if (!rig.assemble(gen.program()))
            continue;
        keysFor(rig, gen);
        Rewind rewind(rig.m);
        std::optional<Debugger> debugger;
        if (seed % 3 == 0) { // breakpoints stop runs; a replay must not meet them
            debugger.emplace(rig.m);
            debugger->setBreakpoints({gen.pick(1, 20), gen.pick(1, 20)});
        }
        Driver driver(rig, gen);
        driver.run(gen.pick(200, 600));
        const std::uint64_t end = rig.m.stepCount();
        const std::uint64_t first = end - rewind.recordedSteps();
        ASSERT_LE(first, driver.states.begin()->first) << "seed " << seed;

        for (std::uint64_t pos = end; pos > first;) {
            ASSERT_TRUE(rewind.stepBack()) << "seed " << seed << " at " << pos;
            --pos;
            ASSERT_EQ(rewind.position(), pos);
            ASSERT_EQ(rewind.stepsBack(), end - pos);
            if (const auto it = driver.states.find(pos); it != driver.states.end()) {
                ASSERT_TRUE(stateOf(rig.m) == it->second) << "seed " << seed << " back at " << pos;
            }
        }
        EXPECT_FALSE(rewind.stepBack());
        EXPECT_FALSE(rig.m.running());
        for (std::uint64_t pos = first; pos < end;) {
            ASSERT_TRUE(rewind.stepForward()) << "seed " << seed << " at " << pos;
            ++pos;
            if (const auto it = driver.states.find(pos); it != driver.states.end()) {
                ASSERT_TRUE(stateOf(rig.m) == it->second) << "seed " << seed << " forward at " << pos;
            }
        }
        EXPECT_FALSE(rewind.canStepForward());
        EXPECT_TRUE(stateOf(rig.m) == driver.states.at(end)) << "seed " << seed;

        // Jumps both ways, then a live run from a wound-back position drops the future.
        for (int jump = 0; jump < 8 && end > first; ++jump) {
            const auto back = static_cast<std::uint64_t>(gen.pick(1, static_cast<int>(end - first)));
            rewind.toLiveEnd();
            ASSERT_EQ(rewind.stepBackBy(back), back);
            if (const auto it = driver.states.find(end - back); it != driver.states.end()) {
                ASSERT_TRUE(stateOf(rig.m) == it->second) << "seed " << seed << " jump to " << end - back;
            }
        }
        if (rewind.canStepForward() && rig.m.mayRun()) {
            const std::uint64_t at = rewind.position();
            rig.m.step();
            EXPECT_FALSE(rewind.canStepForward());
            EXPECT_EQ(rewind.recordedSteps(), at + 1 - first);
        }
        if (driver.states.size() >= 100)
            ++compared;
    }
    EXPECT_EQ(compared, 40);
}

// Runs of a loop that end in HALT: Back to previous stop goes to each halt in turn, the
// keep limit drops whole old segments, Assemble forgets.
TEST(Rewind, BackToPreviousStopKeepLimitAndAssemble)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tIN\t00", "L:\tINC\tBL", "\tCMP\tBL,F0", "\tJNZ\tL", "\tHALT", "\tEND"})));
    Rewind rewind(rig.m, 3000);
    std::vector<std::uint64_t> halts;
    for (int runs = 0; runs < 40; ++runs) {
        rig.fe.keys = {'a'};
        rig.m.run();
        while (rig.m.running())
            if (rig.m.runSilently(100000) == 0)
                rig.m.clockTick();
        ASSERT_EQ(rig.m.lastStop(), StopReason::Halt);
        halts.push_back(rig.m.stepCount());
    }
    const std::uint64_t end = rig.m.stepCount();
    EXPECT_GE(rewind.recordedSteps(), 3000U);
    EXPECT_LT(rewind.recordedSteps(), 3000U + 2 * Rewind::kCheckpointSteps); // trimmed at checkpoints
    EXPECT_LT(rewind.memoryBytes(), 64U * 1024U);                            // a few checkpoints, nothing older

    const RunState atEnd = stateOf(rig.m);
    for (std::size_t back = 2; end - halts[halts.size() - back] < 3000; ++back) {
        ASSERT_TRUE(rewind.backToPreviousStop());
        EXPECT_EQ(rewind.position(), halts[halts.size() - back]);
    }
    // Read before the call: stepBackBy changes stepsBack(), and the two sides of a
    // comparison may be evaluated in either order.
    const std::uint64_t room = rewind.recordedSteps() - rewind.stepsBack();
    EXPECT_EQ(rewind.stepBackBy(1'000'000), room);
    EXPECT_FALSE(rewind.backToPreviousStop() && rewind.position() < end - rewind.recordedSteps());
    EXPECT_TRUE(rewind.toLiveEnd());
    EXPECT_TRUE(stateOf(rig.m) == atEnd);

    // An Esc stop, Continue, a few steps: back at the stop, its registers are back.
    Rig small;
    ASSERT_TRUE(small.assemble(crlf({"\tIN\t00", "L:\tINC\tBL", "\tJMP\tL", "\tEND"})));
    small.fe.keys = {kEscKey};
    Rewind near(small.m);
    small.m.run();
    small.m.clockTick();
    ASSERT_EQ(small.m.lastStop(), StopReason::Escape);
    const RunState atEscape = stateOf(small.m);
    small.m.continueRun();
    for (int i = 0; i < 50; ++i)
        small.m.clockTick();
    ASSERT_TRUE(near.backToPreviousStop());
    const RunState there = stateOf(small.m);
    EXPECT_EQ(there.steps, atEscape.steps);
    EXPECT_EQ(there.registers, atEscape.registers);
    EXPECT_EQ(there.lastStop, StopReason::None); // Continue came before the next step

    small.m.sourceEdited();
    small.m.assemble();
    EXPECT_FALSE(near.canStepBack());
    EXPECT_EQ(near.recordedSteps(), 0U);
}

// Wound back over a run-time error: the front end hears of everything again, the error's
// list lines go and come back, and the machine is stopped with the editor editable.
TEST(Rewind, TellsTheFrontEndEverythingAfterAMove)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tMOV\tAL,5", "\tOUT\t01", "\tPOP\tBL", "\tEND"})));
    Rewind rewind(rig.m);
    rig.m.run();
    for (int i = 0; i < 3; ++i)
        rig.m.clockTick();
    ASSERT_EQ(rig.m.lastStop(), StopReason::Error); // Stack underflow.
    const std::vector<std::string> withError = rig.m.listFile().lines().toVector();
    rig.fe.clear();
    ASSERT_TRUE(rewind.stepBack());
    EXPECT_EQ(rig.m.listFile().lines().size(), withError.size() - 2);
    EXPECT_EQ(rig.fe.changes.registers, 0x7F);
    EXPECT_EQ(rig.fe.changes.cells, (std::array<std::uint64_t, 4>{~0ULL, ~0ULL, ~0ULL, ~0ULL}));
    EXPECT_TRUE(rig.fe.changes.status && rig.fe.changes.selection);
    EXPECT_EQ(rig.fe.devices.size(), 5U);
    EXPECT_GE(rig.fe.refreshes, 1);
    EXPECT_FALSE(rig.m.running());
    EXPECT_FALSE(rig.m.display().editorReadOnly());
    EXPECT_EQ(rig.m.ports().trafficLights().lastByte, 5);
    ASSERT_TRUE(rewind.stepBack());
    EXPECT_EQ(rig.m.ports().trafficLights().lastByte, 0);
    ASSERT_TRUE(rewind.toLiveEnd());
    EXPECT_EQ(rig.m.listFile().lines(), withError);
    EXPECT_EQ(rig.m.display().statusCaption(), " Stack underflow.");
}

// A front end whose keyboard wait asks for Step Back: no position lies inside a step.
TEST(Rewind, DoesNothingInsideTheKeyboardWait)
{
    struct Impatient : RecordingFrontend {
        Rewind* rewind = nullptr;
        bool moved = true;
        void keyWaitStarted(KeyWait& wait) override
        {
            moved = rewind->canStepBack() || rewind->stepBack() || rewind->backToPreviousStop() ||
                    rewind->allows(Rewind::Command::StepBack) || rewind->perform(Rewind::Command::StepBack) ||
                    rewind->perform(Rewind::Command::BackToPreviousStop);
            wait.answer('k');
        }
    } fe;
    fe.source = crlf({"\tINC\tBL", "\tIN\t00", "\tHALT", "\tEND"});
    Machine m(&fe);
    Rewind rewind(m);
    fe.rewind = &rewind;
    m.run();
    while (m.running())
        m.clockTick();
    EXPECT_FALSE(fe.moved);
    EXPECT_EQ(m.reg(AL), 'k');
    EXPECT_TRUE(rewind.stepBack());
    EXPECT_EQ(m.reg(AL), 'k'); // before HALT
}

// The window's clock in the core, in ms: a run with the heater on, stopped and wound back.
// While the machine stands on a step of the past, the heater's and the status line's ticks
// do nothing; Run from there gives each timer the phase it had at that step, counted from
// the resumed run's first clock tick.
TEST(Rewind, TicksWaitWhileWoundBackAndARunResumesTheirPhase)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tMOV\tAL,80", "\tOUT\t03", "L:\tINC\tBL", "\tJMP\tL", "\tEND"})));
    rig.m.ports().setClockInterval(100);
    Rewind rewind(rig.m);
    Scheduler clock(rig.m, 1);
    clock.setRewind(&rewind);
    clock.start(0);
    clock.hardwareTimerIntervalChanged(0);
    clock.runPressed();
    rig.m.run();
    const std::uint64_t first = rig.m.stepCount();
    for (Timeline::Moment now = 0; now <= 2500; now += 100)
        EXPECT_EQ(clock.runUntil({now, true}), StopKind::Reached);
    ASSERT_EQ(rig.m.stepCount() - first, 26U); // ticks at 0, 100, .. 2500; the heater's at 1000, 2000
    rig.m.stop();
    ASSERT_EQ(rewind.stepBackBy(5), 5U); // before the step at 2100, after the heater's tick at 2000

    const Heater heater = rig.m.ports().heater();
    const int countdown = rig.m.display().statusCountdown();
    EXPECT_TRUE(clock.ticksPaused());
    EXPECT_EQ(clock.runUntil({5000, false}), StopKind::Stopped); // the heater and the status line tick
    EXPECT_TRUE(rig.m.ports().heater() == heater);
    EXPECT_EQ(rig.m.display().statusCountdown(), countdown);
    EXPECT_EQ(clock.timeline().due(Timer::Heater), 6000U);

    // One step since the heater's and the status line's last tick: 100 ms, and half a
    // step for the time before it, have gone of their periods.
    clock.runPressed();
    rig.m.run();
    EXPECT_EQ(clock.runUntil({10000, true}), StopKind::Reached);
    EXPECT_EQ(clock.timeline().due(Timer::Heater), 10850U);
    EXPECT_EQ(clock.timeline().due(Timer::StatusClear), 10850U);
    const auto delays = clock.takeRephased();
    ASSERT_TRUE(delays.has_value());
    EXPECT_EQ((*delays)[static_cast<std::size_t>(Timer::Heater)], 850U);
    EXPECT_FALSE(clock.takeRephased().has_value()); // once
    const Heater resumed = rig.m.ports().heater();
    clock.runUntil({10800, true});
    EXPECT_TRUE(rig.m.ports().heater() == resumed);
    clock.runUntil({10900, true}); // the heater's tick comes between these two steps
    EXPECT_FALSE(rig.m.ports().heater() == resumed);
}

// A clock wake-up that comes late makes up the missed ticks, at most maxClockTicks of
// them (the older are lost), and a wake-up of another timer takes no clock tick.
TEST(Rewind, ALateClockWakeUpMakesUpAtMostItsCap)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"L:\tINC\tBL", "\tJMP\tL", "\tEND"})));
    rig.m.ports().setClockInterval(100);
    Scheduler clock(rig.m, 1);
    clock.start(0);
    clock.hardwareTimerIntervalChanged(0);
    rig.m.run();
    const std::uint64_t first = rig.m.stepCount();
    clock.runUntil({0, true});
    clock.runUntil({350, false});
    EXPECT_EQ(rig.m.stepCount() - first, 1U);
    clock.runUntil({350, true}); // the ticks at 100, 200, 300
    EXPECT_EQ(rig.m.stepCount() - first, 4U);
    clock.runUntil({360, true}); // early for the one at 400: taken now
    EXPECT_EQ(rig.m.stepCount() - first, 5U);
    clock.runUntil({5000, true}); // 46 due, 8 made up
    EXPECT_EQ(rig.m.stepCount() - first, 13U);
    EXPECT_EQ(clock.timeline().due(Timer::Clock), 5100U);
}

// The commands as a front end offers them: none acts while the machine runs or its text
// changed; Back to Previous Stop after one run from Assemble goes to where it began; Step
// wound back replays.
TEST(Rewind, FrontEndCommandsActOnlyWhereTheMachineRests)
{
    using Command = Rewind::Command;
    constexpr Command kAll[] = {Command::StepBack, Command::StepForward, Command::BackToPreviousStop};
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tINC\tBL", "\tINC\tBL", "\tINC\tBL", "\tHALT", "\tEND"})));
    Rewind rewind(rig.m);
    rig.m.run();
    rig.m.clockTick();
    for (const Command c : kAll) {
        EXPECT_FALSE(rewind.allows(c));
        EXPECT_FALSE(rewind.perform(c));
    }
    EXPECT_EQ(rig.m.stepCount(), 1U);
    while (rig.m.running())
        rig.m.clockTick();
    ASSERT_EQ(rig.m.stepCount(), 4U);
    EXPECT_TRUE(rewind.allows(Command::StepBack));
    EXPECT_TRUE(rewind.allows(Command::BackToPreviousStop));
    EXPECT_FALSE(rewind.allows(Command::StepForward));
    EXPECT_FALSE(rewind.stepReplays());

    // No stop before this run's: to the oldest step, where the run began.
    EXPECT_FALSE(rewind.backToPreviousStop());
    EXPECT_TRUE(rewind.perform(Command::BackToPreviousStop));
    EXPECT_EQ(rewind.position(), 0U);
    EXPECT_EQ(rig.reg(BL), 0x00);
    EXPECT_TRUE(rewind.stepReplays());
    EXPECT_TRUE(rewind.perform(Command::StepForward));
    EXPECT_EQ(rig.reg(BL), 0x01);
    EXPECT_EQ(rewind.oldestReachable(), 0U);

    rig.m.sourceEdited(); // the text on screen is no longer the one recorded
    for (const Command c : kAll) {
        EXPECT_FALSE(rewind.allows(c));
        EXPECT_FALSE(rewind.perform(c));
    }
    EXPECT_EQ(rewind.position(), 1U);
}

// The trail's history beside the journal: moves after a position wound back to are put
// aside and come back going forward; once a live step replaced that future, the next
// command forgets them.
TEST(Rewind, SnakeTrailFollowsTheCommands)
{
    using Command = Rewind::Command;
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tMOV\tAL,12", "\tOUT\t04", "\tINC\tBL", "\tOUT\t04", "\tHALT", "\tEND"})));
    Rewind rewind(rig.m);
    SnakeTrail trail;
    trail.setOldestReachable([&rewind] { return rewind.oldestReachable(); });
    for (int i = 0; i < 5; ++i) {
        const Snake before = rig.m.ports().snake();
        rig.m.step();
        if (!(rig.m.ports().snake() == before)) {
            EXPECT_TRUE(trail.record(SnakeTrail::moveOf(rig.m.stepCount(), rig.m.ports().snake())).empty());
        }
    }
    ASSERT_EQ(trail.movesKept(), 2U); // after steps 2 and 4
    // What a redraw draws at a step: the moves up to it.
    const auto drawnAt = [&trail](std::uint64_t step) { return trail.showAt(step).moves.size(); };

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(rewind.perform(Command::StepBack, &trail));
    EXPECT_EQ(drawnAt(rewind.position()), 1U);
    ASSERT_TRUE(rewind.perform(Command::StepBack, &trail));
    EXPECT_EQ(drawnAt(rewind.position()), 0U);
    ASSERT_TRUE(rewind.perform(Command::StepForward, &trail));
    EXPECT_EQ(drawnAt(rewind.position()), 1U);
    EXPECT_EQ(drawnAt(5), 2U); // wound back, the move at step 4 is kept

    EXPECT_EQ(drawnAt(rewind.position()), 1U);
    rig.m.step(); // INC BL, live: the recorded future is gone
    ASSERT_EQ(rewind.stepsBack(), 0U);
    ASSERT_TRUE(rewind.perform(Command::StepBack, &trail));
    EXPECT_EQ(drawnAt(5), 1U);
}

TEST(SnakeTrail, HandsOutUnreachableMovesAndDrawsFromTheLastReset)
{
    const auto move = [](std::uint64_t step, bool reset = false) {
        SnakeTrail::Move m{};
        m.step = step;
        m.reset = reset;
        return m;
    };
    std::uint64_t oldest = 100;
    SnakeTrail trail;
    trail.setOldestReachable([&oldest] { return oldest; });
    for (std::uint64_t step = 1; step < SnakeTrail::kBakeBatch; ++step)
        ASSERT_TRUE(trail.record(move(step)).empty());
    const std::vector<SnakeTrail::Move> old = trail.record(move(SnakeTrail::kBakeBatch));
    ASSERT_EQ(old.size(), 100U);
    EXPECT_EQ(old.front().step, 1U);
    EXPECT_EQ(old.back().step, 100U);
    EXPECT_EQ(trail.movesKept(), SnakeTrail::kBakeBatch - 100);

    trail.record(move(5000, true));
    SnakeTrail::Shown shown = trail.showAt(5000);
    EXPECT_FALSE(shown.onBase);
    ASSERT_EQ(shown.moves.size(), 1U);
    EXPECT_TRUE(shown.moves.front().reset);

    shown = trail.showAt(4000);
    EXPECT_TRUE(shown.onBase);
    ASSERT_EQ(shown.moves.size(), 3900U);
    EXPECT_EQ(shown.moves.front().step, 101U);
    EXPECT_EQ(shown.moves.back().step, 4000U);

    trail.record(move(3000)); // a live move from step 3000: all after it is gone
    EXPECT_EQ(trail.showAt(6000).moves.back().step, 3000U);
    EXPECT_EQ(trail.movesKept(), 2900U);

    // Nothing reachable: every move is handed out once the batch is full.
    SnakeTrail now;
    std::size_t handedOut = 0;
    for (std::uint64_t step = 1; step <= SnakeTrail::kBakeBatch; ++step)
        handedOut += now.record(move(step)).size();
    EXPECT_EQ(handedOut, SnakeTrail::kBakeBatch);
    EXPECT_EQ(now.movesKept(), 0U);
}

} // namespace
} // namespace bytebench::test
