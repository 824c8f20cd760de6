// Every check kind passes on a program made to satisfy it and fails, saying what it
// saw, on one made to miss it.
#include "ExerciseFixture.h"

namespace bytebench::exercise::test {
namespace {

// One row of the table: check and head together make an exercise with a single check, which is
// then run on both programs. Both must assemble, or the row would prove nothing about its check.
struct KindCase {
    const char* name;
    const char* check; // the [[check]] keys after message
    const char* head;  // settings and limits
    std::string passing, failing;
    // Looked for as a part of the failing check's detail, not as the whole of it. The heater row
    // relies on this: it starts at "C at 60000 ms" and so leaves the measured temperature open.
    const char* failDetail;
};

// Enough for the short programs, and the end of the endless ones. Stopping at the limit does not
// itself fail a submission: the passing PortCycleWithGap program loops for ever, and only the Stop
// row asks for a halt.
const char* kSmall = "[limits]\nsteps = 500\n";
// The heater row judges from 60000 ms on, so its 200 steps have to span that time, which takes at
// least 300 ms a step.
const char* kHeaterRun = "[limits]\nsteps = 200\n";

// Numbers in the programs are hexadecimal without a prefix, while the check keys follow TOML,
// where 40 hexadecimal is 0x40. So MOV CL,B in SnakeEdge counts eleven moves.
std::vector<KindCase> cases()
{
    // Most failing programs differ from the passing one by little, so that the check alone
    // decides. In PortCycleWithGap the round's last OUT is followed by JMP, MOV and OUT, a gap of
    // 3 steps; the added NOP makes it 4, first seen at write 3. In StepperOneTooth eight patterns
    // of -5 degrees each give -40, while C straight after 3 does not turn the rotor, which stays
    // at -5. VDU address D2 is C0 + 10 + 2, hence row 1, column 2.
    return {
        {"Stop", "kind = \"stop\"\nis = \"halt\"\n", kSmall, program({"\tHALT", "\tEND"}),
         program({"L:", "\tJMP\tL", "\tEND"}), "stopped by step-limit"},
        {"Register", "kind = \"register\"\nregister = \"BL\"\nequals = 0x2A\n", kSmall,
         program({"\tMOV\tBL,2A", "\tHALT", "\tEND"}), program({"\tMOV\tBL,2B", "\tHALT", "\tEND"}),
         "BL is 2B, expected 2A"},
        {"Flag", "kind = \"flag\"\nflag = \"Z\"\n", kSmall, program({"\tMOV\tAL,1", "\tSUB\tAL,1", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,2", "\tSUB\tAL,1", "\tHALT", "\tEND"}), "Z is clear"},
        {"Ram", "kind = \"ram\"\naddress = 0x40\ntext = \"Hi\"\n", kSmall,
         program({"\tMOV\tAL,48", "\tMOV\t[40],AL", "\tMOV\tAL,69", "\tMOV\t[41],AL", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,48", "\tMOV\t[40],AL", "\tHALT", "\tEND"}), "RAM 40 holds 48 00"},
        {"PortExact", "kind = \"port\"\nport = 7\nwrites = [1, 2, 3]\n", kSmall,
         program(
             {"\tMOV\tAL,1", "\tOUT\t07", "\tMOV\tAL,2", "\tOUT\t07", "\tMOV\tAL,3", "\tOUT\t07", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,1", "\tOUT\t07", "\tMOV\tAL,3", "\tOUT\t07", "\tHALT", "\tEND"}),
         "write 2 was 03, expected 02"},
        {"PortCycleWithGap",
         "kind = \"port\"\nport = 7\nwrites = [1, 2]\nmatch = \"cycle\"\ncycles = 3\nmax_gap_steps = 3\n", kSmall,
         program({"L:", "\tMOV\tAL,1", "\tOUT\t07", "\tMOV\tAL,2", "\tOUT\t07", "\tJMP\tL", "\tEND"}),
         program({"L:", "\tMOV\tAL,1", "\tOUT\t07", "\tMOV\tAL,2", "\tOUT\t07", "\tNOP", "\tJMP\tL", "\tEND"}),
         "write 3: write came 4 steps after the one before (at most 3)"},
        {"PortContains", "kind = \"port\"\nport = 1\nwrites = [5, 6]\nmatch = \"contains\"\n", kSmall,
         program({"\tMOV\tAL,5", "\tOUT\t01", "\tOUT\t01", "\tMOV\tAL,6", "\tOUT\t01", "\tHALT", "\tEND"}),
         program(
             {"\tMOV\tAL,5", "\tOUT\t01", "\tMOV\tAL,4", "\tOUT\t01", "\tMOV\tAL,6", "\tOUT\t01", "\tHALT", "\tEND"}),
         "3 writes to port 01, never these in a row"},
        {"VduEver", "kind = \"vdu\"\nrow = 1\ncolumn = 2\ntext = \"OK\"\nwhen = \"ever\"\n", kSmall,
         program({"\tMOV\tAL,4F", "\tMOV\t[D2],AL", "\tMOV\tAL,4B", "\tMOV\t[D3],AL", "\tMOV\tAL,20", "\tMOV\t[D2],AL",
                  "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,4F", "\tMOV\t[D2],AL", "\tHALT", "\tEND"}),
         "never shown; row 1 reads \"  O             \""},
        {"VduEnd", "kind = \"vdu\"\nrow = 1\ncolumn = 2\ntext = \"OK\"\n", kSmall,
         program({"\tMOV\tAL,4F", "\tMOV\t[D2],AL", "\tMOV\tAL,4B", "\tMOV\t[D3],AL", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,4F", "\tMOV\t[D2],AL", "\tMOV\tAL,4B", "\tMOV\t[D3],AL", "\tMOV\tAL,20", "\tMOV\t[D2],AL",
                  "\tHALT", "\tEND"}),
         "row 1 reads \"   K            \" at the end"},
        {"Heater", "kind = \"heater\"\nmin = 17\nmax = 26\nafter_ms = 60000\n", kHeaterRun,
         program({"Check:", "\tIN\t03", "\tCMP\tAL,1", "\tJZ\tWarm", "\tMOV\tAL,80", "\tOUT\t03", "\tJMP\tCheck",
                  "Warm:", "\tMOV\tAL,0", "\tOUT\t03", "\tJMP\tCheck", "\tEND"}),
         program({"\tMOV\tAL,80", "\tOUT\t03", "L:", "\tJMP\tL", "\tEND"}), "C at 60000 ms, heater on"},
        {"SnakeReachesSquare", "kind = \"snake\"\nsquare = [0, 2]\navoid_walls = true\n", kSmall,
         program({"\tMOV\tAL,4F", "\tOUT\t04", "\tOUT\t04", "\tOUT\t04", "\tOUT\t04", "\tOUT\t04", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,1F", "\tOUT\t04", "\tMOV\tAL,4F", "\tOUT\t04", "\tOUT\t04", "\tOUT\t04", "\tOUT\t04",
                  "\tOUT\t04", "\tHALT", "\tEND"}),
         "the head touched a wall at (34, 20) in square 0,0"},
        {"SnakeEdge", "kind = \"snake\"\nsquare = [0, 4]\navoid_walls = true\n", kSmall,
         program({"\tMOV\tAL,4F", "\tMOV\tCL,B", "D:", "\tOUT\t04", "\tDEC\tCL", "\tJNZ\tD", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,8F", "\tOUT\t04", "\tOUT\t04", "\tHALT", "\tEND"}),
         "the head hit the edge of the field at (20, 7) in square 0,0"},
        {"StepperOneTooth", "kind = \"stepper\"\nangle = -40\n", kSmall,
         program({"\tMOV\tAL,3", "\tOUT\t05", "\tMOV\tAL,2", "\tOUT\t05", "\tMOV\tAL,6", "\tOUT\t05", "\tMOV\tAL,4",
                  "\tOUT\t05", "\tMOV\tAL,C", "\tOUT\t05", "\tMOV\tAL,8", "\tOUT\t05", "\tMOV\tAL,9", "\tOUT\t05",
                  "\tMOV\tAL,1", "\tOUT\t05", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,3", "\tOUT\t05", "\tMOV\tAL,C", "\tOUT\t05", "\tHALT", "\tEND"}),
         "the rotor ended at -5 degrees"},
        {"SevenSegment", "kind = \"seven_segment\"\ndigit = \"right\"\nsequence = [\"1\", \"2\"]\n", kSmall,
         program({"\tMOV\tAL,0B", "\tOUT\t02", "\tMOV\tAL,B7", "\tOUT\t02", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,B7", "\tOUT\t02", "\tMOV\tAL,0B", "\tOUT\t02", "\tHALT", "\tEND"}),
         "shown up to entry 1 of 2; stuck before \"2\""},
        {"Interrupts", "kind = \"interrupts\"\nsource = \"software\"\nmin = 2\n", kSmall,
         program({"\tJMP\tStart", "\tDB\t50", "Start:", "\tINT\t02", "\tINT\t02", "\tHALT", "\tORG\t50", "\tIRET",
                  "\tEND"}),
         program({"\tJMP\tStart", "\tDB\t50", "Start:", "\tINT\t02", "\tHALT", "\tORG\t50", "\tIRET", "\tEND"}),
         "1 taken"},
        {"WithinSteps", "kind = \"port\"\nport = 1\nwrites = [1]\nmatch = \"start\"\nwithin_steps = 2\n", kSmall,
         program({"\tMOV\tAL,1", "\tOUT\t01", "\tHALT", "\tEND"}),
         program({"\tMOV\tAL,1", "\tNOP", "\tOUT\t01", "\tHALT", "\tEND"}), "not done within 2 steps"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in KindCase's namespace. It
// makes a failure show the row's name instead of a dump of the struct.
void PrintTo(const KindCase& k, std::ostream* os)
{
    *os << k.name;
}

class CheckKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(CheckKinds, PassesAndFails)
{
    const KindCase& k = GetParam();
    const Exercise ex = oneCheck(k.check, k.head);
    // An assertion rather than an expectation, because checks[0] is read below.
    ASSERT_EQ(ex.checks.size(), 1u);

    const SubmissionResult good = markSource(ex, "good.asm", k.passing);
    EXPECT_TRUE(good.assembled);
    EXPECT_TRUE(good.passed) << good.checks[0].result.detail;

    const SubmissionResult bad = markSource(ex, "bad.asm", k.failing);
    // A program that does not assemble fails every check too, so this rules out a typing error
    // passing for the intended miss.
    EXPECT_TRUE(bad.assembled);
    ASSERT_FALSE(bad.passed);
    EXPECT_EQ(bad.checks[0].result.verdict, Verdict::Failed);
    EXPECT_NE(bad.checks[0].result.detail.find(k.failDetail), std::string::npos) << bad.checks[0].result.detail;
}

// The row's name becomes the end of the test's name, as in Table/CheckKinds.PassesAndFails/Stop.
// GoogleTest therefore needs the names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CheckKinds, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// A failure decided by an instruction points at that instruction's line.
TEST(CheckResults, FailureNamesTheSourceLine)
{
    const Exercise ex = oneCheck("kind = \"port\"\nport = 7\nwrites = [1, 2]\n");
    // The second OUT writes 9 where 2 is due. It is the fourth source line and the fourth step,
    // and it starts at address 3 + 2 + 3 = 8.
    const SubmissionResult r =
        markSource(ex, "s.asm", program({"\tMOV\tAL,1", "\tOUT\t07", "\tMOV\tAL,9", "\tOUT\t07", "\tHALT", "\tEND"}));
    ASSERT_FALSE(r.passed);
    EXPECT_EQ(r.checks[0].line, 4);
    EXPECT_EQ(r.checks[0].result.step, 4u);
    EXPECT_EQ(r.checks[0].result.ip, 8); // MOV is three bytes, OUT two
}

// A program that never ends is stopped by the limits and fails, and a program that
// does not assemble fails every check.
TEST(CheckResults, LimitsStopEndlessPrograms)
{
    const std::string endless = program({"L:", "\tJMP\tL", "\tEND"});
    const Exercise steps = oneCheck("kind = \"stop\"\nis = \"halt\"\n", "[limits]\nsteps = 5000\n");
    SubmissionResult r = markSource(steps, "loop.asm", endless);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.stop, "step-limit");
    EXPECT_EQ(r.steps, 5000u);

    // At 10 ms a step, 2000 ms are used up after 200 steps; the step limit of a million is far
    // enough away for time to decide.
    const Exercise time = oneCheck("kind = \"stop\"\nis = \"halt\"\n",
                                   "[machine]\nclock_ms = 10\n[limits]\nsteps = 1000000\ntime_ms = 2000\n");
    r = markSource(time, "loop.asm", endless);
    EXPECT_EQ(r.stop, "time-limit");
    EXPECT_EQ(r.steps, 200u);
    EXPECT_EQ(r.timeMs, 2000u);

    // XL is no register, so assembly fails and stop reads "error" instead of naming a limit.
    r = markSource(steps, "broken.asm", program({"\tMOV\tXL,1", "\tEND"}));
    EXPECT_FALSE(r.assembled);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.stop, "error");
}

} // namespace
} // namespace bytebench::exercise::test

// A byte a check shows is put in the terms of the device on its port, the byte beside it.
TEST(CheckResults, PortBytesInTheDevicesTerms)
{
    // The lights use bits 7 to 5 for left red, yellow and green and bits 4 to 2 for the right:
    // 0x84 sets bits 7 and 2, left red and right green. The heater looks at bit 7 alone. The
    // stepper takes the low nibble, so 0x39 counts as pattern 9, the seventh from the start: 7 *
    // -5 = -35 degrees. Port 07 has no wording of its own and shows the bare byte.
    const struct {
        int port;
        std::uint8_t value;
        const char* text;
    } cases[] = {
        {0x01, 0x84, "left red, right green (84)"},
        {0x01, 0x30, "left green, right red (30)"},
        {0x01, 0xC3, "left red and yellow, right dark (C3)"}, // bits 1 and 0 drive nothing
        {0x01, 0xFC, "left all lit, right all lit (FC)"},
        {0x02, 0xFF, "right 8 (FF)"}, // FE is an 8, bit 0 the right digit
        {0x02, 0xFB, "right 0 (FB)"},
        {0x02, 0xFE, "left 8 (FE)"},
        {0x02, 0x01, "right blank (01)"},
        {0x02, 0x02, "left no digit (02)"},
        {0x03, 0x80, "heater on (80)"},
        {0x03, 0x7F, "heater off (7F)"},
        {0x04, 0x85, "up 5 (85)"},
        {0x04, 0x4F, "down 15 (4F)"},
        {0x04, 0x30, "no move (30)"},
        {0x04, 0xFF, "back to the start (FF)"},
        {0x05, 0x03, "-5 degrees (03)"},
        {0x05, 0x39, "-35 degrees (39)"},
        {0x05, 0x05, "no step (05)"},
        {0x07, 0x84, "84"},
    };
    // The value is printed as an int, since a std::uint8_t would go to the stream as a character.
    for (const auto& c : cases)
        EXPECT_EQ(bytebench::exercise::portByteText(c.port, c.value), c.text) << c.port << " " << int(c.value);
}
