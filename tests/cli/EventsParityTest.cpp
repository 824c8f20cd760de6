// run --events LOG watches the run and writes its events; everything else the command
// prints must be what the same run prints without it.
#include <sstream>

#include "CliProcess.h"
#include "LightsProgram.h"

namespace bytebench::test {
namespace {

std::filesystem::path dataDir()
{
    return sourceDir() / "tests" / "cli" / "data";
}

// One run to compare, with its options kept apart from the file so that both command lines of a
// pair are built from the same list.
struct ParityCase {
    const char* what;
    std::string file;   // in the scratch folder
    std::string source; // "" for a file already written there
    std::vector<std::string> options;
};

// Counts matching lines, not matches: the bool from find adds 0 or 1, so a line holding needle
// twice still counts once. With one event to a line, that is a count of events.
std::size_t countLines(const std::string& text, const std::string& needle)
{
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(needle) != std::string::npos;
    return n;
}

// Each case runs four times, plain and logged, as text and as JSON, and each logged run is held to
// the plain run of the same form.
TEST_F(CliTest, EventsChangeNothingElseTheRunPrints)
{
    write("errors.asm", readBytes(dataDir() / "errors.asm"));
    write("jump_error.asm", readBytes(dataDir() / "jump_error.asm"));
    write("counted_loop.asm", readBytes(examplesDir() / "counted_loop.asm"));
    write("keyboard_echo.asm", readBytes(examplesDir() / "keyboard_echo.asm"));
    write("thermostat.asm", readBytes(examplesDir() / "thermostat.asm"));
    const std::vector<ParityCase> cases = {
        {"assembly errors", "errors.asm", "", {}},
        {"jump error", "jump_error.asm", "", {}},
        {"stack underflow", "underflow.asm", "\tRET\r\n\tEND", {}},
        {"breakpoint", "counted_loop.asm", "", {"--break", "12"}},
        {"breakpoint on an OUT", "lights.asm", kLightsProgram, {"--break", "4"}},
        {"breakpoint after a loop", "lights.asm", kLightsProgram, {"--break", "6", "--break", "9"}},
        {"port watch", "lights.asm", kLightsProgram, {"--watch-port", "1"}},
        {"cell watch", "lights.asm", kLightsProgram, {"--watch-cell", "C0-C3"}},
        {"keys run out", "keyboard_echo.asm", "", {"--keys", "ab"}},
        {"Esc", "keyboard_echo.asm", "", {"--keys", "a\\e"}},
        {"heater", "thermostat.asm", "", {"--max-steps", "400", "--clock-ms", "737"}},
    };
    for (const ParityCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The files with an empty source were written before the loop; the others are written
        // here, lights.asm again with the same text for each case that uses it.
        if (!c.source.empty())
            write(c.file, c.source);
        for (const bool json : {false, true}) {
            // Both runs of a pair trace, so the comparison covers the lines of single steps as
            // well as the final report.
            std::vector<std::string> plain = {"run", c.file, "--trace"};
            plain.insert(plain.end(), c.options.begin(), c.options.end());
            if (json)
                plain.push_back("--json");
            // Copied only after --json was added, so the two command lines differ in nothing but
            // --events and its file.
            std::vector<std::string> logged = plain;
            logged.insert(logged.end(), {"--events", "run.jsonl"});
            const CliResult a = cli(plain);
            const CliResult b = cli(logged);
            // The streams are compared one by one: a message that moved from err to out would fail
            // here.
            EXPECT_EQ(b.exitCode, a.exitCode);
            EXPECT_EQ(b.out, a.out);
            EXPECT_EQ(b.err, a.err);
        }
    }
}

// A breakpoint stops the run before its instruction: the log holds nothing of it.
TEST_F(CliTest, ABreakpointLogsNothingOfTheInstructionItStopsBefore)
{
    write("lights.asm", kLightsProgram);
    const CliResult r = cli({"run", "lights.asm", "--break", "4", "--events", "run.jsonl"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const std::string log = readBytes(dir_ / "run.jsonl");
    EXPECT_EQ(countLines(log, "\"event\":\"out\""), 1u) << log; // OUT 02 only
    // Looks at lines of any event, so a port 01 entry of another kind fails too.
    EXPECT_EQ(countLines(log, "\"port\":\"01\""), 0u) << log;
    EXPECT_NE(log.find("\"event\":\"stop\""), std::string::npos);
}

} // namespace
} // namespace bytebench::test
