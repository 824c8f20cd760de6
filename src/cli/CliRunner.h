#pragma once
// bytebench-cli as a library: main() only forwards here, tests and benchmarks call in.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "machine/MachineObserver.h"

namespace bytebench {
class Machine;
struct DebugEvent;
} // namespace bytebench

namespace bytebench::cli {

class CliFrontend;
class JsonWriter;
class Output;
struct CliOptions;

// Exit codes of the contract.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // assembly failed, error, divide by zero
inline constexpr int kExitUsage = 2;   // bad arguments, unreadable file
inline constexpr int kExitStopped = 3; // escape, snake edge, keys exhausted, step limit, breakpoint, watch

// Runs one command line; writes its output to out and err; returns the exit code.
int runCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// With --json, exit 2 still gives an object: {"error": why, "version": ...}.
void printJsonError(Output& out, const std::string& why);
// The end of every command: flushes both streams. `code` when all was written; else 2,
// with "bytebench-cli: cannot write the report: REASON" on errFile when stdout failed
// (or `whole` says a part of the report was lost).
int finishOutputs(int code, Output& out, Output& err, std::FILE* errFile, bool whole = true);

// How a run ended.
struct RunOutcome {
    std::string_view stop; // "halt", "error", "divide-by-zero", "escape", "snake-edge", ...
    std::uint64_t steps = 0;
    std::uint64_t timeMs = 0;
    bool assembled = false;               // the Assemble inside Run succeeded
    const DebugEvent* fired = nullptr;    // the breakpoint or watch behind stop "breakpoint" or "watch"
    std::optional<std::uint64_t> rewound; // --back: the steps wound back after the stop
};

// Presses Run and lets virtual time pass until the machine stops or the step limit is
// reached. trace: where --trace lines go, or null.
RunOutcome runInVirtualTime(Machine& machine, const CliOptions& options, std::FILE* trace);
// One --trace line: N IP=hh OP=hh AL=hh BL=hh CL=hh DL=hh SP=hh SR=hh, the registers as
// the step left them.
void printTraceLine(std::FILE* out, std::uint64_t step, int ip, int opcode, const Machine& machine);
// --trace: a line for each executed step, counted from 1 from when it is attached.
class TraceLines final : public MachineObserver {
public:
    explicit TraceLines(std::FILE* out);
    void stepped(const Machine& machine, int ip, int opcode, StopReason stop) override;

private:
    std::FILE* out_;
    std::uint64_t steps_ = 0;
};

// Whether the Assemble that just ran (by itself or inside Run) succeeded.
bool assemblySucceeded(const Machine& machine);

// The --json object, without the final line break, through json (flushed at the end).
// False when error items kept aside for it could not be read back whole.
bool writeJsonReport(JsonWriter& json, const Machine& machine, const CliFrontend& frontend, bool assembled,
                     const RunOutcome* run);
// The same as one string.
std::string jsonReport(const Machine& machine, const CliFrontend& frontend, bool assembled, const RunOutcome* run);

} // namespace bytebench::cli
