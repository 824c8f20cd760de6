// Steps per second through the real step path: a program of four nested counted loops
// (INC, CMP, JNZ) assembled from source, run from Run to HALT by calling step(), or
// clockTick() as the CPU clock does, with a front end that ignores everything.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "SourceFrontend.h"
#include "machine/Machine.h"

namespace {

using bytebench::Machine;
using bytebench::bench::SourceFrontend;

// Each loop counts its register from 00 up to `count`; the innermost body is the
// three instructions INC, CMP, JNZ.
std::string nestedLoops(const char* count)
{
    const std::string n(count);
    std::string text;
    auto line = [&text](const std::string& s) { text += s + "\r\n"; };
    line("\tMOV\tDL,00");
    line("L4:\tMOV\tCL,00");
    line("L3:\tMOV\tBL,00");
    line("L2:\tMOV\tAL,00");
    line("L1:\tINC\tAL");
    line("\tCMP\tAL," + n);
    line("\tJNZ\tL1");
    line("\tINC\tBL");
    line("\tCMP\tBL," + n);
    line("\tJNZ\tL2");
    line("\tINC\tCL");
    line("\tCMP\tCL," + n);
    line("\tJNZ\tL3");
    line("\tINC\tDL");
    line("\tCMP\tDL," + n);
    line("\tJNZ\tL4");
    line("\tHALT");
    text += "\tEND";
    return text;
}

void runToHalt(benchmark::State& state, bool clockTicks)
{
    SourceFrontend frontend(nestedLoops("20")); // 32 per loop: about 3.2 million steps a run
    Machine machine(&frontend);
    machine.run(); // assembles
    if (!machine.mayRun()) {
        state.SkipWithError("the benchmark program did not assemble");
        return;
    }
    std::uint64_t steps = 0;
    for (auto _ : state) {
        machine.run();
        const std::uint64_t before = machine.stepCount();
        if (clockTicks) {
            while (machine.running())
                machine.clockTick();
        } else {
            while (machine.running())
                machine.step();
        }
        steps += machine.stepCount() - before;
    }
    if (machine.reg(bytebench::DL) != 0x20)
        state.SkipWithError("the program did not run its loops to the end");
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

void BM_StepNestedLoops(benchmark::State& state)
{
    runToHalt(state, false);
}
void BM_ClockTickNestedLoops(benchmark::State& state)
{
    runToHalt(state, true);
}

} // namespace

BENCHMARK(BM_StepNestedLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockTickNestedLoops)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
