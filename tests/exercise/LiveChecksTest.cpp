// Live checks on a machine driven step by step, as the workbench drives it: a reset
// starts them, each is decided as the program goes, in virtual time, and the verdicts
// agree with the headless marking.
#include "ExerciseFixture.h"

#include <fstream>
#include <sstream>

#include "debugger/Rewind.h"
#include "exercise/LiveChecks.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"
#include "machine/Timeline.h"

namespace bytebench::exercise::test {
namespace {

class Editor : public Frontend {
public:
    std::string text;
    std::string sourceText() override { return text; }
};

const char* const kChecks = R"(title = "t"
[[check]]
kind = "port"
port = 1
writes = [0x30, 0x50]
message = "lights"
[[check]]
kind = "vdu"
text = "OK"
when = "ever"
message = "screen"
[[check]]
kind = "stop"
is = "halt"
message = "halt"
[[check]]
kind = "register"
register = "AL"
equals = 0x50
message = "al"
)";

std::vector<Verdict> verdicts(const std::vector<Check>& checks)
{
    std::vector<Verdict> v;
    for (const Check& c : checks)
        v.push_back(c.result().verdict);
    return v;
}

// A machine driven as the workbench drives it, with the live checks watching it.
struct LiveRig {
    const Exercise ex;
    Editor editor;
    LiveChecks live;
    Machine machine{&editor};
    explicit LiveRig(const Exercise& exercise = exerciseFrom(kChecks)) : ex(exercise), live(ex) { live.watch(machine); }
};

// The verdicts the headless marking gives the program.
std::vector<Verdict> markedVerdicts(const Exercise& ex, const std::string& source)
{
    std::vector<Verdict> v;
    for (const CheckOutcome& c : markSource(ex, "s.asm", source).checks)
        v.push_back(c.result.verdict);
    return v;
}

TEST(LiveChecks, DecidedAsTheProgramStepsAndAgreeWithMarking)
{
    LiveRig rig;
    LiveChecks& live = rig.live;
    Machine& machine = rig.machine;
    Editor& editor = rig.editor;
    int changes = 0;
    live.changed = [&changes] { ++changes; };

    for (const std::string& source :
         {program({"\tMOV\tAL,4F", "\tMOV\t[C0],AL", "\tMOV\tAL,4B", "\tMOV\t[C1],AL", "\tMOV\tAL,30", "\tOUT\t01",
                   "\tMOV\tAL,50", "\tOUT\t01", "\tHALT", "\tEND"}),
          program({"\tMOV\tAL,30", "\tOUT\t01", "\tMOV\tAL,51", "\tOUT\t01", "\tHALT", "\tEND"})}) {
        editor.text = toCrLf(source);
        machine.sourceEdited();
        machine.run();
        ASSERT_TRUE(live.running());
        std::vector<std::vector<Verdict>> seen;
        while (machine.running()) {
            machine.clockTick();
            seen.push_back(verdicts(live.checks()));
        }
        EXPECT_FALSE(live.running());
        EXPECT_EQ(verdicts(live.checks()), markedVerdicts(rig.ex, source));
        // The end-state checks wait for the end; the screen is decided on the way.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[seen.size() - 2][2], Verdict::Pending);
    }
    EXPECT_GT(changes, 0);

    // The first program: the screen passed at step 4, the wrong write in the second
    // failed at its step, with the address of its OUT.
    EXPECT_EQ(live.checks()[0].result().verdict, Verdict::Failed);
    EXPECT_EQ(live.checks()[0].result().step, 4u);
    EXPECT_EQ(live.checks()[0].result().ip, 8);
    EXPECT_EQ(live.checks()[0].result().detail,
              "write 2 was left yellow, right red (51), expected left yellow, right red (50)");
}

// Stepping back does not feed the checks a run that did not happen: the checked run ends
// where it was, undecided checks stay undecided, and the next Run checks afresh.
TEST(LiveChecks, SteppingBackEndsTheCheckedRunWithoutVerdicts)
{
    LiveRig rig;
    LiveChecks& live = rig.live;
    Machine& machine = rig.machine;
    Rewind rewind(machine);
    const std::string source = program({"\tMOV\tAL,30", "\tOUT\t01", "\tMOV\tAL,50", "\tOUT\t01", "\tHALT", "\tEND"});
    rig.editor.text = toCrLf(source);
    machine.sourceEdited();
    machine.run();
    for (int i = 0; i < 3; ++i)
        machine.clockTick();
    machine.stop();
    const std::vector<Verdict> before = verdicts(live.checks());
    ASSERT_EQ(before[0], Verdict::Pending);

    ASSERT_EQ(rewind.stepBackBy(3), 3u);
    EXPECT_FALSE(live.running());
    EXPECT_EQ(verdicts(live.checks()), before);
    ASSERT_TRUE(rewind.stepForward());
    machine.step(); // a live step from there
    EXPECT_EQ(verdicts(live.checks()), before);

    machine.run();
    EXPECT_TRUE(live.running());
    while (machine.running())
        machine.clockTick();
    EXPECT_EQ(verdicts(live.checks()), markedVerdicts(rig.ex, source));
}

// A reset starts the checks afresh whatever stopped the run before it: they are decided
// by the run that follows, here stepped by hand, as Check decides them.
TEST(LiveChecks, AResetAfterAHaltChecksTheRunThatFollows)
{
    const std::string source = program({"\tMOV\tAL,4F", "\tMOV\t[C0],AL", "\tMOV\tAL,4B", "\tMOV\t[C1],AL",
                                        "\tMOV\tAL,30", "\tOUT\t01", "\tMOV\tAL,50", "\tOUT\t01", "\tHALT", "\tEND"});
    for (const bool assemble : {false, true}) {
        SCOPED_TRACE(assemble ? "Assemble" : "CPU Reset");
        LiveRig rig;
        Machine& machine = rig.machine;
        rig.editor.text = toCrLf(source);
        machine.sourceEdited();
        machine.run();
        while (machine.running())
            machine.clockTick();
        ASSERT_EQ(machine.lastStop(), StopReason::Halt);

        if (assemble)
            machine.assemble();
        else
            machine.cpuReset();
        EXPECT_TRUE(rig.live.running());
        EXPECT_EQ(verdicts(rig.live.checks()), std::vector<Verdict>(4, Verdict::Pending));
        for (int i = 0; i < 20 && rig.live.running(); ++i)
            machine.step();
        EXPECT_FALSE(rig.live.running());
        EXPECT_EQ(verdicts(rig.live.checks()), markedVerdicts(rig.ex, source));
    }
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two writes to port 01 in turn, twice, with wait turns of a loop after each: 9 and 11
// steps between the writes with a wait of 3, 15 and 17 with 6.
std::string lightsWaiting(int wait)
{
    const std::string bl = "\tMOV\tBL," + std::to_string(wait);
    return program({"\tMOV\tCL,2", "Start:", "\tMOV\tAL,30", "\tOUT\t01", bl.c_str(), "W1:", "\tDEC\tBL", "\tJNZ\tW1",
                    "\tMOV\tAL,50", "\tOUT\t01", bl.c_str(), "W2:", "\tDEC\tBL", "\tJNZ\tW2", "\tDEC\tCL",
                    "\tJNZ\tStart", "\tHALT", "\tEND"});
}

const char* const kGaps = R"(title = "Gaps"
[machine]
clock_ms = 100
[[check]]
kind = "port"
port = 1
writes = [0x30, 0x50]
match = "cycle"
cycles = 2
min_gap_ms = 800
max_gap_ms = 1200
message = "About a second each."
[[check]]
kind = "stop"
is = "halt"
message = "Halt."
)";

const char* const kTimerAndHalt = R"(title = "Timer"
[[check]]
kind = "interrupts"
source = "timer"
min = 3
message = "Three."
[[check]]
kind = "stop"
is = "halt"
message = "Halt."
)";

// The timer's handler is the loop itself, five steps round, as long as the timer's
// period: every interrupt but the first comes with IP already on the handler.
std::string timerOnItsHandler()
{
    return program({"\tJMP\tStart", "\tDB\t10", "Start:", "\tSTI", "\tJMP\tWait", "\tORG\t10", "Wait:", "\tINC\tBL",
                    "\tCMP\tBL,05", "\tJZ\tDone", "\tNOP", "\tJMP\tWait", "Done:", "\tHALT", "\tEND"});
}

const char* const kScreenAndHalt = R"(title = "Screen"
[[check]]
kind = "vdu"
text = "OK"
when = "ever"
message = "Show OK."
[[check]]
kind = "stop"
is = "halt"
message = "Halt."
)";

const char* const kStopAndAl = R"(title = "Stop"
[[check]]
kind = "stop"
is = "halt"
message = "Halt."
[[check]]
kind = "register"
register = "AL"
equals = 0
message = "AL."
)";

struct SameAsMarked {
    const char* name;
    std::string exercise; // TOML text
    std::string source;
    std::uint64_t steps; // at most, live
};

// Run as the workbench runs an exercise: the clock at the exercise's interval, with
// the hardware timer and the heater ticking between the steps, each at its own moment
// and before a step due at the same moment (as the headless run orders them). The
// checks decided live are decided as Check decides them, at the same step and moment.
TEST(LiveChecks, TimeIsVirtualAndEachCheckIsDecidedAsCheckDecidesIt)
{
    const std::string dir = BYTEBENCH_SOURCE_DIR "/examples/";
    const SameAsMarked cases[] = {
        {"gaps right", kGaps, lightsWaiting(3), 1000},
        {"gaps too long", kGaps, lightsWaiting(6), 1000},
        {"timer", fileText(dir + "exercises/timer_interrupt.toml"), fileText(dir + "timer_interrupt.asm"), 10000},
        // Heating for ever: too warm after the first minute, at a heater reading.
        {"heater", fileText(dir + "exercises/thermostat.toml"),
         program({"\tMOV\tAL,80", "\tOUT\t03", "L:", "\tJMP\tL", "\tEND"}), 700},
        // Each interrupt counts, also one that finds IP on the handler already.
        {"timer on its handler", kTimerAndHalt, timerOnItsHandler(), 1000},
        // The screen the assembly fills is not a screen the program wrote.
        {"screen assembled", kScreenAndHalt, program({"\tHALT", "\tORG\tC0", "\tDB\t\"OK\"", "\tEND"}), 1000},
        // A run-time error stops the run at the instruction that made it.
        {"error", kStopAndAl, program({"\tPOP\tAL", "\tEND"}), 1000},
    };
    for (const SameAsMarked& c : cases) {
        SCOPED_TRACE(c.name);
        const Exercise ex = exerciseFrom(c.exercise);
        LiveRig rig(ex);
        Machine& machine = rig.machine;
        rig.editor.text = toCrLf(c.source);
        machine.sourceEdited();
        machine.run();
        const auto clockMs = static_cast<std::uint64_t>(ex.clockMs);
        const auto hwMs = static_cast<std::uint64_t>(ex.hwTimerMs);
        std::uint64_t nextHw = hwMs, nextHeater = kHeaterPeriodMs;
        for (std::uint64_t t = clockMs, n = 0; machine.running() && n < c.steps; t += clockMs, ++n) {
            while (nextHeater <= t || nextHw <= t) {
                if (nextHeater <= nextHw) {
                    machine.ports().heaterTick();
                    nextHeater += kHeaterPeriodMs;
                } else {
                    machine.ports().hardwareTimerTick();
                    nextHw += hwMs;
                }
            }
            machine.clockTick();
        }

        const SubmissionResult marked = markSource(ex, "s.asm", c.source);
        ASSERT_EQ(rig.live.checks().size(), marked.checks.size());
        int decided = 0;
        for (std::size_t i = 0; i < marked.checks.size(); ++i) {
            const CheckResult& live = rig.live.checks()[i].result();
            const CheckResult& want = marked.checks[i].result;
            if (live.verdict == Verdict::Pending)
                continue; // the run here has no step limit
            ++decided;
            SCOPED_TRACE("check " + std::to_string(i + 1));
            EXPECT_EQ(live.verdict, want.verdict);
            EXPECT_EQ(live.detail, want.detail);
            EXPECT_EQ(live.step, want.step);
            EXPECT_EQ(live.timeMs, want.timeMs);
            EXPECT_EQ(live.ip, want.ip);
        }
        EXPECT_GE(decided, 2);
    }
}

} // namespace
} // namespace bytebench::exercise::test
