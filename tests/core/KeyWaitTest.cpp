// The keyboard wait of IN 00 answered later, as a front end that asks its user does: the
// step that meets the IN ends there, the machine waits, and the answer finishes the IN and
// the step exactly as a key at hand would have.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "debugger/Rewind.h"
#include "machine/ByteText.h"
#include "machine/MachineObserver.h"
#include "processor/VirtualRun.h"

namespace bytebench::test {
namespace {

// Leaves every wait open, as the Keyboard Input window does.
struct AsksLater : RecordingFrontend {
    int started = 0;
    int ended = 0;
    void keyWaitStarted(KeyWait&) override { ++started; }
    void keyWaitEnded() override { ++ended; }
};

struct LaterRig {
    AsksLater fe;
    Machine m{&fe};

    LaterRig() { fe.machine = &m; }
    bool assemble(std::string source)
    {
        fe.source = std::move(source);
        m.sourceEdited();
        m.assemble();
        return m.mayRun();
    }
    int reg(int code) const { return m.reg(code) & 0xFF; }
};

// What the program did, step by step, with the registers after each.
class Trace : public MachineObserver {
public:
    std::vector<std::string> lines;
    void stepped(const Machine& m, int ip, int opcode, StopReason stop) override
    {
        std::string line = hexText(ip) + " " + hexText(opcode) + " " + std::string(stopName(stop));
        for (int code = 0; code < kRegisterCount; ++code)
            line += " " + hexText(m.reg(code) & 0xFF);
        lines.push_back(line);
    }
    void stopped(const Machine&, StopReason reason) override
    {
        lines.push_back("stopped " + std::string(stopName(reason)));
    }
    void keyRead(const Machine&, int key) override { lines.push_back("key " + hexText(key & 0xFF)); }
    void portRead(const Machine&, int port, std::uint8_t value) override
    {
        lines.push_back("in " + hexText(port) + " " + hexText(value));
    }
};

// A counted loop, the IN, the key on the screen, another loop, HALT.
const std::string kProgram = crlf({"\tMOV\tBL,5", "A:\tDEC\tBL", "\tJNZ\tA", "\tIN\t00", "\tMOV\t[C0],AL",
                                   "\tMOV\tBL,3", "B:\tDEC\tBL", "\tJNZ\tB", "\tHALT", "\tEND"});
constexpr int kInAddress = 0x07;

} // namespace

TEST(KeyWait, StepIntoTheInThenAnswer)
{
    LaterRig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tIN\t00", "\tHALT", "\tEND"})));
    rig.m.step();
    EXPECT_EQ(rig.fe.started, 1);
    EXPECT_TRUE(rig.m.keyWaiting());
    EXPECT_TRUE(rig.m.busy()); // the step is under way
    EXPECT_FALSE(rig.m.running());
    EXPECT_EQ(rig.reg(IP), 0);
    const int reported = rig.fe.machineChangedCalls;
    const std::uint64_t steps = rig.m.stepCount();

    rig.m.step(); // nothing executes meanwhile
    rig.m.continueRun();
    EXPECT_FALSE(rig.m.running());
    EXPECT_EQ(rig.m.stepCount(), steps);
    EXPECT_FALSE(rig.m.answerKey(0x100)); // not a key
    EXPECT_EQ(rig.fe.machineChangedCalls, reported);

    ASSERT_TRUE(rig.m.answerKey('z'));
    EXPECT_FALSE(rig.m.keyWaiting());
    EXPECT_FALSE(rig.m.busy());
    EXPECT_EQ(rig.fe.ended, 1);
    EXPECT_EQ(rig.reg(AL), 'z');
    EXPECT_EQ(rig.reg(IP), 2);
    EXPECT_FALSE(rig.m.running()); // a Step ends
    EXPECT_GT(rig.fe.machineChangedCalls, reported);
    EXPECT_TRUE(rig.fe.changes.registers & (1U << AL));
    EXPECT_EQ(rig.m.display().statusCaption(), " HALT");
    EXPECT_FALSE(rig.m.answerKey('y')); // the wait is over
    EXPECT_EQ(rig.reg(AL), 'z');
}

// A front end that does not take the wait has no key for it: the IN stays undone and the
// run ends as with the headless runner's keys run out, nothing left waiting.
TEST(KeyWait, AFrontEndThatDoesNotTakeTheWaitHasNoKey)
{
    struct SourceOnly : Frontend {
        std::string sourceText() override { return crlf({"\tIN\t00", "\tEND"}); }
    } fe;
    Machine m(&fe);
    m.run();
    const VirtualRunResult result = runVirtualTime(m, {});
    EXPECT_EQ(result.stopName(), "keys-exhausted");
    EXPECT_EQ(result.steps, 0U);
    EXPECT_FALSE(m.keyWaiting());
    EXPECT_FALSE(m.busy());
}

// Escape answered later while running: halted after the IN, AL kept; Continue goes on.
TEST(KeyWait, EscLeavesTheRunHaltedAfterTheIn)
{
    LaterRig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tMOV\tAL,7", "\tIN\t00", "\tINC\tAL", "\tHALT", "\tEND"})));
    rig.m.run();
    rig.m.clockTick();
    rig.m.clockTick();
    ASSERT_TRUE(rig.m.keyWaiting());
    ASSERT_TRUE(rig.m.answerKey(kEscKey));
    EXPECT_FALSE(rig.m.running());
    EXPECT_EQ(rig.m.lastStop(), StopReason::Escape);
    EXPECT_EQ(rig.reg(AL), 7);
    EXPECT_EQ(rig.reg(IP), 5);
    rig.m.continueRun();
    rig.m.clockTick();
    EXPECT_EQ(rig.reg(AL), 8);
}

// A run that meets the wait and is answered later goes on as the run whose front end had
// the key at hand: the same steps, reports and end, by the clock tick and by the window's
// clock.
TEST(KeyWait, ARunAnsweredLaterGoesOnAsWithTheKeyAtHand)
{
    const auto traced = [](Machine& m, Trace& trace, const std::function<void()>& drive) {
        m.observers().attach(&trace);
        drive();
        m.observers().detach(&trace);
        return trace.lines;
    };
    Rig atHand;
    ASSERT_TRUE(atHand.assemble(kProgram));
    atHand.fe.keys = {'k'};
    Trace expectedTrace;
    const std::vector<std::string> expected = traced(atHand.m, expectedTrace, [&] {
        atHand.m.run();
        while (atHand.m.running())
            atHand.m.clockTick();
    });
    ASSERT_EQ(atHand.m.lastStop(), StopReason::Halt);
    ASSERT_EQ(atHand.m.cellValue(0xC0), 'k');

    for (const bool windowClock : {false, true}) {
        LaterRig later;
        ASSERT_TRUE(later.assemble(kProgram));
        later.m.ports().setClockInterval(10);
        Scheduler clock(later.m, 1);
        clock.start(0);
        clock.hardwareTimerIntervalChanged(0);
        Trace trace;
        std::vector<StopKind> ends;
        const std::vector<std::string> lines = traced(later.m, trace, [&] {
            later.m.run();
            for (Timeline::Moment now = 0; later.m.running() || later.m.keyWaiting(); now += 10) {
                if (later.m.keyWaiting()) {
                    EXPECT_EQ(later.reg(IP), kInAddress);
                    later.m.answerKey('k');
                } else if (windowClock) {
                    ends.push_back(clock.runUntil({now, true}));
                } else {
                    later.m.clockTick();
                }
            }
        });
        EXPECT_EQ(lines, expected) << windowClock;
        EXPECT_EQ(later.fe.started, 1);
        EXPECT_EQ(later.m.lastStop(), StopReason::Halt);
        EXPECT_EQ(later.m.stepCount(), atHand.m.stepCount());
        EXPECT_EQ(std::count(ends.begin(), ends.end(), StopKind::KeyWait), windowClock ? 1 : 0);
    }
}

// The headless loop's silent batch runs up to the IN; the loop ends with the wait open, and
// after the answer a run goes on to the same end as one with the key at hand.
TEST(KeyWait, TheHeadlessLoopEndsAtAnOpenWait)
{
    Rig atHand;
    ASSERT_TRUE(atHand.assemble(kProgram));
    atHand.fe.keys = {'k'};
    atHand.m.ports().setClockInterval(2);
    atHand.m.run();
    const VirtualRunResult whole = runVirtualTime(atHand.m, {});
    ASSERT_EQ(whole.stopName(), "halt");

    LaterRig later;
    ASSERT_TRUE(later.assemble(kProgram));
    later.m.ports().setClockInterval(2);
    later.m.run();
    const VirtualRunResult first = runVirtualTime(later.m, {});
    EXPECT_EQ(first.end, StopKind::KeyWait);
    EXPECT_EQ(first.stopName(), "key-wait");
    EXPECT_EQ(first.steps, 11U); // MOV, five times DEC and JNZ: the IN is under way
    EXPECT_TRUE(later.m.keyWaiting());
    ASSERT_TRUE(later.m.answerKey('k'));
    EXPECT_TRUE(later.m.running());
    const VirtualRunResult rest = runVirtualTime(later.m, {});
    EXPECT_EQ(rest.stopName(), "halt");
    EXPECT_EQ(first.steps + 1 + rest.steps, whole.steps);
    EXPECT_EQ(later.m.stepCount(), atHand.m.stepCount());
    for (int code = 0; code < kRegisterCount; ++code)
        EXPECT_EQ(later.m.reg(code), atHand.m.reg(code)) << code;
    EXPECT_EQ(later.m.cellValue(0xC0), 'k');
}

// Commands during the wait. Run, CPU Reset, Assemble and New cannot leave it open: it ends
// as with no key, the IN undone. Stop only keeps the key from restarting the run.
TEST(KeyWait, CommandsDuringTheWait)
{
    struct Case {
        const char* name;
        std::function<void(Machine&)> command;
        bool endsTheWait;
        int ip; // after the command
    };
    const Case cases[] = {
        {"CPU Reset", [](Machine& m) { m.cpuReset(); }, true, 0},
        {"Assemble", [](Machine& m) { m.assemble(); }, true, 0},
        {"Run", [](Machine& m) { m.run(); }, true, 0},
        {"New", [](Machine& m) { m.newSource(); }, true, 3},
        {"Stop", [](Machine& m) { m.stop(); }, false, 3},
    };
    for (const Case& c : cases) {
        LaterRig rig;
        ASSERT_TRUE(rig.assemble(crlf({"\tMOV\tAL,7", "\tIN\t00", "\tHALT", "\tEND"})));
        rig.m.run();
        rig.m.clockTick();
        rig.m.clockTick();
        ASSERT_TRUE(rig.m.keyWaiting()) << c.name;
        c.command(rig.m);
        EXPECT_EQ(rig.m.keyWaiting(), !c.endsTheWait) << c.name;
        EXPECT_EQ(rig.fe.ended, c.endsTheWait ? 1 : 0) << c.name;
        EXPECT_EQ(rig.reg(IP), c.ip) << c.name;
        if (c.endsTheWait) {
            EXPECT_FALSE(rig.m.answerKey('a')) << c.name;
            EXPECT_FALSE(rig.m.busy()) << c.name;
            continue;
        }
        ASSERT_TRUE(rig.m.answerKey('a'));
        EXPECT_EQ(rig.reg(AL), 'a');
        EXPECT_EQ(rig.reg(IP), 5);
        EXPECT_FALSE(rig.m.running()) << c.name; // stopped: the key does not restart the run
    }

    // After CPU Reset the program runs again and meets the IN again.
    LaterRig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tIN\t00", "\tHALT", "\tEND"})));
    rig.m.run();
    rig.m.clockTick();
    rig.m.cpuReset();
    EXPECT_EQ(rig.reg(AL), 0);
    rig.m.run();
    rig.m.clockTick();
    EXPECT_TRUE(rig.m.keyWaiting());
    EXPECT_EQ(rig.fe.started, 2);
}

// Step Back and Step Forward across a wait answered later replay its key without a wait;
// inside the wait they do nothing.
TEST(KeyWait, StepBackAcrossAnAnsweredWait)
{
    LaterRig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tINC\tBL", "\tIN\t00", "\tMOV\t[C0],AL", "\tHALT", "\tEND"})));
    Rewind rewind(rig.m);
    rig.m.step();
    rig.m.step();
    ASSERT_TRUE(rig.m.keyWaiting());
    EXPECT_FALSE(rewind.canStepBack());
    EXPECT_FALSE(rewind.stepBack());
    ASSERT_TRUE(rig.m.answerKey('q'));
    rig.m.step();
    ASSERT_EQ(rig.m.cellValue(0xC0), 'q');
    ASSERT_TRUE(rewind.stepBack());
    ASSERT_TRUE(rewind.stepBack());
    EXPECT_EQ(rig.reg(AL), 0);
    EXPECT_EQ(rig.reg(IP), 2);
    EXPECT_EQ(rig.reg(BL), 1);
    ASSERT_TRUE(rewind.stepForward());
    EXPECT_FALSE(rig.m.keyWaiting());
    EXPECT_EQ(rig.reg(AL), 'q');
    ASSERT_TRUE(rewind.stepForward());
    EXPECT_EQ(rig.m.cellValue(0xC0), 'q');
    EXPECT_EQ(rig.fe.started, 1);
}

// An interrupt handler that waits: the timer does nothing during the wait, and after the
// key the handler's IRET goes back to the loop it interrupted.
TEST(KeyWait, AWaitInsideTheTimerInterruptHandler)
{
    LaterRig rig;
    ASSERT_TRUE(rig.assemble(crlf({"\tJMP\tStart", "\tDB\t50", "Start:", "\tSTI", "L:\tINC\tBL", "\tJMP\tL",
                                   "\tORG\t50", "\tIN\t00", "\tIRET", "\tEND"})));
    rig.m.run();
    rig.m.clockTick(); // JMP
    rig.m.clockTick(); // STI
    rig.m.clockTick(); // INC BL
    rig.m.ports().hardwareTimerTick();
    ASSERT_EQ(rig.reg(IP), 0x50);
    const int loopAt = rig.m.cellValue(0xBF) & 0xFF;
    rig.m.clockTick();
    ASSERT_TRUE(rig.m.keyWaiting());
    rig.m.ports().hardwareTimerTick(); // not running: no interrupt
    EXPECT_EQ(rig.reg(IP), 0x50);
    EXPECT_EQ(rig.reg(SP), 0xBE);
    ASSERT_TRUE(rig.m.answerKey('i'));
    EXPECT_TRUE(rig.m.running());
    EXPECT_EQ(rig.reg(IP), 0x52);
    rig.m.clockTick(); // IRET
    EXPECT_EQ(rig.reg(IP), loopAt);
    EXPECT_EQ(rig.reg(SP), 0xBF);
    EXPECT_EQ(rig.reg(AL), 'i');
}

} // namespace bytebench::test
