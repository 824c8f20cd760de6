// Breakpoints, watches and the step commands on a machine driven tick by tick (as the
// workbench's clock does) and in silent runs between ticks (as the CLI's virtual time).
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "debugger/Debugger.h"

namespace bytebench::test {
namespace {

// Lets the clock tick until the machine stops; silent: runSilently between ticks.
void runToStop(Rig& rig, bool silent, int hwTimerAfter = -1)
{
    for (int tick = 0; tick < 1000 && rig.m.running(); ++tick) {
        if (tick == hwTimerAfter)
            rig.m.ports().hardwareTimerTick();
        if (!silent || rig.m.runSilently(1) == 0)
            rig.m.clockTick();
    }
}

const std::string kLoop = crlf({
    "\tMOV\tAL,1",    // 1: 00
    "Again:",         // 2
    "\tINC\tBL",      // 3: 03
    "\tMOV\tCL,[05]", // 4: 05 (reads its own bytes; any value will do)
    "\tCMP\tBL,3",    // 5: 08
    "\tJNZ\tAgain",   // 6: 0B
    "\tHALT",         // 7: 0D
    "\tEND",
});

TEST(Debugger, BreakpointStopsBeforeTheInstructionAndStepExecutesIt)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent runs" : "clock ticks");
        Rig rig;
        ASSERT_TRUE(rig.assemble(kLoop));
        Debugger debugger(rig.m);
        EXPECT_EQ(debugger.addressOfLine(3), 0x03);
        EXPECT_EQ(debugger.addressOfLine(2), -1); // a label line holds no instruction
        debugger.setBreakpoints({3, 2});

        rig.m.run();
        runToStop(rig, silent);
        EXPECT_EQ(rig.reg(IP), 0x03);
        EXPECT_EQ(rig.reg(BL), 0x00); // not executed
        EXPECT_EQ(rig.m.lastStop(), StopReason::Breakpoint);
        EXPECT_EQ(rig.m.display().statusCaption(), " Breakpoint at line 3.");
        EXPECT_EQ(rig.m.display().statusStyle(), StatusStyle::Idle);
        EXPECT_EQ(rig.m.display().selectionStart(), std::string("\tMOV\tAL,1\r\nAgain:\r\n\t").size());
        EXPECT_EQ(rig.m.display().selectionLength(), 6); // INC BL, as a step would select it
        EXPECT_EQ(debugger.lastEvent().line, 3);

        rig.m.step(); // Step from the breakpoint executes it
        EXPECT_EQ(rig.reg(BL), 0x01);
        EXPECT_EQ(rig.reg(IP), 0x05);

        rig.m.continueRun(); // round the loop once, to the breakpoint again
        runToStop(rig, silent);
        EXPECT_EQ(rig.reg(IP), 0x03);
        EXPECT_EQ(rig.reg(BL), 0x01);

        rig.m.continueRun(); // Continue at a breakpoint goes past it
        runToStop(rig, silent);
        EXPECT_EQ(rig.reg(BL), 0x02);
        EXPECT_EQ(rig.m.lastStop(), StopReason::Breakpoint);

        debugger.setBreakpoints({});
        rig.m.continueRun();
        runToStop(rig, silent);
        EXPECT_EQ(rig.m.lastStop(), StopReason::Halt);
        EXPECT_EQ(rig.reg(BL), 0x03);
    }
}

TEST(Debugger, BreakpointOnTheFirstInstructionStopsRunAtOnce)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(kLoop));
    Debugger debugger(rig.m);
    debugger.setBreakpoints({1});
    rig.m.run();
    runToStop(rig, true);
    EXPECT_EQ(rig.m.stepCount(), 0U);
    EXPECT_EQ(rig.reg(IP), 0x00);
    EXPECT_EQ(rig.m.display().statusCaption(), " Breakpoint at line 1.");
}

// The subroutine is interrupted by the hardware timer; Step Over still comes back to the
// instruction after the CALL, with the handler's and the subroutine's work done.
const std::string kCallAndInterrupt = crlf({
    "\tJMP\tStart", // 1: 00
    "\tDB\t50",     // 2: 02 the vector
    "Start:",       // 3
    "\tSTI",        // 4: 03
    "\tCALL\t30",   // 5: 04
    "\tMOV\tBL,7",  // 6: 06
    "\tHALT",       // 7: 09
    "\tORG\t30",    // 8
    "\tMOV\tCL,1",  // 9: 30
    "\tNOP",        // 10: 33
    "\tNOP",        // 11: 34
    "\tNOP",        // 12: 35
    "\tRET",        // 13: 36
    "\tORG\t50",    // 14
    "\tINC\tDL",    // 15: 50
    "\tIRET",       // 16: 52
    "\tEND",
});

TEST(Debugger, StepOverACallWhoseSubroutineIsInterrupted)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent runs" : "clock ticks");
        Rig rig;
        ASSERT_TRUE(rig.assemble(kCallAndInterrupt));
        Debugger debugger(rig.m);
        debugger.setBreakpoints({5});
        rig.m.run();
        runToStop(rig, silent);
        ASSERT_EQ(rig.reg(IP), 0x04);

        ASSERT_TRUE(debugger.prepareStepOver());
        rig.m.continueRun();
        runToStop(rig, silent, 3); // the timer comes inside the subroutine
        EXPECT_EQ(rig.reg(IP), 0x06);
        EXPECT_EQ(rig.reg(CL), 0x01);
        EXPECT_EQ(rig.reg(DL), 0x01); // the handler ran
        EXPECT_EQ(rig.reg(BL), 0x00); // the instruction after the CALL did not
        EXPECT_EQ(rig.reg(SP), 0xBF);
        EXPECT_FALSE(rig.m.running());
        EXPECT_EQ(rig.m.display().statusCaption(), " MOV\tBL,7");

        EXPECT_FALSE(debugger.prepareStepOver()); // not a CALL: the front end steps
    }
}

TEST(Debugger, StepOutStopsWhenTheSubroutineReturnsNotWhenTheHandlerDoes)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(kCallAndInterrupt));
    Debugger debugger(rig.m);
    debugger.setBreakpoints({10});
    rig.m.run();
    runToStop(rig, false);
    ASSERT_EQ(rig.reg(IP), 0x33);

    ASSERT_TRUE(debugger.prepareStepOut());
    rig.m.continueRun();
    runToStop(rig, true, 1); // the handler's IRET is no return from the subroutine
    EXPECT_EQ(rig.reg(DL), 0x01);
    EXPECT_EQ(rig.reg(IP), 0x06);
    EXPECT_EQ(rig.reg(SP), 0xBF);
    EXPECT_EQ(rig.reg(BL), 0x00);
}

TEST(Debugger, RunToCursorAndAStopOfAnotherKindForgetsTheTarget)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(kLoop));
    Debugger debugger(rig.m);
    EXPECT_FALSE(debugger.prepareRunToLine(2));
    ASSERT_TRUE(debugger.prepareRunToLine(5));
    rig.m.run();
    runToStop(rig, true);
    EXPECT_EQ(rig.reg(IP), 0x08);
    EXPECT_EQ(rig.reg(BL), 0x01);

    rig.m.continueRun(); // the target was reached: no stop there now
    runToStop(rig, true);
    EXPECT_EQ(rig.m.lastStop(), StopReason::Halt);
}

// Step Over, Step Out and Run to Cursor as a front end offers them: what each answers in
// each state the machine can be in when the command comes, and where Run to Cursor stops.
TEST(Debugger, StepCommandsAnswerHowTheFrontEndCarriesThemOn)
{
    enum class Setup { AtCall, AtJump, Running, TextChanged, AssemblyFailed };
    struct Case {
        const char* name;
        Setup setup;
        Resume over, out;
        int line; // Run to Cursor's
        Resume toLine;
        const char* status; // after the three commands
        int stopsAt;        // IP after a Continue, -1: not asked
    };
    const Case cases[] = {
        {"at a CALL", Setup::AtCall, Resume::Continue, Resume::Continue, 7, Resume::Continue, " CALL\t30", 0x09},
        {"at a JMP", Setup::AtJump, Resume::Step, Resume::Continue, 2, Resume::Nothing, " No instruction on this line.",
         -1},
        {"running", Setup::Running, Resume::Nothing, Resume::Nothing, 2, Resume::Nothing, nullptr, -1},
        {"text changed", Setup::TextChanged, Resume::Step, Resume::Nothing, 6, Resume::Continue,
         " Make tokens.  Parse tokens.  Calculate jumps.  Success.", 0x06},
        {"assembly failed", Setup::AssemblyFailed, Resume::Step, Resume::Nothing, 1, Resume::Nothing, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_TRUE(rig.assemble(kCallAndInterrupt));
        Debugger debugger(rig.m);
        switch (c.setup) {
        case Setup::AtCall:
            rig.m.step();
            rig.m.step();
            ASSERT_EQ(rig.reg(IP), 0x04);
            break;
        case Setup::AtJump: break;
        case Setup::Running: rig.m.run(); break;
        case Setup::TextChanged:
            rig.m.step();
            rig.m.step();
            rig.m.sourceEdited(); // at a CALL still, but the text is not the one assembled
            break;
        case Setup::AssemblyFailed: ASSERT_FALSE(rig.assemble(crlf({"\tMOV\tAL,", "\tEND"}))); break;
        }
        const std::string before = rig.m.display().statusCaption();
        EXPECT_EQ(debugger.stepOver(), c.over);
        EXPECT_EQ(debugger.stepOut(), c.out);
        EXPECT_EQ(debugger.runToLine(c.line), c.toLine);
        EXPECT_EQ(rig.m.display().statusCaption(), c.status ? std::string(c.status) : before);
        EXPECT_EQ(rig.m.running(), c.setup == Setup::Running);
        if (c.setup == Setup::TextChanged) {
            EXPECT_FALSE(rig.m.needsAssembly()); // Run to Cursor assembled first
        }
        if (c.stopsAt >= 0) {
            rig.m.continueRun();
            runToStop(rig, true);
            EXPECT_EQ(rig.reg(IP), c.stopsAt);
            EXPECT_EQ(rig.m.lastStop(), StopReason::None); // the target's stop, not HALT
        }
    }
}

TEST(Debugger, PortWatchFiresOnItsPortOnly)
{
    const std::string source = crlf({
        "\tOUT\t02", // 1: 00
        "\tIN\t03",  // 2: 02
        "\tOUT\t01", // 3: 04
        "\tIN\t01",  // 4: 06
        "\tHALT",    // 5
        "\tEND",
    });
    Rig rig;
    ASSERT_TRUE(rig.assemble(source));
    Debugger debugger(rig.m);
    debugger.setPortWatches({PortWatch{1, false, true}});
    rig.m.run();
    runToStop(rig, true);
    EXPECT_EQ(rig.m.lastStop(), StopReason::Watch);
    EXPECT_EQ(rig.reg(IP), 0x06); // after the OUT 01
    EXPECT_EQ(rig.m.display().statusCaption(), " Watch: OUT 01.");
    EXPECT_EQ(rig.m.display().statusStyle(), StatusStyle::Idle);
    EXPECT_EQ(debugger.lastEvent().kind, DebugEvent::Kind::PortOut);

    rig.m.continueRun(); // IN 01 is not watched for OUT only
    runToStop(rig, true);
    EXPECT_EQ(rig.m.lastStop(), StopReason::Halt);
}

TEST(Debugger, CellWatchNamesTheCellAndIgnoresTheTimersPush)
{
    const std::string source = crlf({
        "\tJMP\tStart", // 00
        "\tDB\t50",     // 02
        "Start:",
        "\tSTI",          // 03
        "\tMOV\tAL,41",   // 04
        "\tMOV\t[C3],AL", // 07
        "\tMOV\t[40],AL", // 0A
        "\tHALT",         // 0D
        "\tORG\t50",
        "\tIRET",
        "\tEND",
    });
    Rig rig;
    ASSERT_TRUE(rig.assemble(source));
    Debugger debugger(rig.m);
    debugger.setCellWatches({CellWatch{0xBF, 0xBF}, CellWatch{0x40, 0x4F}});
    rig.m.run();
    runToStop(rig, false, 2); // the timer pushes IP into BF: no program write
    EXPECT_EQ(rig.m.lastStop(), StopReason::Watch);
    EXPECT_EQ(rig.reg(IP), 0x0D);
    EXPECT_EQ(rig.m.display().statusCaption(), " Watch: cell 40 written.");
    EXPECT_EQ(debugger.lastEvent().address, 0x40);
}

// The workbench always has a debugger attached: with nothing set it must change nothing.
TEST(Debugger, AnIdleDebuggerChangesNothing)
{
    const std::string counter =
        crlf({"\tJMP\tStart",   "\tDB\t50",  "Start:",     "\tSTI",      "L:",         "\tIN\t00",
              "\tMOV\t[C0],AL", "\tOUT\t01", "\tPUSH\tAL", "\tCALL\t40", "\tINC\tBL",  "\tCMP\tBL,9",
              "\tJNZ\tL",       "\tHALT",    "\tORG\t40",  "\tPOP\tCL",  "\tPUSH\tCL", "\tRET",
              "\tORG\t50",      "\tINC\tDL", "\tIRET",     "\tEND"});
    for (const std::string& source : {kLoop, kCallAndInterrupt, counter}) {
        for (const bool silent : {false, true}) {
            Rig plain, watched;
            Debugger debugger(watched.m);
            for (Rig* rig : {&plain, &watched}) {
                rig->fe.keys = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
                ASSERT_TRUE(rig->assemble(source));
                rig->m.run();
                for (int tick = 0; tick < 400 && rig->m.running(); ++tick) {
                    if (tick % 5 == 4)
                        rig->m.ports().hardwareTimerTick();
                    if (!silent || rig->m.runSilently(3) == 0)
                        rig->m.clockTick();
                }
            }
            for (int code = 0; code < kRegisterCount; ++code)
                EXPECT_EQ(plain.reg(code), watched.reg(code)) << code;
            for (int a = 0; a < 256; ++a)
                ASSERT_EQ(plain.m.cell(a)->cellText(), watched.m.cell(a)->cellText()) << a;
            EXPECT_GE(plain.m.stepCount(), 10U); // every program gets somewhere
            EXPECT_EQ(plain.m.stepCount(), watched.m.stepCount());
            EXPECT_EQ(plain.m.lastStop(), watched.m.lastStop());
            EXPECT_EQ(plain.m.display().statusCaption(), watched.m.display().statusCaption());
            EXPECT_EQ(plain.m.display().selectionStart(), watched.m.display().selectionStart());
            EXPECT_EQ(plain.m.listFile().lines(), watched.m.listFile().lines());
            EXPECT_EQ(plain.fe.events, watched.fe.events);
        }
    }
}

} // namespace
} // namespace bytebench::test
