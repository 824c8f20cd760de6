// Exercise files: the full vocabulary loads, and every kind of mistake is reported at
// its place as FILE:LINE:COL.
#include "ExerciseFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

namespace bytebench::exercise::test {
namespace {

// Checks the exercise loader from both sides: what a good TOML text turns into, and the error that
// a bad one gives. Most tests hand a text straight to parseExercise or exerciseFrom and compare
// the fields of the Exercise; loadExercise is used where the file on disk matters. Two
// table-driven suites, Malformed and Hostile, feed one bad text per row and compare the
// LoadError's message, line and column. The size bounds are tested from two sides, one past each
// in the Hostile rows and exactly at them in EveryBoundIsTaken, so a changed bound has to be
// changed in both places.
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
    // The raw string leaves \n and \t for TOML to decode; the loader then turns each line end into
    // CR LF.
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
    // The file gives min as the integer 20 and max as the float 24.5: both spellings have to be
    // taken for a temperature.
    EXPECT_DOUBLE_EQ(ex.checks[1].minTemperature, 20.0);
    EXPECT_DOUBLE_EQ(ex.checks[1].maxTemperature, 24.5);
}

struct Malformed {
    const char* name;
    // A C++ literal with ordinary escapes: \n here is a real line break of the TOML text, and it
    // is these breaks that the expected line counts.
    const char* toml;
    // Both count from 1. A fault in a value is placed at the start of the value, not of its key:
    // in kind = "lamp" that is column 8.
    int line, column;
    // Some part of the message that identifies the mistake; the rest of the wording may change
    // without failing the row.
    const char* messagePart;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Malformed. Without it a failing row would be printed as raw bytes.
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
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // text starts with the prefix, for example "ex.toml:4:8: error: ".
    EXPECT_EQ(error.text().rfind("ex.toml:" + std::to_string(m.line) + ":" + std::to_string(m.column) + ": error: ", 0),
              0u);
}

constexpr const char* kHead = "title = \"t\"\n[[check]]\nmessage = \"m\"\n";

// Something absent has no place of its own: a missing title or an exercise without checks is put
// at 1:1, a missing message at the header of its check, here 2:1. A misspelt key is placed at its
// value, so equal = 2 gives column 9. In a list the faulty entry counts: in is = ["halt", "done"]
// the second string starts at column 15. The names become parts of test names, so they must be
// unique and made of letters, digits and underscores.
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
        Malformed{"PortOutOfRange",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"port\"\nport = 16\nwrites = [1]\n", 5, 8,
                  "'port' must be from 0 to 15"},
        Malformed{"MisspeltKey",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"register\"\nregister = \"AL\"\n"
                  "equals = 1\nequal = 2\n",
                  7, 9, "unknown key 'equal'"},
        Malformed{"WrongType",
                  "title = \"t\"\n[limits]\nsteps = \"many\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\n"
                  "is = \"halt\"\n",
                  3, 9, "'steps' must be a whole number"},
        Malformed{"BadStopReason",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\nis = [\"halt\", \"done\"]\n", 5, 15,
                  "unknown stop reason 'done'"},
        Malformed{"BadDigits",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"seven_segment\"\n"
                  "sequence = [\"01\", \"2\"]\n",
                  5, 19, "2 digits"},
        Malformed{"BeyondLatin1", "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"vdu\"\ntext = \"\u20AC\"\n", 5,
                  8, "beyond U+00FF"},
        Malformed{"VduTextTooLong",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"vdu\"\nrow = 3\ncolumn = 14\n"
                  "text = \"abc\"\n",
                  7, 8, "1 to 2 characters"},
        Malformed{"NegativePoints",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\nis = \"halt\"\n"
                  "points = -1\n",
                  6, 10, "'points' must be from 0 to 1000; got -1"},
        Malformed{"TooManyPoints",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\nis = \"halt\"\n"
                  "points = 1e9\n",
                  6, 10, "'points' must be from 0 to 1000"},
        Malformed{"NaNPoints",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\nis = \"halt\"\n"
                  "points = nan\n",
                  6, 10, "'points' must be from 0 to 1000"},
        Malformed{"PointsAsText",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\nis = \"halt\"\n"
                  "points = \"2\"\n",
                  6, 10, "'points' must be a number"},
        Malformed{"PointsTooFine",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\nis = \"halt\"\n"
                  "points = 0.125\n",
                  6, 10, "'points' must be in steps of 0.01"},
        Malformed{"UnknownVisibility",
                  "title = \"t\"\n[[check]]\nmessage = \"m\"\nkind = \"stop\"\n"
                  "is = \"halt\"\nvisibility = \"secret\"\n",
                  6, 14, "'visibility' must be one of visible, hidden, after_due_date, after_published; got 'secret'"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

// Points default to 1 a check, may be 0 or have two decimals, and add up exactly.
TEST(ExerciseLoader, PointsAndVisibility)
{
    // Ends inside its [[check]] table, so a points or visibility line appended after it belongs to
    // that check and not to the exercise.
    const std::string stop = "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\n";
    LoadError error;
    const std::optional<Exercise> ex = parseExercise(
        "title = \"t\"\n" + stop + stop + "points = 2.5\n" + stop + "points = 0\nvisibility = \"hidden\"\n" + stop +
            "points = 0.1\nvisibility = \"after_due_date\"\n" + stop + "points = 1000\n",
        "ex.toml", error);
    // Stops the test here when nothing was parsed, as the lines below dereference the optional.
    ASSERT_TRUE(ex) << error.text();
    ASSERT_EQ(ex->checks.size(), 5u);
    EXPECT_TRUE(ex->givesPoints);
    // Points are kept as whole hundredths: the default of 1 is 100, 2.5 is 250 and 0.1 is 10.
    // Whole numbers are what makes the sum exact.
    EXPECT_EQ(ex->checks[0].points, 100);
    EXPECT_EQ(ex->checks[1].points, 250);
    EXPECT_EQ(ex->checks[2].points, 0);
    EXPECT_EQ(ex->checks[3].points, 10);
    EXPECT_EQ(ex->checks[0].visibility, "");
    EXPECT_EQ(ex->checks[2].visibility, "hidden");
    EXPECT_EQ(ex->checks[3].visibility, "after_due_date");
    // 100 + 250 + 0 + 10 + 100000 = 100360 hundredths, which is 1003.60; the text drops the
    // trailing zero.
    EXPECT_EQ(pointsText(ex->maxPoints()), "1003.6");
    EXPECT_EQ(pointsText(5), "0.05");
    EXPECT_EQ(pointsText(0), "0");

    const std::optional<Exercise> plain = parseExercise("title = \"t\"\n" + stop, "ex.toml", error);
    ASSERT_TRUE(plain);
    // givesPoints tells whether the file speaks of points at all. Without any points key it is
    // false, though the one check still counts its default 100.
    EXPECT_FALSE(plain->givesPoints);
    EXPECT_EQ(plain->maxPoints(), 100);
}

TEST(ExerciseLoader, UnreadableFileIsAnErrorWithoutPosition)
{
    LoadError error;
    EXPECT_FALSE(loadExercise("/nonexistent/exercise.toml", error));
    // With no position the text goes from the path straight to "error:", without a line and column
    // between them.
    EXPECT_EQ(error.text(), "/nonexistent/exercise.toml: error: cannot read the file");
}

// Hostile files: each bound of Exercise.h one past it, and nesting of every kind. Each
// message is given whole, at its place.
struct Hostile {
    const char* name;
    // Owned strings, unlike the literals of Malformed, because the rows are put together at run
    // time with times and checkOf.
    std::string toml;
    // 0, 0 stands for an error without a position, as for a text that is too large as a whole.
    int line, column;
    std::string message;
};

void PrintTo(const Hostile& h, std::ostream* os)
{
    *os << h.name;
}

// Repeats the text n times; n = 0 gives an empty string. The rows rely on the exact length, since
// their expected columns are worked out from it.
std::string times(std::string_view text, std::size_t n)
{
    std::string out;
    out.reserve(text.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += text;
    return out;
}

const std::string kTitle = "title = \"t\"\n";
const std::string kStop = "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\n";
// One check with a message; its own keys from line 4 on.
std::string checkOf(const std::string& keys)
{
    // The [[check]] table is still open where the keys are added, so they belong to the check. The
    // caller ends each key with a line break.
    return kTitle + "[[check]]\nmessage = \"m\"\n" + keys;
}
// Levels add up along the whole path. In x = {a = {a = 1}} the key x is one level and each "{a"
// two more, so 16 such tables reach 1 + 32 = 33. The name in a [[...]] header costs one level
// beyond its parts: 32 parts are already too many there, while a plain [...] header needs 33.
const std::string kNested =
    "nested more than 32 levels deep (each part of a dotted key or a table name, and each [ or {, "
    "is a level)";

class HostileExercises : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileExercises, RefusedAtTheirPlace)
{
    const Hostile& h = GetParam();
    LoadError error;
    EXPECT_FALSE(parseExercise(h.toml, "ex.toml", error));
    // The whole message is compared, so any change of wording in the loader has to be made in the
    // rows too.
    EXPECT_EQ(error.message, h.message);
    // Cut to 300 characters, so that a message that was wrongly left uncut does not flood the test
    // output.
    EXPECT_EQ(error.line, h.line) << error.text().substr(0, 300);
    EXPECT_EQ(error.column, h.column) << error.text().substr(0, 300);
}

// Expected columns are the column of the first entry plus the entries before the faulty one times
// their width. In ChecksInline, "check = [" takes 9 columns and each table with its comma and
// space 45, so entry 501 starts at 10 + 500 * 45. In DottedKey, x is at column 1 and the n-th ".a"
// has its letter at 2n + 1, so level 33 is at 65. The rows of 40000 levels expect the same place
// as those just past the bound: the first level too many is reported, however many follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileExercises,
    ::testing::Values(
        // Nesting: 33 levels, and the 40 000 of the file that overflowed the stack. The
        // column is that of the part, bracket or brace that goes past the bound.
        Hostile{"DottedKey", kTitle + "x" + times(".a", 32) + " = 1\n", 2, 65, kNested},
        Hostile{"DottedKey40000", kTitle + "x" + times(".a", 40000) + " = 1\n" + kStop, 2, 65, kNested},
        Hostile{"QuotedDottedKey", kTitle + "x" + times(" . \"a.b\"", 32) + " = 1\n", 2, 253, kNested},
        Hostile{"TableHeader", kTitle + "[x" + times(".a", 32) + "]\n", 2, 66, kNested},
        Hostile{"TableHeader40000", kTitle + "[x" + times(".a", 40000) + "]\n" + kStop, 2, 66, kNested},
        Hostile{"ArrayOfTablesHeader", kTitle + "[[x" + times(".a", 31) + "]]\n", 2, 65, kNested},
        Hostile{"HeaderThenDottedKey", kTitle + "[x" + times(".a", 15) + "]\ny" + times(".b", 16) + " = 1\n", 3, 33,
                kNested},
        Hostile{"Arrays", kTitle + "x = " + times("[", 32) + times("]", 32) + "\n", 2, 36, kNested},
        Hostile{"ArraysOverLines", kTitle + "x = [\n" + times("# [\n [ \"]\" ,\n", 31) + "]\n", 64, 2, kNested},
        Hostile{"InlineTables", kTitle + "x = " + times("{a = ", 16) + "1" + times("}", 16) + "\n", 2, 81, kNested},
        Hostile{"DottedKeyInInlineTable", kTitle + "x = {y" + times(".a", 31) + " = 1}\n", 2, 66, kNested},
        Hostile{"InlineTablesInArrays", kTitle + "x = " + times("[{a = ", 11) + "1" + times("}]", 11) + "\n", 2, 66,
                kNested},
        // At the bound the nesting passes, and toml++ builds it: here an unknown key.
        Hostile{"NestingAtTheBound", kTitle + "x" + times(".a", 31) + " = 1\n" + kStop, 2, 1,
                "unknown key 'x' in the exercise"},
        // Limits and counts.
        Hostile{"Steps", kTitle + "[limits]\nsteps = 100000001\n" + kStop, 3, 9,
                "'steps' must be from 1 to 100000000; got 100000001"},
        Hostile{"StepsOfTheOldBound", kTitle + "[limits]\nsteps = 1000000000000\n" + kStop, 3, 9,
                "'steps' must be from 1 to 100000000; got 1000000000000"},
        Hostile{"TimeMs", kTitle + "[limits]\ntime_ms = 100000000001\n" + kStop, 3, 11,
                "'time_ms' must be from 1 to 100000000000; got 100000000001"},
        Hostile{"WithinSteps", checkOf("kind = \"stop\"\nis = \"halt\"\nwithin_steps = 100000001\n"), 6, 16,
                "'within_steps' must be from 1 to 100000000; got 100000001"},
        Hostile{"BeforeMs", checkOf("kind = \"stop\"\nis = \"halt\"\nbefore_ms = 9223372036854775807\n"), 6, 13,
                "'before_ms' must be from 1 to 100000000000; got 9223372036854775807"},
        Hostile{"GapMs", checkOf("kind = \"port\"\nport = 1\nwrites = [1]\nmax_gap_ms = 100000000001\n"), 7, 14,
                "'max_gap_ms' must be from 0 to 100000000000; got 100000000001"},
        Hostile{"GapSteps", checkOf("kind = \"port\"\nport = 1\nwrites = [1]\nmin_gap_steps = 100000001\n"), 7, 17,
                "'min_gap_steps' must be from 0 to 100000000; got 100000001"},
        Hostile{"AfterMs", checkOf("kind = \"heater\"\nafter_ms = 100000000001\n"), 5, 12,
                "'after_ms' must be from 0 to 100000000000; got 100000000001"},
        Hostile{"Checks", kTitle + times(kStop, 501), 2002, 1,
                "check 501 is one too many: an exercise has at most 500 checks"},
        Hostile{"ChecksInline",
                kTitle + "check = [" + times("{kind = \"stop\", is = \"halt\", message = \"m\"}, ", 501) + "]\n", 2,
                10 + 500 * 45, "check 501 is one too many: an exercise has at most 500 checks"},
        // Numbers: NaN, the infinities and beyond the range.
        Hostile{"HeaterNaN", checkOf("kind = \"heater\"\nmin = nan\n"), 5, 7,
                "'min' must be from -1000 to 1000; got nan"},
        Hostile{"HeaterInf", checkOf("kind = \"heater\"\nmax = +inf\n"), 5, 7,
                "'max' must be from -1000 to 1000; got inf"},
        Hostile{"HeaterMinusInf", checkOf("kind = \"heater\"\nmin = -inf\n"), 5, 7,
                "'min' must be from -1000 to 1000; got -inf"},
        Hostile{"HeaterBeyond", checkOf("kind = \"heater\"\nmax = 1000.5\n"), 5, 7,
                "'max' must be from -1000 to 1000; got 1000.5"},
        // Texts and lists.
        Hostile{"Title", "title = \"" + std::string(201, 'T') + "\"\n" + kStop, 1, 9,
                "'title' must be at most 200 characters; it has 201"},
        Hostile{"Description", kTitle + "description = '''\n" + std::string(4097, 'd') + "'''\n" + kStop, 2, 15,
                "'description' must be at most 4096 characters; it has 4097"},
        Hostile{"DescriptionEscaped", kTitle + "description = \"" + times("\\u00E9", 4097) + "\"\n" + kStop, 2, 15,
                "'description' must be at most 4096 characters; it has 4097"},
        Hostile{"StarterLine", kTitle + "starter = \"Start:\\n" + std::string(65537, 'x') + "\\n\"\n" + kStop, 2, 11,
                "line 2 of 'starter' is longer than 65536 characters, the longest line the editor takes"},
        Hostile{"Keys", kTitle + "[machine]\nkeys = \"" + std::string(65537, 'k') + "\"\n" + kStop, 3, 8,
                "'keys' must be at most 65536 characters; it has 65537"},
        Hostile{"CheckName", checkOf("kind = \"stop\"\nis = \"halt\"\nname = \"" + std::string(201, 'n') + "\"\n"), 6,
                8, "'name' must be at most 200 characters; it has 201"},
        Hostile{"CheckMessage",
                kTitle + "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"" + std::string(1001, 'm') + "\"\n", 5,
                11, "'message' must be at most 1000 characters; it has 1001"},
        Hostile{"PortWrites", checkOf("kind = \"port\"\nport = 1\nwrites = [" + times("1, ", 257) + "]\n"), 6,
                11 + 256 * 3, "'writes' must have at most 256 entries; this is entry 257"},
        Hostile{"Sequence", checkOf("kind = \"seven_segment\"\nsequence = [" + times("\"12\", ", 257) + "]\n"), 5,
                13 + 256 * 6, "'sequence' must have at most 256 entries; this is entry 257"},
        Hostile{"StopReasons", checkOf("kind = \"stop\"\nis = [" + times("\"halt\", ", 9) + "]\n"), 5, 7 + 8 * 8,
                "'is' must have at most 8 entries; this is entry 9"},
        // A text of the file in a message is cut short: the message fits on a line.
        Hostile{"LongTextInAMessage", checkOf("kind = \"" + std::string(100000, 'k') + "\"\n"), 4, 8,
                "unknown check kind '" + std::string(40, 'k') +
                    "...' (stop, register, flag, ram, port, vdu, heater, snake, stepper, seven_segment, interrupts)"},
        Hostile{"LongKeyInAMessage", kTitle + "\"" + std::string(100000, 'u') + "\" = 1\n" + kStop, 2, 100006,
                "unknown key '" + std::string(40, 'u') + "...' in the exercise"},
        // The text itself.
        Hostile{"LargerThanAFile", kTitle + kStop + std::string(1024 * 1024, '#'), 0, 0,
                "the exercise is larger than 1048576 bytes"}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// The file itself: only a regular file of at most kMaxExerciseFileBytes is read, and at
// once (a FIFO with no writer, /dev/zero); an empty file is read, and lacks a title as
// a file with no keys does.
TEST(ExerciseLoader, OnlyARegularFileWithinTheBoundIsRead)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("exercise-files-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; a file already there
    // would make mkfifo fail.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto write = [&dir](const char* name, const std::string& bytes) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out. Binary mode keeps the size equal to
        // bytes.size().
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    const std::string valid = kTitle + kStop;
    // valid ends with a line break, so the padding forms one long comment line: the size grows to
    // exactly the bound and the content stays the same.
    const std::string atBound = write("at-bound.toml", valid + std::string(kMaxExerciseFileBytes - valid.size(), '#'));
    const std::string overBound =
        write("over-bound.toml", valid + std::string(kMaxExerciseFileBytes + 1 - valid.size(), '#'));
    const std::string empty = write("empty.toml", "");
    const std::string noKeys = write("no-keys.toml", "# nothing\n");
    const std::string fifo = (dir / "fifo.toml").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // A read that waited on the FIFO would be let go by a writer, so that this fails
    // rather than hangs.
    const auto load = [&fifo](const std::string& path) {
        // Loads on a thread of its own, so that the test can give up waiting for it. The path is
        // captured by copy, as the thread works apart from this scope.
        auto loading = std::async(std::launch::async, [path] {
            LoadError error;
            return loadExercise(path, error) ? std::string("loaded") : error.text();
        });
        if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Opening and closing the write end gives a reader that waits on the FIFO an end of
            // file. O_NONBLOCK keeps this open from waiting in turn when nobody reads. Without the
            // release, get() below would wait for good, and so would the destructor of a future
            // made by std::async.
            ADD_FAILURE() << path << " kept the load waiting";
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        }
        return loading.get();
    };
    EXPECT_EQ(load(atBound), "loaded");
    EXPECT_EQ(load(overBound), overBound + ": error: cannot read the file: it is larger than 1048576 bytes");
    EXPECT_EQ(load(fifo), fifo + ": error: cannot read the file: it is not a regular file");
    // A device that never ends: the refusal has to come from the kind of file, as reading up to
    // its end is impossible.
    EXPECT_EQ(load("/dev/zero"), "/dev/zero: error: cannot read the file: it is not a regular file");
    EXPECT_EQ(load(dir.string()), dir.string() + ": error: cannot read the file: it is not a regular file");
    EXPECT_EQ(load(noKeys), noKeys + ":1:1: error: the exercise needs the key 'title'");
    // An empty file is no read error: it gets as far as the parser's check for a title and has the
    // same place, 1:1, as a file of comments.
    EXPECT_EQ(load(empty), empty + ":1:1: error: the exercise needs the key 'title'");
    fs::remove_all(dir);
}

// toml++'s own messages quote keys whole; they are cut short as well.
TEST(ExerciseLoader, LongParserMessagesAreCut)
{
    const std::string name(100000, 'k');
    LoadError error;
    EXPECT_FALSE(parseExercise("[\"" + name + "\"]\n[\"" + name + "\"]\n", "ex.toml", error));
    EXPECT_EQ(error.line, 2);
    // 240 characters are kept and "..." is added, which makes 243.
    EXPECT_EQ(error.message.size(), 243u) << error.message.substr(0, 300);
    EXPECT_EQ(error.message.rfind("Error while parsing table header: cannot redefine existing table '\"kkk", 0), 0u)
        << error.message.substr(0, 300);
    EXPECT_EQ(error.message.substr(240), "...");
}

// Each bound is the most that is taken: an exercise at every one of them loads whole.
TEST(ExerciseLoader, EveryBoundIsTaken)
{
    // Four checks are written out and 496 copies of kStop follow, which makes the 500 allowed. The
    // lists end in a comma, which TOML permits in arrays and which adds no entry.
    const std::string toml =
        "title = \"" + std::string(200, 'T') + "\"\ndescription = \"" + std::string(4096, 'd') + "\"\nstarter = \"" +
        std::string(65536, 'x') + "\\n\\tEND\\n\"\n[machine]\nkeys = \"" + std::string(65536, 'k') +
        "\"\n[limits]\nsteps = 100000000\ntime_ms = 100000000000\n"
        "[[check]]\nkind = \"port\"\nport = 1\nwrites = [" +
        times("1, ", 256) + "]\nmax_gap_steps = 100000000\nmax_gap_ms = 100000000000\nname = \"" +
        std::string(200, 'n') + "\"\nmessage = \"" + std::string(1000, 'm') +
        "\"\nwithin_steps = 100000000\nbefore_ms = 100000000000\n"
        "[[check]]\nkind = \"seven_segment\"\nsequence = [" +
        times("\"12\", ", 256) + "]\nmessage = \"m\"\n[[check]]\nkind = \"stop\"\nis = [" + times("\"halt\", ", 8) +
        "]\nmessage = \"m\"\n"
        "[[check]]\nkind = \"heater\"\nmin = -1000\nmax = 1000.0\nafter_ms = 100000000000\nmessage = \"m\"\n" +
        times(kStop, 496);
    const Exercise ex = exerciseFrom(toml);
    EXPECT_EQ(ex.title.size(), 200u);
    EXPECT_EQ(ex.description.size(), 4096u);
    // The bound of 65536 is on each line and not on the whole starter, so a full line with another
    // after it still loads.
    EXPECT_EQ(ex.starter, std::string(65536, 'x') + "\r\n\tEND\r\n");
    EXPECT_EQ(ex.keys.size(), 65536u);
    EXPECT_EQ(ex.maxSteps, 100000000u);
    EXPECT_EQ(ex.maxTimeMs, 100000000000u);
    // Must hold before the checks are indexed below.
    ASSERT_EQ(ex.checks.size(), 500u);
    EXPECT_EQ(ex.checks[0].bytes.size(), 256u);
    EXPECT_EQ(ex.checks[0].name.size(), 200u);
    EXPECT_EQ(ex.checks[0].message.size(), 1000u);
    EXPECT_EQ(ex.checks[0].withinSteps, 100000000u);
    EXPECT_EQ(ex.checks[0].beforeMs, 100000000000u);
    EXPECT_EQ(ex.checks[0].maxGapMs, 100000000000u);
    EXPECT_EQ(ex.checks[1].sequence.size(), 256u);
    EXPECT_EQ(ex.checks[2].stops.size(), 8u);
    EXPECT_DOUBLE_EQ(ex.checks[3].minTemperature, -1000.0);
    EXPECT_DOUBLE_EQ(ex.checks[3].maxTemperature, 1000.0);
    EXPECT_EQ(ex.checks[3].afterMs, 100000000000u);
}

// What only looks deep, inside strings and comments, is no nesting; nor are the quotes
// that end a multi-line string or stand just before its end.
TEST(ExerciseLoader, BracketsInStringsAndCommentsAreNoNesting)
{
    // Would be 40 * 2 brackets and 40 dotted parts deep if it were counted, far past the bound of
    // 32.
    const std::string deep = times("[{", 40) + times("a.", 40);
    const Exercise ex =
        exerciseFrom("title = 't' # " + deep + "\n" + "description = '''" + deep + "\\''' \n" + "starter = \"\"\"" +
                     deep + "\"\" \\\"\"\" \"\"\"\"\"\n" + "[[check]]\nkind = \"stop\"\nis = \"halt\"\nname = '" +
                     deep + "\\'\n" + "message = \"" + deep + "\\\"" + deep + "\"\n" + kStop);
    // A literal string in ''' or ' has no escapes: the backslash before the closing quotes is text
    // and does not keep the string open.
    EXPECT_EQ(ex.description, deep + "\\");
    // Two quotes alone do not end the string. In \""" the first quote is escaped, which leaves
    // only two in a row. Of the five at the end, the first two are text and the last three close
    // it.
    EXPECT_EQ(ex.starter, deep + "\"\" \"\"\" \"\"");
    ASSERT_EQ(ex.checks.size(), 2u);
    EXPECT_EQ(ex.checks[0].name, deep + "\\");
    // In a basic string \" is a quote in the text, so the brackets after it are still inside the
    // string.
    EXPECT_EQ(ex.checks[0].message, deep + "\"" + deep);
}

// Every example exercise loads.
TEST(ExerciseLoader, ExamplesLoad)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BYTEBENCH_SOURCE_DIR "/examples/exercises")) {
        // Looks at this directory only, not at those below it, and passes over other files.
        if (entry.path().extension() != ".toml")
            continue;
        LoadError error;
        EXPECT_TRUE(loadExercise(entry.path().string(), error)) << error.text();
        ++count;
    }
    // Without this the test would pass on a directory with no exercises in it.
    EXPECT_GE(count, 1);
    (void)kHead;
}

} // namespace
} // namespace bytebench::exercise::test
