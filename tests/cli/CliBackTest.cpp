// `run --back N`: the state N steps before the stop is the state a run cut short there
// reports; the stop, the steps and the exit code stay those of the whole run.
#include "CliProcess.h"
#include "TickByTick.h"
#include "cli/CliFrontend.h"
#include "cli/CliRunner.h"
#include "debugger/Rewind.h"

namespace bytebench::test {
namespace {

// A JSON value as one line of text, for comparing whole objects.
std::string flat(const JsonValue& v)
{
    switch (v.kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return v.boolean ? "true" : "false";
    case JsonValue::Kind::Number: return v.text;
    case JsonValue::Kind::String: return '"' + v.text + '"';
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object: {
        std::string s = v.kind == JsonValue::Kind::Array ? "[" : "{";
        for (std::size_t i = 0; i < v.items.size(); ++i)
            s += (v.kind == JsonValue::Kind::Object ? v.names[i] + ":" : "") + flat(v.items[i]) + ",";
        return s + (v.kind == JsonValue::Kind::Array ? "]" : "}");
    }
    }
    return {};
}

// What a position holds: the registers, the memory and the device models. (Window
// visibility is not wound back; the status line's countdown may be one tick apart.)
std::string machineOf(const JsonValue& json)
{
    const JsonValue& d = json["devices"];
    return flat(json["registers"]) + flat(json["ram"]) + flat(d["trafficLights"]) + flat(d["sevenSegment"]) +
           flat(d["snake"]) + flat(d["stepper"]) + flat(d["vdu"]);
}

struct BackCase {
    const char* example;
    const char* keys; // "" for none
    int limit;        // --max-steps of the whole run, 0 for the default
    int back;
};

TEST_F(CliTest, BackWindsTheRunBackToWhereAShorterRunStops)
{
    // Timer ticks fall between steps 4 and 5, 9 and 10, ...: the positions wound to lie
    // elsewhere, where a run cut short has met the same inputs.
    const std::vector<BackCase> cases = {
        {"counted_loop.asm", "", 0, 7},
        {"subroutines.asm", "", 0, 9},
        {"timer_interrupt.asm", "", 0, 20},
        {"traffic_lights.asm", "", 400, 150},
        {"keyboard_echo.asm", "hello world", 0, 33},
        {"snake_maze.asm", "", 0, 100},
        {"stepper_motor.asm", "", 0, 66},
    };
    for (const BackCase& c : cases) {
        const auto run = [&c](int limit, std::vector<std::string> more) {
            std::vector<std::string> args = {"run", (examplesDir() / c.example).string(), "--keys", c.keys};
            if (limit > 0)
                args.insert(args.end(), {"--max-steps", std::to_string(limit)});
            args.insert(args.end(), more.begin(), more.end());
            return args;
        };
        const JsonValue back = cliJson(run(c.limit, {"--back", std::to_string(c.back)}));
        const int steps = static_cast<int>(back["steps"].number) - c.back;
        EXPECT_EQ(back["rewound"].number, c.back) << c.example;
        const JsonValue expected = cliJson(run(steps, {}));
        EXPECT_EQ(expected["steps"].number, steps) << c.example;
        EXPECT_EQ(machineOf(back), machineOf(expected)) << c.example;
    }
}

TEST_F(CliTest, BackKeepsTheStopAndStopsAtTheStart)
{
    const std::string loop = (examplesDir() / "counted_loop.asm").string();
    const CliResult plain = cli({"run", loop});
    const CliResult r = cli({"run", loop, "--back", "1000"});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(plain.out.substr(0, plain.out.find("registers")) + "rewound: 34\n",
              r.out.substr(0, r.out.find("registers")));
    EXPECT_NE(r.out.find("registers: AL=00 BL=00 CL=00 DL=00 IP=00 SP=BF SR=00\n"), std::string::npos) << r.out;
    const JsonValue none = cliJson({"run", loop, "--back", "0"});
    EXPECT_EQ(none["rewound"].number, 0);
    EXPECT_EQ(flat(none["registers"]), flat(cliJson({"run", loop})["registers"]));
    EXPECT_EQ(cli({"run", loop, "--back", "-1"}).exitCode, 2);
    EXPECT_EQ(cli({"assemble", loop, "--back", "1"}).exitCode, 2);

    // Wound back over a run-time error: its list lines go, the error report and the exit
    // code stay.
    write("e.asm", "\tMOV\tAL,5\r\n\tPOP\tBL\r\n\tEND");
    const JsonValue error = cliJson({"run", "e.asm", "--back", "1"});
    EXPECT_EQ(cli({"run", "e.asm", "--back", "1"}).exitCode, 1);
    EXPECT_EQ(error["stop"].text, "error");
    EXPECT_EQ(error["errors"].items.size(), 1U);
    EXPECT_EQ(error["list"].items.back().text.find("Stack underflow"), std::string::npos);
    EXPECT_EQ(error["registers"]["AL"].text, "05");

    // Keys ran out: the IN that found none is no step, in the count as in the winding.
    const JsonValue keys =
        cliJson({"run", (examplesDir() / "keyboard_echo.asm").string(), "--keys", "ab", "--back", "2"});
    EXPECT_EQ(keys["stop"].text, "keys-exhausted");
    EXPECT_EQ(keys["rewound"].number, 2);
    EXPECT_EQ(flat(keys["registers"]),
              flat(cliJson({"run", (examplesDir() / "keyboard_echo.asm").string(), "--keys", "ab", "--max-steps",
                            std::to_string(static_cast<int>(keys["steps"].number) - 2)})["registers"]));
}

// The heater's ticks are wound back one by one, each at its own step, as a run that takes
// every tick of every timer in its place (the reference) records and winds them. The
// plain run defers the heater's ticks to the next port 03 access; with a recording they
// must be in the journal at their steps, or a wound-back room shows the temperature of
// the last access (0.00 for a program that switched the heater on and looped).
TEST_F(CliTest, BackShowsTheHeaterAsATickByTickRecordingDoes)
{
    struct HeaterCase {
        const char* what;
        std::string source;
        int clockMs, hwTimerMs;
        std::uint64_t maxSteps, back;
    };
    const auto crlf = [](std::initializer_list<const char*> lines) {
        std::string text;
        for (const char* line : lines)
            text += std::string(line) + "\r\n";
        return text;
    };
    const std::string warmUp = crlf({"\tMOV\tAL,80", "\tOUT\t03", "L:", "\tINC\tBL", "\tJMP\tL", "\tEND"});
    const std::string thermostat = crlf({"Check:", "\tIN\t03", "\tCMP\tAL,1", "\tJZ\tWarm", "\tMOV\tAL,80", "\tOUT\t03",
                                         "\tJMP\tCheck", "Warm:", "\tMOV\tAL,0", "\tOUT\t03", "\tJMP\tCheck", "\tEND"});
    // Heater on, then interrupts whose ticks fall on the heater's.
    const std::string interrupts = crlf({"\tJMP\tStart", "\tDB\t50", "Start:", "\tMOV\tAL,80", "\tOUT\t03", "\tSTI",
                                         "L:", "\tINC\tBL", "\tJMP\tL", "\tORG\t50", "\tINC\tDL", "\tIRET", "\tEND"});
    const std::vector<HeaterCase> cases = {
        {"warm-up", warmUp, 1000, 5000, 100, 10},
        {"warm-up, fast clock", warmUp, 2, 5000, 20000, 4321},
        {"warm-up, slow clock", warmUp, 9500, 5000, 60, 17},
        {"thermostat, odd clock", thermostat, 737, 5000, 600, 123},
        {"thermostat, huge clock", thermostat, 3000000, 7000000, 200, 31},
        {"interrupts on the heater's ticks", interrupts, 1000, 3000, 300, 44},
    };
    // The plain run, and the runs that watch every step (--trace) or every tick (--events).
    const std::vector<std::vector<std::string>> watchers = {{}, {"--trace"}, {"--events", "h.jsonl"}};
    for (const HeaterCase& c : cases) {
        SCOPED_TRACE(c.what);
        write("h.asm", c.source);
        std::vector<JsonValue> backs;
        for (const std::vector<std::string>& watcher : watchers) {
            std::vector<std::string> args = {"run",           "h.asm",
                                             "--clock-ms",    std::to_string(c.clockMs),
                                             "--hw-timer-ms", std::to_string(c.hwTimerMs),
                                             "--max-steps",   std::to_string(c.maxSteps),
                                             "--back",        std::to_string(c.back)};
            args.insert(args.end(), watcher.begin(), watcher.end());
            backs.push_back(cliJson(args));
        }
        cli::CliFrontend frontend(c.source, "");
        Machine machine(&frontend);
        Rewind rewind(machine);
        const TickByTickResult ticked = runTickByTick(machine, static_cast<std::uint64_t>(c.clockMs),
                                                      static_cast<std::uint64_t>(c.hwTimerMs), c.maxSteps);
        ASSERT_EQ(rewind.stepBackBy(c.back), c.back);
        cli::RunOutcome outcome;
        outcome.steps = ticked.steps;
        const std::optional<JsonValue> expected = parseJson(cli::jsonReport(machine, frontend, true, &outcome));
        ASSERT_TRUE(expected.has_value());
        for (std::size_t i = 0; i < backs.size(); ++i) {
            SCOPED_TRACE(i == 0 ? "plain" : watchers[i][0]);
            EXPECT_EQ(backs[i]["steps"].number, static_cast<double>(ticked.steps));
            EXPECT_EQ(flat(backs[i]["devices"]["heater"]), flat((*expected)["devices"]["heater"]));
            EXPECT_EQ(machineOf(backs[i]), machineOf(*expected));
            EXPECT_EQ(backs[i]["status"].text, (*expected)["status"].text);
        }
    }
}

} // namespace
} // namespace bytebench::test
