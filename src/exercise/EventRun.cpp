#include "exercise/EventRun.h"

#include "exercise/Observer.h"
#include "machine/Machine.h"
#include "processor/VirtualRun.h"

namespace bytebench::exercise {

namespace {

constexpr int kIn = 0xF0, kOut = 0xF1, kInt = 0xCC;

// Turns the run's ticks into the observer's moments and into the events the machine does
// not report itself: the interrupts, and the port accesses with the bytes they moved.
class EventWatch final : public RunWatch {
public:
    EventWatch(Machine& machine, Observer& observer, const RunLimits& limits)
        : machine_(machine), observer_(observer), limits_(limits)
    {
    }

    void heaterTick(std::uint64_t steps, std::uint64_t timeMs) override { observer_.setMoment(steps, timeMs, -1); }
    void interrupt(std::uint64_t steps, std::uint64_t timeMs) override
    {
        observer_.setMoment(steps, timeMs, machine_.ipAddress());
        Event e;
        e.kind = EventKind::Interrupt;
        e.a = 1;
        e.port = 0x02;
        e.value = static_cast<std::uint8_t>(machine_.cellValue(0x02));
        observer_.send(std::move(e));
    }
    void beforeStep(std::uint64_t step, std::uint64_t timeMs, int ip) override
    {
        const int opcode = machine_.cellValue(ip) & 0xFF;
        operand_ = ip <= 0xFD ? machine_.cellValue(ip + 1) & 0xFF : -1;
        observer_.setMoment(step, timeMs, ip);
        if (opcode == kOut && operand_ >= 0 && operand_ < 0x10) {
            Event e;
            e.kind = EventKind::PortWrite;
            e.port = static_cast<std::uint8_t>(operand_);
            e.value = static_cast<std::uint8_t>(machine_.reg(AL));
            observer_.send(std::move(e));
        } else if (opcode == kInt && operand_ >= 0) {
            Event e;
            e.kind = EventKind::Interrupt;
            e.port = static_cast<std::uint8_t>(operand_);
            e.value = static_cast<std::uint8_t>(machine_.cellValue(operand_));
            observer_.send(std::move(e));
        }
    }
    void afterStep(std::uint64_t step, int ip, int opcode) override
    {
        if (limits_.afterStep)
            limits_.afterStep(step, ip, opcode);
        if (opcode == kIn && operand_ >= 0 && operand_ < 0x10 && machine_.lastStop() != StopReason::Escape) {
            Event e;
            e.kind = EventKind::PortRead;
            e.port = static_cast<std::uint8_t>(operand_);
            e.value = static_cast<std::uint8_t>(machine_.reg(AL));
            observer_.send(std::move(e));
        }
    }

private:
    Machine& machine_;
    Observer& observer_;
    const RunLimits& limits_;
    int operand_ = -1; // of the step under way
};

} // namespace

RunResult runObserved(Machine& machine, Observer& observer, const RunLimits& limits)
{
    machine.ports().setClockInterval(limits.clockMs);
    machine.ports().setHardwareTimerInterval(limits.hwTimerMs);
    observer.attach(machine);
    observer.setCompactHeater(!limits.everyHeaterReading);
    observer.setMoment(0, 0, -1);
    machine.run();
    observer.setActive(true);
    RunResult result;
    result.assembled = !machine.needsAssembly() && machine.mayRun();

    EventWatch watch(machine, observer, limits);
    VirtualRunLimits runLimits;
    runLimits.maxSteps = limits.maxSteps;
    runLimits.maxTimeMs = limits.maxTimeMs;
    runLimits.cancel = limits.cancel;
    const VirtualRunResult run = runVirtualTime(machine, runLimits, &watch);

    result.steps = run.steps;
    result.timeMs = run.timeMs;
    result.lastIp = run.lastIp;
    result.stop = run.stopName();
    observer.setMoment(run.steps, run.timeMs, run.lastIp);
    Event e;
    e.kind = EventKind::Stop;
    e.text = std::string(result.stop);
    observer.send(std::move(e));
    return result;
}

} // namespace bytebench::exercise
