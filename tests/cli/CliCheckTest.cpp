// bytebench-cli check: the example exercises pass their example programs, wrong
// submissions fail with what the check saw, the exit codes, the three report formats,
// the batch giving the same output on any number of jobs and in split parts, the
// limits of the workbench's Open on submissions, and results written as they come.
#include <csignal>
#include <sstream>
#include <sys/stat.h>

#include "CliProcess.h"

namespace bytebench::test {
namespace {

namespace fs = std::filesystem;

std::string exercise(const char* name)
{
    return (sourceDir() / "examples" / "exercises" / name).string();
}
std::string example(const char* name)
{
    return (examplesDir() / name).string();
}

// Splits JSON Lines text into one value per line, in output order, so lines[i] belongs to
// submission i. A line that does not parse is reported as a failure but still leaves a default
// JsonValue in its place, which keeps later indexes right. EXPECT is used because an ASSERT cannot
// stand in a function that returns a value.
std::vector<JsonValue> jsonLines(const std::string& text)
{
    std::vector<JsonValue> lines;
    std::istringstream in(text);
    // getline drops the final LF without producing an empty last line, and an empty text gives an
    // empty vector, so callers check the size before they index.
    for (std::string line; std::getline(in, line);) {
        std::optional<JsonValue> json = parseJson(line);
        EXPECT_TRUE(json) << "not JSON: " << line;
        lines.push_back(json.value_or(JsonValue{}));
    }
    return lines;
}

// Adds nothing to CliTest. The separate name gives these tests their own suite, which can be
// filtered on its own.
class CliCheck : public CliTest {};

TEST_F(CliCheck, EveryExampleExercisePassesItsExample)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"traffic_lights.toml", "traffic_lights.asm"}, {"seven_segment.toml", "seven_segment_counter.asm"},
        {"thermostat.toml", "thermostat.asm"},         {"snake_maze.toml", "snake_maze.asm"},
        {"stepper_motor.toml", "stepper_motor.asm"},   {"vdu_text.toml", "vdu_text.asm"},
        {"keyboard_echo.toml", "keyboard_echo.asm"},   {"timer_interrupt.toml", "timer_interrupt.asm"},
    };
    for (const auto& [ex, program] : pairs) {
        const CliResult r = cli({"check", exercise(ex), example(program), "--json"});
        EXPECT_EQ(r.exitCode, 0) << ex << "\n" << r.out << r.err;
    }
}

TEST_F(CliCheck, WrongSubmissionFailsWithWhatTheCheckSaw)
{
    // Yellow and red swapped in the third phase.
    write("swapped.asm", "Start:\r\n\tMOV\tAL,30\r\n\tOUT\t01\r\n\tMOV\tAL,50\r\n\tOUT\t01\r\n\tMOV\tAL,88\r\n"
                         "\tOUT\t01\r\n\tMOV\tAL,84\r\n\tOUT\t01\r\n\tJMP\tStart\r\n\tEND\r\n");
    const CliResult r = cli({"check", exercise("traffic_lights.toml"), "swapped.asm", "--json"});
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<JsonValue> lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    const JsonValue& s = lines[0];
    EXPECT_EQ(s["file"].text, "swapped.asm");
    EXPECT_FALSE(s["passed"].boolean);
    EXPECT_EQ(s["stop"].text, "step-limit");
    EXPECT_EQ(s["steps"].text, "1000");
    const JsonValue& cycle = s["checks"][0];
    EXPECT_FALSE(cycle["passed"].boolean);
    EXPECT_EQ(cycle["message"].text, "The lights must show the four phases in order, again and again.");
    EXPECT_EQ(cycle["detail"].text, "write 3 was left red, right yellow (88), expected left red, right green (84)");
    EXPECT_EQ(cycle["line"].text, "7");
    EXPECT_EQ(cycle["step"].text, "6");
    EXPECT_TRUE(s["checks"][1]["passed"].boolean);

    const CliResult table = cli({"check", exercise("traffic_lights.toml"), "swapped.asm"});
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_NE(table.out.find("FAIL   2/3     step-limit            1000  swapped.asm\n"), std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("(write 3 was left red, right yellow (88), expected left red, right green (84); line 7)"),
              std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("1 submissions: 0 passed, 1 failed"), std::string::npos);
}

TEST_F(CliCheck, ExitCodesAndBadInputs)
{
    write("bad.toml", "title = \"t\"\n[[check]]\nkind = \"port\"\nport = 99\nwrites = [1]\nmessage = \"m\"\n");
    CliResult r = cli({"check", "bad.toml", example("traffic_lights.asm")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "bad.toml:4:8: error: 'port' must be from 0 to 15; got 99\n");
    EXPECT_TRUE(r.out.empty());

    EXPECT_EQ(cli({"check", exercise("traffic_lights.toml")}).exitCode, 2); // no submission
    EXPECT_EQ(cli({"check", exercise("traffic_lights.toml"), "a.asm", "--jobs", "0"}).exitCode, 2);
    EXPECT_EQ(cli({"check", "missing.toml", "a.asm"}).exitCode, 2);

    // An unreadable submission and one that loops for ever: both fail, the batch goes on.
    write("endless.asm", "L:\r\n\tJMP\tL\r\n\tEND\r\n");
    r = cli({"check", exercise("vdu_text.toml"), "nowhere.asm", "endless.asm", example("vdu_text.asm"), "--json"});
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<JsonValue> lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["problem"].text, "cannot read the file");
    EXPECT_FALSE(lines[0]["passed"].boolean);
    EXPECT_EQ(lines[1]["stop"].text, "step-limit");
    EXPECT_EQ(lines[1]["steps"].text, "2000");
    EXPECT_TRUE(lines[2]["passed"].boolean);
}

// Forty submissions, right, wrong and broken: the table, the JSON Lines and the JUnit
// file of two jobs are byte for byte those of one job, and two halves run apart and
// concatenated give the whole.
TEST_F(CliCheck, BatchOutputDoesNotDependOnJobsOrSplitting)
{
    std::vector<std::string> files;
    const std::string good = readBytes(examplesDir() / "traffic_lights.asm");
    for (int i = 0; i < 40; ++i) {
        std::string text = good;
        // The replacement has the same length and changes the first "AL,84" only. If the example
        // ever lost that text, find would give npos and replace would throw, so the test cannot
        // silently go on with forty good programs.
        if (i % 3 == 1)
            text.replace(text.find("AL,84"), 5, "AL,48");
        // Comes after the wrong variant and overrides it: 16 and 37 meet both conditions and end
        // up broken. The mix is 23 right, 11 wrong and 6 broken.
        if (i % 7 == 2)
            text = "\tMOV\tXL,1\r\n\tEND\r\n";
        files.push_back("s" + std::to_string(i) + ".asm");
        write(files.back(), text);
    }
    // Puts the submissions before the options and takes the list as a parameter, so that the same
    // helper runs the whole batch and each part of it.
    auto run = [&](std::vector<std::string> extra, const std::vector<std::string>& list) {
        std::vector<std::string> args = {"check", exercise("traffic_lights.toml")};
        args.insert(args.end(), list.begin(), list.end());
        args.insert(args.end(), extra.begin(), extra.end());
        return cli(args);
    };
    // Each run writes a JUnit file of its own name, otherwise the second would replace the first
    // before they are compared.
    const CliResult one = run({"--jobs", "1", "--json", "--junit", "one.xml"}, files);
    const CliResult two = run({"--jobs", "2", "--json", "--junit", "two.xml"}, files);
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_EQ(one.out, two.out);
    // Broken submissions get a line too, so the count equals the number of files.
    EXPECT_EQ(jsonLines(one.out).size(), files.size());
    EXPECT_EQ(readBytes(dir_ / "one.xml"), readBytes(dir_ / "two.xml"));
    EXPECT_EQ(run({"--jobs", "1"}, files).out, run({"--jobs", "2"}, files).out);

    // The parts are uneven, 17 and 23 files, so the cut does not fall on a multiple of the 3 or 7
    // that pattern the batch.
    const std::vector<std::string> first(files.begin(), files.begin() + 17), second(files.begin() + 17, files.end());
    // This works for JSON Lines, where each line stands alone. The table ends in a totals line, so
    // two tables joined would not equal the whole.
    EXPECT_EQ(run({"--json"}, first).out + run({"--json"}, second).out, one.out);
}

TEST_F(CliCheck, JUnitReport)
{
    write("swapped.asm",
          "Start:\r\n\tMOV\tAL,30\r\n\tOUT\t01\r\n\tMOV\tAL,50\r\n\tOUT\t01\r\n\tJMP\tStart\r\n\tEND\r\n");
    const CliResult r = cli(
        {"check", exercise("traffic_lights.toml"), example("traffic_lights.asm"), "swapped.asm", "--junit", "r.xml"});
    EXPECT_EQ(r.exitCode, 1);
    const std::string xml = readBytes(dir_ / "r.xml");
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<testsuites name=\"Traffic lights\" tests=\"6\" failures=\"1\">\n"))
        << xml;
    EXPECT_NE(xml.find("<testsuite name=\"swapped.asm\" tests=\"3\" failures=\"1\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<failure message=\"The lights must show the four phases in order, again and again.\">"
                       "write 3 was left green, right red (30), expected left red, right green (84); line 3</failure>"),
              std::string::npos)
        << xml;
    EXPECT_TRUE(xml.ends_with("</testsuites>\n"));

    // Texts from the exercise and the file name are escaped; upper-half bytes become
    // character references, so the file stays valid UTF-8.
    write("q.toml", "title = \"A & B\"\n[[check]]\nkind = \"stop\"\nis = \"halt\"\n"
                    "message = \"Use \\\"<\\\" \\u00E9\"\n");
    write("x\xE9.asm", "L:\r\n\tJMP\tL\r\n\tEND\r\n");
    cli({"check", "q.toml", "x\xE9.asm", "--junit", "q.xml"});
    const std::string q = readBytes(dir_ / "q.xml");
    EXPECT_NE(q.find("<testsuites name=\"A &amp; B\""), std::string::npos) << q;
    EXPECT_NE(q.find("<testsuite name=\"x&#xE9;.asm\""), std::string::npos) << q;
    EXPECT_NE(q.find("<failure message=\"Use &quot;&lt;&quot; &#xE9;\">stopped by step-limit; line 2</failure>"),
              std::string::npos)
        << q;

    EXPECT_EQ(cli({"check", exercise("traffic_lights.toml"), "swapped.asm", "--junit", "no/such/dir/r.xml"}).exitCode,
              2);
}

// The event log leaves the run as it was: the same report with and without it.
TEST_F(CliCheck, EventLogDoesNotChangeTheRun)
{
    // The runs cover different endings: with "Hi\\r" the program receives the closing carriage
    // return, with "Hi" the keys run out first. The backslash and the r reach the CLI as two
    // characters, and it decodes them.
    const std::vector<std::vector<std::string>> runs = {
        {"arithmetic.asm"},
        {"traffic_lights.asm", "--max-steps", "50"},
        {"thermostat.asm", "--max-steps", "3000"},
        {"snake_maze.asm"},
        {"stepper_motor.asm"},
        {"keyboard_echo.asm", "--keys", "Hi\\r"},
        {"keyboard_echo.asm", "--keys", "Hi"},
        {"timer_interrupt.asm", "--clock-ms", "7", "--hw-timer-ms", "100"},
        {"seven_segment_counter.asm", "--trace"},
        {"vdu_text.asm"},
    };
    for (const std::vector<std::string>& args : runs) {
        std::vector<std::string> plain = {"run", example(args[0].c_str())};
        plain.insert(plain.end(), args.begin() + 1, args.end());
        // Copied before --json is added, so the text reports are compared first and the JSON
        // reports after, with --events as the sole difference each time.
        std::vector<std::string> logged = plain;
        logged.insert(logged.end(), {"--events", "events.jsonl"});
        const CliResult a = cli(plain), b = cli(logged);
        EXPECT_EQ(a.exitCode, b.exitCode) << args[0];
        EXPECT_EQ(a.out, b.out) << args[0];
        // Standard error matters here because --trace prints its steps there.
        EXPECT_EQ(a.err, b.err) << args[0];
        plain.push_back("--json");
        logged.push_back("--json");
        EXPECT_EQ(cli(plain).out, cli(logged).out) << args[0];
        const std::vector<JsonValue> events = jsonLines(readBytes(dir_ / "events.jsonl"));
        ASSERT_FALSE(events.empty());
        // However the run ended, the log must be closed by a stop event.
        EXPECT_EQ(events.back()["event"].text, "stop") << args[0];
    }
    EXPECT_EQ(cli({"run", example("arithmetic.asm"), "--events", "no/such/dir/e.jsonl"}).exitCode, 2);
}

// An exercise that wants a halt, and submissions for it.
const char* const kHaltExercise = "title = \"Halts\"\n[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\n";
const char* const kHalt = "\tHALT\r\n\tEND\r\n";
const char* const kEndless = "L:\r\n\tJMP\tL\r\n\tEND\r\n";
constexpr std::size_t kMiB = 1024 * 1024;

// What the workbench's Open refuses (over 1 MiB, a line over 65536 characters, no
// regular file) is marked unreadable with the reason, in all three reports; a file at
// the limits is marked as usual. A 50 MiB submission once took over 4 GB; under a
// memory limit it ended the batch (std::bad_alloc) before anything was printed.
TEST_F(CliCheck, SubmissionsOverTheOpenLimitsAreUnreadable)
{
    write("halt.toml", kHaltExercise);
    // Exactly 1 MiB in lines of 1024 bytes, the program in the first.
    std::string atLimit = std::string(kHalt) + ";" + std::string(1024 - 13 - 3, 'x') + "\r\n";
    while (atLimit.size() < kMiB)
        atLimit += ";" + std::string(1021, 'x') + "\r\n";
    ASSERT_EQ(atLimit.size(), kMiB);
    write("at-limit.asm", atLimit);
    write("over.asm", atLimit + "x");
    write("line-at-limit.asm", kHalt + std::string(65536, ';') + "\r\n");
    write("long-line.asm", kHalt + std::string(65537, ';') + "\r\n");
    std::string big;
    for (const std::string line = "\tMOV\tAL,1\r\n"; big.size() < 50 * kMiB;)
        big += line;
    write("big.asm", big);
    std::string().swap(big);
    ASSERT_EQ(::mkfifo((dir_ / "pipe.asm").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_ / "folder.asm");
    write("ok.asm", kHalt);

    const std::string over = "cannot read the file: it is larger than 1048576 bytes";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"at-limit.asm", ""},
        {"over.asm", over},
        {"line-at-limit.asm", ""},
        {"long-line.asm",
         "cannot read the file: line 3 is longer than 65536 characters, the longest line the editor takes"},
        {"big.asm", over},
        {"pipe.asm", "cannot read the file: it is not a regular file"},
        {"folder.asm", "cannot read the file: it is not a regular file"},
        {"ok.asm", ""},
    };
    std::vector<std::string> args = {"check", "halt.toml"};
    for (const auto& c : cases)
        args.push_back(c.first);
    ProcessLimits limits;
    limits.addressSpace = sanitizedCli() ? 0 : 512 * kMiB;
    limits.timeoutSeconds = 120;
    args.insert(args.end(), {"--json", "--junit", "r.xml"});
    const CliResult json = cliLimited(args, limits);
    EXPECT_EQ(json.exitCode, 1) << json.err;
    const std::vector<JsonValue> lines = jsonLines(json.out);
    ASSERT_EQ(lines.size(), cases.size()) << json.out << json.err;
    const std::string xml = readBytes(dir_ / "r.xml");
    args.resize(args.size() - 3);
    const CliResult table = cliLimited(args, limits);
    EXPECT_EQ(table.exitCode, 1) << table.err;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [file, problem] = cases[i];
        EXPECT_EQ(lines[i]["file"].text, file);
        EXPECT_EQ(lines[i]["passed"].boolean, problem.empty()) << file;
        if (problem.empty())
            continue;
        EXPECT_EQ(lines[i]["problem"].text, problem) << file;
        EXPECT_EQ(lines[i]["stop"].text, "unreadable") << file;
        EXPECT_NE(table.out.find("FAIL   0/1     unreadable               0  " + file + "\n       - " + problem + "\n"),
                  std::string::npos)
            << file << "\n"
            << table.out;
        EXPECT_EQ(lines[i]["errors"][0].text, file + ": error: " + problem) << file;
        EXPECT_EQ(lines[i]["checks"][0]["status"].text, "not-run") << file;
        EXPECT_NE(table.out.find(file + "\n       - " + problem + "\n       - 1 check not run\n"), std::string::npos);
        EXPECT_NE(xml.find("<testsuite name=\"" + file + "\" tests=\"1\" failures=\"0\" errors=\"1\">\n" +
                           "    <properties>\n      <property name=\"score\" value=\"0\"/>\n      <property "
                           "name=\"maxScore\" value=\"1\"/>\n    </properties>\n    <testcase classname=\"" +
                           file +
                           "\" name=\"stops by halt\">\n      <error message=\"m\">the submission could not be "
                           "read (" +
                           problem + ")</error>"),
                  std::string::npos)
            << file << "\n"
            << xml;
    }
    EXPECT_NE(table.out.find("8 submissions: 3 passed, 5 failed\n"), std::string::npos) << table.out;
}

// A submission that does not assemble leads every report with what `assemble` prints on
// stderr, and its checks are not run (not failed one by one with "stuck before" or
// "0 writes"): a misspelt register, a misspelt label, an empty file.
TEST_F(CliCheck, ASubmissionThatDoesNotAssembleLeadsWithTheAssemblerErrors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"register.asm", "Start:\r\n\tMOV\tAL,30\r\n\tOUT\t01\r\n\tMOV\tXL,1\r\n\tJMP\tStart\r\n\tEND\r\n"},
        {"label.asm", "Start:\r\n\tMOV\tAL,30\r\n\tOUT\t01\r\n\tJMP\tStrat\r\n\tEND\r\n"},
        {"empty.asm", ""},
    };
    const std::string ex = exercise("traffic_lights.toml");
    for (const auto& [file, text] : cases) {
        write(file, text);
        const CliResult assembled = cli({"assemble", file});
        ASSERT_EQ(assembled.exitCode, 1) << file;
        ASSERT_FALSE(assembled.err.empty()) << file;
        const std::string errors = assembled.err.substr(0, assembled.err.size() - 1); // without the last break

        const CliResult json = cli({"check", ex, file, "--json", "--junit", "r.xml"});
        EXPECT_EQ(json.exitCode, 1) << file;
        const std::vector<JsonValue> lines = jsonLines(json.out);
        ASSERT_EQ(lines.size(), 1u);
        const JsonValue& s = lines[0];
        ASSERT_EQ(s["errors"].items.size(), 1u) << json.out;
        EXPECT_EQ(s["errors"][0].text, errors) << file;
        EXPECT_EQ(s["moreErrors"].text, "0");
        ASSERT_EQ(s["checks"].items.size(), 3u);
        for (const JsonValue& c : s["checks"].items) {
            EXPECT_FALSE(c["run"].boolean) << file;
            EXPECT_FALSE(c["passed"].boolean) << file;
            EXPECT_EQ(c["status"].text, "not-run") << file;
            EXPECT_EQ(c["detail"].text, "the submission does not assemble") << file;
        }
        const CliResult table = cli({"check", ex, file});
        EXPECT_NE(table.out.find(std::string(file) + "\n       - " + errors + "\n       - 3 checks not run\n"),
                  std::string::npos)
            << table.out;
        EXPECT_EQ(table.out.find("stuck"), std::string::npos) << table.out;
        const std::string xml = readBytes(dir_ / "r.xml");
        EXPECT_NE(xml.find("tests=\"3\" failures=\"0\" errors=\"3\">"), std::string::npos) << xml;
        EXPECT_NE(xml.find("the submission does not assemble\n" + errors + "</error>"), std::string::npos) << xml;
    }
}

// Points from the exercise: the score and the maximum in every report; the table gains
// its SCORE column only for an exercise that gives points.
TEST_F(CliCheck, EveryReportCarriesTheScore)
{
    write("points.toml", "title = \"p\"\n[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\npoints = 2.5\n"
                         "[[check]]\nkind = \"register\"\nregister = \"AL\"\nequals = 1\nmessage = \"n\"\n"
                         "points = 0.5\nvisibility = \"hidden\"\n");
    write("halt.asm", kHalt);
    const CliResult json = cli({"check", "points.toml", "halt.asm", "--json", "--junit", "r.xml"});
    EXPECT_EQ(json.exitCode, 1);
    const std::vector<JsonValue> lines = jsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["score"].text, "2.5");
    EXPECT_EQ(lines[0]["maxScore"].text, "3");
    EXPECT_EQ(lines[0]["checks"][0]["points"].text, "2.5");
    EXPECT_EQ(lines[0]["checks"][1]["points"].text, "0");
    EXPECT_EQ(lines[0]["checks"][1]["maxPoints"].text, "0.5");
    EXPECT_EQ(lines[0]["checks"][1]["visibility"].text, "hidden");
    const std::string xml = readBytes(dir_ / "r.xml");
    EXPECT_NE(xml.find("<property name=\"score\" value=\"2.5\"/>\n      <property name=\"maxScore\" value=\"3\"/>"),
              std::string::npos)
        << xml;
    const CliResult table = cli({"check", "points.toml", "halt.asm"});
    EXPECT_NE(table.out.find("RESULT CHECKS  SCORE           STOP                 STEPS  FILE\n"
                             "FAIL   1/2     2.5/3           halt                     1  halt.asm\n"),
              std::string::npos)
        << table.out;
    write("plain.toml", kHaltExercise);
    EXPECT_EQ(cli({"check", "plain.toml", "halt.asm"}).out.rfind("RESULT CHECKS  STOP ", 0), 0u);
}

// Running out of memory while marking one submission fails that one; the batch goes on.
// 1 MiB of commas is the densest source (a token per byte, about 80 MB in the assembler).
TEST_F(CliCheck, ASubmissionThatRunsOutOfMemoryFailsAlone)
{
    if (sanitizedCli())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any useful limit";
    write("halt.toml", kHaltExercise);
    write("ok.asm", kHalt);
    std::string commas;
    while (commas.size() + 60002 < kMiB)
        commas += std::string(60000, ',') + "\r\n";
    write("commas.asm", commas + "\tEND\r\n");
    ProcessLimits limits;
    limits.addressSpace = 40 * kMiB;
    const CliResult r =
        cliLimited({"check", "halt.toml", "ok.asm", "commas.asm", "ok.asm", "--jobs", "1", "--json"}, limits);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::vector<JsonValue> lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out << r.err;
    EXPECT_TRUE(lines[0]["passed"].boolean);
    EXPECT_EQ(lines[1]["problem"].text, "marking it ran out of memory");
    EXPECT_EQ(lines[1]["stop"].text, "out-of-memory");
    EXPECT_EQ(lines[1]["checks"][0]["detail"].text, "marking the submission ran out of memory");
    EXPECT_TRUE(lines[2]["passed"].boolean);
}

// Each result is written, and flushed, as soon as it and all before it are marked, so a
// batch that is killed keeps what it marked; the order of the files is kept, so nothing
// after a submission still running is shown, on any number of jobs.
TEST_F(CliCheck, ResultsAreWrittenAsSoonAsTheyAreMarked)
{
    // The endless one is interrupted by the timer every third step, and its handler and
    // its loop meet the heater, which no batch of steps runs through: its 10^8 steps take
    // several times the second of CPU the batch is given.
    write("forever.toml", "title = \"t\"\n[machine]\nclock_ms = 1\nhw_timer_ms = 3\n[limits]\nsteps = 100000000\n"
                          "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\n");
    write("ok.asm", kHalt);
    write("endless.asm", "\tJMP\tStart\r\n\tDB\t03\r\n\tIN\t03\r\n\tIRET\r\nStart:\r\n\tSTI\r\n"
                         "L:\r\n\tOUT\t03\r\n\tJMP\tL\r\n\tEND\r\n");
    const std::string row = "pass   1/1     halt                     1  ok.asm\n";
    ProcessLimits limits;
    limits.cpuSeconds = 1; // then the kernel ends the batch, the endless one still running
    limits.timeoutSeconds = 60;
    for (const char* jobs : {"1", "3"}) {
        const CliResult table =
            cliLimited({"check", "forever.toml", "ok.asm", "endless.asm", "ok.asm", "ok.asm", "--jobs", jobs}, limits);
        EXPECT_GT(table.exitCode, 128) << jobs; // killed
        EXPECT_EQ(table.out, "RESULT CHECKS  STOP                 STEPS  FILE\n" + row) << jobs;
        const CliResult json =
            cliLimited({"check", "forever.toml", "ok.asm", "endless.asm", "ok.asm", "--jobs", jobs, "--json"}, limits);
        EXPECT_GT(json.exitCode, 128) << jobs;
        const std::vector<JsonValue> lines = jsonLines(json.out);
        ASSERT_EQ(lines.size(), 1u) << json.out;
        EXPECT_EQ(lines[0]["file"].text, "ok.asm");
    }
}

// A report that cannot be written is no success: stdout on a full device, plain, JSON
// or besides a JUnit file, is exit 2 with the reason, and the JUnit file is not written.
TEST_F(CliCheck, AFailedWriteOfTheReportExitsTwo)
{
    write("halt.toml", kHaltExercise);
    write("ok.asm", kHalt);
    for (const std::vector<std::string>& extra :
         std::vector<std::vector<std::string>>{{}, {"--json"}, {"--junit", "r.xml"}}) {
        std::vector<std::string> args = {"check", "halt.toml", "ok.asm"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliResult full = cliTo(args, "/dev/full");
        EXPECT_EQ(full.exitCode, 2) << extra.size();
        EXPECT_EQ(full.err, "bytebench-cli: cannot write the report: No space left on device\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "r.xml"));
}

} // namespace
} // namespace bytebench::test
