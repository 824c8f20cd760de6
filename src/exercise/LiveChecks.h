#pragma once
// The checks of an exercise, decided live on a machine that a person drives (the
// workbench): a front end placed between the machine and the one that shows it. Every
// CPU reset (Run, CPU Reset, Assemble) starts the checks afresh; a halt or an error ends
// them. Events are read from the machine's own reports at the end of each step, so this
// needs nothing from the loop that steps the machine; what it cannot see exactly (the
// order of an OUT and its device's change within one step) no check depends on.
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

class CheckFan : public EventSink {
public:
    void started(const Machine& machine) override;
    void event(const Event& e) override;

protected:
    std::vector<Check> checks_;
};

class LiveChecks : private CheckFan, public Observer {
public:
    LiveChecks(Frontend& inner, const Exercise& exercise);

    // The machine this front end is attached to; the checks start with its next reset.
    void watch(const Machine& machine);

    const std::vector<Check>& checks() const { return checks_; }
    bool running() const { return live_; }
    // Called after anything that may have changed a check's verdict.
    std::function<void()> changed;

    void refreshViews() override;
    void machineChanged(const Changes& changes) override;
    void deviceChanged(Device d) override;

private:
    void restart();
    // The machine was put back at a recorded moment (Step Back and the like).
    void restored();
    void finish(std::string_view stop, std::uint64_t timeMs);
    std::uint64_t steps() const;
    // The virtual moment of the n-th step after the reset.
    std::uint64_t momentOf(std::uint64_t step) const { return step * clockMs_; }

    Exercise exercise_;
    std::uint64_t clockMs_;
    const Machine* machine_ = nullptr;
    bool live_ = false;
    bool stepEnded_ = false; // a step has ended; its report comes next
    std::uint64_t baseSteps_ = 0, seenSteps_ = 0;
    int nextIp_ = 0; // where the next step will execute, as of the last report
};

} // namespace bytebench::exercise
