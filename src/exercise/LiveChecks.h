#pragma once
// The checks of an exercise, decided live on a machine that a person drives (the
// workbench): an observer on the machine (machine/MachineObserver.h), attached just
// before the event stream (exercise/Observer.h) that feeds the checks, so that it can
// tell the stream the moment of each thing the machine does. Every CPU reset (Run, CPU
// Reset, Assemble) starts the checks afresh; a stop (a halt, an error, a debugger's stop)
// ends them, and so does putting the machine back at a recorded moment.
//
// Time is virtual, as in the headless run that Check marks: the n-th step after the
// reset happens at n x the exercise's clock_ms, whatever the wall clock did. What comes
// between steps n and n+1 (a timer interrupt, a heater reading) is stamped as the
// headless run stamps it: step n, and the moment of step n+1, which is its own moment
// whenever the timer's period is a whole number of clock periods.
#include <cstdint>
#include <functional>
#include <vector>

#include "exercise/Check.h"
#include "exercise/Exercise.h"
#include "exercise/Observer.h"

namespace bytebench::exercise {

// Hands every event to each check.
class CheckFan : public EventSink {
public:
    void reset(const std::vector<CheckRule>& rules);
    const std::vector<Check>& checks() const { return checks_; }
    std::vector<Check>& checks() { return checks_; }

    void started(const Machine& machine) override;
    void event(const Event& e) override;

private:
    std::vector<Check> checks_;
};

class LiveChecks : public MachineObserver {
public:
    explicit LiveChecks(const Exercise& exercise);

    // Attaches the checks to the machine's observers, or takes them off; attached, they
    // start with the machine's next reset. The machine must not outlive them attached.
    void watch(Machine& machine);
    void unwatch(Machine& machine);

    const std::vector<Check>& checks() const { return fan_.checks(); }
    bool running() const { return live_; }
    // Called after anything that may have changed a check's verdict.
    std::function<void()> changed;

    void cpuReset(const Machine& machine) override;
    void stepping(const Machine& machine, int ip) override;
    void stepped(const Machine& machine, int ip, int opcode, StopReason stop) override;
    void stopped(const Machine& machine, StopReason reason) override;
    void interrupt(const Machine& machine, InterruptSource source, int vector) override;
    void deviceChanged(const Machine& machine, Device d) override;
    void restored(const Machine& machine) override;

private:
    void restart(const Machine& machine);
    void finish(const Machine& machine, StopReason stop, std::uint64_t timeMs);
    void notify()
    {
        if (changed)
            changed();
    }
    // The virtual moment of the n-th step after the reset.
    std::uint64_t momentOf(std::uint64_t step) const { return step * clockMs_; }

    Exercise exercise_;
    std::uint64_t clockMs_;
    CheckFan fan_;
    Observer events_{fan_};
    bool live_ = false;
    std::uint64_t steps_ = 0; // executed since the reset
    int lastIp_ = -1;         // the address of the last instruction executed
};

} // namespace bytebench::exercise
