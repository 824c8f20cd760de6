#include "exercise/EventRun.h"

#include "exercise/Observer.h"
#include "machine/Machine.h"
#include "processor/VirtualRun.h"

namespace bytebench::exercise {

namespace {

// Tells the observer the moment of each tick of the run: the machine's own hooks then
// stamp what it does with it.
class EventMoments final : public RunWatch {
public:
    EventMoments(const Machine& machine, Observer& observer) : machine_(machine), observer_(observer) {}

    void heaterTick(std::uint64_t steps, std::uint64_t timeMs) override { observer_.setMoment(steps, timeMs, -1); }
    void interrupt(std::uint64_t steps, std::uint64_t timeMs) override
    {
        observer_.setMoment(steps, timeMs, machine_.ipAddress());
    }
    void beforeStep(std::uint64_t step, std::uint64_t timeMs, int ip) override
    {
        observer_.setMoment(step, timeMs, ip);
    }

private:
    const Machine& machine_;
    Observer& observer_;
};

} // namespace

RunResult runObserved(Machine& machine, Observer& observer, const RunLimits& limits)
{
    const ScopedObserver attached(machine.observers(), &observer);
    machine.ports().setClockInterval(limits.clockMs);
    machine.ports().setHardwareTimerInterval(limits.hwTimerMs);
    observer.setCompactHeater(!limits.everyHeaterReading);
    observer.setMoment(0, 0, -1);
    machine.run();
    observer.setActive(machine, true);
    RunResult result;
    result.assembled = !machine.needsAssembly() && machine.mayRun();

    EventMoments moments(machine, observer);
    VirtualRunLimits runLimits;
    runLimits.maxSteps = limits.maxSteps;
    runLimits.maxTimeMs = limits.maxTimeMs;
    runLimits.cancel = limits.cancel;
    const VirtualRunResult run = runVirtualTime(machine, runLimits, &moments);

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
