// The run loop skips and batches timer ticks for speed. These tests hold it to a plain
// loop that runs every tick of every timer one by one, in the order heater, hardware
// timer, CPU clock at equal times.
#include <gtest/gtest.h>

#include "JsonValue.h"
#include "cli/CliFrontend.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "cli/Json.h"
#include "machine/Machine.h"

namespace bytebench::test {
namespace {

struct Reference {
    std::uint64_t steps = 0;
    std::uint64_t timeMs = 0;
};

Reference runTickByTick(Machine& machine, const cli::CliOptions& options)
{
    machine.run();
    const std::uint64_t first = machine.stepCount();
    std::uint64_t nextHeater = 1000, nextHw = options.hwTimerMs, nextClock = options.clockMs;
    Reference result;
    while (machine.running() && machine.stepCount() - first < options.maxSteps) {
        const std::uint64_t now = std::min({nextHeater, nextHw, nextClock});
        result.timeMs = now;
        if (nextHeater == now) {
            machine.heaterTick();
            nextHeater += 1000;
        }
        if (nextHw == now) {
            machine.hardwareTimerTick();
            nextHw += options.hwTimerMs;
        }
        if (nextClock == now && machine.running()) {
            machine.clockTick();
            nextClock += options.clockMs;
        }
    }
    result.steps = machine.stepCount() - first;
    return result;
}

struct Case {
    const char* what;
    std::string source;
    int clockMs, hwTimerMs;
    std::uint64_t maxSteps;
};

std::string crlf(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

TEST(CliVirtualTime, SameResultsAsTickingEveryTimer)
{
    const std::string thermostat = crlf({"Check:", "\tIN\t03", "\tCMP\tAL,1", "\tJZ\tWarm", "\tMOV\tAL,80", "\tOUT\t03",
                                         "\tJMP\tCheck", "Warm:", "\tMOV\tAL,0", "\tOUT\t03", "\tJMP\tCheck", "\tEND"});
    // Heater on, a long wait without looking, then off and another wait: the batched
    // ticks must land on both sides of each port access exactly as before.
    const std::string longWait =
        crlf({"\tMOV\tAL,80", "\tOUT\t03", "\tMOV\tBL,40", "A:",       "\tMOV\tCL,FF",   "B:",          "\tDEC\tCL",
              "\tJNZ\tB",     "\tDEC\tBL", "\tJNZ\tA",     "\tIN\t03", "\tMOV\t[40],AL", "\tMOV\tAL,0", "\tOUT\t03",
              "\tMOV\tBL,8",  "C:",        "\tMOV\tCL,FF", "D:",       "\tDEC\tCL",      "\tJNZ\tD",    "\tDEC\tBL",
              "\tJNZ\tC",     "\tIN\t03",  "\tHALT",       "\tEND"});
    const std::string interrupts = crlf({"\tJMP\tStart", "\tDB\t50", "Start:", "\tSTI", "L:", "\tINC\tBL", "\tJMP\tL",
                                         "\tORG\t50", "\tPUSHF", "\tINC\tDL", "\tPOPF", "\tIRET", "\tEND"});
    const std::string overflow = crlf({"\tSTI", "L:", "\tJMP\tL", "\tEND"});
    const std::vector<Case> cases = {
        {"thermostat", thermostat, 1000, 5000, 5000},
        {"thermostat, odd clock", thermostat, 737, 5000, 5000},
        {"thermostat, fast clock", thermostat, 2, 5000, 200000},
        {"long wait", longWait, 1000, 5000, 1000000},
        {"long wait, slow clock", longWait, 4096, 5000, 1000000},
        {"interrupts", interrupts, 1000, 5000, 3000},
        {"interrupts, equal periods", interrupts, 1000, 3000, 3000},
        {"interrupts, odd periods", interrupts, 300, 7000, 3000},
        {"overflow from the timer", overflow, 4096, 1, 100},
        {"timer faster than clock", interrupts, 50, 7, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cli::CliOptions options;
        options.command = cli::Command::Run;
        options.clockMs = c.clockMs;
        options.hwTimerMs = c.hwTimerMs;
        options.maxSteps = c.maxSteps;

        cli::CliFrontend fast(c.source, "");
        Machine fastMachine(&fast);
        const cli::RunOutcome outcome = cli::runInVirtualTime(fastMachine, options, nullptr);

        cli::CliFrontend slow(c.source, "");
        Machine slowMachine(&slow);
        slowMachine.setClockInterval(c.clockMs);
        slowMachine.setHardwareTimerInterval(c.hwTimerMs);
        const Reference reference = runTickByTick(slowMachine, options);

        EXPECT_EQ(outcome.steps, reference.steps);
        EXPECT_EQ(outcome.timeMs, reference.timeMs);
        cli::RunOutcome same = outcome;
        EXPECT_EQ(cli::jsonReport(fastMachine, fast, true, &same), cli::jsonReport(slowMachine, slow, true, &same));
        EXPECT_EQ(fastMachine.heater().temperature, slowMachine.heater().temperature); // all digits
        EXPECT_EQ(fastMachine.heater().labelByte, slowMachine.heater().labelByte);
    }
}

TEST(CliJson, WriterEscapesEveryByteItMustAndReadsBack)
{
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    cli::JsonWriter json;
    json.beginObject().key("s").string(every).key("a").beginArray().number(-5).fixed(21.755, 2).boolean(false);
    json.null().beginObject().endObject().endArray().key("e").beginArray().endArray().endObject();
    EXPECT_EQ(json.text().find_first_of(std::string("\x7F\x80\xFF\x01\n", 5)), std::string::npos);
    const std::optional<JsonValue> back = parseJson(json.text());
    ASSERT_TRUE(back.has_value()) << json.text();
    EXPECT_EQ((*back)["s"].text, every);
    EXPECT_EQ((*back)["a"].items.size(), 5U);
    EXPECT_EQ((*back)["a"][1].text, "21.75"); // the double just below 21.755
    EXPECT_TRUE((*back)["e"].items.empty());
    EXPECT_EQ(cli::jsonQuoted("a\"b\\c\td"), "\"a\\\"b\\\\c\\u0009d\"");
}

} // namespace
} // namespace bytebench::test
