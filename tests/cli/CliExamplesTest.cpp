// Every teaching program under examples/ assembles cleanly and does what it says.
#include <algorithm>
#include <functional>

#include "CliProcess.h"

namespace bytebench::test {
namespace {

namespace fs = std::filesystem;

// Assembles and runs the example programs through the command line and checks the final machine
// state from the JSON report. One table, built by examples(), holds for each program its options,
// the expected stop and a function that inspects the report. The other tests use the same table to
// check that it matches the .asm files in the directory, that the README names them, and that the
// second line of each source gives a reachable clock interval. A new example therefore needs a
// table row, a README entry and a clock line.
struct Example {
    const char* file;
    std::vector<std::string> options;
    const char* stop;
    // Called after the common checks of "ok" and the stop reason; its failures carry the file name
    // from the caller's SCOPED_TRACE.
    std::function<void(const JsonValue&)> check;
};

std::string reg(const JsonValue& json, const char* name)
{
    return json["registers"][name].text;
}
// Cells are hexadecimal text, so an expected "37" means 55 in decimal.
std::string ram(const JsonValue& json, int address)
{
    return json["ram"][static_cast<std::size_t>(address)].text;
}

// Built on the first call and shared by the tests. Programs that do not halt by themselves need
// --max-steps in their options and "step-limit" as their stop.
const std::vector<Example>& examples()
{
    static const std::vector<Example> all = {
        {"arithmetic.asm",
         {},
         "halt",
         [](const JsonValue& j) {
             // The flags after each calculation, saved by PUSHF: none, Z, S, O and S.
             EXPECT_EQ(ram(j, 0xBF), "00");
             // The stack grows down from BF, so each later PUSHF lands one cell lower. Z is 02 and
             // S is 08; 0C is S plus O, 08 + 04.
             EXPECT_EQ(ram(j, 0xBE), "02");
             EXPECT_EQ(ram(j, 0xBD), "08");
             EXPECT_EQ(ram(j, 0xBC), "0C");
             EXPECT_EQ(reg(j, "AL"), "2A");
             EXPECT_EQ(reg(j, "BL"), "08");
             EXPECT_EQ(reg(j, "CL"), "02");
             EXPECT_EQ(reg(j, "DL"), "80");
         }},
        {"counted_loop.asm",
         {},
         "halt",
         [](const JsonValue& j) {
             EXPECT_EQ(ram(j, 0x40), "37");
             EXPECT_EQ(reg(j, "CL"), "00");
         }},
        {"subroutines.asm",
         {},
         "halt",
         [](const JsonValue& j) {
             EXPECT_EQ(ram(j, 0x40), "09");
             EXPECT_EQ(ram(j, 0x41), "19");
             EXPECT_EQ(reg(j, "BL"), "77");
             // SP back at the top of the stack shows that calls and returns, pushes and pops
             // balance.
             EXPECT_EQ(reg(j, "SP"), "BF");
         }},
        {"traffic_lights.asm",
         {"--max-steps", "22"},
         "step-limit",
         [](const JsonValue& j) {
             // Two rounds of nine steps, then four more: the second pattern is showing.
             EXPECT_EQ(j["devices"]["trafficLights"].text, "50");
         }},
        {"seven_segment_counter.asm",
         {},
         "halt",
         [](const JsonValue& j) {
             EXPECT_EQ(j["devices"]["sevenSegment"]["left"].text, "DE");  // 9
             EXPECT_EQ(j["devices"]["sevenSegment"]["right"].text, "DF"); // 9, bit 0 set
         }},
        {"thermostat.asm",
         {"--max-steps", "3000"},
         "step-limit",
         [](const JsonValue& j) {
             // The run is cut off in the middle of regulation, so a band is checked, not an exact
             // temperature.
             const double t = j["devices"]["heater"]["temperature"].number;
             EXPECT_GT(t, 16.0);
             EXPECT_LT(t, 27.0);
         }},
        {"snake_maze.asm",
         {},
         "halt",
         [](const JsonValue& j) {
             EXPECT_EQ(j["devices"]["snake"]["x"].number, 185);
             EXPECT_EQ(j["devices"]["snake"]["y"].number, 170);
         }},
        {"stepper_motor.asm",
         {},
         "halt",
         [](const JsonValue& j) {
             EXPECT_EQ(ram(j, 0x40), "04"); // twelve half steps one way
             EXPECT_EQ(j["devices"]["stepper"]["pattern"].number, 8);
             EXPECT_EQ(j["devices"]["stepper"]["angle"].number, -30);
         }},
        {"keyboard_echo.asm",
         {"--keys", "Hi there\\r"},
         "halt",
         [](const JsonValue& j) { EXPECT_EQ(j["devices"]["vdu"][0].text, "Hi there        "); }},
        {"vdu_text.asm",
         {},
         "halt",
         [](const JsonValue& j) {
             // A display row is reported at its full 16 characters: 12 of text here, then 4
             // spaces.
             EXPECT_EQ(j["devices"]["vdu"][0].text, "HELLO, WORLD    ");
             EXPECT_EQ(j["devices"]["vdu"][1].text, "BYTEBENCH VDU   ");
         }},
        {"timer_interrupt.asm",
         {},
         "halt",
         [](const JsonValue& j) {
             EXPECT_EQ(reg(j, "DL"), "05");
             EXPECT_EQ(reg(j, "SP"), "BF");
         }},
    };
    return all;
}

TEST_F(CliTest, ExamplesAssembleCleanlyAndRunToTheirOutcome)
{
    for (const Example& example : examples()) {
        SCOPED_TRACE(example.file);
        const fs::path file = examplesDir() / example.file;
        const std::string bytes = readBytes(file);
        // An empty file would pass the line-break loop below without a single check.
        ASSERT_FALSE(bytes.empty());
        // CR LF throughout, as the workbench saves.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The test for i > 0 comes first, so that a line feed at the very start does not read
            // before the string.
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
            }
        }

        const CliResult assembled = cli({"assemble", file.string()});
        // Exit code 0 is not enough: anything printed on stderr fails the example too.
        EXPECT_EQ(assembled.exitCode, 0);
        EXPECT_EQ(assembled.err, "");

        std::vector<std::string> args = {"run", file.string()};
        args.insert(args.end(), example.options.begin(), example.options.end());
        const JsonValue json = cliJson(args);
        EXPECT_TRUE(json["ok"].boolean);
        EXPECT_EQ(json["stop"].text, example.stop);
        example.check(json);
    }
}

TEST(CliExamples, EveryExampleIsTestedAndListed)
{
    const std::string readme = readBytes(examplesDir() / "README.md");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(examplesDir())) {
        // Skips what is not a program, such as the README itself.
        if (entry.path().extension() != ".asm")
            continue;
        ++files;
        const std::string name = entry.path().filename().string();
        EXPECT_NE(readme.find(name), std::string::npos) << name << " is missing from examples/README.md";
        bool tested = false;
        for (const Example& example : examples())
            tested = tested || name == example.file;
        EXPECT_TRUE(tested) << name << " has no outcome check";
    }
    // Each file has matched a row by now, so equal counts also rule out a row without a file and a
    // row entered twice.
    EXPECT_EQ(files, examples().size());
}

// The second line names the clock the program suits, as the tool bar shows it: an
// interval Slow and Fast reach from the usual 1000 ms.
TEST(CliExamples, EachSaysWhichClockSuitsIt)
{
    std::vector<int> reachable{1000};
    // Halves with integer division down to a floor of 2: 500, 250, 125, 62, 31, 15, 7, 3, 2.
    for (int ms = 1000; ms > 2;) // Fast
        reachable.push_back(ms = ms / 2 < 2 ? 2 : ms / 2);
    // Doubles up to a ceiling of 4096: 2000, 4000, 4096. Both loops start from 1000, so a value
    // needing both directions, such as 124 from 62, is not accepted.
    for (int ms = 1000; ms < 4096;) // Slow
        reachable.push_back(ms = ms > 2048 ? 4096 : ms * 2);
    for (const Example& example : examples()) {
        SCOPED_TRACE(example.file);
        const std::string bytes = readBytes(examplesDir() / example.file);
        const std::size_t first = bytes.find("\r\n");
        ASSERT_NE(first, std::string::npos);
        // The text between the first two line breaks. Without a second break the length runs past
        // the end and substr takes the rest of the file.
        const std::string second = bytes.substr(first + 2, bytes.find("\r\n", first + 2) - first - 2);
        const std::string lead = "; Clock: ";
        ASSERT_EQ(second.rfind(lead, 0), 0u) << second;
        const std::size_t ms = second.find(" ms");
        ASSERT_NE(ms, std::string::npos) << second;
        // Walks back from " ms" over the digits. In "; Clock: 125 ms" the unit starts at 12 and
        // the last non-digit is at 8, so the number is the 3 characters from 9. With no digits
        // there, stoi throws and the test fails.
        const std::size_t digits = second.find_last_not_of("0123456789", ms - 1) + 1;
        const int interval = std::stoi(second.substr(digits, ms - digits));
        EXPECT_NE(std::find(reachable.begin(), reachable.end(), interval), reachable.end()) << interval;
    }
}

} // namespace
} // namespace bytebench::test
