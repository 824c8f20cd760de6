// Live checks on a machine driven step by step, as the workbench drives it: a reset
// starts them, each is decided as the program goes, and the verdicts agree with the
// headless marking.
#include "ExerciseFixture.h"

#include "debugger/Rewind.h"
#include "exercise/LiveChecks.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"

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

// A machine driven as the workbench drives it, with the live checks between it and the
// editor.
struct LiveRig {
    const Exercise ex = exerciseFrom(kChecks);
    Editor editor;
    std::uint64_t now = 0;
    LiveChecks live{editor, ex, [this] { return now; }};
    Machine machine{&live};
    LiveRig() { live.watch(machine); }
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
    std::uint64_t& now = rig.now;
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
            now += 1000;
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

} // namespace
} // namespace bytebench::exercise::test
