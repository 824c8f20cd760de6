// Marking a class: 1,000 copies of the traffic-lights program, each run for 100,000
// steps against an exercise with three checks (one of them watching every port write),
// on 1 and on 2 jobs. Prints the scaling from 1 to 2 jobs at the end. The bar: under
// 10 s of wall time on 2 cores. Wall time on a shared machine includes waiting for a
// core; the process CPU time shows what the marking itself cost.
//
// Beside it, the plain run of the same copies (a fresh machine each, Run and 100,000
// steps in virtual time, nobody watching: `bytebench-cli run` in-process), and the ratio
// of marking's steps/s on 1 job to it. The bar: at least 0.5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SourceFrontend.h"
#include "exercise/Marking.h"
#include "machine/Machine.h"
#include "processor/VirtualRun.h"

namespace {

namespace fs = std::filesystem;
using namespace bytebench::exercise;

constexpr int kSubmissions = 1000;

const char* const kExercise = R"(
title = "Traffic lights"
[limits]
steps = 100000
[[check]]
kind = "port"
port = 1
writes = [0x30, 0x50, 0x84, 0x88]
match = "cycle"
cycles = 10
message = "cycle"
[[check]]
kind = "port"
port = 1
writes = [0x30]
match = "start"
within_steps = 10
message = "start"
[[check]]
kind = "stop"
is = "step-limit"
message = "loop"
)";

const char* const kSubmission = "Start:\r\n\tMOV\tAL,30\r\n\tOUT\t01\r\n\tMOV\tAL,50\r\n\tOUT\t01\r\n"
                                "\tMOV\tAL,84\r\n\tOUT\t01\r\n\tMOV\tAL,88\r\n\tOUT\t01\r\n\tJMP\tStart\r\n\tEND\r\n";

struct Class {
    Exercise exercise;
    std::vector<std::string> files;
    fs::path dir;

    Class()
    {
        LoadError error;
        exercise = *parseExercise(kExercise, "bench.toml", error);
        dir = fs::temp_directory_path() / ("bytebench-mark-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int i = 0; i < kSubmissions; ++i) {
            files.push_back((dir / ("s" + std::to_string(i) + ".asm")).string());
            std::ofstream(files.back(), std::ios::binary) << kSubmission;
        }
    }
    ~Class() { fs::remove_all(dir); }
};

std::map<int, double> secondsByJobs;
std::map<int, std::uint64_t> stepsByJobs;
double plainStepsPerSecond = 0;

void markClass(benchmark::State& state)
{
    static Class cls;
    const int jobs = static_cast<int>(state.range(0));
    std::uint64_t steps = 0;
    bool allPassed = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        markAll(cls.exercise, cls.files, jobs, [&](SubmissionResult&& r) {
            steps += r.steps;
            allPassed = allPassed && r.passed;
            return true;
        });
        secondsByJobs[jobs] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stepsByJobs[jobs] = steps;
    }
    if (!allPassed)
        state.SkipWithError("a copy of the submission failed its checks");
    state.counters["submissions/s"] =
        benchmark::Counter(static_cast<double>(kSubmissions) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(markClass)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kSecond);

void plainRun(benchmark::State& state)
{
    std::uint64_t steps = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t ran = 0;
        for (int i = 0; i < kSubmissions; ++i) {
            bytebench::bench::SourceFrontend frontend(kSubmission);
            bytebench::Machine machine(&frontend);
            machine.run();
            bytebench::VirtualRunLimits limits;
            limits.maxSteps = 100000;
            ran += bytebench::runVirtualTime(machine, limits).steps;
        }
        steps += ran;
        plainStepsPerSecond =
            static_cast<double>(ran) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(plainRun)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (secondsByJobs.count(1) && secondsByJobs.count(2))
        std::printf("scaling 1 -> 2 jobs: %.2fx (%.2f s -> %.2f s wall)\n", secondsByJobs[1] / secondsByJobs[2],
                    secondsByJobs[1], secondsByJobs[2]);
    if (secondsByJobs.count(1) && plainStepsPerSecond > 0) {
        const double marking = static_cast<double>(stepsByJobs[1]) / secondsByJobs[1];
        std::printf("marking on 1 job / plain run: %.2f (%.1f M steps/s against %.1f M steps/s)\n",
                    marking / plainStepsPerSecond, marking / 1e6, plainStepsPerSecond / 1e6);
    }
    return 0;
}
