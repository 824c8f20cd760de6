// The run command's clock: Run pressed, then virtual time, driven as fast as the machine
// can step (processor/VirtualRun.h).
#include <cinttypes>

#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "machine/Machine.h"
#include "processor/VirtualRun.h"

namespace bytebench::cli {

TraceLines::TraceLines(std::FILE* out) : out_(out) {}

// The counter goes up before printing, so a line's number includes the step it describes.
void TraceLines::stepped(const Machine& machine, int ip, int opcode, StopReason)
{
    printTraceLine(out_, ++steps_, ip, opcode, machine);
}

// The registers are those the machine holds at the call. Each is masked to its low byte, so a
// value of -1 prints as FF and not as FFFFFFFF.
void printTraceLine(std::FILE* out, std::uint64_t step, int ip, int opcode, const Machine& m)
{
    std::fprintf(out, "%" PRIu64 " IP=%02X OP=%02X AL=%02X BL=%02X CL=%02X DL=%02X SP=%02X SR=%02X\n", step, ip, opcode,
                 m.reg(AL) & 0xFF, m.reg(BL) & 0xFF, m.reg(CL) & 0xFF, m.reg(DL) & 0xFF, m.reg(SP) & 0xFF,
                 m.reg(SR) & 0xFF);
}

RunOutcome runInVirtualTime(Machine& machine, const CliOptions& options, std::FILE* trace)
{
    machine.ports().setClockInterval(options.clockMs);
    machine.ports().setHardwareTimerInterval(options.hwTimerMs);
    machine.run();
    RunOutcome outcome;
    outcome.assembled = assemblySucceeded(machine);
    VirtualRunLimits limits;
    limits.maxSteps = options.maxSteps;
    TraceLines lines(trace);
    // The observer is attached after machine.run() and before the first virtual step. Without a
    // trace stream, lines is not registered, so its null stream is not printed to.
    const ScopedObserver attached(machine.observers(), trace ? &lines : nullptr);
    const VirtualRunResult run = runVirtualTime(machine, limits);
    outcome.steps = run.steps;
    outcome.timeMs = run.timeMs;
    outcome.stop = run.stopName();
    return outcome;
}

// Both tests count: the source must have no assembly outstanding, and the machine must agree to
// run the result.
bool assemblySucceeded(const Machine& machine)
{
    return !machine.needsAssembly() && machine.mayRun();
}

} // namespace bytebench::cli
