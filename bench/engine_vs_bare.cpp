// `bytebench-cli run` against a plain switch interpreter of the same machine code
// (bench/bare/PlainInterpreter.h, built at -O2 on its own), side by side in one process,
// on four programs:
//   four-loop  four nested INC/CMP/JNZ loops of 80 rounds each, 124,953,922 steps to the HALT
//   delay      a DEC/JNZ delay loop of 64 inside an endless loop
//   table      a sum over an eight-entry table read through a register, endlessly
//   ports      the traffic lights' three patterns written to port 01, endlessly
// The endless ones run to a step limit (50 million steps, --steps N); both sides must
// reach the same step count and the same registers. Each program runs in turn by each
// side, several rounds, A B A B. Prints both rates in steps per second of the thread's CPU
// time (the machines this runs on are shared, so wall time says more about the
// neighbours) and the ratio of the runner's rate to the plain interpreter's, as medians.
//
//   engine_vs_bare [ROUNDS] [--loops HH] [--steps N] [--program NAME] [--only bare|cli]
//
// ROUNDS defaults to 5; --loops sets the rounds of each of the four loops in hex (default
// 50, that is 80); --program runs just one of the four; --only runs one side once, for
// counting instructions per step under valgrind (the difference of two loop sizes or
// step limits). Arguments starting with --benchmark are ignored.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "SourceFrontend.h"
#include "bare/PlainInterpreter.h"
#include "cli/CliRunner.h"
#include "machine/Frontend.h"
#include "machine/Machine.h"

namespace {

using bytebench::Machine;
using bytebench::bench::PlainMachine;
using bytebench::bench::SourceFrontend;

std::string lines(std::initializer_list<std::string> list)
{
    std::string text;
    for (const std::string& line : list)
        text += line + "\r\n";
    return text;
}

std::string fourLoops(const std::string& n)
{
    return lines({"\tMOV\tDL,00", "L4:\tMOV\tCL,00", "L3:\tMOV\tBL,00", "L2:\tMOV\tAL,00", "L1:\tINC\tAL",
                  "\tCMP\tAL," + n, "\tJNZ\tL1", "\tINC\tBL", "\tCMP\tBL," + n, "\tJNZ\tL2", "\tINC\tCL",
                  "\tCMP\tCL," + n, "\tJNZ\tL3", "\tINC\tDL", "\tCMP\tDL," + n, "\tJNZ\tL4", "\tHALT", "\tEND"});
}

std::string delayLoop()
{
    return lines({"L2:\tMOV\tAL,40", "L1:\tDEC\tAL", "\tJNZ\tL1", "\tINC\tBL", "\tJMP\tL2", "\tEND"});
}

std::string tableLoop()
{
    return lines({"\tJMP\tSTART", "\tDB\t3F", "\tDB\t06", "\tDB\t5B", "\tDB\t4F", "\tDB\t66", "\tDB\t6D", "\tDB\t7D",
                  "\tDB\t07", "START:\tMOV\tBL,02", "L1:\tMOV\tAL,[BL]", "\tADD\tCL,AL", "\tINC\tBL", "\tCMP\tBL,0A",
                  "\tJNZ\tL1", "\tJMP\tSTART", "\tEND"});
}

std::string portLoop()
{
    return lines({"L1:\tMOV\tAL,84", "\tOUT\t01", "\tMOV\tAL,48", "\tOUT\t01", "\tMOV\tAL,30", "\tOUT\t01", "\tJMP\tL1",
                  "\tEND"});
}

// CPU time of this thread in seconds.
double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string readAll(const char* path)
{
    std::string text;
    if (std::FILE* f = std::fopen(path, "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

struct Program {
    std::string name;
    std::string source;
};

struct Rates {
    double bare = 0, cli = 0, ratio = 0;
};

// Runs one program in turn by both sides; false when they disagree or a side failed.
bool compare(const Program& program, int rounds, std::uint64_t maxSteps, const std::string& only, Rates& out)
{
    char path[] = "/tmp/engine_vs_bare_XXXXXX.asm";
    char outPath[] = "/tmp/engine_vs_bare_XXXXXX.txt";
    const int fd = ::mkstemps(path, 4);
    const int outFd = ::mkstemps(outPath, 4);
    if (fd < 0 || outFd < 0 ||
        ::write(fd, program.source.data(), program.source.size()) != static_cast<ssize_t>(program.source.size())) {
        std::fprintf(stderr, "engine_vs_bare: cannot write %s\n", path);
        return false;
    }
    ::close(fd);
    ::close(outFd);

    // The plain interpreter starts from the bytes the assembler placed.
    PlainMachine image;
    {
        SourceFrontend frontend(program.source);
        Machine machine(&frontend);
        machine.assemble();
        for (int a = 0; a < 256; ++a)
            image.mem[a] = static_cast<std::uint8_t>(machine.cellValue(a));
    }

    const std::string limit = std::to_string(maxSteps);
    const char* args[] = {"bytebench-cli", "run", path, "--max-steps", limit.c_str()};
    std::vector<double> bareRates, cliRates, ratios;
    bool ok = true;
    for (int r = 0; r < rounds && ok; ++r) {
        PlainMachine bare = image;
        std::FILE* sink = std::fopen(outPath, "w");
        const double t0 = cpuSeconds();
        if (only != "cli")
            bytebench::bench::runPlain(bare, maxSteps);
        benchmark::DoNotOptimize(bare);
        const double t1 = cpuSeconds();
        if (only != "bare")
            bytebench::cli::runCli(5, args, sink, sink);
        const double t2 = cpuSeconds();
        std::fclose(sink);
        if (!only.empty())
            break;
        // Both sides must have run the same steps to the same registers.
        const std::string report = readAll(outPath);
        char expect[160];
        std::snprintf(expect, sizeof expect, "steps: %" PRIu64 "\n", bare.steps);
        char regs[80];
        std::snprintf(regs, sizeof regs, "AL=%02X BL=%02X CL=%02X DL=%02X", bare.reg[0] & 0xFF, bare.reg[1] & 0xFF,
                      bare.reg[2] & 0xFF, bare.reg[3] & 0xFF);
        if (report.find(expect) == std::string::npos || report.find(regs) == std::string::npos) {
            std::fprintf(stderr, "engine_vs_bare: %s: the runner disagrees with the plain interpreter (%s%s):\n%s",
                         program.name.c_str(), expect, regs, report.c_str());
            ok = false;
            break;
        }
        const double steps = static_cast<double>(bare.steps);
        bareRates.push_back(steps / (t1 - t0));
        cliRates.push_back(steps / (t2 - t1));
        ratios.push_back(cliRates.back() / bareRates.back());
        std::printf("%-9s round %d: plain %.1f M steps/s, bytebench-cli run %.1f M steps/s, ratio %.3f\n",
                    program.name.c_str(), r + 1, bareRates.back() / 1e6, cliRates.back() / 1e6, ratios.back());
    }
    std::remove(path);
    std::remove(outPath);
    if (ok && !ratios.empty())
        out = {median(bareRates), median(cliRates), median(ratios)};
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    std::string loops = "50";
    std::string only, which;
    std::uint64_t endless = 50000000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--loops" && i + 1 < argc)
            loops = argv[++i];
        else if (arg == "--steps" && i + 1 < argc)
            endless = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--program" && i + 1 < argc)
            which = argv[++i];
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg[0] != '-')
            rounds = std::max(1, std::atoi(arg.c_str()));
    }
    if (!only.empty())
        rounds = 1;

    const Program programs[] = {
        {"four-loop", fourLoops(loops)}, {"delay", delayLoop()}, {"table", tableLoop()}, {"ports", portLoop()}};
    std::vector<std::pair<std::string, Rates>> results;
    for (const Program& program : programs) {
        if (!which.empty() && which != program.name)
            continue;
        Rates rates;
        const std::uint64_t limit = program.name == "four-loop" ? 200000000 : endless;
        if (!compare(program, rounds, limit, only, rates))
            return 1;
        results.emplace_back(program.name, rates);
    }
    if (!only.empty())
        return 0;
    for (const auto& [name, rates] : results)
        std::printf("median %-9s: plain interpreter %.1f M steps/s, bytebench-cli run %.1f M steps/s, ratio %.3f\n",
                    name.c_str(), rates.bare / 1e6, rates.cli / 1e6, rates.ratio);
    return 0;
}
