// runSilently against step(): random programs run once a clock tick at a time and once
// in silent runs between the same timer events must leave the same machine behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "RandomPrograms.h"
#include "TestSupport.h"
#include "cli/TickByTick.h"
#include "debugger/Debugger.h"
#include "machine/ByteText.h"
#include "processor/VirtualRun.h"

namespace bytebench::test {
namespace {

// Everything a user or a report can see, as text, so that a difference reads plainly.
std::string snapshot(const Machine& m, const RecordingFrontend& fe)
{
    std::string s;
    char line[160];
    for (int code = 0; code < kRegisterCount; ++code)
        s += m.display().registerCaption(code) + (m.display().registerHighlighted(code) ? "*" : "") + "\n";
    for (int a = 0; a < 256; ++a) {
        const TokNode* node = m.cell(a);
        if (!node)
            continue;
        std::snprintf(line, sizeof line, "%02X %s %s %d %d %d\n", a, node->hexText().c_str(), node->cellText().c_str(),
                      node->runtimeWritten, node->sourcePos, node->sourceLen);
        s += line;
    }
    std::snprintf(line, sizeof line, "lights %02X seg %02X %02X heater %d %.4f %d snake %d %d stepper %d %d\n",
                  m.ports().trafficLights().lastByte, m.ports().sevenSegment().leftDigitPattern,
                  m.ports().sevenSegment().rightDigitPattern, m.ports().heater().heaterOn,
                  m.ports().heater().temperature, m.ports().heater().labelByte, m.ports().snake().x,
                  m.ports().snake().y, m.ports().stepper().oldPattern, m.ports().stepper().erasedPattern);
    s += line;
    std::snprintf(line, sizeof line, "stop %d steps %llu running %d mayRun %d readOnly %d sel %d %d\n",
                  static_cast<int>(m.lastStop()), static_cast<unsigned long long>(m.stepCount()), m.running(),
                  m.mayRun(), m.display().editorReadOnly(), m.display().selectionStart(),
                  m.display().selectionLength());
    s += line;
    std::snprintf(line, sizeof line, "status %d %d [", static_cast<int>(m.display().statusStyle()),
                  m.display().statusCountdown());
    s += line + m.display().statusCaption() + "]\n";
    for (int w = 0; w < kPeripheralWindowCount; ++w)
        s += m.ports().peripheralVisible(static_cast<PeripheralWindow>(w)) ? '1' : '0';
    s += "\n";
    for (std::string_view l : m.listFile().lines())
        s.append(l).append("\n");
    for (const std::string& e : fe.errors)
        s += "error " + e + "\n";
    for (const std::string& e : fe.events)
        s += e + "\n";
    std::snprintf(line, sizeof line, "keys %d divide %d beeps %d\n", fe.readKeyCalls, fe.divideByZeroCalls, fe.beeps);
    return s + line;
}

struct Schedule {
    int ticksBetweenEvents;
    int events;
};

// Runs the machine through the schedule and returns a snapshot at each timer event.
// Between events the CPU clock ticks; silent runs take as many ticks as they will and
// single steps do the rest. After a stop the Continue button is pressed, a few times.
std::vector<std::string> drive(Rig& rig, const Schedule& schedule, bool silent)
{
    Machine& m = rig.m;
    std::vector<std::string> snapshots;
    m.run();
    int resumes = 3;
    for (int event = 0; event < schedule.events; ++event) {
        int left = schedule.ticksBetweenEvents;
        while (left > 0 && m.running()) {
            if (silent) {
                const auto ran = static_cast<int>(m.runSilently(static_cast<std::uint64_t>(left)));
                left -= ran;
                if (ran > 0)
                    continue;
            }
            m.clockTick();
            --left;
        }
        m.ports().hardwareTimerTick();
        m.display().statusTimerTick();
        m.ports().heaterTick();
        snapshots.push_back(snapshot(m, rig.fe));
        if (!m.running() && resumes-- > 0)
            m.continueRun();
    }
    return snapshots;
}

TEST(SilentRun, LeavesWhatSingleStepsLeaveOnRandomPrograms)
{
    int compared = 0;
    for (unsigned seed = 1; compared < 250 && seed < 4000; ++seed) {
        ProgramGenerator gen(seed);
        const std::string source = gen.program();
        const std::deque<int> keys = gen.keys();
        const Schedule schedule{gen.pick(1, 40), gen.pick(5, 60)};

        Rig stepped, silent;
        if (!stepped.assemble(source) || !silent.assemble(source))
            continue; // a jump too far: not a program
        stepped.fe.keys = keys;
        silent.fe.keys = keys;
        const std::vector<std::string> expected = drive(stepped, schedule, false);
        const std::vector<std::string> actual = drive(silent, schedule, true);
        ASSERT_EQ(expected.size(), actual.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(expected[i], actual[i]) << "seed " << seed << ", timer event " << i << "\n" << source;
        ++compared;
    }
    EXPECT_EQ(compared, 250);
}

// What a debugger watches in one of the random runs; the same on both sides.
struct Watches {
    std::set<int> breakpointLines;
    std::vector<CellWatch> cells;
    std::vector<PortWatch> ports;
};

struct Ending {
    std::uint64_t steps = 0;
    std::uint64_t timeMs = 0;
    std::string state;
};

// One run of the source with the debugger's watches, stopped after at most maxSteps
// steps: through the run loop, which takes its silent batches between the timers'
// events, or with every tick of every timer one at a time.
Ending runOnce(const std::string& source, const std::deque<int>& keys, const Watches& watches, int clockMs,
               int hwTimerMs, std::uint64_t maxSteps, bool fast)
{
    Rig rig;
    rig.assemble(source);
    rig.fe.keys = keys;
    Debugger debugger(rig.m);
    debugger.setBreakpoints(watches.breakpointLines);
    debugger.setCellWatches(watches.cells);
    debugger.setPortWatches(watches.ports);
    Ending ending;
    if (fast) {
        rig.m.ports().setClockInterval(clockMs);
        rig.m.ports().setHardwareTimerInterval(hwTimerMs);
        rig.m.run();
        VirtualRunLimits limits;
        limits.maxSteps = maxSteps;
        const VirtualRunResult result = runVirtualTime(rig.m, limits);
        ending.steps = result.steps;
        ending.timeMs = result.timeMs;
    } else {
        const TickByTickResult result =
            runTickByTick(rig.m, static_cast<std::uint64_t>(clockMs), static_cast<std::uint64_t>(hwTimerMs), maxSteps);
        ending.steps = result.steps;
        ending.timeMs = result.timeMs;
    }
    // A silent batch tells the front end of its device changes once, at its end, after a
    // window it showed on the way: which calls came counts, not how often or in what order.
    std::vector<std::string>& events = rig.fe.events;
    std::sort(events.begin(), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());
    ending.state = snapshot(rig.m, rig.fe);
    return ending;
}

// The run loop's fast path against the clock ticked once a step: random programs (code
// that writes over itself, the hardware timer interrupting, breakpoints, cell and port
// watches), stopped by a step limit at every boundary of the run, leave the same machine
// behind, so the states at each step are the same trace both ways.
TEST(SilentRun, RunLoopLeavesWhatEveryTickLeavesAtEveryStepLimit)
{
    int compared = 0;
    for (unsigned seed = 1; compared < 150 && seed < 4000; ++seed) {
        ProgramGenerator gen(seed + 7000);
        const std::string source = seed % 2 ? gen.interruptedProgram() : gen.program();
        const std::deque<int> keys = gen.keys();
        Watches watches;
        for (int n = gen.pick(0, 2); n > 0; --n)
            watches.breakpointLines.insert(gen.pick(1, 40));
        if (gen.pick(0, 2) == 0) {
            // Mostly the stack's top cells or the cells the programs' MOVs reach.
            const int first = gen.pick(0, 1) ? gen.pick(0xB8, 0xBF) : gen.pick(0, 0x6F);
            watches.cells.push_back({first, std::min(255, first + gen.pick(0, 3))});
        }
        if (gen.pick(0, 3) == 0)
            watches.ports.push_back({gen.pick(0, 6), gen.pick(0, 1) == 0, true});
        const int clockMs = gen.pick(0, 1) ? 1000 : gen.pick(1, 900);
        const int hwTimerMs = gen.pick(0, 1) ? gen.pick(1, 6000) : gen.pick(1, 60) * 1000;
        {
            Rig probe;
            if (!probe.assemble(source))
                continue; // a jump too far: not a program
        }
        const Ending whole = runOnce(source, keys, watches, clockMs, hwTimerMs, 400, false);
        for (std::uint64_t limit = 0; limit <= whole.steps + 1; ++limit) {
            const Ending expected = runOnce(source, keys, watches, clockMs, hwTimerMs, limit, false);
            const Ending actual = runOnce(source, keys, watches, clockMs, hwTimerMs, limit, true);
            ASSERT_EQ(expected.steps, actual.steps) << "seed " << seed << ", limit " << limit << "\n" << source;
            ASSERT_EQ(expected.timeMs, actual.timeMs) << "seed " << seed << ", limit " << limit << "\n" << source;
            ASSERT_EQ(expected.state, actual.state) << "seed " << seed << ", limit " << limit << "\n" << source;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 150);
}

// Programs made of the loops teaching programs are made of, which a silent run takes as
// fused records (INC or DEC, perhaps a CMP, a jump back), with a few statements between
// them, some of which store into the code and so rewrite the loops' bytes while they run.
std::string loopProgram(ProgramGenerator& gen, bool interrupted)
{
    const auto reg = [&gen] { return std::string(1, "ABCD"[gen.pick(0, 3)]) + "L"; };
    const auto hex = [&gen](int low, int high) { return hexText(static_cast<std::int8_t>(gen.pick(low, high))); };
    static const char* kJumps[] = {"JNZ", "JNZ", "JZ", "JS", "JNS", "JO", "JNO", "JMP"};
    std::string text = interrupted ? "\tJMP\tStart\r\n\tDB\t80\r\nStart:\r\n\tSTI\r\n" : "";
    for (int block = 0, blocks = gen.pick(1, 4); block < blocks; ++block) {
        for (int n = gen.pick(0, 3); n > 0; --n) {
            switch (gen.pick(0, 3)) {
            case 0: text += "\tMOV\t" + reg() + "," + hex(0, 255) + "\r\n"; break;
            case 1: text += "\tMOV\t[" + hex(0, 0x3F) + "]," + reg() + "\r\n"; break;
            case 2: text += "\tADD\t" + reg() + "," + hex(0, 255) + "\r\n"; break;
            default: text += "\tNOP\r\n"; break;
            }
        }
        const std::string counter = reg();
        const std::string label = "Q" + std::to_string(block);
        text += "\tMOV\t" + counter + "," + hex(0, 6) + "\r\n";
        text += label + ":\r\n\t" + (gen.pick(0, 1) ? "INC\t" : "DEC\t") + (gen.pick(0, 3) ? counter : reg()) + "\r\n";
        switch (gen.pick(0, 3)) {
        case 0: break;
        case 1: text += "\tCMP\t" + counter + "," + reg() + "\r\n"; break;
        case 2: text += "\tCMP\t" + counter + ",[" + hex(0, 0x3F) + "]\r\n"; break;
        default: text += "\tCMP\t" + counter + "," + hex(-6, 6) + "\r\n"; break;
        }
        text += std::string("\t") + kJumps[gen.pick(0, 7)] + "\t" + label + "\r\n";
    }
    text += "\tJMP\t" + std::string(interrupted ? "Start" : "Q0") + "\r\n";
    if (interrupted)
        text += "\tORG\t80\r\n\tPUSHF\r\n\tINC\tDL\r\n\tPOPF\r\n\tIRET\r\n";
    return text + "\tEND\r\n";
}

// The same for those loops: a step limit, an interrupt or a breakpoint at every step of a
// fused record, and code that rewrites a record the run has decoded.
TEST(SilentRun, FusedLoopsLeaveWhatEveryTickLeavesAtEveryStepLimit)
{
    int compared = 0;
    for (unsigned seed = 1; compared < 100 && seed < 4000; ++seed) {
        ProgramGenerator gen(seed + 9000);
        const std::string source = loopProgram(gen, seed % 3 == 0);
        Watches watches;
        for (int n = gen.pick(0, 2); n > 0; --n)
            watches.breakpointLines.insert(gen.pick(1, 24));
        const int clockMs = gen.pick(0, 1) ? 1 : gen.pick(1, 90);
        const int hwTimerMs = gen.pick(1, 400);
        {
            Rig probe;
            if (!probe.assemble(source))
                continue;
        }
        const Ending whole = runOnce(source, {}, watches, clockMs, hwTimerMs, 300, false);
        for (std::uint64_t limit = 0; limit <= whole.steps + 1; ++limit) {
            const Ending expected = runOnce(source, {}, watches, clockMs, hwTimerMs, limit, false);
            const Ending actual = runOnce(source, {}, watches, clockMs, hwTimerMs, limit, true);
            ASSERT_EQ(expected.steps, actual.steps) << "seed " << seed << ", limit " << limit << "\n" << source;
            ASSERT_EQ(expected.timeMs, actual.timeMs) << "seed " << seed << ", limit " << limit << "\n" << source;
            ASSERT_EQ(expected.state, actual.state) << "seed " << seed << ", limit " << limit << "\n" << source;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 100);
}

// Hand-made edges, under every short schedule: an instruction that overwrites itself
// while the display still owes its source range, then runs into a cell the program
// wrote (no source); a HALT reached by a jump; a stack that overflows.
TEST(SilentRun, LeavesWhatSingleStepsLeaveOnEdgePrograms)
{
    const std::string programs[] = {
        crlf({"\tMOV\tAL,FF", "\tMOV\t[09],AL", "\tMOV\t[06],BL", "\tNOP", "\tHALT", "\tEND"}),
        crlf({"\tJMP\tL", "\tHALT", "L:\tINC\tAL", "\tJNZ\tL", "\tEND"}),
        crlf({"L:\tPUSH\tAL", "\tJMP\tL", "\tEND"}),
        crlf({"\tMOV\tAL,0", "\tMOV\tBL,0", "\tDIV\tAL,BL", "\tEND"}),
        // Each round of the outer loop stores a new bound into the inner loop's CMP (at 0D).
        crlf({"\tMOV\tBL,03", "Outer:\tMOV\tAL,00", "\tMOV\t[0D],BL", "Inner:\tINC\tAL", "\tCMP\tAL,05", "\tJNZ\tInner",
              "\tINC\tBL", "\tJMP\tOuter", "\tEND"}),
        // The loop's INC becomes a DEC (A5 at 00), which has no source.
        crlf({"L:\tINC\tAL", "\tCMP\tAL,08", "\tJNZ\tL", "\tMOV\tBL,A5", "\tMOV\t[00],BL", "\tMOV\tAL,00", "\tJMP\tL",
              "\tEND"}),
        // The loop's CMP gets a register code that names no register (07 at 04): an error.
        crlf({"L:\tDEC\tCL", "\tCMP\tCL,BL", "\tJNZ\tL", "\tMOV\tDL,07", "\tMOV\t[04],DL", "\tJMP\tL", "\tEND"}),
    };
    for (const std::string& source : programs) {
        for (int ticks = 1; ticks <= 5; ++ticks) {
            Rig stepped, silent;
            ASSERT_TRUE(stepped.assemble(source) && silent.assemble(source)) << source;
            const Schedule schedule{ticks, 300 / ticks};
            EXPECT_EQ(drive(stepped, schedule, false), drive(silent, schedule, true)) << source << ticks;
        }
    }
}

// The cases the silent run leaves to the driver, and its step budget.
TEST(SilentRun, StopsBeforeTheKeyboardAndTheHeaterAndAtItsBudget)
{
    Rig rig;
    ASSERT_TRUE(
        rig.assemble(crlf({"\tINC\tAL", "\tINC\tAL", "\tIN\t00", "\tOUT\t03", "\tINC\tBL", "\tHALT", "\tEND"})));
    rig.fe.keys = {'x'};
    rig.m.run();
    EXPECT_EQ(rig.m.runSilently(1), 1U);
    EXPECT_EQ(rig.m.runSilently(100), 1U); // stops before IN 00
    EXPECT_EQ(rig.m.runSilently(100), 0U);
    rig.m.clockTick();
    EXPECT_EQ(rig.reg(AL), 'x');
    EXPECT_EQ(rig.m.runSilently(100), 0U); // OUT 03
    rig.m.clockTick();
    EXPECT_EQ(rig.m.runSilently(100), 2U); // INC BL, HALT
    EXPECT_FALSE(rig.m.running());
    EXPECT_EQ(rig.m.lastStop(), StopReason::Halt);
    EXPECT_EQ(rig.m.display().statusCaption(), " END  Program has halted.");
    EXPECT_EQ(rig.m.runSilently(100), 0U);
}

// Whether a step is under way, as a step-by-step run sees it.
struct StepMarks {
    bool inStep = false;
};

// An observer that hears what it is made to hear and writes down every hook with the
// machine's step count and registers as they stand when it comes; and a hook of a step
// that was not announced to it (but for an error, which may come unannounced).
class HookLog : public MachineObserver {
public:
    HookLog(Hearing hearing, std::vector<std::string>& lines, const StepMarks& marks)
        : hearing_(hearing), lines_(lines), marks_(marks)
    {
    }
    Hearing hearing() const override { return hearing_; }
    void cpuReset(const Machine& m) override { note(m, "reset"); }
    void stepping(const Machine& m, int ip) override
    {
        announcedStep_ = m.stepCount();
        note(m, "stepping " + hexText(static_cast<std::int8_t>(ip)));
    }
    void stopped(const Machine& m, StopReason r) override { note(m, "stopped " + std::string(stopName(r))); }
    void portWritten(const Machine& m, int port, std::uint8_t v) override
    {
        heard(m, "out " + std::to_string(port) + " " + std::to_string(v));
    }
    void portRead(const Machine& m, int port, std::uint8_t v) override
    {
        heard(m, "in " + std::to_string(port) + " " + std::to_string(v));
    }
    void keyRead(const Machine& m, int key) override { heard(m, "key " + std::to_string(key)); }
    void interrupt(const Machine& m, InterruptSource s, int vector) override
    {
        heard(m, "interrupt " + std::to_string(static_cast<int>(s)) + " " + std::to_string(vector));
    }
    void deviceChanged(const Machine& m, Device d) override
    {
        heard(m, "device " + std::to_string(static_cast<int>(d)));
    }
    void cellWritten(const Machine& m, int address) override
    {
        heard(m, "cell " + std::to_string(address) + "=" + std::to_string(m.cellValue(address)));
    }
    void errorReported(const Machine& m, std::string_view message, const TokNode*) override
    {
        note(m, "error " + std::string(message));
    }

private:
    void heard(const Machine& m, const std::string& what)
    {
        // Inside a step the machine has counted it: the announcement came one count before.
        if (marks_.inStep && announcedStep_ + 1 != m.stepCount())
            note(m, "UNANNOUNCED");
        note(m, what);
    }
    void note(const Machine& m, const std::string& what)
    {
        std::string line = std::to_string(m.stepCount()) + " " + what + " |";
        for (int code = 0; code < kRegisterCount; ++code)
            line += " " + hexText(static_cast<std::int8_t>(m.reg(code)));
        lines_.push_back(std::move(line));
    }
    Hearing hearing_;
    std::vector<std::string>& lines_;
    const StepMarks& marks_;
    std::uint64_t announcedStep_ = UINT64_MAX;
};

// Hears every step and nothing else: with it attached no batch runs, and the others are
// told of the same instructions. It marks where each step begins and ends.
class EveryStep : public MachineObserver {
public:
    explicit EveryStep(StepMarks& marks) : marks_(marks) {}
    Hearing hearing() const override { return {true, 0, false, {}}; }
    void stepping(const Machine&, int) override { marks_.inStep = true; }
    void stepped(const Machine&, int, int, StopReason) override { marks_.inStep = false; }
    void stopped(const Machine&, StopReason) override { marks_.inStep = false; }

private:
    StepMarks& marks_;
};

// A watch of the run's ticks that writes down those both paths share.
class TickLog : public RunWatch {
public:
    explicit TickLog(std::vector<std::string>& lines) : lines_(lines) {}
    void heaterTick(std::uint64_t steps, std::uint64_t timeMs) override
    {
        lines_.push_back("heater tick " + std::to_string(steps) + " " + std::to_string(timeMs));
    }
    void interrupt(std::uint64_t steps, std::uint64_t timeMs) override
    {
        lines_.push_back("timer " + std::to_string(steps) + " " + std::to_string(timeMs));
    }

private:
    std::vector<std::string>& lines_;
};

struct Heard {
    std::vector<std::string> lines;
    Ending ending;
    int lastIp = -1;
};

Heard runHeard(const std::string& source, const std::deque<int>& keys, const Watches& watches,
               const std::vector<Hearing>& hearings, bool watched, int clockMs, int hwTimerMs, std::uint64_t maxSteps,
               bool stepByStep)
{
    Rig rig;
    rig.assemble(source);
    rig.fe.keys = keys;
    Debugger debugger(rig.m);
    debugger.setBreakpoints(watches.breakpointLines);
    debugger.setCellWatches(watches.cells);
    debugger.setPortWatches(watches.ports);
    Heard heard;
    StepMarks marks;
    EveryStep every(marks);
    if (stepByStep)
        rig.m.observers().attach(&every); // first: it marks the step before the others hear of it
    std::vector<std::unique_ptr<HookLog>> logs;
    for (const Hearing& h : hearings) {
        logs.push_back(std::make_unique<HookLog>(h, heard.lines, marks));
        rig.m.observers().attach(logs.back().get());
    }
    TickLog ticks(heard.lines);
    rig.m.ports().setClockInterval(clockMs);
    rig.m.ports().setHardwareTimerInterval(hwTimerMs);
    rig.m.run();
    VirtualRunLimits limits;
    limits.maxSteps = maxSteps;
    const VirtualRunResult result = runVirtualTime(rig.m, limits, watched ? &ticks : nullptr);
    heard.ending.steps = result.steps;
    heard.ending.timeMs = result.timeMs;
    heard.lastIp = result.lastIp;
    std::vector<std::string>& events = rig.fe.events;
    std::sort(events.begin(), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());
    heard.ending.state = snapshot(rig.m, rig.fe) + std::string(result.stopName());
    for (const auto& log : logs)
        rig.m.observers().detach(log.get());
    return heard;
}

Hearing randomHearing(ProgramGenerator& gen)
{
    Hearing h;
    h.steps = false;
    h.announced = true;
    h.ports = gen.pick(0, 2) == 0 ? 0xFFFF : static_cast<std::uint16_t>(gen.pick(0, 0x7F));
    h.interrupts = gen.pick(0, 1) == 0;
    h.cells.reset();
    switch (gen.pick(0, 3)) {
    case 0: h.cells.set(); break;
    case 1: break;
    default:
        for (int first = gen.pick(0, 1) ? gen.pick(0xB0, 0xFF) : gen.pick(0, 0x6F), n = gen.pick(1, 64);
             n > 0 && first < 256; --n)
            h.cells.set(static_cast<std::size_t>(first++));
    }
    return h;
}

// Observers that hear less than every step let the run loop take its silent batches, the
// instructions that do what they hear announced to them. Random programs with one to
// three such observers attached, each hearing some ports, interrupts and cells, with and
// without a watch of the run's ticks, under a debugger's breakpoints and watches and a
// step limit at every boundary of the run: through the fast path and one step at a time
// they hear the same hooks in the same order, on the same machine state, and the run
// ends the same; and no step does what they hear without its announcement.
TEST(SilentRun, ObserversHearWhatSingleStepsLetThemHear)
{
    int compared = 0;
    for (unsigned seed = 1; compared < 120 && seed < 4000; ++seed) {
        ProgramGenerator gen(seed + 31000);
        const std::string source = seed % 2 ? gen.interruptedProgram() : gen.program();
        const std::deque<int> keys = gen.keys();
        std::vector<Hearing> hearings;
        for (int n = gen.pick(1, 3); n > 0; --n)
            hearings.push_back(randomHearing(gen));
        Watches watches;
        if (gen.pick(0, 3) == 0)
            watches.breakpointLines.insert(gen.pick(1, 40));
        if (gen.pick(0, 3) == 0) {
            const int first = gen.pick(0, 1) ? gen.pick(0xB8, 0xFF) : gen.pick(0, 0x6F);
            watches.cells.push_back({first, std::min(255, first + gen.pick(0, 3))});
        }
        const bool watched = gen.pick(0, 1) == 0;
        const int clockMs = gen.pick(0, 1) ? 1000 : gen.pick(1, 900);
        const int hwTimerMs = gen.pick(0, 1) ? gen.pick(1, 6000) : gen.pick(1, 60) * 1000;
        {
            Rig probe;
            if (!probe.assemble(source))
                continue; // a jump too far: not a program
        }
        const Heard whole = runHeard(source, keys, watches, hearings, watched, clockMs, hwTimerMs, 400, true);
        for (std::uint64_t limit = 0; limit <= whole.ending.steps + 1; ++limit) {
            const Heard expected = runHeard(source, keys, watches, hearings, watched, clockMs, hwTimerMs, limit, true);
            const Heard actual = runHeard(source, keys, watches, hearings, watched, clockMs, hwTimerMs, limit, false);
            ASSERT_EQ(expected.lines, actual.lines) << "seed " << seed << ", limit " << limit << "\n" << source;
            ASSERT_EQ(expected.ending.steps, actual.ending.steps) << "seed " << seed << ", limit " << limit;
            ASSERT_EQ(expected.ending.timeMs, actual.ending.timeMs) << "seed " << seed << ", limit " << limit;
            ASSERT_EQ(expected.lastIp, actual.lastIp) << "seed " << seed << ", limit " << limit << "\n" << source;
            ASSERT_EQ(expected.ending.state, actual.ending.state) << "seed " << seed << ", limit " << limit;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 120);
}

} // namespace
} // namespace bytebench::test
