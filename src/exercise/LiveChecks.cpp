#include "exercise/LiveChecks.h"

#include "machine/Machine.h"

namespace bytebench::exercise {

void CheckFan::reset(const std::vector<CheckRule>& rules)
{
    checks_.clear();
    for (const CheckRule& rule : rules)
        checks_.emplace_back(rule);
}

void CheckFan::started(const Machine& machine)
{
    for (Check& c : checks_)
        c.start(machine);
}

void CheckFan::event(const Event& e)
{
    for (Check& c : checks_)
        c.event(e);
}

LiveChecks::LiveChecks(const Exercise& exercise)
    : exercise_(exercise), clockMs_(static_cast<std::uint64_t>(exercise.clockMs))
{
    fan_.reset(exercise_.checks);
}

void LiveChecks::watch(Machine& machine)
{
    machine.observers().attach(this); // first: it stamps what the stream sends
    machine.observers().attach(&events_);
}

void LiveChecks::unwatch(Machine& machine)
{
    machine.observers().detach(&events_);
    machine.observers().detach(this);
}

void LiveChecks::restart(const Machine& machine)
{
    fan_.reset(exercise_.checks);
    steps_ = 0;
    lastIp_ = -1;
    live_ = true;
    events_.setMoment(0, 0, -1);
    events_.setActive(machine, true); // the checks look at the machine as the reset left it
}

void LiveChecks::finish(const Machine& machine, StopReason stop, std::uint64_t ms)
{
    live_ = false;
    events_.setMoment(steps_, ms, lastIp_);
    Event e;
    e.kind = EventKind::Stop;
    e.text = std::string(stopName(stop));
    events_.send(std::move(e));
    const RunEnd end{std::string(stopName(stop)), steps_, ms};
    for (Check& c : fan_.checks())
        c.finish(machine, end);
    events_.setActive(machine, false);
}

void LiveChecks::cpuReset(const Machine& machine)
{
    restart(machine);
    if (!machine.mayRun()) // the assembly failed, or an error ended the run before the reset
        finish(machine, StopReason::Error, momentOf(1));
    notify();
}

void LiveChecks::stepping(const Machine&, int ip)
{
    if (live_)
        events_.setMoment(steps_ + 1, momentOf(steps_ + 1), ip);
}

void LiveChecks::stepped(const Machine& machine, int ip, int, StopReason stop)
{
    if (live_) {
        ++steps_;
        lastIp_ = ip;
        if (stop != StopReason::None)
            finish(machine, stop, momentOf(steps_));
    }
    notify();
}

void LiveChecks::stopped(const Machine& machine, StopReason reason)
{
    if (live_)
        finish(machine, reason, momentOf(steps_ + 1));
    notify();
}

void LiveChecks::interrupt(const Machine& machine, InterruptSource source, int)
{
    if (live_ && source == InterruptSource::Timer) // between two steps
        events_.setMoment(steps_, momentOf(steps_ + 1), machine.ipAddress());
}

// A heater reading outside a step is a tick of the model between two steps; one within a
// step (the OUT that switches the heater) belongs to the step.
void LiveChecks::deviceChanged(const Machine& machine, Device d)
{
    if (live_ && d == Device::Heater && !machine.busy())
        events_.setMoment(steps_, momentOf(steps_ + 1), -1);
}

// What the checks have seen no longer leads to a state wound back or forward to, so the
// run being checked ends there without a verdict of its own; the next reset (Run, CPU
// Reset, Assemble) starts the checks afresh.
void LiveChecks::restored(const Machine& machine)
{
    live_ = false;
    events_.setActive(machine, false);
    notify();
}

} // namespace bytebench::exercise
