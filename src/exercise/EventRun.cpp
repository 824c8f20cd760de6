#include "exercise/EventRun.h"

#include "exercise/Observer.h"
#include "machine/Machine.h"
#include "processor/VirtualRun.h"

namespace bytebench::exercise {

namespace {

// Tells the observer the moment of each tick of the run: the machine's own hooks then
// stamp what it does with it. Inside a silent batch the machine announces each step that
// may do what the observer hears (MachineObserver::stepping): its moment follows from
// the batch's first. Attached before the observer, it stamps nothing itself.
class EventMoments final : public RunWatch, public MachineObserver {
public:
    EventMoments(const Machine& machine, Observer& observer) : machine_(machine), observer_(observer) {}
    // The run's interrupt moment below is not the machine's interrupt hook, which this
    // class leaves as it is.
    using MachineObserver::interrupt;

    void heaterTick(std::uint64_t steps, std::uint64_t timeMs) override
    {
        inBatch_ = false;
        observer_.setMoment(steps, timeMs, -1);
    }
    void interrupt(std::uint64_t steps, std::uint64_t timeMs) override
    {
        inBatch_ = false;
        observer_.setMoment(steps, timeMs, machine_.ipAddress());
    }
    void beforeStep(std::uint64_t step, std::uint64_t timeMs, int ip) override
    {
        inBatch_ = false;
        observer_.setMoment(step, timeMs, ip);
    }
    void beforeBatch(std::uint64_t step, std::uint64_t timeMs, std::uint64_t periodMs, int ip) override
    {
        inBatch_ = true;
        batchStep_ = step;
        batchCount_ = machine_.stepCount();
        batchMs_ = timeMs;
        periodMs_ = periodMs;
        observer_.setBatchMoment(step, timeMs, ip);
    }
    void afterBatch(std::uint64_t steps, std::uint64_t timeMs, int lastIp) override
    {
        inBatch_ = false;
        observer_.setMoment(steps, timeMs, lastIp);
    }

    Hearing hearing() const override { return {false, 0, false, {}, true}; }
    void stepping(const Machine& machine, int ip) override
    {
        if (!inBatch_)
            return; // a single step, whose moment came before it
        const std::uint64_t step = batchStep_ + (machine.stepCount() - batchCount_);
        observer_.setBatchMoment(step, batchMs_ + (step - batchStep_) * periodMs_, ip);
    }

private:
    const Machine& machine_;
    Observer& observer_;
    bool inBatch_ = false;
    std::uint64_t batchStep_ = 0, batchCount_ = 0; // the batch's first step, and the machine's count then
    std::uint64_t batchMs_ = 0, periodMs_ = 0;
};

} // namespace

RunResult runObserved(Machine& machine, Observer& observer, const RunLimits& limits)
{
    EventMoments moments(machine, observer);
    const ScopedObserver stamps(machine.observers(), &moments);
    const ScopedObserver attached(machine.observers(), &observer);
    machine.ports().setClockInterval(limits.clockMs);
    machine.ports().setHardwareTimerInterval(limits.hwTimerMs);
    observer.setCompactHeater(!limits.everyHeaterReading);
    observer.setMoment(0, 0, -1);
    machine.run();
    observer.setActive(machine, true);
    RunResult result;
    result.assembled = !machine.needsAssembly() && machine.mayRun();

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
