// Marking and run --events run silent batches of steps between what the event stream
// hears. The same runs taken one step at a time (an observer that hears every step keeps
// batches from running) must give the same stream, event for event with its step, time
// and address, the same end and the same machine.
#include "ExerciseFixture.h"

#include <set>

#include "../core/RandomPrograms.h"
#include "debugger/Debugger.h"
#include "exercise/Check.h"
#include "exercise/EventRun.h"
#include "exercise/Observer.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"

namespace bytebench::exercise::test {
namespace {

using bytebench::test::ProgramGenerator;

class Lines : public EventSink {
public:
    void event(const Event& e) override
    {
        lines.push_back(eventJson(e));
        events.push_back(e);
    }
    std::vector<std::string> lines;
    std::vector<Event> events;
};

// Hears every step and nothing else, and so keeps the machine from running batches.
class EveryStep : public MachineObserver {
public:
    Hearing hearing() const override { return {true, 0, false, {}}; }
};

struct RunSetup {
    std::string source, keys;
    RunLimits limits;
    std::set<int> breakpointLines;
    std::vector<CellWatch> cellWatches;
    std::vector<PortWatch> portWatches;
};

struct Outcome {
    std::vector<std::string> lines;
    std::vector<Event> events;
    std::string end;
};

std::string machineText(const Machine& m)
{
    std::string s;
    for (int code = 0; code < kRegisterCount; ++code)
        s += hexText(static_cast<std::int8_t>(m.reg(code))) + " ";
    for (int a = 0; a < 256; ++a)
        s += hexText(static_cast<std::int8_t>(m.cellValue(a)));
    const PortBus& p = m.ports();
    s += " lights " + std::to_string(p.trafficLights().lastByte) + " seg " +
         std::to_string(p.sevenSegment().leftDigitPattern) + " " + std::to_string(p.sevenSegment().rightDigitPattern) +
         " heater " + std::to_string(p.heater().heaterOn) + " " + std::to_string(p.heater().temperature) + " snake " +
         std::to_string(p.snake().x) + " " + std::to_string(p.snake().y) + " stepper " +
         std::to_string(p.stepper().oldPattern) + " steps " + std::to_string(m.stepCount()) + " status [" +
         m.display().statusCaption() + "]";
    return s;
}

Outcome observe(const RunSetup& setup, bool stepByStep)
{
    const std::string text = toCrLf(setup.source);
    Lines sink;
    Script script(text, setup.keys);
    Observer observer(sink, text);
    Machine machine(&script);
    Debugger debugger(machine);
    debugger.setBreakpoints(setup.breakpointLines);
    debugger.setCellWatches(setup.cellWatches);
    debugger.setPortWatches(setup.portWatches);
    EveryStep every;
    const ScopedObserver forced(machine.observers(), stepByStep ? &every : nullptr);
    const RunResult r = runObserved(machine, observer, setup.limits);
    Outcome out;
    out.lines = std::move(sink.lines);
    out.events = std::move(sink.events);
    out.end = std::string(r.stop) + " steps " + std::to_string(r.steps) + " ms " + std::to_string(r.timeMs) + " ip " +
              std::to_string(r.lastIp) + " " + machineText(machine);
    return out;
}

RunSetup randomSetup(ProgramGenerator& gen, unsigned seed)
{
    RunSetup s;
    s.source = seed % 2 ? gen.interruptedProgram() : gen.program();
    for (const int key : gen.keys())
        s.keys += static_cast<char>(key);
    s.limits.clockMs = gen.pick(0, 1) ? 1000 : gen.pick(1, 900);
    s.limits.hwTimerMs = gen.pick(0, 1) ? gen.pick(1, 6000) : gen.pick(1, 60) * 1000;
    s.limits.everyHeaterReading = gen.pick(0, 1) == 0;
    if (gen.pick(0, 3) == 0)
        s.limits.maxTimeMs =
            static_cast<std::uint64_t>(gen.pick(1, 400)) * static_cast<std::uint64_t>(gen.pick(1, 1000));
    if (gen.pick(0, 3) == 0)
        s.breakpointLines.insert(gen.pick(1, 40));
    if (gen.pick(0, 3) == 0) {
        const int first = gen.pick(0, 1) ? gen.pick(0xB8, 0xFF) : gen.pick(0, 0x6F);
        s.cellWatches.push_back({first, std::min(255, first + gen.pick(0, 3))});
    }
    if (gen.pick(0, 4) == 0)
        s.portWatches.push_back({gen.pick(0, 6), gen.pick(0, 1) == 0, true});
    return s;
}

// Random programs (every instruction group, ports 00..06 with the heater on 03, the
// screen, INT and the hardware timer's interrupts, code that writes over itself, keys
// and Esc, a debugger's breakpoints and watches), each stopped by the step limit at
// every boundary of its run or at a few, and sometimes by a time limit.
TEST(ObservedBatches, GiveTheStreamThatSingleStepsGive)
{
    int compared = 0;
    for (unsigned seed = 1; compared < 200 && seed < 5000; ++seed) {
        ProgramGenerator gen(seed + 9100);
        RunSetup setup = randomSetup(gen, seed);
        {
            Script script(toCrLf(setup.source));
            Machine probe(&script);
            probe.assemble();
            if (!probe.mayRun())
                continue; // a jump too far: not a program
        }
        setup.limits.maxSteps = 400;
        const Outcome whole = observe(setup, true);
        ASSERT_EQ(whole.lines, observe(setup, false).lines) << "seed " << seed << "\n" << setup.source;
        std::vector<std::uint64_t> limits;
        const std::uint64_t steps = whole.events.empty() ? 0 : whole.events.back().step;
        if (compared % 4 == 0) {
            for (std::uint64_t limit = 0; limit <= steps + 1; ++limit)
                limits.push_back(limit);
        } else {
            for (int n = 0; n < 6; ++n)
                limits.push_back(static_cast<std::uint64_t>(gen.pick(0, static_cast<int>(steps) + 1)));
        }
        for (const std::uint64_t limit : limits) {
            setup.limits.maxSteps = limit;
            const Outcome expected = observe(setup, true);
            const Outcome actual = observe(setup, false);
            ASSERT_EQ(expected.lines, actual.lines) << "seed " << seed << ", limit " << limit << "\n" << setup.source;
            ASSERT_EQ(expected.end, actual.end) << "seed " << seed << ", limit " << limit << "\n" << setup.source;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 200);
}

// A check is handed only the events it reads (Check::wants): on the streams of random
// runs, every kind of check decides as it does when it meets every event.
TEST(ObservedBatches, ChecksDecideTheSameOnTheEventsTheyRead)
{
    const Exercise exercise = exerciseFrom(R"(
title = "t"
[[check]]
kind = "stop"
is = ["halt", "error"]
message = "m"
[[check]]
kind = "port"
port = 1
writes = [0x30, 0x50]
match = "contains"
message = "m"
[[check]]
kind = "port"
port = 2
writes = [0x00]
match = "start"
message = "m"
[[check]]
kind = "register"
register = "AL"
equals = 0
message = "m"
[[check]]
kind = "vdu"
row = 0
column = 0
text = "A"
message = "m"
[[check]]
kind = "heater"
min = 10.0
max = 30.0
after_ms = 3000
message = "m"
[[check]]
kind = "snake"
square = [1, 0]
avoid_walls = true
message = "m"
[[check]]
kind = "stepper"
angle = 15
message = "m"
[[check]]
kind = "seven_segment"
sequence = [" 8"]
message = "m"
[[check]]
kind = "interrupts"
min = 2
message = "m"
[[check]]
kind = "stop"
is = "halt"
within_steps = 30
message = "m"
[[check]]
kind = "interrupts"
min = 1
before_ms = 40000
message = "m"
)");
    ASSERT_EQ(exercise.checks.size(), 12u);
    int compared = 0;
    for (unsigned seed = 1; compared < 300 && seed < 5000; ++seed) {
        ProgramGenerator gen(seed + 20000);
        RunSetup setup = randomSetup(gen, seed);
        setup.breakpointLines.clear();
        setup.cellWatches.clear();
        setup.portWatches.clear();
        setup.limits.maxSteps = 400;
        const Outcome run = observe(setup, false);
        if (run.events.size() < 2)
            continue;
        Script script(toCrLf(setup.source));
        Machine machine(&script);
        for (const CheckRule& rule : exercise.checks) {
            Check all(rule), read(rule);
            all.start(machine);
            read.start(machine);
            for (const Event& e : run.events) {
                all.event(e);
                if (read.wants(e))
                    read.event(e);
            }
            const RunEnd end{"step-limit", 400, 400000};
            all.finish(machine, end);
            read.finish(machine, end);
            ASSERT_EQ(all.result().verdict, read.result().verdict) << checkTitle(rule) << ", seed " << seed;
            ASSERT_EQ(all.result().detail, read.result().detail) << checkTitle(rule) << ", seed " << seed;
            ASSERT_EQ(all.result().step, read.result().step) << checkTitle(rule) << ", seed " << seed;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 300);
}

} // namespace
} // namespace bytebench::exercise::test
