// run --events FILE: the run of the run command, observed, every event a JSON line.
#include <cstdio>

#include "cli/CheckCommand.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "cli/Output.h"
#include "exercise/EventRun.h"
#include "exercise/Observer.h"
#include "machine/Machine.h"

namespace bytebench::cli {

namespace {

// Runs a machine with an observer whose events become JSON lines in a report file, while an
// optional trace listens to the same run. The run's result is copied to the outcome, and the file
// is committed last.
class JsonLines : public exercise::EventSink {
public:
    explicit JsonLines(Output& out) : out_(out) {}
    void event(const exercise::Event& e) override { out_.line(exercise::eventJson(e)); }

private:
    Output& out_;
};

} // namespace

bool runWithEvents(Machine& machine, const CliOptions& options, std::FILE* trace, RunOutcome& outcome)
{
    ReportFile log;
    // When the file cannot be opened the machine is not run and outcome stays untouched.
    if (!log.open(options.events))
        return false;
    JsonLines lines(log.out());
    exercise::Observer observer(lines);
    TraceLines traceLines(trace);
    const ScopedObserver traced(machine.observers(), trace ? &traceLines : nullptr);
    exercise::RunLimits limits;
    limits.clockMs = options.clockMs;
    limits.hwTimerMs = options.hwTimerMs;
    limits.maxSteps = options.maxSteps;
    const exercise::RunResult run = exercise::runObserved(machine, observer, limits);
    outcome.stop = run.stop;
    outcome.steps = run.steps;
    outcome.timeMs = run.timeMs;
    outcome.assembled = run.assembled;
    // By now outcome is filled, so a failed commit still leaves the caller the run's results.
    return log.commit();
}

} // namespace bytebench::cli
