// Every headless path a program can take must come to what the tick-by-tick clock comes
// to: bytebench-cli run (with --trace), run --events, run --back and Step Forward from
// there, and check against an exercise made from the reference run. Random programs from
// a fixed seed (BYTEBENCH_PARITY_PROGRAMS sets how many) and a few written ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "JsonValue.h"
#include "ParityCases.h"
#include "cli/CliOptions.h"

namespace bytebench::test {
namespace {

namespace fs = std::filesystem;

struct CliRun {
    int code = -1;
    std::string out, err;
};

std::string readAll(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// bytebench-cli in this process, its two streams kept.
CliRun cli(const std::vector<std::string>& args)
{
    std::vector<const char*> argv = {"bytebench-cli"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun run;
    run.code = cli::runCli(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string withoutLineEnd(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

int exitCodeOf(const std::string& stop)
{
    if (stop == "halt")
        return cli::kExitOk;
    if (stop == "error" || stop == "divide-by-zero")
        return cli::kExitFailed;
    return cli::kExitStopped;
}

// An exit 2 under --json: one object, the error and the version.
void expectJsonError(const CliRun& run)
{
    EXPECT_EQ(run.code, cli::kExitUsage);
    const std::optional<JsonValue> json = parseJson(run.out);
    ASSERT_TRUE(json.has_value()) << "stdout: " << run.out;
    EXPECT_EQ(json->keys(), (std::vector<std::string>{"error", "version"}));
}

std::string describe(const ParityCase& c)
{
    std::string args;
    for (const std::string& a : c.runArgs())
        args += " " + a;
    if (c.back)
        args += " --back " + std::to_string(c.back);
    return c.name + ":" + args + "\n" + c.source;
}

class HeadlessParity : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/bytebench-parity-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // The run, the run with events, the refused event log, --back and forward.
    void runPaths(const ParityCase& c, const Reference& ref, const std::string& source)
    {
        const std::vector<std::string> run = std::vector<std::string>{"run", source} + c.runArgs();
        const CliRun plain = cli(run + std::vector<std::string>{"--trace"});
        EXPECT_EQ(plain.code, exitCodeOf(ref.stop)) << plain.err;
        EXPECT_EQ(withoutLineEnd(plain.out), ref.json);
        EXPECT_EQ(plain.err, ref.trace);
        const std::optional<JsonValue> report = parseJson(plain.out);
        ASSERT_TRUE(report.has_value());
        const std::vector<std::string> keys = report->keys();
        const bool fired = std::find(keys.begin(), keys.end(), "fired") != keys.end();
        EXPECT_EQ(fired, ref.stop == "breakpoint" || ref.stop == "watch") << "stop " << ref.stop;

        const CliRun logged = cli(run + std::vector<std::string>{"--trace", "--events", (dir_ / "run.jsonl").string()});
        EXPECT_EQ(logged.code, plain.code);
        EXPECT_EQ(logged.out, plain.out);
        EXPECT_EQ(logged.err, plain.err);
        {
            SCOPED_TRACE("an event log that cannot be written");
            expectJsonError(cli(run + std::vector<std::string>{"--events", (dir_ / "none" / "run.jsonl").string()}));
        }
        if (!c.back)
            return;
        SCOPED_TRACE("--back " + std::to_string(c.back));
        const CliRun back = cli(run + std::vector<std::string>{"--back", std::to_string(c.back)});
        EXPECT_EQ(back.code, plain.code);
        EXPECT_EQ(withoutLineEnd(back.out), ref.backJson);

        // The runner's own loop, recorded, wound back as --back does and forward again:
        // the state at the stop, byte for byte.
        cli::CliOptions options;
        options.command = cli::Command::Run;
        options.clockMs = c.clockMs;
        options.hwTimerMs = c.hwTimerMs;
        options.maxSteps = c.maxSteps;
        options.keys = c.keys;
        cli::CliFrontend frontend(c.source, c.keys);
        frontend.sendListLines(cli::CliFrontend::ListLines::Kept);
        Machine machine(&frontend);
        machine.listFile().setStreamed(true);
        std::optional<Debugger> debugger;
        if (c.debugged()) {
            debugger.emplace(machine);
            cli::applyDebugOptions(c.debug(), *debugger);
        }
        Rewind rewind(machine);
        cli::RunOutcome outcome = cli::runInVirtualTime(machine, options, nullptr);
        if (debugger && (outcome.stop == "breakpoint" || outcome.stop == "watch"))
            outcome.fired = &debugger->lastEvent();
        EXPECT_EQ(cli::jsonReport(machine, frontend, outcome.assembled, &outcome), ref.json);
        // An IN 00 that found no key is wound back over first, uncounted.
        std::uint64_t uncounted = 0, wound = 0;
        if (machine.lastStop() != StopReason::KeysExhausted || (uncounted = rewind.stepBack() ? 1 : 0) == 1)
            wound = rewind.stepBackBy(c.back);
        outcome.rewound = wound;
        EXPECT_EQ(cli::jsonReport(machine, frontend, outcome.assembled, &outcome), ref.backJson);
        std::uint64_t forward = 0;
        while (forward < uncounted + wound && rewind.stepForward())
            ++forward;
        EXPECT_EQ(forward, uncounted + wound);
        outcome.rewound.reset();
        EXPECT_EQ(cli::jsonReport(machine, frontend, outcome.assembled, &outcome), ref.json) << "forward again";
    }

    // check against the exercise made from the reference run.
    void checkPath(const ParityCase& c, const Reference& ref, const std::string& source)
    {
        SCOPED_TRACE("check");
        const std::string exercise = write("parity.toml", exerciseFor(c, ref));
        const CliRun checked = cli({"check", exercise, source, "--json", "--jobs", "1"});
        const std::optional<JsonValue> json = parseJson(checked.out);
        ASSERT_TRUE(json.has_value()) << checked.out << checked.err;
        EXPECT_EQ((*json)["stop"].text, ref.stop);
        EXPECT_EQ((*json)["steps"].number, static_cast<double>(ref.steps));
        EXPECT_EQ((*json)["timeMs"].number, static_cast<double>(ref.timeMs));
        EXPECT_EQ((*json)["assembled"].boolean, ref.assembled);
        for (const JsonValue& check : (*json)["checks"].items) {
            SCOPED_TRACE(check["name"].text + ": " + check["detail"].text);
            EXPECT_EQ(check["run"].boolean, ref.assembled);
            const bool tight = check["name"].text.find("too tight") != std::string::npos;
            EXPECT_EQ(check["passed"].boolean, ref.assembled && !tight);
        }
        EXPECT_EQ(checked.code, (*json)["passed"].boolean ? 0 : 1);
    }

    fs::path dir_;
};

TEST_F(HeadlessParity, EveryHeadlessPathComesToTheTickByTickRun)
{
    for (const ParityCase& c : parityCases(parityProgramCount(200))) {
        SCOPED_TRACE(describe(c));
        const std::string source = write("parity.asm", c.source);
        const Reference ref = referenceOf(c);
        runPaths(c, ref, source);
        if (!c.debugged())
            checkPath(c, ref, source);
        if (HasFailure())
            break; // one program's differences are enough to read
    }
}

// Esc in the keyboard wait of a watched IN 00: the stop is the user's (escape, no
// `fired`), and the watch names itself on the status line, as on a single Step.
TEST_F(HeadlessParity, EscInAWatchedKeyboardWaitIsAnEscapeThatNamesTheWatch)
{
    const ParityCase c = writtenCases()[4];
    ASSERT_EQ(c.name, "Esc in a watched keyboard wait");
    const Reference ref = referenceOf(c);
    EXPECT_EQ(ref.stop, "escape");
    const std::optional<JsonValue> json = parseJson(ref.json);
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["status"].text, " Watch: IN 00.");
    const std::vector<std::string> keys = json->keys();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "fired"), keys.end());
}

// Every exit 2 under --json is the error object, check's bad arguments included.
TEST_F(HeadlessParity, BadArgumentsUnderJsonGiveTheErrorObject)
{
    const std::string source = write("p.asm", "\tHALT\r\n\tEND\r\n");
    const std::string exercise = write("e.toml", "title = \"t\"\n[[check]]\nkind = \"stop\"\nis = \"halt\"\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check", exercise, source, "--json", "--bogus"},
             {"run", source, "--json", "--bogus"},
             {"run", source, "--json", "--events", (dir_ / "none" / "e.jsonl").string()},
             {"run", (dir_ / "missing.asm").string(), "--json"},
         }) {
        SCOPED_TRACE(args[0] + " " + args.back());
        expectJsonError(cli(args));
    }
}

} // namespace
} // namespace bytebench::test
