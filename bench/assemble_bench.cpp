// Source bytes per second through the whole Assemble command: a real program of about
// forty statements whose lines are interleaved with comment lines (indented and in
// column 0) up to 1 MB, all before the END, so every byte is tokenized and parsed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "SourceFrontend.h"
#include "machine/Machine.h"

namespace {

using bytebench::Machine;
using bytebench::bench::SourceFrontend;

// Traffic lights, a counter on the seven-segment display and a text on the screen.
constexpr const char* kProgram[] = {
    "\tJMP\tSTART\t; skip the vector table",
    "\tDB\t50\t; hardware timer vector",
    "\tORG\t10",
    "START:\tMOV\tBL,C0\t; screen pointer",
    "\tMOV\tCL,[70]",
    "\tMOV\tAL,84\t; red and green",
    "\tOUT\t01",
    "\tCALL\t60",
    "\tMOV\tAL,C8\t; amber",
    "\tOUT\t01",
    "\tCALL\t60",
    "\tMOV\tAL,30\t; green and red",
    "\tOUT\t01",
    "COUNT:\tINC\tDL",
    "\tPUSH\tDL",
    "\tPOP\tAL",
    "\tAND\tAL,0F",
    "\tCMP\tAL,0A",
    "\tJNZ\tSHOW",
    "\tADD\tDL,06",
    "SHOW:\tMOV\tAL,[BL]",
    "\tOUT\t02",
    "\tPUSH\tAL",
    "\tPOP\tAL",
    "\tMOV\t[BL],AL",
    "\tINC\tBL",
    "\tCMP\tBL,[71]",
    "\tJS\tCOUNT",
    "\tJMP\tSTART",
    "\tORG\t50",
    "\tIRET",
    "\tORG\t60",
    "DELAY:\tPUSHF",
    "\tMOV\tAL,20",
    "WAIT:\tDEC\tAL",
    "\tJNZ\tWAIT",
    "\tPOPF",
    "\tRET",
    "\tORG\t70",
    "\tDB\t10",
    "\tDB\tD0",
    "\tDB\t\"Hello, world\"",
};

std::string megabyteSource()
{
    constexpr std::size_t kSize = 1 << 20;
    const std::string indented = "\t\t\t; wait for the next tick before the lights change again\r\n";
    const std::string column0 = "; ---- a section comment in the first column of the line ----\r\n";
    const std::size_t statements = std::size(kProgram);
    const std::size_t perStatement = kSize / statements / (indented.size() + column0.size()) + 1;
    std::string source;
    source.reserve(kSize + 4096);
    for (const char* line : kProgram) {
        source += line;
        source += "\r\n";
        for (std::size_t i = 0; i < perStatement && source.size() < kSize; ++i) {
            source += indented;
            source += column0;
        }
    }
    source += "\tEND\r\n";
    return source;
}

void BM_AssembleMegabyte(benchmark::State& state)
{
    SourceFrontend frontend(megabyteSource());
    Machine machine(&frontend);
    const std::size_t size = frontend.sourceText().size();
    machine.assemble();
    if (!machine.mayRun()) {
        state.SkipWithError("the benchmark program does not assemble");
        return;
    }
    for (auto _ : state) {
        machine.sourceEdited();
        machine.assemble();
        benchmark::DoNotOptimize(machine.listFile().lines().textBytes());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["tokens"] = machine.assembler().tokenCount();
}
BENCHMARK(BM_AssembleMegabyte)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
