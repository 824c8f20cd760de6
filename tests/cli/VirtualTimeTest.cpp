// The run loop skips and batches timer ticks for speed. These tests hold it to a plain
// loop that runs every tick of every timer one by one, in the order heater, status
// clear, hardware timer, CPU clock at equal times.
#include <gtest/gtest.h>

#include "JsonValue.h"
#include "TickByTick.h"
#include "cli/CliFrontend.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "cli/Json.h"
#include "machine/Machine.h"

namespace bytebench::test {
namespace {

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
    const std::string toggle =
        crlf({"L:", "\tMOV\tAL,80", "\tOUT\t03", "\tMOV\tAL,0", "\tOUT\t03", "\tJMP\tL", "\tEND"});
    const std::string waitForKey = crlf({"\tMOV\tAL,1", "\tIN\t00", "\tEND"});
    // Runs on in code it wrote itself, where no step shows a source text.
    const std::string selfWritten = crlf(
        {"\tMOV\tAL,C0", "\tMOV\t[80],AL", "\tMOV\tAL,0", "\tMOV\t[81],AL", "\tJMP\tX", "\tORG\t80", "X:", "\tEND"});
    // CALL 00 calls itself until the stack overflows: the last push overwrites cell 00,
    // so the error leaves IP on a cell without source. The error restarted the status
    // countdown at that step; the ticks before it must not count after it.
    const std::string callItself = crlf({"\tDB\tCA", "\tDB\t00", "\tEND"});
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
        // Hours of heater ticks between two port accesses, cooling into subnormal numbers.
        {"heater switched, huge clock", toggle, 10000000, 5000000, 400},
        {"heater switched, clock of 29 999 ticks", toggle, 29999000, 100000000, 40},
        {"thermostat, huge clock", thermostat, 3000000, 7000000, 400},
        // The status line cleared ten seconds after it was last set, at equal times
        // before the clock tick.
        {"status before a key wait", waitForKey, 10000, 5000, 10},
        {"status cleared", selfWritten, 1000, 5000, 14},
        {"status kept", selfWritten, 1000, 5000, 13},
        {"status cleared again and again", selfWritten, 123456, 5000, 40},
        {"error on a cell it wrote, status ticks before it", callItself, 3917, 5000, 200},
        {"error on a cell it wrote, nine status ticks before it", callItself, 9000, 5000, 200},
        {"error on a cell it wrote, fast clock", callItself, 2, 5000, 200},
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
        const TickByTickResult reference = runTickByTick(slowMachine, c.clockMs, c.hwTimerMs, c.maxSteps);

        EXPECT_EQ(outcome.steps, reference.steps);
        EXPECT_EQ(outcome.timeMs, reference.timeMs);
        cli::RunOutcome same = outcome;
        EXPECT_EQ(cli::jsonReport(fastMachine, fast, true, &same), cli::jsonReport(slowMachine, slow, true, &same));
        EXPECT_EQ(fastMachine.ports().heater().temperature, slowMachine.ports().heater().temperature); // all digits
        EXPECT_EQ(fastMachine.ports().heater().labelByte, slowMachine.ports().heater().labelByte);
        EXPECT_EQ(fastMachine.display().statusCountdown(), slowMachine.display().statusCountdown());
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
