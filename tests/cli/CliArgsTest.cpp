// The command line: what is accepted, what is refused, and the files that cannot be read.
#include "CliProcess.h"
#include "cli/CliOptions.h"

#include <sys/stat.h>

namespace bytebench::test {
namespace {

// The program halts at its first instruction, so a run of it takes one step; the step and time
// figures expected further down rest on that.
constexpr const char* kHalt = "\tHALT\r\n\tEND\r\n";

TEST_F(CliTest, BadArgumentsNameTheReasonPrintTheUsageLineAndExitTwo)
{
    // The file exists so that a refusal can only come from the arguments and not from a file that
    // cannot be opened.
    write("p.asm", kHalt);
    // Each row pairs an argument list with the exact reason. A sign makes a value "not a number"
    // (-1, +5), while digits alone that exceed the limit are "out of range". In "--max-steps="
    // followed by "5" the option already has its value, an empty one, so the 5 is not taken for
    // it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no command"},
        {{"frobnicate", "p.asm"}, "unknown command frobnicate"},
        {{"assemble"}, "FILE missing"},
        {{"run"}, "FILE missing"},
        {{"assemble", "p.asm", "q.asm"}, "a second FILE q.asm"},
        {{"assemble", "p.asm", "--trace"}, "--trace is for run only"},
        {{"assemble", "p.asm", "--max-steps", "5"}, "--max-steps is for run only"},
        {{"run", "p.asm", "--max-steps"}, "--max-steps: value missing"},
        {{"run", "p.asm", "--max-steps", "-1"}, "--max-steps: not a number"},
        {{"run", "p.asm", "--max-steps", "12x"}, "--max-steps: not a number"},
        {{"run", "p.asm", "--max-steps=", "5"}, "--max-steps: not a number"},
        {{"run", "p.asm", "--max-steps", "99999999999999999999999"},
         "--max-steps: out of range (0 to 18446744073709551615)"},
        {{"run", "p.asm", "--clock-ms", "0"}, "--clock-ms: out of range (1 to 2147483647)"},
        {{"run", "p.asm", "--hw-timer-ms", "0"}, "--hw-timer-ms: out of range (1 to 2147483647)"},
        {{"run", "p.asm", "--hw-timer-ms", "+5"}, "--hw-timer-ms: not a number"},
        {{"run", "p.asm", "--keys", "\\q"}, "--keys: unknown escape \\q"},
        {{"run", "p.asm", "--keys", "ab\\"}, "--keys: a backslash at the end"},
        {{"run", "p.asm", "--keys", "\\x4"}, "--keys: \\x needs two hex digits"},
        {{"run", "p.asm", "--keys", "\\xG1"}, "--keys: \\x needs two hex digits"},
        {{"run", "p.asm", "--keys", "a", "--keys=b"}, "--keys given twice"}, // the second would silently win
        {{"run", "p.asm", "--verbose"}, "unknown option --verbose"},
        {{"run", "p.asm", "--trace=1"}, "--trace takes no value"},
        {{"--help", "extra"}, "--help takes nothing more"},
        {{"--json"}, "unknown command --json"},
    };
    for (const auto& [args, reason] : cases) {
        // The brackets show where each argument begins and ends in a failure message, as in
        // [run][p.asm][--max-steps=][5].
        std::string shown;
        for (const std::string& a : args)
            shown += "[" + a + "]";
        const CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << shown;
        // Adding 1 keeps the line break in the comparison. If stderr held no line break, npos + 1
        // would wrap to 0 and the empty piece would fail the comparison instead of throwing.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "bytebench-cli: " + reason + "\n") << shown;
        EXPECT_TRUE(r.err.substr(r.err.find('\n') + 1).starts_with("usage: bytebench-cli ")) << shown << r.err;
        // Two line breaks mean one line for the reason and one for the usage, so a usage text
        // wrapped over several lines fails here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
    }
}

// With --json, exit 2 still gives one JSON object, naming the fault.
TEST_F(CliTest, JsonOnExitTwoIsAnObjectWithTheError)
{
    // The two rows reach exit 2 by different ways: the first is refused while the options are
    // read, the second has good arguments but a file that cannot be opened.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"run", "p.asm", "--json", "--max-steps=x"}, "--max-steps: not a number"},
        {{"assemble", "--json", "missing.asm"}, "Cannot open file missing.asm"},
    };
    for (const auto& [args, error] : cases) {
        const CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 2);
        const std::optional<JsonValue> json = parseJson(r.out);
        // This has to be an ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(json.has_value()) << r.out;
        // The whole key list is compared, so a further key in the error object fails the test.
        EXPECT_EQ(json->keys(), (std::vector<std::string>{"error", "version"}));
        EXPECT_EQ((*json)["error"].text, error);
        EXPECT_EQ((*json)["version"].text, BYTEBENCH_VERSION);
    }
}

TEST_F(CliTest, OptionsMayComeBeforeTheFile)
{
    write("p.asm", kHalt);
    const CliResult r = cli({"run", "--max-steps", "3", "--clock-ms", "7", "p.asm"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // One step at 7 ms per clock gives timeMs 7, and halting at step 1 of the 3 allowed gives
    // "halt" as the reason. The text is cut at "registers" to leave the machine state out of the
    // comparison.
    EXPECT_EQ(r.out.substr(0, r.out.find("registers")), "stop: halt\nsteps: 1\ntimeMs: 7\n");
    // A value may also follow its option after "=".
    const CliResult same = cli({"run", "--max-steps=3", "--clock-ms=7", "p.asm", "--keys=a=b"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    // The program halts without reading a key, so the added --keys leaves the report as it was.
    EXPECT_EQ(same.out, r.out);
}

TEST_F(CliTest, HelpAndVersion)
{
    const CliResult help = cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    for (const char* word :
         {"assemble FILE [--json]", "--max-steps N", "--keys TEXT", "--clock-ms MS", "--hw-timer-ms MS", "--trace",
          "keys-exhausted", "snake-edge", "step-limit", "IP=hh OP=hh AL=hh BL=hh CL=hh DL=hh SP=hh SR=hh"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    // Every command and option the parsers take, in the help and in the one-line usage.
    const CliResult usage = cli({"bogus"});
    // This list is kept by hand: a new command or option is checked only once it is added here.
    for (const char* word : {"check EXERCISE.toml SUBMISSION...", "--jobs N", "--junit FILE", "--events LOG",
                             "--break LINE", "--watch-cell ADDR[-ADDR]", "--watch-port N", "--back N"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
        EXPECT_NE(usage.err.find(word), std::string::npos) << word;
    }

    const CliResult version = cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("bytebench-cli ") + BYTEBENCH_VERSION + "\n");
}

TEST_F(CliTest, UnreadableFilesExitTwoWithTheWorkbenchMessage)
{
    // A directory exists under its name and may even open, so the test for a readable file has to
    // look at more than existence.
    std::filesystem::create_directory(dir_ / "folder.asm");
    for (const char* command : {"assemble", "run"}) {
        for (const char* name : {"missing.asm", "folder.asm", "no/such/dir.asm"}) {
            const CliResult r = cli({command, name});
            EXPECT_EQ(r.exitCode, 2) << command << " " << name;
            // Unlike a bad argument, this message has no program name in front and no usage line
            // after it, and it repeats the name as it was typed.
            EXPECT_EQ(r.err, std::string("Cannot open file ") + name + "\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

// The workbench's Open rule: regular files only, at most 1 MiB, and no wait on a pipe.
TEST_F(CliTest, OnlyRegularFilesUpToTheOpenLimitAreRead)
{
    const auto fifo = dir_ / "pipe.asm";
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The size is 1048577 bytes, one more than the limit.
    std::filesystem::resize_file(write("huge.asm", ""), std::uintmax_t{1024} * 1024 + 1);
    // The devices need the check of the file type: /dev/zero never ends, and /dev/null would read
    // as an empty file.
    for (const std::string name : {"pipe.asm", "huge.asm", "/dev/zero", "/dev/null", "/dev/full"}) {
        const CliResult r = cli({"assemble", name});
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_EQ(r.err, "Cannot open file " + name + "\n");
    }
    // A line over 65536 characters is refused as the workbench refuses it; the line
    // numbers count a lone CR as a break.
    write("long.asm", "\tNOP\r" + std::string(65537, ' ') + "\n");
    const CliResult longLine = cli({"assemble", "long.asm"});
    EXPECT_EQ(longLine.exitCode, 2);
    EXPECT_EQ(longLine.err, "Cannot open file long.asm: line 2 is longer than 65536 characters, the longest line "
                            "the editor takes.\n");
    // Exactly the limits still open (line breaks only: nothing to assemble but no END).
    write("limit.asm", std::string(65536, ' ') + std::string(1024 * 1024 - 65536, '\n'));
    // The file has 65536 blanks and 983040 line breaks, together exactly 1048576 bytes. Exit 1
    // instead of 2 shows that it was read and that only the assembly failed.
    const CliResult r = cli({"assemble", "limit.asm"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(r.out.starts_with("; LIST FILE")) << r.out.substr(0, 80);
}

// A report that cannot be written is no success, whatever the command's outcome.
TEST_F(CliTest, AFailedWriteOfTheReportExitsTwoWithAMessage)
{
    write("p.asm", kHalt);
    const std::vector<std::vector<std::string>> commands = {
        {"run", "p.asm"}, {"run", "p.asm", "--json"}, {"assemble", "p.asm"}, {"--help"}, {"--version"}};
    for (const auto& args : commands) {
        // /dev/full opens normally but fails writes with "No space left on device". A report as
        // short as that of --version can stay in a buffer until it is flushed, so the failure may
        // show only then.
        const CliResult full = cliTo(args, "/dev/full");
        EXPECT_EQ(full.exitCode, 2) << args[0];
        EXPECT_EQ(full.err, "bytebench-cli: cannot write the report: No space left on device\n");
        const CliResult closed = cliTo(args, nullptr);
        EXPECT_EQ(closed.exitCode, 2) << args[0];
        EXPECT_EQ(closed.err, "bytebench-cli: cannot write the report: standard output is closed\n");
    }
}

TEST(CliKeys, EscapesDecodeToSingleBytes)
{
    // The last hex row gives its length of 4 because the string ends in a NUL byte, which would
    // otherwise be cut off. Hex digits are taken in either case.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},          {"abc", "abc"},
        {"a\\nb", "a\nb"}, {"\\r\\t\\\\", "\r\t\\"},
        {"\\e", "\x1B"},   {"\\x41\\x7f\\xFF\\x00", std::string("A\x7F\xFF\0", 4)},
        {"\\\\e", "\\e"}, // an escaped backslash does not start another escape
    };
    for (const auto& [text, keys] : cases)
        EXPECT_EQ(cli::decodeKeys(text), keys) << text;
    // Escape letters are case-sensitive, so \E is refused where \e is taken, and a NUL has to be
    // written as \x00 because \0 is no escape.
    for (const char* bad : {"\\", "\\a", "\\x", "\\x1", "\\xZZ", "\\E", "\\0"})
        EXPECT_FALSE(cli::decodeKeys(bad).has_value()) << bad;
}

} // namespace
} // namespace bytebench::test
