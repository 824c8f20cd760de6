// Run control: the commands, the clock, the current-instruction display and what a
// step reports to the front end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

using namespace bytebench;
using bytebench::test::crlf;
using bytebench::test::Rig;

namespace {

// "MOV AL,01" at 0 (9 characters), "HALT" at 11, "END" at 17.
const std::string kHaltProgram = crlf({"MOV AL,01", "HALT", "END"});

// No separate assemble call is needed: the first run assembles the source the front end holds. A
// HALT takes two ticks to finish a run: the tick that arrives at it only shows its line, and the
// next one executes it and stops.
TEST(RunControl, RunStopsAtHaltAndTheNextStepSaysSo)
{
    Rig rig;
    rig.fe.source = kHaltProgram;
    rig.m.run();
    ASSERT_TRUE(rig.m.running());
    EXPECT_TRUE(rig.m.display().editorReadOnly());

    rig.m.clockTick(); // MOV: the display moves on to the HALT line
    EXPECT_TRUE(rig.m.running());
    EXPECT_EQ(rig.m.display().statusCaption(), " HALT");
    EXPECT_EQ(rig.m.display().statusStyle(), StatusStyle::Idle);
    // The nine characters of "MOV AL,01" plus CR and LF put the H of HALT at offset 11.
    EXPECT_EQ(rig.m.display().selectionStart(), 11);
    EXPECT_EQ(rig.m.display().selectionLength(), 4);

    rig.m.clockTick(); // HALT
    EXPECT_FALSE(rig.m.running());
    EXPECT_FALSE(rig.m.display().editorReadOnly());
    EXPECT_TRUE(rig.m.mayRun());
    // The MOV fills cells 00 to 02, so HALT sits at 03. IP stays on it, which is why a later step
    // meets the same HALT again.
    EXPECT_EQ(rig.reg(IP), 0x03);
    EXPECT_EQ(rig.m.display().statusCaption(), " END  Program has halted.");
    EXPECT_EQ(rig.m.display().statusStyle(), StatusStyle::Halted);

    const auto steps = rig.m.stepCount();
    rig.m.clockTick(); // not running: nothing
    EXPECT_EQ(rig.m.stepCount(), steps);

    // Overwrites the caption first, so that the check after the step cannot pass on text left over
    // from the earlier halt.
    rig.m.display().showStatus("other", StatusStyle::Progress);
    rig.m.step(); // HALT again, and the same message again
    EXPECT_EQ(rig.m.stepCount(), steps + 1);
    EXPECT_EQ(rig.m.display().statusCaption(), " END  Program has halted.");
    EXPECT_EQ(rig.reg(IP), 0x03);
}

// The two ways to start again differ in what they keep: continueRun goes on with the registers and
// IP as they stand, while run resets them. Neither assembles unchanged source a second time, and
// the front end's count of saves shows that.
TEST(RunControl, RunRestartsFromZeroContinueResumes)
{
    Rig rig;
    rig.fe.source = crlf({"MOV AL,01", "MOV BL,02", "MOV CL,03", "HALT", "END"});
    rig.m.run();
    rig.m.clockTick();
    rig.m.stop();
    EXPECT_FALSE(rig.m.running());
    EXPECT_FALSE(rig.m.display().editorReadOnly());
    // A value the program never produces. MOV leaves the flags alone, so SR still holds 1E after
    // the next tick unless continueRun itself reset it.
    rig.set(SR, 0x1E);

    rig.m.continueRun(); // at IP 03 with every register kept
    EXPECT_TRUE(rig.m.running());
    rig.m.clockTick();
    EXPECT_EQ(rig.reg(AL), 0x01);
    EXPECT_EQ(rig.reg(BL), 0x02);
    EXPECT_EQ(rig.reg(SR), 0x1E);
    // Two MOVs of three bytes each have run, one before the stop and one after it.
    EXPECT_EQ(rig.reg(IP), 0x06);
    EXPECT_EQ(rig.fe.saves, 1); // assembled once only

    rig.m.run(); // fresh registers, from 00, no second assembly
    EXPECT_EQ(rig.reg(IP), 0x00);
    EXPECT_EQ(rig.reg(AL), 0x00);
    EXPECT_EQ(rig.reg(SR), 0x00);
    EXPECT_EQ(rig.reg(SP), 0xBF);
    EXPECT_EQ(rig.fe.saves, 1);
    EXPECT_TRUE(rig.m.running());
}

TEST(RunControl, CpuResetWhileRunningStopsAndSelectsTheFirstInstruction)
{
    Rig rig;
    rig.fe.source = crlf({"MOV AL,01", "MOV BL,02", "HALT", "END"});
    rig.m.run();
    rig.m.clockTick();
    rig.m.clockTick();
    rig.m.cpuReset();
    EXPECT_FALSE(rig.m.running());
    EXPECT_TRUE(rig.m.mayRun());
    EXPECT_EQ(rig.reg(IP), 0x00);
    EXPECT_EQ(rig.reg(AL), 0x00);
    // D0 is the first byte of the assembled MOV AL,01. The reset clears registers but leaves the
    // program in memory, so the machine can run again without assembling.
    EXPECT_EQ(rig.cell(0x00), 0xD0); // memory kept
    EXPECT_EQ(rig.m.display().selectionStart(), 0);
    EXPECT_EQ(rig.m.display().selectionLength(), 9);
    EXPECT_EQ(rig.m.display().statusCaption(), " MOV AL,01");
}

TEST(RunControl, SlowAndFastSequences)
{
    Machine m;
    ASSERT_EQ(m.ports().clockInterval(), 1000);
    std::vector<int> slow;
    for (int i = 0; i < 4; ++i) {
        m.slow();
        slow.push_back(m.ports().clockInterval());
    }
    // Each call doubles the interval up to a ceiling of 4096: 4000 would become 8000 and is cut to
    // 4096, where it stays.
    EXPECT_EQ(slow, (std::vector<int>{2000, 4000, 4096, 4096}));

    m.ports().setClockInterval(1000);
    std::vector<int> fast;
    for (int i = 0; i < 10; ++i) {
        m.fast();
        fast.push_back(m.ports().clockInterval());
    }
    // Each call halves the interval in whole numbers, so 125 gives 62 and 31 gives 15. The floor
    // is 2: halving 3 would give 1, which is raised to 2.
    EXPECT_EQ(fast, (std::vector<int>{500, 250, 125, 62, 31, 15, 7, 3, 2, 2}));
}

// The step tries to assemble first, finds nothing and gives up before executing, so no step is
// counted and the RAM view stays closed.
TEST(RunControl, StepBeforeAnyAssemblyWithAnEmptySource)
{
    Rig rig;
    rig.m.step();
    EXPECT_EQ(rig.m.nodeCount(), 0U);
    EXPECT_EQ(rig.m.display().statusCaption(), " Nothing to assemble.");
    EXPECT_FALSE(rig.m.ports().peripheralVisible(PeripheralWindow::RamView));
    EXPECT_EQ(rig.m.stepCount(), 0U);
}

TEST(RunControl, StepAfterAnAssemblyErrorExecutesNothing)
{
    Rig rig;
    EXPECT_FALSE(rig.assemble(crlf({"FOO", "END"})));
    const std::string error = rig.m.display().statusCaption();
    // Only the start of the message is pinned here; the whole text is kept to show that the step
    // leaves it unchanged.
    ASSERT_EQ(error.substr(0, 9), " Expected");
    // The refused step still locks the editor and leaves the RAM view open, though the step count
    // stays at zero.
    rig.m.step();
    EXPECT_EQ(rig.m.stepCount(), 0U);
    EXPECT_TRUE(rig.m.display().editorReadOnly());
    EXPECT_TRUE(rig.m.ports().peripheralVisible(PeripheralWindow::RamView));
    EXPECT_EQ(rig.m.display().statusCaption(), error);
}

// DB 01 places a raw byte at 00 that is no valid opcode, so the first tick fails. The error clears
// mayRun, and that blocks further runs until the source is assembled again.
TEST(RunControl, ErrorKeepsItsStatusWhileTheSelectionMovesToTheInstruction)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"DB 01", "END"})));
    rig.m.run();
    rig.m.clockTick();
    EXPECT_FALSE(rig.m.running());
    EXPECT_FALSE(rig.m.mayRun());
    EXPECT_EQ(rig.m.display().statusCaption(), " Illegal op code not recognised by CPU.");
    EXPECT_EQ(rig.m.display().statusStyle(), StatusStyle::Error);
    const TokNode* cell = rig.m.cell(0x00);
    // Guards the two checks below: a cell without source text would give them nothing real to
    // compare.
    ASSERT_GT(cell->sourceLen, 0);
    EXPECT_EQ(rig.m.display().selectionStart(), cell->sourcePos);
    EXPECT_EQ(rig.m.display().selectionLength(), cell->sourceLen);

    rig.m.continueRun(); // no assembly needed, and mayRun is clear
    EXPECT_FALSE(rig.m.running());
    EXPECT_TRUE(rig.m.display().editorReadOnly());
    // An edit makes the next step assemble again, and the machine runs again.
    rig.fe.source = crlf({"NOP", "END"});
    rig.m.sourceEdited();
    rig.m.step();
    EXPECT_TRUE(rig.m.mayRun());
    EXPECT_EQ(rig.reg(IP), 0x01);
}

TEST(RunControl, CellWithoutSourceLeavesSelectionAndStatus)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"NOP", "END"})));
    rig.m.writeMemory(0x01, 0xFF); // a NOP that no source line made
    const std::string status = rig.m.display().statusCaption();
    // IP moves to 01, whose cell has no source position to select, so the display stays on the NOP
    // at offset 0, three characters long.
    rig.m.step();
    EXPECT_EQ(rig.reg(IP), 0x01);
    EXPECT_EQ(rig.m.display().statusCaption(), status);
    EXPECT_EQ(rig.m.display().selectionStart(), 0);
    EXPECT_EQ(rig.m.display().selectionLength(), 3);
}

TEST(RunControl, FirstStepAtAHaltSaysHaltedAtOnce)
{
    // The display's memory of the last IP starts at 00, so a HALT at 00 counts as shown.
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"HALT", "END"})));
    // HALT leaves IP at 00, equal to the remembered address, so the message comes on the first
    // step. A HALT at 03 would first be shown as " HALT" and report the stop one step later.
    rig.m.step();
    EXPECT_EQ(rig.m.display().statusCaption(), " END  Program has halted.");
}

TEST(RunControl, AStepReportsItsChangesOnceAtTheEnd)
{
    Rig rig;
    rig.load({0xA0, 0x00, 0x01, 0xFF}); // ADD AL,BL  NOP
    rig.m.step();
    EXPECT_EQ(rig.fe.machineChangedCalls, 1);
    // Registers written now, and those whose highlight went out.
    EXPECT_EQ(rig.fe.changes.registers & ((1 << AL) | (1 << SR) | (1 << IP)), (1 << AL) | (1 << SR) | (1 << IP));
    // Resets the recorded calls and changes, so the counts below belong to the second step alone.
    rig.fe.clear();
    rig.m.step();
    EXPECT_EQ(rig.fe.machineChangedCalls, 1);
    // NOP itself moves only IP. AL and SR are reported because their highlight from the ADD goes
    // out, and a front end has to redraw them for that.
    EXPECT_EQ(rig.fe.changes.registers, (1 << AL) | (1 << SR) | (1 << IP));
    EXPECT_TRUE(rig.m.display().registerHighlighted(IP));
    EXPECT_FALSE(rig.m.display().registerHighlighted(AL));
    EXPECT_EQ(rig.fe.refreshes, 1);
}

TEST(RunControl, EditCommandUnlocksAndClosesViews)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(crlf({"MOV [C0],AL", "END"})));
    rig.m.step();
    // C0 lies in screen memory, so the write brings up the VDU window. Both views must be open
    // before edit, or the checks that it closes them would prove nothing.
    ASSERT_TRUE(rig.m.ports().peripheralVisible(PeripheralWindow::Vdu));
    ASSERT_TRUE(rig.m.ports().peripheralVisible(PeripheralWindow::RamView));
    rig.m.edit();
    EXPECT_FALSE(rig.m.display().editorReadOnly());
    EXPECT_FALSE(rig.m.ports().peripheralVisible(PeripheralWindow::RamView));
    EXPECT_FALSE(rig.m.ports().peripheralVisible(PeripheralWindow::Vdu));
}

} // namespace
