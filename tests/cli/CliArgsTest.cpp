// The command line: what is accepted, what is refused, and the files that cannot be read.
#include "CliProcess.h"
#include "cli/CliOptions.h"

#include <sys/stat.h>

namespace bytebench::test {
namespace {

constexpr const char* kHalt = "\tHALT\r\n\tEND\r\n";

TEST_F(CliTest, BadArgumentsPrintTheUsageLineAndExitTwo)
{
    write("p.asm", kHalt);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", "p.asm"},
        {"assemble"},
        {"run"},
        {"assemble", "p.asm", "q.asm"},
        {"assemble", "p.asm", "--trace"},          // run-only option
        {"assemble", "p.asm", "--max-steps", "5"}, // run-only option
        {"run", "p.asm", "--max-steps"},           // value missing
        {"run", "p.asm", "--max-steps", "-1"},
        {"run", "p.asm", "--max-steps", "12x"},
        {"run", "p.asm", "--max-steps", "99999999999999999999999"},
        {"run", "p.asm", "--clock-ms", "0"},
        {"run", "p.asm", "--hw-timer-ms", "0"}, // would tick for ever at one instant
        {"run", "p.asm", "--hw-timer-ms", "+5"},
        {"run", "p.asm", "--keys", "\\q"},
        {"run", "p.asm", "--keys", "ab\\"},
        {"run", "p.asm", "--keys", "\\x4"},
        {"run", "p.asm", "--keys", "\\xG1"},
        {"run", "p.asm", "--keys", "a", "--keys", "b"}, // the second would silently win
        {"run", "p.asm", "--verbose"},
        {"--help", "extra"},
        {"--json"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& a : args)
            shown += "[" + a + "]";
        const CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_TRUE(r.err.starts_with("usage: bytebench-cli ")) << shown << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown;
        EXPECT_EQ(r.out, "") << shown;
    }
}

TEST_F(CliTest, OptionsMayComeBeforeTheFile)
{
    write("p.asm", kHalt);
    const CliResult r = cli({"run", "--max-steps", "3", "--clock-ms", "7", "p.asm"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("registers")), "stop: halt\nsteps: 1\ntimeMs: 7\n");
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

    const CliResult version = cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("bytebench-cli ") + BYTEBENCH_VERSION + "\n");
}

TEST_F(CliTest, UnreadableFilesExitTwoWithTheWorkbenchMessage)
{
    std::filesystem::create_directory(dir_ / "folder.asm");
    for (const char* command : {"assemble", "run"}) {
        for (const char* name : {"missing.asm", "folder.asm", "no/such/dir.asm"}) {
            const CliResult r = cli({command, name, "--json"});
            EXPECT_EQ(r.exitCode, 2) << command << " " << name;
            EXPECT_EQ(r.err, std::string("Cannot open file ") + name + "\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

// The workbench's Open rule: regular files only, at most 16 MiB, and no wait on a pipe.
TEST_F(CliTest, OnlyRegularFilesUpToTheOpenLimitAreRead)
{
    const auto fifo = dir_ / "pipe.asm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::resize_file(write("huge.asm", ""), std::uintmax_t{16} * 1024 * 1024 + 1);
    for (const std::string name : {"pipe.asm", "huge.asm", "/dev/zero", "/dev/null", "/dev/full"}) {
        const CliResult r = cli({"assemble", name});
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_EQ(r.err, "Cannot open file " + name + "\n");
    }
    // Exactly the limit still opens (blanks only: nothing to assemble but no END).
    write("limit.asm", std::string(16 * 1024 * 1024, ' '));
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
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},          {"abc", "abc"},
        {"a\\nb", "a\nb"}, {"\\r\\t\\\\", "\r\t\\"},
        {"\\e", "\x1B"},   {"\\x41\\x7f\\xFF\\x00", std::string("A\x7F\xFF\0", 4)},
        {"\\\\e", "\\e"}, // an escaped backslash does not start another escape
    };
    for (const auto& [text, keys] : cases)
        EXPECT_EQ(cli::decodeKeys(text), keys) << text;
    for (const char* bad : {"\\", "\\a", "\\x", "\\x1", "\\xZZ", "\\E", "\\0"})
        EXPECT_FALSE(cli::decodeKeys(bad).has_value()) << bad;
}

} // namespace
} // namespace bytebench::test
