// `bytebench-cli run` against a bare switch interpreter of the same machine code, side
// by side in one process: four nested loops of 80 rounds each (124,953,922 steps to the
// HALT), run in turn by each, several rounds, A B A B. Prints both rates in steps per
// second of the thread's CPU time (the machines this runs on are shared, so wall time
// says more about the neighbours) and the ratio of the runner's rate to the bare
// interpreter's, as medians.
//
//   engine_vs_bare [ROUNDS] [--loops HH] [--only bare|cli]
//
// ROUNDS defaults to 5; --loops sets the rounds of each loop in hex (default 50, that is
// 80); --only runs one side once, for counting instructions per step under valgrind
// (the difference of two loop sizes). Arguments starting with --benchmark are ignored.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "BareInterpreter.h"
#include "SourceFrontend.h"
#include "cli/CliRunner.h"
#include "machine/Frontend.h"
#include "machine/Machine.h"

namespace {

using bytebench::Machine;
using bytebench::bench::BareMachine;
using bytebench::bench::SourceFrontend;

// Steps to the HALT of nestedLoops(n): 124,953,922 for 80 rounds each.
std::uint64_t expectedSteps(std::uint64_t n)
{
    return 2 + n * (4 + n * (4 + n * (3 * n + 4)));
}

std::string nestedLoops(const std::string& n)
{
    std::string text;
    for (const std::string& line : std::initializer_list<std::string>{
             "\tMOV\tDL,00", "L4:\tMOV\tCL,00", "L3:\tMOV\tBL,00", "L2:\tMOV\tAL,00", "L1:\tINC\tAL", "\tCMP\tAL," + n,
             "\tJNZ\tL1", "\tINC\tBL", "\tCMP\tBL," + n, "\tJNZ\tL2", "\tINC\tCL", "\tCMP\tCL," + n, "\tJNZ\tL3",
             "\tINC\tDL", "\tCMP\tDL," + n, "\tJNZ\tL4", "\tHALT", "\tEND"}) {
        text += line;
        text += "\r\n";
    }
    return text;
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

} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    std::string loops = "50";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--loops" && i + 1 < argc)
            loops = argv[++i];
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg[0] != '-')
            rounds = std::max(1, std::atoi(arg.c_str()));
    }
    const std::uint64_t n = std::strtoull(loops.c_str(), nullptr, 16);
    const std::uint64_t expected = expectedSteps(n);
    if (!only.empty())
        rounds = 1;

    const std::string source = nestedLoops(loops);
    char path[] = "/tmp/engine_vs_bare_XXXXXX.asm";
    const int fd = ::mkstemps(path, 4);
    if (fd < 0 || ::write(fd, source.data(), source.size()) != static_cast<ssize_t>(source.size())) {
        std::fprintf(stderr, "engine_vs_bare: cannot write %s\n", path);
        return 1;
    }
    ::close(fd);

    // The bare interpreter starts from the bytes the assembler placed.
    BareMachine image;
    {
        SourceFrontend frontend(source);
        Machine machine(&frontend);
        machine.assemble();
        for (int a = 0; a < 256; ++a)
            image.mem[a] = static_cast<std::uint8_t>(machine.cellValue(a));
        image.reg[4] = 0;
        image.reg[5] = static_cast<std::int16_t>(static_cast<std::int8_t>(0xBF));
    }

    std::FILE* sink = std::fopen("/dev/null", "w");
    const char* args[] = {"bytebench-cli", "run", path, "--max-steps", "200000000"};
    std::vector<double> bareRates, cliRates, ratios;
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        BareMachine bare = image;
        const double t0 = cpuSeconds();
        if (only != "cli")
            bytebench::bench::runBare(bare, ~std::uint64_t{0});
        benchmark::DoNotOptimize(bare);
        const double t1 = cpuSeconds();
        const int exit = only != "bare" ? bytebench::cli::runCli(5, args, sink, sink) : 0;
        const double t2 = cpuSeconds();
        if (!only.empty())
            break;
        ok = ok && exit == 0 && bare.steps == expected && bare.reg[3] == static_cast<std::int8_t>(n);
        const double bareRate = static_cast<double>(expected) / (t1 - t0);
        const double cliRate = static_cast<double>(expected) / (t2 - t1);
        bareRates.push_back(bareRate);
        cliRates.push_back(cliRate);
        ratios.push_back(cliRate / bareRate);
        std::printf("round %d: bare %.1f M steps/s, bytebench-cli run %.1f M steps/s, ratio %.3f\n", r + 1,
                    bareRate / 1e6, cliRate / 1e6, cliRate / bareRate);
    }
    std::fclose(sink);
    std::remove(path);
    if (!only.empty())
        return 0;
    if (!ok) {
        std::fprintf(stderr, "engine_vs_bare: a run did not reach its HALT after %llu steps\n",
                     static_cast<unsigned long long>(expected));
        return 1;
    }
    std::printf("median: bare interpreter %.1f M steps/s, bytebench-cli run %.1f M steps/s, ratio %.3f\n",
                median(bareRates) / 1e6, median(cliRates) / 1e6, median(ratios));
    return 0;
}
