#include "exercise/LiveChecks.h"

#include "exercise/EventRun.h"
#include "machine/Machine.h"

namespace bytebench::exercise {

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

LiveChecks::LiveChecks(Frontend& inner, const Exercise& exercise)
    : Observer(&inner, static_cast<CheckFan&>(*this)), exercise_(exercise),
      clockMs_(static_cast<std::uint64_t>(exercise.clockMs))
{
    for (const CheckRule& rule : exercise_.checks)
        checks_.emplace_back(rule);
}

void LiveChecks::watch(const Machine& machine)
{
    machine_ = &machine;
    attach(machine);
    seenSteps_ = machine.stepCount();
    nextIp_ = machine.ipAddress();
}

std::uint64_t LiveChecks::steps() const
{
    return machine_->stepCount() - baseSteps_;
}

void LiveChecks::restart()
{
    checks_.clear();
    for (const CheckRule& rule : exercise_.checks)
        checks_.emplace_back(rule);
    baseSteps_ = seenSteps_ = machine_->stepCount();
    live_ = true;
    setMoment(0, 0, -1);
    setActive(true); // the checks look at the machine as the reset left it
}

void LiveChecks::finish(std::string_view stop, std::uint64_t ms)
{
    live_ = false;
    setMoment(steps(), ms, nextIp_);
    Event e;
    e.kind = EventKind::Stop;
    e.text = std::string(stop);
    send(std::move(e));
    const RunEnd end{std::string(stop), steps(), ms};
    for (Check& c : checks_)
        c.finish(*machine_, end);
    setActive(false);
}

// What the checks have seen no longer leads to a state wound back or forward to, so the
// run being checked ends there without a verdict of its own; the next reset (Run, CPU
// Reset, Assemble) starts the checks afresh.
void LiveChecks::restored()
{
    live_ = false;
    setActive(false);
    stepEnded_ = false;
    seenSteps_ = machine_->stepCount();
}

// Every executed step ends by refreshing the views: the instruction it executed is the
// one the last report left IP at.
void LiveChecks::refreshViews()
{
    if (machine_ && machine_->restoring()) {
        restored();
        Observer::refreshViews();
        return;
    }
    if (machine_ && machine_->stepCount() != seenSteps_) {
        seenSteps_ = machine_->stepCount();
        stepEnded_ = true;
    }
    if (live_ && stepEnded_) {
        const int ip = nextIp_;
        const int opcode = machine_->cellValue(ip) & 0xFF;
        const int operand = ip <= 0xFD ? machine_->cellValue(ip + 1) & 0xFF : -1;
        setMoment(steps(), momentOf(steps()), ip);
        Event e;
        if ((opcode == 0xF0 || opcode == 0xF1) && operand >= 0 && operand < 0x10) {
            e.kind = opcode == 0xF1 ? EventKind::PortWrite : EventKind::PortRead;
            e.port = static_cast<std::uint8_t>(operand);
            e.value = static_cast<std::uint8_t>(machine_->reg(AL));
            send(std::move(e));
        } else if (opcode == 0xCC && operand >= 0) {
            e.kind = EventKind::Interrupt;
            e.port = static_cast<std::uint8_t>(operand);
            e.value = static_cast<std::uint8_t>(machine_->cellValue(operand));
            send(std::move(e));
        }
    }
    Observer::refreshViews();
}

void LiveChecks::machineChanged(const Changes& changes)
{
    if (machine_ && machine_->restoring()) {
        restored();
        Observer::machineChanged(changes);
        nextIp_ = machine_->ipAddress();
        if (changed)
            changed();
        return;
    }
    // A step's report may name every register too: the first step after a reset takes
    // the reset's highlights back.
    const bool stepped = machine_ && (stepEnded_ || machine_->stepCount() != seenSteps_);
    if (machine_) {
        stepEnded_ = false;
        if (changes.registers == 0x7F && !stepped) {
            // Every register written outside a step: the CPU was reset.
            restart();
        } else if (live_ && !stepped && machine_->ipAddress() != nextIp_ &&
                   machine_->ipAddress() == (machine_->cellValue(0x02) & 0xFF) && (machine_->reg(SR) & FlagI)) {
            // A timer interrupt between steps.
            setMoment(steps(), momentOf(steps() + 1), nextIp_);
            Event e;
            e.kind = EventKind::Interrupt;
            e.a = 1;
            e.port = 0x02;
            e.value = static_cast<std::uint8_t>(machine_->ipAddress());
            send(std::move(e));
        }
    }
    Observer::machineChanged(changes); // the screen writes, then the window
    if (!machine_)
        return;
    nextIp_ = machine_->ipAddress();
    if (live_ && machine_->lastStop() != StopReason::None) // ended by a step, or between two
        finish(stopName(machine_->lastStop()), momentOf(stepped ? steps() : steps() + 1));
    if (live_)
        setMoment(steps() + 1, momentOf(steps() + 1), nextIp_); // what the next step does
    if (changed)
        changed();
}

// A heater reading outside a step is a tick of the model between two steps; one within a
// step (the OUT that switches the heater) belongs to the step.
void LiveChecks::deviceChanged(Device d)
{
    if (!live_ || !machine_ || machine_->busy() || d != Device::Heater) {
        Observer::deviceChanged(d);
        return;
    }
    setMoment(steps(), momentOf(steps() + 1), -1);
    Observer::deviceChanged(d);
    setMoment(steps() + 1, momentOf(steps() + 1), nextIp_);
}

} // namespace bytebench::exercise
