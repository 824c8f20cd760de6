#pragma once
// The programs every run path is held to, and what each must come to. A case is a
// program with its clocks, keys, step limit, debugger options and --back; most are drawn
// from a fixed seed, a few are written out for runs that went wrong before. The reference
// is the tick-by-tick clock (tests/cli/TickByTick.h) on a machine with the runner's own
// front end, so its report is written by the same code as the runner's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "RandomPrograms.h"
#include "TickByTick.h"
#include "cli/CliFrontend.h"
#include "cli/CliRunner.h"
#include "cli/DebugOptions.h"
#include "debugger/Debugger.h"
#include "debugger/Rewind.h"
#include "machine/Machine.h"

namespace bytebench::test {

struct ParityCase {
    std::string name;
    std::string source; // CR LF
    int clockMs = 1000;
    int hwTimerMs = 5000;
    std::uint64_t maxSteps = 1000;
    std::string keys;                   // one byte per key
    std::vector<std::string> debugArgs; // --break 3, --watch-port 1, ...
    std::uint64_t back = 0;             // --back N; 0: none

    bool debugged() const { return !debugArgs.empty(); }
    cli::DebugOptions debug() const
    {
        cli::DebugOptions options;
        bool bad = false;
        for (std::size_t i = 0; i + 1 < debugArgs.size(); i += 2)
            cli::parseDebugOption(debugArgs[i], debugArgs[i + 1], options, bad);
        return options;
    }
    // What the window can be given: it reads keys from a person, so a program that may
    // wait for one is left to the runner.
    bool needsNoKeys() const { return source.find("IN\t00") == std::string::npos; }
    // Whether its run is decided by its steps alone, whatever the clock: nothing sets the
    // I flag (so no timer interrupt comes) and nothing reads the room. The handler of the
    // random programs, after ORG A0, runs only on an interrupt.
    bool stepsAlone() const
    {
        const std::string code = source.substr(0, source.find("\tORG\tA0"));
        for (const char* needle : {"STI", "POPF", "IRET", "IN\t03"})
            if (code.find(needle) != std::string::npos)
                return false;
        return true;
    }

    // The run command's arguments after "run FILE".
    std::vector<std::string> runArgs() const
    {
        std::vector<std::string> args = {"--json",
                                         "--clock-ms",
                                         std::to_string(clockMs),
                                         "--hw-timer-ms",
                                         std::to_string(hwTimerMs),
                                         "--max-steps",
                                         std::to_string(maxSteps)};
        if (!keys.empty()) {
            std::string escaped;
            for (const char k : keys) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(k));
                escaped += hex;
            }
            args.insert(args.end(), {"--keys", escaped});
        }
        args.insert(args.end(), debugArgs.begin(), debugArgs.end());
        return args;
    }
};

// How many random programs a test runs: BYTEBENCH_PARITY_PROGRAMS, else `fallback`.
inline int parityProgramCount(int fallback)
{
    const char* text = std::getenv("BYTEBENCH_PARITY_PROGRAMS");
    if (!text || !*text)
        return fallback;
    return std::max(0, std::atoi(text));
}

inline std::string crlfLines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// The runs that went wrong before, each on a path of its own: the list file of a run
// that stops on an error, a breakpoint (never a step), the heater after --back, Esc in a
// watched keyboard wait, and the four timers meeting on whole seconds.
inline std::vector<ParityCase> writtenCases()
{
    const auto written = [](const char* name, std::string source, int clockMs, int hwTimerMs, std::uint64_t maxSteps,
                            std::string keys = {}, std::vector<std::string> debug = {}, std::uint64_t back = 0) {
        ParityCase c;
        c.name = name;
        c.source = std::move(source);
        c.clockMs = clockMs;
        c.hwTimerMs = hwTimerMs;
        c.maxSteps = maxSteps;
        c.keys = std::move(keys);
        c.debugArgs = std::move(debug);
        c.back = back;
        return c;
    };
    return {
        written("stack underflow", crlfLines({"\tMOV\tAL,1", "\tMOV\tBL,2", "\tRET", "\tEND"}), 1000, 5000, 100),
        written("assembly errors",
                crlfLines({"\tMOV\tAL,1", "\tMOV\tXL,2", "\tJMP\tNowhere", "\tFOO", "\tHALT", "\tEND"}), 1000, 5000,
                100),
        written("breakpoint in a loop", crlfLines({"\tMOV\tBL,5", "L:", "\tDEC\tBL", "\tJNZ\tL", "\tHALT", "\tEND"}),
                1000, 5000, 100, "", {"--break", "3"}),
        written("heater on, then --back",
                crlfLines({"\tMOV\tAL,80", "\tOUT\t03", "L:", "\tINC\tBL", "\tJMP\tL", "\tEND"}), 1000, 5000, 100, "",
                {}, 10),
        written("Esc in a watched keyboard wait", crlfLines({"\tIN\t00", "\tHALT", "\tEND"}), 1000, 5000, 100, "\x1B",
                {"--watch-port", "0"}),
        // Two lights in turn, twice, with 9 and 11 steps between the writes: at 100 ms a
        // step, about a second each, which a check on the gaps in ms holds.
        written("lights with waits",
                crlfLines({"\tMOV\tCL,2", "Start:", "\tMOV\tAL,30", "\tOUT\t01", "\tMOV\tBL,3", "W1:", "\tDEC\tBL",
                           "\tJNZ\tW1", "\tMOV\tAL,50", "\tOUT\t01", "\tMOV\tBL,3", "W2:", "\tDEC\tBL", "\tJNZ\tW2",
                           "\tDEC\tCL", "\tJNZ\tStart", "\tHALT", "\tEND"}),
                100, 2000, 1000),
        // The timer's handler shows its line and jumps into a loop the program wrote,
        // where no step shows one: the caption is cleared ten status ticks after the
        // interrupt, counted from the one at the interrupt's moment, which comes first.
        written("a caption counted down from an interrupt",
                crlfLines({"\tJMP\tStart", "\tDB\t50", "Start:", "\tMOV\tAL,80", "\tOUT\t03", "\tMOV\tAL,C0",
                           "\tMOV\t[80],AL", "\tMOV\tAL,0", "\tMOV\t[81],AL", "\tSTI", "\tJMP\tX", "\tORG\t50",
                           "\tJMP\tX", "\tORG\t80", "X:", "\tEND"}),
                1000, 14000, 23),
        // The timer's handler writes a light and switches the heater: every timer falls
        // on whole seconds.
        written("timers on whole seconds",
                crlfLines({"\tJMP\tStart", "\tDB\t50",   "Start:",    "\tMOV\tAL,80", "\tOUT\t03",
                           "\tSTI",        "L:",         "\tIN\t03",  "\tINC\tBL",    "\tJMP\tL",
                           "\tORG\t50",    "\tPUSH\tBL", "\tPOP\tAL", "\tOUT\t01",    "\tAND\tAL,1",
                           "\tSHL\tAL",    "\tSHL\tAL",  "\tOUT\t03", "\tIRET",       "\tEND"}),
                500, 2000, 200),
    };
}

// Random programs with what the run paths differ on: the heater switched on, timer
// interrupts into a handler that writes the lights, keys with Esc among them,
// breakpoints, watches, assembly errors, clocks whose ticks meet the other timers'.
class ParityGenerator {
public:
    explicit ParityGenerator(unsigned seed) : programs_(seed) {}

    ParityCase next(int number)
    {
        ParityCase c;
        c.name = "random program " + std::to_string(number);
        static const int kClocks[] = {100, 250, 500, 1000, 7, 333, 2000};
        static const int kTimers[] = {1000, 2000, 3000, 500, 777, 5000};
        static const std::uint64_t kLimits[] = {200, 1000, 3000, 3000};
        c.clockMs = kClocks[pick(0, 6)];
        c.hwTimerMs = kTimers[pick(0, 5)];
        c.maxSteps = kLimits[pick(0, 3)];

        std::string body = programs_.program();
        body.erase(body.rfind("\tEND"));
        std::vector<std::string> lines = splitLines(body);
        // Most programs run long: what stops one at once (raw bytes, the stack's
        // instructions, writes that may land in the code, HALT) is left to the others,
        // and the body loops.
        const bool longRun = pick(0, 2) != 0;
        // Some of those meet no interrupt and never read the room: their steps are the
        // same at any clock.
        const bool quiet = longRun && pick(0, 2) == 0;
        if (longRun) {
            static const char* kRisky[] = {"\tDB",  "\tRET",  "\tIRET",   "\tPOP", "\tCALL",
                                           "\tINT", "\tHALT", "\tMOV\t[", "\tSTI", "\tIN\t03"};
            static const char* kSafe[] = {"\tINC\tBL", "\tOUT\t01", "\tMOV\tAL,80",   "\tOUT\t03", "\tMOV\tAL,0",
                                          "\tOUT\t02", "\tCLI",     "\tMOV\t[C5],AL", "\tSTI",     "\tIN\t03"};
            const std::size_t risky = quiet ? std::size(kRisky) : std::size(kRisky) - 2;
            const int safe = quiet ? 7 : 9;
            for (std::string& line : lines)
                for (std::size_t r = 0; r < risky; ++r)
                    if (line.rfind(kRisky[r], 0) == 0)
                        line = kSafe[pick(0, safe)];
            if (!lines.empty() && lines.back().rfind("\tJMP\tL", 0) == 0)
                lines.pop_back(); // the generator's loop: the body runs into its end
            // Now and then the program ends in a loop it writes itself, where no step
            // shows a line: what the status line shows is then the handler's, counted
            // down from the interrupt.
            if (pick(0, 1) == 0)
                lines.insert(lines.end(),
                             {"\tMOV\tAL,C0", "\tMOV\t[80],AL", "\tMOV\tAL,0", "\tMOV\t[81],AL", "\tJMP\tX"});
            else
                lines.push_back("\tJMP\tStart");
        }
        if (pick(0, 11) == 0) {
            static const char* kWrong[] = {"\tMOV\tXL,1", "\tJMP\tNowhere", "\tFOO\tAL", "\tMOV\tAL,[", "\tDB\t1FF"};
            lines[static_cast<std::size_t>(pick(0, static_cast<int>(lines.size()) - 1))] = kWrong[pick(0, 4)];
        }
        std::vector<std::string> head = {"\tJMP\tStart", "\tDB\tA0", "Start:"};
        if (pick(0, 1) == 0)
            head.insert(head.end(), {"\tMOV\tAL,80", "\tOUT\t03"}); // the heater on
        if (!quiet && pick(0, 2) == 0)
            head.push_back("\tSTI");
        std::vector<std::string> program = head;
        program.insert(program.end(), lines.begin(), lines.end());
        // The handler: a light, the heater switched by the count of interrupts; or only
        // its IRET, which shows its line from the interrupt's moment on (until a step
        // shows another, which a loop the program wrote never does).
        if (pick(0, 1) == 0)
            program.insert(program.end(), {"\tORG\tA0", "\tPUSHF", "\tINC\tDL", "\tPUSH\tDL", "\tPOP\tAL", "\tOUT\t01",
                                           "\tAND\tAL,80", "\tOUT\t03", "\tPOPF", "\tIRET"});
        else
            program.insert(program.end(), {"\tORG\tA0", "\tIRET"});
        program.insert(program.end(), {"\tORG\t80", "X:", "\tEND"});
        for (const std::string& line : program)
            c.source += line + "\r\n";

        if (pick(0, 1) == 0) {
            for (const int key : programs_.keys())
                c.keys += static_cast<char>(key);
        }
        switch (pick(0, 7)) {
        case 0: {
            // A line of the body that holds an instruction.
            const int first = static_cast<int>(head.size()) + 1;
            for (int tries = 0; tries < 8; ++tries) {
                const int line = pick(first, first + static_cast<int>(lines.size()) - 1);
                const std::string& text = program[static_cast<std::size_t>(line - 1)];
                if (text.size() > 1 && text[0] == '\t' && text.compare(1, 2, "DB") != 0) {
                    c.debugArgs = {"--break", std::to_string(line)};
                    break;
                }
            }
            break;
        }
        case 1: c.debugArgs = {"--watch-port", std::to_string(pick(0, 6))}; break;
        case 2: c.debugArgs = {"--watch-cell", pick(0, 1) ? "C0-FF" : "E0-EF"}; break;
        default: break;
        }
        if (pick(0, 2) == 0)
            c.back = static_cast<std::uint64_t>(pick(1, 40));
        return c;
    }

private:
    int pick(int low, int high) { return programs_.pick(low, high); }
    static std::vector<std::string> splitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
            lines.push_back(text.substr(from, at - from));
        return lines;
    }

    ProgramGenerator programs_;
};

// The written cases, then `count` random ones from one fixed seed.
inline std::vector<ParityCase> parityCases(int count)
{
    std::vector<ParityCase> cases = writtenCases();
    ParityGenerator generator(20261231);
    for (int i = 1; i <= count; ++i)
        cases.push_back(generator.next(i));
    return cases;
}

struct PortWrite {
    std::uint64_t step;
    int port, value;
};

// What the tick-by-tick clock made of a case.
struct Reference {
    std::string json;     // the run's --json report
    std::string trace;    // its --trace lines
    std::string backJson; // with --back: the report wound back
    std::string stop;     // as the report names it
    std::uint64_t steps = 0, timeMs = 0;
    bool assembled = false;
    std::vector<PortWrite> writes; // every OUT, in order
    int registers[kRegisterCount] = {};
    int cells[256] = {};
};

// Text written to a memory stream.
class MemoryStream {
public:
    MemoryStream() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryStream()
    {
        if (file_)
            std::fclose(file_);
        std::free(data_);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::FILE* file() { return file_; }
    std::string text()
    {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// One tick-by-tick run of the case, as bytebench-cli sets its machine up; `rewind`
// records it for --back. The report's list comes streamed through the front end, as the
// runner's does, unless `wholeList` keeps it on the machine.
struct ReferenceRun {
    cli::CliFrontend frontend;
    Machine machine;
    std::optional<Debugger> debugger;
    std::optional<Rewind> rewind;
    TickByTickResult ticked;
    cli::RunOutcome outcome;

    ReferenceRun(const ParityCase& c, bool recorded, bool wholeList, MemoryStream* trace = nullptr,
                 std::vector<PortWrite>* writes = nullptr)
        : frontend(c.source, c.keys), machine(&frontend)
    {
        if (!wholeList) {
            frontend.sendListLines(cli::CliFrontend::ListLines::Kept);
            machine.listFile().setStreamed(true);
        }
        if (c.debugged()) {
            debugger.emplace(machine);
            cli::applyDebugOptions(c.debug(), *debugger);
        }
        if (recorded)
            rewind.emplace(machine);
        ticked =
            runTickByTick(machine, static_cast<std::uint64_t>(c.clockMs), static_cast<std::uint64_t>(c.hwTimerMs),
                          c.maxSteps, [this, trace, writes](std::uint64_t step, int ip, int opcode) {
                              if (trace)
                                  cli::printTraceLine(trace->file(), step, ip, opcode, machine);
                              if (writes && opcode == 0xF1)
                                  writes->push_back({step, machine.cellValue(ip + 1) & 0xFF, machine.reg(AL) & 0xFF});
                          });
        outcome.stop = ticked.limitReached ? "step-limit" : stopName(machine.lastStop());
        outcome.steps = ticked.steps;
        outcome.timeMs = ticked.timeMs;
        outcome.assembled = ticked.assembled;
        if (debugger && (outcome.stop == "breakpoint" || outcome.stop == "watch"))
            outcome.fired = &debugger->lastEvent();
    }
    std::string json() const { return cli::jsonReport(machine, frontend, outcome.assembled, &outcome); }

    // --back N: an IN 00 that found no key is counted by the machine, not by the report,
    // and is wound back over first.
    std::uint64_t windBack(std::uint64_t n)
    {
        if (machine.lastStop() == StopReason::KeysExhausted && !rewind->stepBack())
            return 0;
        return rewind->stepBackBy(n);
    }
};

inline Reference referenceOf(const ParityCase& c)
{
    Reference r;
    MemoryStream trace;
    ReferenceRun run(c, false, false, &trace, &r.writes);
    r.json = run.json();
    r.trace = trace.text();
    r.stop = std::string(run.outcome.stop);
    r.steps = run.outcome.steps;
    r.timeMs = run.outcome.timeMs;
    r.assembled = run.outcome.assembled;
    for (int code = 0; code < kRegisterCount; ++code)
        r.registers[code] = run.machine.reg(code) & 0xFF;
    for (int a = 0; a < 256; ++a)
        r.cells[a] = run.machine.cellValue(a) & 0xFF;
    if (c.back) {
        ReferenceRun recorded(c, true, false);
        recorded.outcome.rewound = recorded.windBack(c.back);
        r.backJson = recorded.json();
    }
    return r;
}

// The exercise Check marks the case with, made from its reference run: every check
// passes but those named "too tight" (a gap bound just inside what the program did).
inline std::string exerciseFor(const ParityCase& c, const Reference& r)
{
    std::string toml = "title = \"Parity\"\n[machine]\nclock_ms = " + std::to_string(c.clockMs) +
                       "\nhw_timer_ms = " + std::to_string(c.hwTimerMs) + "\n";
    if (!c.keys.empty()) {
        toml += "keys = \"";
        for (const char k : c.keys) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(k));
            toml += escape;
        }
        toml += "\"\n";
    }
    toml += "[limits]\nsteps = " + std::to_string(c.maxSteps) + "\n";
    const auto check = [&toml](const std::string& name, const std::string& body) {
        toml += "[[check]]\nname = \"" + name + "\"\nmessage = \"" + name + "\"\n" + body;
    };
    check("stop", "kind = \"stop\"\nis = \"" + r.stop + "\"\n");
    for (const int code : {AL, BL, CL, DL, IP, SP, SR})
        check("register " + std::string(kRegisterNames[code]),
              "kind = \"register\"\nregister = \"" + std::string(kRegisterNames[code]) +
                  "\"\nequals = " + std::to_string(r.registers[code]) + "\n");
    std::string screen;
    for (int a = 0xC0; a <= 0xFF; ++a)
        screen += (screen.empty() ? "" : ", ") + std::to_string(r.cells[a]);
    check("ram C0-FF", "kind = \"ram\"\naddress = 0xC0\nbytes = [" + screen + "]\n");
    for (const int port : {1, 2}) {
        std::string writes;
        std::vector<std::uint64_t> steps;
        for (const PortWrite& w : r.writes)
            if (w.port == port && steps.size() < 256) {
                writes += (writes.empty() ? "" : ", ") + std::to_string(w.value);
                steps.push_back(w.step);
            }
        if (steps.empty())
            continue;
        std::string body = "kind = \"port\"\nport = " + std::to_string(port) + "\nwrites = [" + writes + "]\n";
        if (steps.size() < 2 || steps.size() == 256) {
            check("port " + std::to_string(port), body + "match = \"start\"\n");
            continue;
        }
        std::uint64_t shortest = ~0ULL, longest = 0;
        for (std::size_t i = 1; i < steps.size(); ++i) {
            shortest = std::min(shortest, steps[i] - steps[i - 1]);
            longest = std::max(longest, steps[i] - steps[i - 1]);
        }
        const auto ms = [&c](std::uint64_t n) { return std::to_string(n * static_cast<std::uint64_t>(c.clockMs)); };
        check("port " + std::to_string(port),
              body + "min_gap_ms = " + ms(shortest) + "\nmax_gap_ms = " + ms(longest) + "\n");
        check("port " + std::to_string(port) + " too tight",
              body + "max_gap_ms = " + std::to_string(longest * static_cast<std::uint64_t>(c.clockMs) - 1) + "\n");
    }
    return toml;
}

} // namespace bytebench::test
