// `run` with breakpoints and watches: the stop reasons, what the JSON says fired, and
// the option errors.
#include <algorithm>

#include "CliProcess.h"
#include "LightsProgram.h"

namespace bytebench::test {
namespace {

// Runs small programs through the command line with breakpoints and watches and compares the exit
// code, the JSON report and the trace with expected values. Each row of the table gives the
// options and the state the run must stop in; the loop runs it once for the exit code and once for
// the JSON. Further tests cover Esc in a watched keyboard wait, the trace up to a breakpoint, and
// refused options. Each test first writes the program it runs.
struct DebugCase {
    const char* what;
    std::vector<std::string> options;
    const char* stop;
    // Instructions completed at the stop; 20 is the whole run to the halt, as in the rows where
    // nothing fires.
    int steps;
    const char* ip;
    const char* status;
    const char* kind; // "" when nothing fired
};

TEST_F(CliTest, BreakpointsAndWatchesStopTheRun)
{
    write("p.asm", kLightsProgram);
    const std::vector<DebugCase> cases = {
        {"breakpoint", {"--break", "6"}, "breakpoint", 4, "0A", " Breakpoint at line 6.", "breakpoint"},
        {"first of two",
         {"--break", "9", "--break", "4"},
         "breakpoint",
         2,
         "05",
         " Breakpoint at line 4.",
         "breakpoint"},
        {"line without an instruction", {"--break", "2"}, "halt", 20, "11", " END  Program has halted.", ""},
        {"port 01", {"--watch-port", "1"}, "watch", 3, "07", " Watch: OUT 01.", "watch-port"},
        {"unused port", {"--watch-port", "0F"}, "halt", 20, "11", " END  Program has halted.", ""},
        {"cell range", {"--watch-cell", "C0-C3"}, "watch", 4, "0A", " Watch: cell C1 written.", "watch-cell"},
        {"other cell", {"--watch-cell", "C2"}, "halt", 20, "11", " END  Program has halted.", ""},
    };
    for (const DebugCase& c : cases) {
        std::vector<std::string> args = {"run", "p.asm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // A halt exits 0; a stop by breakpoint or watch exits 3, so scripts can tell them apart.
        EXPECT_EQ(cli(args).exitCode, std::string(c.stop) == "halt" ? 0 : 3) << c.what;
        const JsonValue json = cliJson(args);
        EXPECT_EQ(json["stop"].text, c.stop) << c.what;
        EXPECT_EQ(json["steps"].number, c.steps) << c.what;
        EXPECT_EQ(json["registers"]["IP"].text, c.ip) << c.what;
        EXPECT_EQ(json["status"].text, c.status) << c.what;
        // Searches the key list because "fired" must be absent, not merely empty, when nothing
        // fired.
        const std::vector<std::string> keys = json.keys();
        const bool fired = std::find(keys.begin(), keys.end(), "fired") != keys.end();
        EXPECT_EQ(fired, *c.kind != '\0') << c.what;
        if (fired) {
            EXPECT_EQ(json["fired"]["kind"].text, c.kind) << c.what;
        }
    }
    const JsonValue bp = cliJson({"run", "p.asm", "--break", "6"});
    EXPECT_EQ(bp["fired"]["line"].number, 6);
    EXPECT_EQ(bp["fired"]["address"].text, "0A");
    const JsonValue port = cliJson({"run", "p.asm", "--watch-port", "01"});
    EXPECT_EQ(port["fired"]["port"].text, "01");
    EXPECT_EQ(port["fired"]["direction"].text, "out");
}

// Esc in the keyboard wait ends the run before a watch on port 00 could: the stop is the
// user's, and the watch only names itself, as it does on a single Step.
TEST_F(CliTest, EscInAWatchedKeyboardWaitStopsAsEscape)
{
    // IN takes two bytes, so IP 02 after one step means the IN is complete and HALT has not run.
    write("k.asm", "\tIN\t00\r\n\tHALT\r\n\tEND");
    const JsonValue esc = cliJson({"run", "k.asm", "--watch-port", "0", "--keys", "\\e"});
    EXPECT_EQ(esc["stop"].text, "escape");
    EXPECT_EQ(esc["steps"].number, 1);
    EXPECT_EQ(esc["registers"]["IP"].text, "02");
    EXPECT_EQ(esc["status"].text, " Watch: IN 00.");
    const std::vector<std::string> keys = esc.keys();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "fired"), keys.end());
    EXPECT_EQ(cli({"run", "k.asm", "--watch-port", "0", "--keys", "\\e"}).exitCode, 3);

    // The same program and watch with an ordinary key: now the watch is the stop reason and
    // "fired" is filled in.
    const JsonValue key = cliJson({"run", "k.asm", "--watch-port", "0", "--keys", "a"});
    EXPECT_EQ(key["stop"].text, "watch");
    EXPECT_EQ(key["fired"]["direction"].text, "in");
}

// The trace goes to stderr and the report to stdout, so each is compared separately.
TEST_F(CliTest, BreakpointInATracedRunPrintsNoStepForTheStop)
{
    write("p.asm", kLightsProgram);
    const CliResult r = cli({"run", "p.asm", "--trace", "--break", "4"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "1 IP=00 OP=D0 AL=01 BL=00 CL=00 DL=00 SP=BF SR=00\n"
                     "2 IP=03 OP=F1 AL=01 BL=00 CL=00 DL=00 SP=BF SR=00\n");
    // 26 characters are exactly these two lines, 17 and 9 with their line breaks; the rest of the
    // report is left open.
    EXPECT_EQ(r.out.substr(0, 26), "stop: breakpoint\nsteps: 2\n");
}

TEST_F(CliTest, BadDebuggerOptionsAreBadArguments)
{
    write("p.asm", kLightsProgram);
    // Ports and cells are read as hexadecimal: 10 is 16, one past the last port 0F, and 100 is one
    // past cell FF. A range must have both ends, in ascending order. Lines count from 1.
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{"--break"},
                                                                                         {"--break", "0"},
                                                                                         {"--break", "x"},
                                                                                         {"--break", "-3"},
                                                                                         {"--watch-port", "10"},
                                                                                         {"--watch-port", ""},
                                                                                         {"--watch-cell", "C3-C0"},
                                                                                         {"--watch-cell", "100"},
                                                                                         {"--watch-cell", "C0-"}}) {
        std::vector<std::string> args = {"run", "p.asm"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(cli(args).exitCode, 2) << options.back();
    }
    // Well-formed, but assemble runs nothing, so a debugger option is an error there.
    EXPECT_EQ(cli({"assemble", "p.asm", "--break", "3"}).exitCode, 2);
}

} // namespace
} // namespace bytebench::test
