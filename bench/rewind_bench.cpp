// What recording for Step Back costs: the step rate with and without a Rewind attached,
// stepping by clock ticks as the workbench does and in silent batches as the CLI does;
// the memory a million recorded steps take; and one Step Back at the longest replay (a
// position just before a checkpoint). Figures only, no limits.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>

#include "SourceFrontend.h"
#include "debugger/Rewind.h"
#include "machine/Machine.h"

namespace {

using bytebench::Machine;
using bytebench::Rewind;
using bytebench::bench::SourceFrontend;

// Four nested counted loops (INC, CMP, JNZ), 0x20 rounds each: about 3.2 million steps
// to HALT. With interrupts, a handler at 60 counts them in cell 70.
std::string nestedLoops(bool interrupts)
{
    std::string text;
    auto line = [&text](const std::string& s) { text += s + "\r\n"; };
    line("\tJMP\tGo");
    line("\tDB\t60");
    line("Go:");
    if (interrupts)
        line("\tSTI");
    line("\tMOV\tDL,00");
    line("L4:\tMOV\tCL,00");
    line("L3:\tMOV\tBL,00");
    line("L2:\tMOV\tAL,00");
    line("L1:\tINC\tAL");
    line("\tCMP\tAL,20");
    line("\tJNZ\tL1");
    line("\tINC\tBL");
    line("\tCMP\tBL,20");
    line("\tJNZ\tL2");
    line("\tINC\tCL");
    line("\tCMP\tCL,20");
    line("\tJNZ\tL3");
    line("\tINC\tDL");
    line("\tCMP\tDL,20");
    line("\tJNZ\tL4");
    line("\tHALT");
    line("\tORG\t60");
    line("\tPUSH\tAL");
    line("\tMOV\tAL,[70]");
    line("\tINC\tAL");
    line("\tMOV\t[70],AL");
    line("\tPOP\tAL");
    line("\tIRET");
    text += "\tEND";
    return text;
}

struct Bench {
    SourceFrontend frontend{nestedLoops(false)};
    Machine machine{&frontend};
    std::unique_ptr<Rewind> rewind;

    explicit Bench(bool recorded)
    {
        machine.run(); // assembles
        if (recorded)
            rewind = std::make_unique<Rewind>(machine);
    }
};

// Runs the program to HALT over and over, each run stepped by `advance` (one call moves
// the machine on by one or more steps), and reports the step rate and time per step.
template <typename Advance> void stepRate(benchmark::State& state, bool recorded, Advance advance)
{
    Bench b(recorded);
    std::uint64_t steps = 0;
    for (auto _ : state) {
        b.machine.run();
        const std::uint64_t before = b.machine.stepCount();
        while (b.machine.running())
            advance(b.machine);
        steps += b.machine.stepCount() - before;
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void clockTicks(benchmark::State& state, bool recorded)
{
    stepRate(state, recorded, [](Machine& m) { m.clockTick(); });
}

void silentBatches(benchmark::State& state, bool recorded)
{
    stepRate(state, recorded, [](Machine& m) {
        if (m.runSilently(UINT64_MAX) == 0)
            m.clockTick();
    });
}

void BM_ClockTickPlain(benchmark::State& state)
{
    clockTicks(state, false);
}
void BM_ClockTickRecorded(benchmark::State& state)
{
    clockTicks(state, true);
}
void BM_SilentBatchPlain(benchmark::State& state)
{
    silentBatches(state, false);
}
void BM_SilentBatchRecorded(benchmark::State& state)
{
    silentBatches(state, true);
}

// Heap taken by recording `steps` clock ticks: the loop alone, with a status tick before
// every step (the log's worst case: one entry a step), with timer interrupts every 50
// steps. arg: 0 plain, 1 status ticks, 2 interrupts. keepSteps 1,000,000.
void BM_MemoryPerMillionSteps(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const std::uint64_t steps = static_cast<std::uint64_t>(state.range(1));
    double heap = 0, reported = 0, recorded = 0;
    for (auto _ : state) {
        SourceFrontend frontend(nestedLoops(kind == 2));
        Machine machine(&frontend);
        machine.run();
        const std::size_t before = mallinfo2().uordblks;
        Rewind rewind(machine);
        for (std::uint64_t i = 0; i < steps; ++i) {
            if (kind == 1)
                machine.display().statusTimerTick();
            if (kind == 2 && i % 50 == 0)
                machine.ports().hardwareTimerTick();
            machine.clockTick();
            if (!machine.running())
                machine.run();
        }
        heap = static_cast<double>(mallinfo2().uordblks - before);
        reported = static_cast<double>(rewind.memoryBytes());
        recorded = static_cast<double>(rewind.recordedSteps());
    }
    state.counters["heap_MB"] = heap / 1e6;
    state.counters["memoryBytes_MB"] = reported / 1e6;
    state.counters["recorded_steps"] = recorded;
}

// One Step Back from a live end that is a checkpoint: the replay runs from the one
// before, kCheckpointSteps - 1 steps. The way back to the live end (a restore) is not
// counted.
void BM_StepBackWorstCase(benchmark::State& state)
{
    Bench b(true);
    for (std::uint64_t i = 0; i < 8 * Rewind::kCheckpointSteps; ++i) // a checkpoint at the end
        b.machine.clockTick();
    for (auto _ : state) {
        if (!b.rewind->stepBack())
            state.SkipWithError("nothing to step back to");
        state.PauseTiming();
        b.rewind->toLiveEnd();
        state.ResumeTiming();
    }
    state.counters["replayed_steps"] = static_cast<double>(Rewind::kCheckpointSteps - 1);
}

// The way back to the live end alone: one restore, no replay.
void BM_ToLiveEnd(benchmark::State& state)
{
    Bench b(true);
    for (std::uint64_t i = 0; i < 8 * Rewind::kCheckpointSteps; ++i)
        b.machine.clockTick();
    for (auto _ : state) {
        state.PauseTiming();
        b.rewind->stepBack();
        state.ResumeTiming();
        b.rewind->toLiveEnd();
    }
}

} // namespace

BENCHMARK(BM_ClockTickPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockTickRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilentBatchPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilentBatchRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerMillionSteps)
    ->Args({0, 1'000'000})
    ->Args({1, 1'000'000})
    ->Args({2, 1'000'000})
    ->Args({0, 3'000'000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBackWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToLiveEnd)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
