// `run --back N`: the state N steps before the stop is the state a run cut short there
// reports; the stop, the steps and the exit code stay those of the whole run.
#include "CliProcess.h"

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
    const JsonValue keys = cliJson({"run", (examplesDir() / "keyboard_echo.asm").string(), "--keys", "ab",
                                    "--back", "2"});
    EXPECT_EQ(keys["stop"].text, "keys-exhausted");
    EXPECT_EQ(keys["rewound"].number, 2);
    EXPECT_EQ(flat(keys["registers"]), flat(cliJson({"run", (examplesDir() / "keyboard_echo.asm").string(),
                                                      "--keys", "ab", "--max-steps",
                                                      std::to_string(static_cast<int>(keys["steps"].number) - 2)})
                                               ["registers"]));
}

} // namespace
} // namespace bytebench::test
