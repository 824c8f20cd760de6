// The machine model: register writes with their flag rule and labels, memory writes,
// reset, the records, and the error path with the status line.
#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace bytebench;
using bytebench::test::Rig;

namespace {

// Checks the machine model from the outside: it writes registers and cells, assembles short
// programs or reports errors, then compares what the registers, cells, captions, list file and
// status line show. Values are kept as signed bytes, so tests that think in unsigned bytes mask
// with 0xFF. Some tests drive a bare Machine. Those that need an assembled program, loaded bytes
// or the front end's error log go through a Rig. Each test builds its own objects, so no state
// passes from one test to the next.
struct FlagCase {
    const char* what;
    int raw;
    int stored; // unsigned byte
    int sr;     // with I clear
};

// Z, S and O are decided on the raw result; only I survives from the old SR.
TEST(FlagRule, WorkedResultsWithIClearAndSet)
{
    // The flag bits are Z 02, S 08, O 04 and I 10. O is set when the raw result lies outside -128
    // to 127, Z only when the raw result itself is 0, and S follows bit 7. So 256 is stored as 00
    // yet gives 04, not 06, and -129 is stored as 7F with O but no S, although it is negative.
    const FlagCase cases[] = {
        {"7F + 01", 128, 0x80, 0x0C},  {"FF + 01", 0, 0x00, 0x02},
        {"80 + 80", -256, 0x00, 0x04}, {"10 x 10", 256, 0x00, 0x04},
        {"00 - 01", -1, 0xFF, 0x08},   {"80 - 01", -129, 0x7F, 0x04},
        {"05 + 01", 6, 0x06, 0x00},    {"-128 fits", -128, 0x80, 0x08},
        {"127 fits", 127, 0x7F, 0x00}, {"bit 7 clear above 127", 0x17F, 0x7F, 0x04},
    };
    for (const int interrupts : {0x00, 0x10}) {
        for (const FlagCase& c : cases) {
            Machine m;
            // Meaningless bits 80, 40, 20, 01 and stale flags must all be cleared.
            m.processor().writeRegister(SR, 0xEF | interrupts, false);
            m.processor().writeRegister(AL, c.raw, true);
            EXPECT_EQ(m.reg(AL) & 0xFF, c.stored) << c.what;
            EXPECT_EQ(m.reg(SR) & 0xFF, c.sr | interrupts) << c.what << " I=" << interrupts;
            // The direct write to SR selected the long caption, and the flag update that followed
            // must switch it back to the short one.
            EXPECT_FALSE(m.display().srLongForm()) << c.what;
        }
    }
}

// The order inside the write matters: were the flags applied after the value, SR would end as 00
// instead of 05.
TEST(FlagRule, WritingSrWithFlagsKeepsTheStoredValue)
{
    Machine m;
    m.processor().writeRegister(SR, 0x05, true); // flags of 5 are 00, then the value replaces them
    EXPECT_EQ(m.reg(SR), 0x05);
    EXPECT_TRUE(m.display().srLongForm());
}

TEST(WriteRegister, NormalisesToASignedByteAndShowsIt)
{
    Machine m;
    // Only the low byte counts, read as signed: 1BF keeps BF, which is 191 - 256 = -65, and -129
    // keeps 7F, which is 127.
    const std::pair<int, int> cases[] = {{128, -128}, {255, -1}, {256, 0}, {-129, 127}, {0x1BF, -65}, {-1, -1}};
    for (const auto& [raw, stored] : cases) {
        m.processor().writeRegister(BL, raw, false);
        EXPECT_EQ(m.reg(BL), stored) << raw;
    }
    m.processor().writeRegister(AL, 128, false);
    EXPECT_EQ(m.display().registerCaption(AL), "AL 10000000 80 -128");
}

TEST(RegisterLabels, ResetValuesAllHighlighted)
{
    Machine m;
    // substr(3) drops the two-letter name and the blank, leaving the binary, hex and signed
    // decimal parts.
    for (int code : {AL, BL, CL, DL, IP})
        EXPECT_EQ(m.display().registerCaption(code).substr(3), "00000000 00 +000") << code;
    EXPECT_EQ(m.display().registerCaption(AL), "AL 00000000 00 +000");
    EXPECT_EQ(m.display().registerCaption(SP), "SP 10111111 BF -065");
    EXPECT_EQ(m.display().registerCaption(SR), "SR 00000000 00 +000"); // long form
    for (int code = 0; code < kRegisterCount; ++code)
        EXPECT_TRUE(m.display().registerHighlighted(code)) << code;
}

TEST(RegisterLabels, SrShortFormAfterFlagsLongFormWhenWrittenItself)
{
    Machine m;
    m.processor().writeRegister(AL, 0, true);
    EXPECT_EQ(m.display().registerCaption(SR), "SR 00000010");
    m.processor().writeRegister(SR, 0x12, false);
    EXPECT_EQ(m.display().registerCaption(SR), "SR 00010010 12 +018");
    // 256 is stored as 00 but is not a zero result, so Z stays off: I (10) plus O (04) gives 14,
    // binary 00010100.
    m.processor().writeRegister(BL, 0x100, true); // O only, I kept
    EXPECT_EQ(m.display().registerCaption(SR), "SR 00010100");
}

TEST(ResetCpu, RestoresRegistersAndLeavesMemory)
{
    Rig rig;
    rig.load({0xFF, 0xFF}, 0x10);
    rig.m.writeMemory(0x40, 0x77);
    for (int code : {AL, BL, CL, DL, IP, SP})
        rig.set(code, 0x33);
    rig.set(SR, 0x1E);
    rig.m.processor().resetCPU();
    for (int code : {AL, BL, CL, DL, IP, SR})
        EXPECT_EQ(rig.m.reg(code), 0) << code;
    EXPECT_EQ(rig.m.reg(SP), -65);
    // The reset touches registers only: both the cell written at run time and the loaded bytes
    // stay.
    EXPECT_EQ(rig.cell(0x40), 0x77);
    EXPECT_EQ(rig.cell(0x10), 0xFF);
    EXPECT_TRUE(rig.m.display().srLongForm());
}

TEST(Records, SetTokenValuesAndTexts)
{
    TokNode node;
    EXPECT_EQ(node.text, "END");
    EXPECT_EQ(node.address, -1);
    EXPECT_EQ(node.hexText(), "00");
    EXPECT_EQ(node.binText(), "00000000");
    node.text = "BF";
    node.sourceLen = 2;
    // Only the numeric forms are derived here. The text and the source length set beforehand must
    // come through unchanged.
    node.setTokenValues(0xBF);
    EXPECT_EQ(node.value, -65);
    EXPECT_EQ(node.byte(), 0xBF); // as an address it still means BF
    EXPECT_EQ(node.hexText(), "BF");
    EXPECT_EQ(node.binText(), "10111111");
    EXPECT_EQ(node.text, "BF");
    EXPECT_EQ(node.sourceLen, 2);
}

TEST(Records, FreeAllNodesEmptiesEveryCell)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble("MOV AL,15\r\nEND"));
    EXPECT_GT(rig.m.nodeCount(), 0U);
    for (int a = 0; a < 256; ++a)
        ASSERT_NE(rig.m.cell(a), nullptr) << a;
    const std::size_t before = rig.m.nodeCount();
    // A node counts as soon as it is made, before any cell refers to it.
    rig.m.newNode();
    EXPECT_EQ(rig.m.nodeCount(), before + 1);
    rig.m.freeAllNodes();
    EXPECT_EQ(rig.m.nodeCount(), 0U);
    for (int a = 0; a < 256; ++a)
        ASSERT_EQ(rig.m.cell(a), nullptr) << a;
    EXPECT_EQ(rig.m.cellValue(0x10), 0); // an empty cell reads 0
}

TEST(Records, AssemblyFillsDefaultsAndBlankScreen)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble("MOV AL,15\r\nEND"));
    EXPECT_EQ(rig.cell(0x00), 0xD0);
    // MOV AL,15 takes the three cells 00 to 02, so END lands at 03.
    EXPECT_EQ(rig.cell(0x03), 0x00); // END
    EXPECT_EQ(rig.m.cell(0x50)->text, "END");
    EXPECT_EQ(rig.cell(0xBF), 0x00);
    EXPECT_EQ(rig.cell(0xC0), 0x20);
    EXPECT_EQ(rig.m.cell(0xFF)->text, " ");
}

TEST(IsValidRegister, OnlyTheFourGeneralRegisters)
{
    // The range runs past a byte on both sides, so a code such as 256, whose low byte is 0, must
    // be refused too.
    for (int code = -300; code < 300; ++code)
        EXPECT_EQ(Processor::isValidRegister(code), code >= 0 && code <= 3) << code;
}

TEST(WriteMemory, RuntimeCellLosesItsSourceAndShowsHex)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble("MOV AL,15\r\nEND"));
    const TokNode* code = rig.m.cell(0x00);
    ASSERT_GT(code->sourceLen, 0);
    rig.m.writeMemory(0x00, 0x1AB);
    // The cell is fetched again after the write, so the test does not rely on the earlier pointer.
    // 1AB keeps AB, which is 171 - 256 = -85.
    EXPECT_EQ(rig.m.cell(0x00)->value, -85); // AB
    EXPECT_EQ(rig.m.cell(0x00)->sourceLen, 0);
    EXPECT_EQ(rig.m.cell(0x00)->sourcePos, 0);
    EXPECT_EQ(rig.m.cell(0x00)->cellText(), "AB");
    EXPECT_EQ(rig.m.cell(0x00)->binText(), "10101011");
}

TEST(WriteMemory, ScreenCellsBringUpTheVdu)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble("END"));
    // BF is the last cell below the screen area, which starts at C0, so the pair pins the boundary
    // from both sides.
    rig.m.writeMemory(0xBF, 0x41);
    EXPECT_FALSE(rig.m.ports().peripheralVisible(PeripheralWindow::Vdu));
    rig.m.writeMemory(0xC0, 0x41);
    EXPECT_TRUE(rig.m.ports().peripheralVisible(PeripheralWindow::Vdu));
}

// ---- Error path and status line ----------------------------------------------------

TEST(StatusLine, SeventySixCharacterRule)
{
    Machine m;
    std::string exact(76, 'x');
    m.display().showStatus(exact, StatusStyle::Progress);
    EXPECT_EQ(m.display().statusCaption(), " " + exact);

    std::string longer;
    // The letters cycle, so a cut that is off by one place would change the caption.
    for (int i = 1; i <= 77; ++i)
        longer += static_cast<char>('A' + i % 26);
    m.display().showStatus(longer, StatusStyle::Error);
    // 77 characters are one too many: the first 37, the five of " ... " and the last 34 make 76,
    // and the leading blank makes 77.
    const std::string expected = " " + longer.substr(0, 37) + " ... " + longer.substr(43);
    EXPECT_EQ(m.display().statusCaption(), expected);
    EXPECT_EQ(m.display().statusCaption().size(), 77U); // leading blank + 76
    EXPECT_EQ(m.display().statusStyle(), StatusStyle::Error);
}

TEST(StatusLine, ClearedAfterTenTicksThenEveryTen)
{
    Machine m;
    EXPECT_EQ(m.display().statusCountdown(), 0);
    m.display().statusTimerTick(); // idle: nothing
    EXPECT_EQ(m.display().statusCountdown(), 0);
    m.display().showStatus("Saved X.ASM", StatusStyle::Progress);
    EXPECT_EQ(m.display().statusCountdown(), 10);
    // Nine ticks leave the text standing, and the tenth clears it.
    for (int i = 0; i < 9; ++i)
        m.display().statusTimerTick();
    EXPECT_EQ(m.display().statusCaption(), " Saved X.ASM");
    m.display().statusTimerTick();
    EXPECT_EQ(m.display().statusCaption(), " ");
    EXPECT_EQ(m.display().statusStyle(), StatusStyle::Idle);
    EXPECT_EQ(m.display().statusCountdown(), 10); // the clearing restarts the countdown
}

TEST(ReportError, StopsWritesTwoListLinesAndSelectsTheToken)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble("MOV AL,15\r\nEND"));
    rig.m.run();
    ASSERT_TRUE(rig.m.running());
    // Counted after run(), so the difference below is only what the two reports add, a bare ";"
    // and the message for each.
    const std::size_t lines = rig.m.listFile().lines().size();
    TokNode token;
    // Position 4 and length 2 cover "AL" in the source line.
    token.sourcePos = 4;
    token.sourceLen = 2;
    rig.m.reportError("First.", &token);
    rig.m.reportError("Second.", nullptr); // no token: the selection stays
    EXPECT_FALSE(rig.m.mayRun());
    EXPECT_FALSE(rig.m.running());
    // Stopping through an error also makes the editor writable again.
    EXPECT_FALSE(rig.m.display().editorReadOnly());
    const auto& list = rig.m.listFile().lines();
    ASSERT_EQ(list.size(), lines + 4);
    EXPECT_EQ(list[lines], ";");
    EXPECT_EQ(list[lines + 1], "; First.");
    EXPECT_EQ(list[lines + 2], ";");
    EXPECT_EQ(list[lines + 3], "; Second.");
    EXPECT_EQ(rig.m.display().statusCaption(), " Second.");
    EXPECT_EQ(rig.m.display().statusStyle(), StatusStyle::Error);
    EXPECT_EQ(rig.m.display().selectionStart(), 4);
    EXPECT_EQ(rig.m.display().selectionLength(), 2);
    EXPECT_EQ(rig.fe.errors, (std::vector<std::string>{"First.", "Second."}));
}

TEST(ReportError, LongMessageIsWholeInTheListFile)
{
    Machine m;
    const std::string message(90, 'm');
    m.reportError(message, nullptr);
    EXPECT_EQ(m.listFile().lines().back(), "; " + message);
    // With 90 characters the caption is still 77 long, so the shortened text keeps a tail of fixed
    // length, while the list file takes the message uncut.
    EXPECT_EQ(m.display().statusCaption().size(), 77U);
}

} // namespace
