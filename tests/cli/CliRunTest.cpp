// `run`: stop reasons and exit codes, virtual time, the JSON report and the trace.
#include <cmath>

#include "CliProcess.h"

namespace bytebench::test {
namespace {

struct StopCase {
    const char* what;
    std::string source;
    std::vector<std::string> options;
    const char* stop;
    int exitCode;
    int steps;
    const char* ip;
};

TEST_F(CliTest, EveryStopReasonWithItsExitCode)
{
    const std::string inIn = "\tIN\t00\r\n\tIN\t00\r\n\tHALT\r\n\tEND";
    const std::vector<StopCase> cases = {
        {"halt", "\tMOV\tAL,5\r\n\tHALT\r\n\tEND", {}, "halt", 0, 2, "03"},
        {"END is a halt", "\tNOP\r\n\tEND", {}, "halt", 0, 2, "01"},
        {"run-time error", "\tDB\t1\r\n\tEND", {}, "error", 1, 1, "00"},
        {"assembly error", "\tMOV\tAL,BL\r\n\tEND", {}, "error", 1, 0, "00"},
        {"divide by zero", "\tMOV\tAL,5\r\n\tDIV\tAL,0\r\n\tEND", {}, "divide-by-zero", 1, 2, "03"},
        {"escape", inIn, {"--keys", "a\\e"}, "escape", 3, 2, "04"},
        {"no keys at all", inIn, {}, "keys-exhausted", 3, 0, "00"},
        {"keys run out", inIn, {"--keys", "a"}, "keys-exhausted", 3, 1, "02"},
        {"snake edge", "\tMOV\tAL,8F\r\n\tOUT\t04\r\n\tHALT\r\n\tEND", {}, "snake-edge", 3, 2, "05"},
        {"step limit", "L:\r\n\tJMP\tL\r\n\tEND", {"--max-steps", "7"}, "step-limit", 3, 7, "00"},
        {"step limit 0", "L:\r\n\tJMP\tL\r\n\tEND", {"--max-steps", "0"}, "step-limit", 3, 0, "00"},
        {"halt on the last allowed step", "\tNOP\r\n\tHALT\r\n\tEND", {"--max-steps", "2"}, "halt", 0, 2, "01"},
    };
    for (const StopCase& c : cases) {
        write("p.asm", c.source);
        std::vector<std::string> args = {"run", "p.asm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(cli(args).exitCode, c.exitCode) << c.what;
        const JsonValue json = cliJson(args);
        EXPECT_EQ(json["stop"].text, c.stop) << c.what;
        EXPECT_EQ(json["steps"].number, c.steps) << c.what;
        // A run that starves on IN 00 ends at the tick that tried the IN.
        const int ticks = c.steps + (std::string(c.stop) == "keys-exhausted" ? 1 : 0);
        EXPECT_EQ(json["timeMs"].number, 1000.0 * ticks) << c.what;
        EXPECT_EQ(json["registers"]["IP"].text, c.ip) << c.what;
    }
}

TEST_F(CliTest, RunPlainOutput)
{
    write("p.asm", "\tMOV\tAL,5\r\n\tDIV\tAL,0\r\n\tEND");
    const CliResult r = cli({"run", "p.asm"});
    EXPECT_EQ(r.out, "stop: divide-by-zero\nsteps: 2\ntimeMs: 2000\n"
                     "registers: AL=05 BL=00 CL=00 DL=00 IP=03 SP=BF SR=00\nstatus: DIV\tAL,0\n");
    EXPECT_EQ(r.err, "p.asm: Divide by zero error.\n");

    write("q.asm", "\tDB\t1\r\n\tEND");
    const CliResult error = cli({"run", "q.asm"});
    EXPECT_EQ(error.err, "q.asm:2:2: error: Illegal op code not recognised by CPU.\n");
    EXPECT_NE(error.out.find("status: Illegal op code not recognised by CPU.\n"), std::string::npos);
}

TEST_F(CliTest, RunJsonShape)
{
    write("p.asm", "\tMOV\tAL,5\r\n\tDIV\tAL,0\r\n\tEND");
    const JsonValue json = cliJson({"run", "p.asm"});
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"ok", "status", "errors", "dialogs", "selection", "list", "ram",
                                                     "registers", "stop", "steps", "timeMs", "devices", "version"}));
    EXPECT_TRUE(json["ok"].boolean); // a dialog is no error report
    ASSERT_EQ(json["dialogs"].items.size(), 1U);
    EXPECT_EQ(json["dialogs"][0].text, "Divide by zero error.");
    const JsonValue& devices = json["devices"];
    EXPECT_EQ(devices.keys(), (std::vector<std::string>{"trafficLights", "sevenSegment", "heater", "snake", "stepper",
                                                        "vdu", "visible"}));
    EXPECT_EQ(devices["trafficLights"].text, "00");
    EXPECT_EQ(devices["sevenSegment"]["left"].text, "00");
    EXPECT_EQ(devices["sevenSegment"]["right"].text, "00");
    EXPECT_FALSE(devices["heater"]["on"].boolean);
    EXPECT_EQ(devices["heater"]["temperature"].text, "0.00");
    EXPECT_EQ(devices["snake"]["x"].number, 20);
    EXPECT_EQ(devices["snake"]["y"].number, 20);
    EXPECT_EQ(devices["stepper"]["pattern"].number, 1);
    EXPECT_EQ(devices["stepper"]["angle"].number, 0);
    ASSERT_EQ(devices["vdu"].items.size(), 4U);
    for (const JsonValue& row : devices["vdu"].items)
        EXPECT_EQ(row.text, std::string(16, ' '));
    ASSERT_EQ(devices["visible"].items.size(), 1U);
    EXPECT_EQ(devices["visible"][0].text, "RAM Hexadecimal View");

    // A run-time error is an error report: ok turns false.
    write("q.asm", "\tDB\t1\r\n\tEND");
    EXPECT_FALSE(cliJson({"run", "q.asm"})["ok"].boolean);
}

TEST_F(CliTest, VduShowsBytesAsCharactersAndTheDeviceWindowsFollowTheRule)
{
    // 00 and FF on the screen must come back as the same bytes; the stepper's window
    // closes when the VDU opens (one peripheral at a time).
    write("p.asm", "\tMOV\tAL,3\r\n\tOUT\t05\r\n\tMOV\tAL,0\r\n\tMOV\t[C0],AL\r\n\tMOV\tAL,FF\r\n"
                   "\tMOV\t[FF],AL\r\n\tMOV\tAL,41\r\n\tMOV\t[C1],AL\r\n\tHALT\r\n\tEND");
    const JsonValue json = cliJson({"run", "p.asm"});
    const JsonValue& devices = json["devices"];
    EXPECT_EQ(devices["vdu"][0].text, std::string("\0A", 2) + std::string(14, ' '));
    EXPECT_EQ(devices["vdu"][3].text, std::string(15, ' ') + "\xFF");
    EXPECT_EQ(devices["stepper"]["pattern"].number, 3);
    EXPECT_EQ(devices["stepper"]["angle"].number, -5);
    std::vector<std::string> visible;
    for (const JsonValue& caption : devices["visible"].items)
        visible.push_back(caption.text);
    EXPECT_EQ(visible, (std::vector<std::string>{"VDU C0..FF", "RAM Hexadecimal View"}));
}

TEST_F(CliTest, TimersAtTheSameInstantRunHeaterThenHardwareTimerThenClock)
{
    // The hardware timer and the clock are both due at 4000 ms: the interrupt comes
    // first, so it pushes the address of the NOP at 05 that has not run yet.
    write("irq.asm", "\tJMP\tStart\r\n\tDB\t50\r\nStart:\r\n\tSTI\r\n\tNOP\r\n\tNOP\r\n\tHALT\r\n"
                     "\tORG\t50\r\n\tMOV\tBL,7\r\n\tHALT\r\n\tEND");
    const JsonValue irq = cliJson({"run", "irq.asm", "--hw-timer-ms", "2000"});
    EXPECT_EQ(irq["stop"].text, "halt");
    EXPECT_EQ(irq["ram"][0xBF].text, "05");
    EXPECT_EQ(irq["registers"]["BL"].text, "07");
    EXPECT_EQ(irq["timeMs"].number, 5000);

    // Heater on at 2000 ms; the IN 03 at 34000 ms meets the 32nd tick with the heater
    // on (22.21 degrees) only if that tick runs first; the IN at 32000 ms sees 00.
    for (const auto& [count, al] : {std::pair{"E", "00"}, std::pair{"F", "01"}}) {
        write("heat.asm", std::string("\tMOV\tAL,80\r\n\tOUT\t03\r\n\tMOV\tCL,") + count +
                              "\r\nL:\r\n\tDEC\tCL\r\n\tJNZ\tL\r\n\tIN\t03\r\n\tHALT\r\n\tEND");
        const JsonValue heat = cliJson({"run", "heat.asm"});
        EXPECT_EQ(heat["registers"]["AL"].text, al) << count;
        // The heater ticked once more, at the HALT, than before the IN.
        double t = 0;
        for (int tick = 3; tick <= static_cast<int>(heat["timeMs"].number) / 1000; ++tick)
            t += (40 - t) * 0.025;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.2f", t);
        EXPECT_EQ(heat["devices"]["heater"]["temperature"].text, expected) << count;
        EXPECT_TRUE(heat["devices"]["heater"]["on"].boolean);
    }
}

// The status-clear timer ticks every 1000 ms of virtual time as well. Steps inside code
// the program wrote itself show no source, so the caption of the last step that did
// (at 4000 ms) is cleared ten ticks later, before the clock tick at 14000 ms.
TEST_F(CliTest, StatusLineClearedTenSecondsAfterItWasLastSet)
{
    write("p.asm", "\tMOV\tAL,C0\r\n\tMOV\t[80],AL\r\n\tMOV\tAL,0\r\n\tMOV\t[81],AL\r\n\tJMP\tX\r\n\tORG\t80\r\n"
                   "X:\r\n\tEND\r\n");
    const std::pair<const char*, const char*> cases[] = {
        {"13", "status: JMP\tX\n"}, {"14", "status: \n"}, {"500", "status: \n"}};
    for (const auto& [steps, status] : cases) {
        const CliResult r = cli({"run", "p.asm", "--max-steps", steps});
        EXPECT_TRUE(r.out.ends_with(status)) << steps << ": " << r.out;
    }
}

TEST_F(CliTest, HardwareTimerBetweenSlowClockTicks)
{
    // With a 4096 ms clock and a 1 ms timer, the ticks before STI do nothing and the ones
    // after it push until the stack overflows, 192 ms after the STI, before any step.
    write("p.asm", "\tSTI\r\nL:\r\n\tJMP\tL\r\n\tEND");
    const JsonValue json = cliJson({"run", "p.asm", "--clock-ms", "4096", "--hw-timer-ms", "1"});
    EXPECT_EQ(json["stop"].text, "error");
    EXPECT_EQ(json["steps"].number, 1);
    EXPECT_EQ(json["timeMs"].number, 4096 + 192);
    EXPECT_EQ(json["errors"][0]["message"].text, "Stack overflow.");
    EXPECT_EQ(json["registers"]["SP"].text, "00");
}

TEST_F(CliTest, TraceLines)
{
    write("p.asm", "\tMOV\tAL,15\r\n\tADD\tAL,EB\r\n\tPUSH\tAL\r\n\tIN\t00\r\n\tHALT\r\n\tEND");
    const CliResult r = cli({"run", "p.asm", "--trace", "--keys", "\\x41"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "1 IP=00 OP=D0 AL=15 BL=00 CL=00 DL=00 SP=BF SR=00\n"
                     "2 IP=03 OP=B0 AL=00 BL=00 CL=00 DL=00 SP=BF SR=02\n"
                     "3 IP=06 OP=E0 AL=00 BL=00 CL=00 DL=00 SP=BE SR=02\n"
                     "4 IP=08 OP=F0 AL=41 BL=00 CL=00 DL=00 SP=BE SR=02\n"
                     "5 IP=0A OP=00 AL=41 BL=00 CL=00 DL=00 SP=BE SR=02\n");
    // An IN that finds no key is not executed, so it has no trace line.
    const CliResult starved = cli({"run", "p.asm", "--trace"});
    EXPECT_EQ(std::count(starved.err.begin(), starved.err.end(), '\n'), 3);
}

} // namespace
} // namespace bytebench::test
