// Exercise files: the full vocabulary loads, and every kind of mistake is reported at
// its place as FILE:LINE:COL.
#include "ExerciseFixture.h"

#include <filesystem>

namespace bytebench::exercise::test {
namespace {

// Feeds TOML text to the exercise loader and checks the result: the fields of the Exercise when
// the text is well formed, the position and wording in the LoadError when it is not. Malformed
// texts form a table run through one parameterised test. The last two tests go through the file
// system instead, with a path that cannot be read and with the example exercises.
TEST(ExerciseLoader, ReadsSettingsLimitsAndChecks)
{
    const Exercise ex = exerciseFrom(R"(
title = "Lights"
description = "Cycle them."
starter = "Start:\n\tJMP\tStart\n\tEND\n"
[machine]
clock_ms = 10
hw_timer_ms = 2000
keys = "ab\r\u00E9"
[limits]
steps = 1234
time_ms = 99000
[[check]]
kind = "port"
port = 0x01
writes = [0x30, 0x50]
match = "cycle"
cycles = 3
max_gap_steps = 9
within_steps = 40
message = "cycle"
[[check]]
kind = "heater"
min = 20
max = 24.5
after_ms = 60000
message = "warm"
)");
    EXPECT_EQ(ex.title, "Lights");
    // The loader turns the starter's bare line feeds into CR LF pairs.
    EXPECT_EQ(ex.starter, "Start:\r\n\tJMP\tStart\r\n\tEND\r\n");
    EXPECT_EQ(ex.clockMs, 10);
    EXPECT_EQ(ex.hwTimerMs, 2000);
    EXPECT_EQ(ex.keys, "ab\r\xE9"); // single-byte, as the machine reads keys
    EXPECT_EQ(ex.maxSteps, 1234u);
    EXPECT_EQ(ex.maxTimeMs, 99000u);
    ASSERT_EQ(ex.checks.size(), 2u);
    const CheckRule& port = ex.checks[0];
    EXPECT_EQ(port.kind, CheckKind::Port);
    EXPECT_EQ(port.line, 12);
    EXPECT_EQ(port.bytes, (std::vector<std::uint8_t>{0x30, 0x50}));
    EXPECT_EQ(port.match, PortMatch::Cycle);
    EXPECT_EQ(port.cycles, 3);
    EXPECT_EQ(port.maxGapSteps, 9u);
    EXPECT_EQ(port.withinSteps, 40u);
    // A whole number is accepted where a temperature is wanted: min is written 20, max 24.5.
    EXPECT_DOUBLE_EQ(ex.checks[1].minTemperature, 20.0);
    EXPECT_DOUBLE_EQ(ex.checks[1].maxTemperature, 24.5);
}

struct Malformed {
    const char* name;
    const char* toml;
    // Both count from 1; a mistake that belongs to the whole file is placed at 1:1.
    int line, column;
    const char* messagePart;
};

void PrintTo(const Malformed& m, std::ostream* os)
{
    *os << m.name;
}

class ExerciseErrors : public ::testing::TestWithParam<Malformed> {};

TEST_P(ExerciseErrors, ReportedAtTheirPlace)
{
    const Malformed& m = GetParam();
    LoadError error;
    EXPECT_FALSE(parseExercise(m.toml, "ex.toml", error));
    EXPECT_EQ(error.line, m.line) << error.text();
    EXPECT_EQ(error.column, m.column) << error.text();
    EXPECT_NE(error.message.find(m.messagePart), std::string::npos) << error.text();
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with FILE:LINE:COL.
    EXPECT_EQ(error.text().rfind("ex.toml:" + std::to_string(m.line) + ":" + std::to_string(m.column) + ": error: ", 0),
              0u);
}

constexpr const char* kHead = "title = \"t\"\n[[check]]\nmessage = \"m\"\n";

// A bad value is reported where the value starts: in "port = 16" that is column 8. An unknown key
// is also placed at its value, column 9 for "equal = 2", and a bad list entry at that entry,
// column 15 for "done". A missing message points at its [[check]] header. In VduTextTooLong,
// column 14 of a 16-cell row leaves room for 2 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExerciseErrors,
    ::testing::Values(
        Malformed{"SyntaxUnterminatedString", "title = \"t\n", 1, 11, "string"},
        Malformed{"SyntaxDuplicateKey", "title = \"a\"\ntitle = \"b\"\n", 2, 9, "title"},
        Malformed{"NoTitle", "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\n", 1, 1, "'title'"},
        Malformed{"NoChecks", "title = \"t\"\n", 1, 1, "at least one [[check]]"},
        Malformed{"UnknownKind", "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"lamp\"\n", 4, 8,
                  "unknown check kind 'lamp'"},
        Malformed{"MissingMessage", "title = \"t\"\n[[check]]\nkind = \"stop\"\nis = \"halt\"\n", 2, 1, "'message'"},
        Malformed{"PortOutOfRange", "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"port\"\nport = 16\nwrites = [1]\n",
                  5, 8, "'port' must be from 0 to 15"},
        Malformed{"MisspeltKey", "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"register\"\nregister = \"AL\"\n"
                                 "equals = 1\nequal = 2\n",
                  7, 9, "unknown key 'equal'"},
        Malformed{"WrongType", "title = \"t\"\n[limits]\nsteps = \"many\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\n"
                               "is = \"halt\"\n",
                  3, 9, "'steps' must be a whole number"},
        Malformed{"BadStopReason", "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\nis = [\"halt\", \"done\"]\n",
                  5, 15, "unknown stop reason 'done'"},
        Malformed{"BadDigits", "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"seven_segment\"\n"
                               "sequence = [\"01\", \"2\"]\n",
                  5, 19, "2 digits"},
        Malformed{"BeyondLatin1", "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"vdu\"\ntext = \"\u20AC\"\n", 5, 8,
                  "beyond U+00FF"},
        Malformed{"VduTextTooLong", "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"vdu\"\nrow = 3\ncolumn = 14\n"
                                    "text = \"abc\"\n",
                  7, 8, "1 to 2 characters"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

TEST(ExerciseLoader, UnreadableFileIsAnErrorWithoutPosition)
{
    // No line or column applies to a file that was never read, so the text goes straight from the
    // path to "error:".
    LoadError error;
    EXPECT_FALSE(loadExercise("/nonexistent/exercise.toml", error));
    EXPECT_EQ(error.text(), "/nonexistent/exercise.toml: error: cannot read the file");
}

// Every example exercise loads.
TEST(ExerciseLoader, ExamplesLoad)
{
    int count = 0;
    // BYTEBENCH_SOURCE_DIR must be a string literal, since it is joined to the path at compile
    // time. Subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(BYTEBENCH_SOURCE_DIR "/examples/exercises")) {
        if (entry.path().extension() != ".toml")
            continue;
        LoadError error;
        EXPECT_TRUE(loadExercise(entry.path().string(), error)) << error.text();
        ++count;
    }
    // Without this, a folder holding no .toml file would let the test pass having loaded nothing.
    EXPECT_GE(count, 1);
    (void)kHead;
}

} // namespace
} // namespace bytebench::exercise::test
