#pragma once
// Whoever watches what the machine does (the event stream and the checks fed by it, the
// trace, the workbench's live checks) is an observer on the machine's list
// (Machine::observers()). The machine calls each hook where it does the thing named, to
// every observer in the order they were attached. A hook gets the machine read-only and
// returns nothing, so an observer cannot change the run, what another observer hears or
// what the front end is told; the front end hears all of its own calls whatever is
// attached. Every hook has a do-nothing default.
//
// Each observer says what it hears (Hearing). While one hears every step the machine
// executes its steps one at a time (runSilently runs none). Otherwise silent batches of
// steps run with observers attached, and each instruction that may call a hook one of
// them hears is announced first (stepping()), in a batch or not, to those that ask, so
// that whoever stamps what they hear with its moment can tell which step it is. With none attached
// a hook costs the test of an empty list.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/Frontend.h"
#include "machine/StopReason.h"

namespace bytebench {

class Machine;
struct TokNode;

enum class InterruptSource : std::uint8_t { Software, Timer };

// What an observer hears of a run, asked once on attaching. The hooks named here come
// only for what it names; the others (resets, stops, errors, restores) always come.
struct Hearing {
    // stepping() and stepped(), at every step.
    bool steps = true;
    // portWritten() and portRead() of an IN or OUT on these ports (bit n: port n),
    // keyRead() with port 00, and deviceChanged() of the devices on them (port 01 the
    // traffic lights .. 05 the stepper), the heater's ticks with port 03.
    std::uint16_t ports = 0xFFFF;
    // interrupt(): INT and the hardware timer.
    bool interrupts = true;
    // cellWritten() of these cells.
    std::bitset<256> cells = std::bitset<256>().set();
    // Without the steps: stepping() before each step whose instruction may call one of
    // the hooks above that any observer attached hears (an IN or OUT, an INT, a push or
    // a MOV to a cell), for one that stamps what they hear with its moment. A step's
    // error report may come without it.
    bool announced = false;

    bool hearsPort(int port) const { return port < 16 && ((ports >> port) & 1U); }
    static int portOf(Device device) { return static_cast<int>(device) + 1; }
};

class MachineObserver {
public:
    virtual ~MachineObserver() = default;

    // Asked once, on attaching. An observer that hears less than all lets a run watched
    // for its ports and devices only pay nothing more per step.
    virtual Hearing hearing() const { return {}; }

    // Run, CPU Reset or Assemble reset the CPU. Called when the command has ended, on the
    // machine as it left it (assembled, and running after Run).
    virtual void cpuReset(const Machine& /*machine*/) {}
    // A step is about to execute the instruction at ip (for one that hears no steps:
    // one that may do what an observer hears, see Hearing::steps).
    virtual void stepping(const Machine& /*machine*/, int /*ip*/) {}
    // A step executed the instruction at ip (opcode as fetched), everything it did
    // already heard. stop: how the step ended the run or the Step command; None when it
    // did not. An IN 00 that got no key executes nothing: stopped() reports it.
    virtual void stepped(const Machine& /*machine*/, int /*ip*/, int /*opcode*/, StopReason /*stop*/) {}
    // The run stopped other than by an executed step: a debugger's stop before or after
    // a step, the timer's interrupt overflowing the stack, an IN 00 that got no key.
    virtual void stopped(const Machine& /*machine*/, StopReason /*reason*/) {}

    // OUT to a port 00..0F: the byte, before the device on the port takes it.
    virtual void portWritten(const Machine& /*machine*/, int /*port*/, std::uint8_t /*value*/) {}
    // IN from a port 00..0F: AL as the read left it. None for an IN 00 that got Esc or no key.
    virtual void portRead(const Machine& /*machine*/, int /*port*/, std::uint8_t /*value*/) {}
    // The keyboard wait of IN 00 got its answer: a character code (Esc is kEscKey) or kNoKey.
    virtual void keyRead(const Machine& /*machine*/, int /*key*/) {}
    // INT or the hardware timer, just before IP is pushed and the handler whose address
    // the vector cell holds is jumped to (the timer's vector is cell 02).
    virtual void interrupt(const Machine& /*machine*/, InterruptSource /*source*/, int /*vector*/) {}
    // A device model changed: by a port write, or a heater tick between steps.
    virtual void deviceChanged(const Machine& /*machine*/, Device /*device*/) {}
    // The program wrote the cell: a step, or the timer interrupt's push. The cells an
    // assembly fills or a restore puts back are not written by the program.
    virtual void cellWritten(const Machine& /*machine*/, int /*address*/) {}
    // Every error report, as the front end gets it; token is null when it concerns none.
    virtual void errorReported(const Machine& /*machine*/, std::string_view /*message*/, const TokNode* /*token*/) {}
    // The machine was put back at a recorded moment (Step Back and the like): no step led
    // to the state it now shows.
    virtual void restored(const Machine& /*machine*/) {}
};

// The machine's observers, in the order attached. Attaching or detaching from inside a
// hook takes effect from the next hook on.
class ObserverList {
public:
    void attach(MachineObserver* observer)
    {
        for (MachineObserver* o : list_)
            if (o == observer)
                return;
        list_.push_back(observer);
        hearings_.push_back(observer->hearing());
        const Hearing& h = hearings_.back();
        if (h.steps)
            steppers_.push_back(observer);
        else if (h.announced)
            announced_.push_back(observer);
        if (h.ports || h.interrupts || h.cells.any())
            hearers_.push_back({observer, h});
        changed();
    }
    void detach(MachineObserver* observer)
    {
        for (std::vector<MachineObserver*>* list : {&list_, &steppers_, &announced_})
            for (MachineObserver*& o : *list)
                if (o == observer)
                    o = nullptr;
        for (Hearer& h : hearers_)
            if (h.observer == observer)
                h.observer = nullptr;
        holes_ = true;
        if (depth_ == 0)
            compact();
        changed();
    }
    bool empty() const { return list_.empty(); }
    // Whether one of them hears every step.
    bool hearSteps() const { return !steppers_.empty(); }
    // All that any of them hears.
    const Hearing& hearing() const { return all_; }
    // Changes whenever an observer is attached or detached.
    std::uint32_t version() const { return version_; }

    void cpuReset(const Machine& m)
    {
        if (!list_.empty()) [[unlikely]]
            each(list_, [&](MachineObserver& o) { o.cpuReset(m); });
    }
    void stepping(const Machine& m, int ip)
    {
        if (!steppers_.empty()) [[unlikely]]
            each(steppers_, [&](MachineObserver& o) { o.stepping(m, ip); });
    }
    // stepping() of those that hear no steps but are told of the steps that may do what
    // one of the observers hears (Hearing::announced): the instruction at ip may.
    void heardStepping(const Machine& m, int ip)
    {
        each(announced_, [&](MachineObserver& o) { o.stepping(m, ip); });
    }
    void stepped(const Machine& m, int ip, int opcode, StopReason stop)
    {
        if (!steppers_.empty()) [[unlikely]]
            each(steppers_, [&](MachineObserver& o) { o.stepped(m, ip, opcode, stop); });
    }
    void stopped(const Machine& m, StopReason reason)
    {
        if (!list_.empty()) [[unlikely]]
            each(list_, [&](MachineObserver& o) { o.stopped(m, reason); });
    }
    void portWritten(const Machine& m, int port, std::uint8_t value)
    {
        if (all_.hearsPort(port)) [[unlikely]]
            eachHearing([port](const Hearing& h) { return h.hearsPort(port); },
                        [&](MachineObserver& o) { o.portWritten(m, port, value); });
    }
    void portRead(const Machine& m, int port, std::uint8_t value)
    {
        if (all_.hearsPort(port)) [[unlikely]]
            eachHearing([port](const Hearing& h) { return h.hearsPort(port); },
                        [&](MachineObserver& o) { o.portRead(m, port, value); });
    }
    void keyRead(const Machine& m, int key)
    {
        if (all_.hearsPort(0x00)) [[unlikely]]
            eachHearing([](const Hearing& h) { return h.hearsPort(0x00); },
                        [&](MachineObserver& o) { o.keyRead(m, key); });
    }
    void interrupt(const Machine& m, InterruptSource source, int vector)
    {
        if (all_.interrupts) [[unlikely]]
            eachHearing([](const Hearing& h) { return h.interrupts; },
                        [&](MachineObserver& o) { o.interrupt(m, source, vector); });
    }
    void deviceChanged(const Machine& m, Device device)
    {
        const int port = Hearing::portOf(device);
        if (all_.hearsPort(port)) [[unlikely]]
            eachHearing([port](const Hearing& h) { return h.hearsPort(port); },
                        [&](MachineObserver& o) { o.deviceChanged(m, device); });
    }
    void cellWritten(const Machine& m, int address)
    {
        const auto cell = static_cast<std::size_t>(address & 0xFF);
        if (all_.cells.test(cell)) [[unlikely]]
            eachHearing([cell](const Hearing& h) { return h.cells.test(cell); },
                        [&](MachineObserver& o) { o.cellWritten(m, address); });
    }
    void errorReported(const Machine& m, std::string_view message, const TokNode* token)
    {
        if (!list_.empty()) [[unlikely]]
            each(list_, [&](MachineObserver& o) { o.errorReported(m, message, token); });
    }
    void restored(const Machine& m)
    {
        if (!list_.empty()) [[unlikely]]
            each(list_, [&](MachineObserver& o) { o.restored(m); });
    }

private:
    // Out of line: the hooks sit on the step's path, where only the empty test belongs.
    template <class Hook> [[gnu::noinline]] void each(const std::vector<MachineObserver*>& list, const Hook& hook)
    {
        ++depth_;
        const std::size_t n = list.size(); // those attached meanwhile hear the next hook
        for (std::size_t i = 0; i < n; ++i)
            if (MachineObserver* o = list[i])
                hook(*o);
        if (--depth_ == 0 && holes_)
            compact();
    }
    // Those of the list whose hearing `hears`.
    template <class Hears, class Hook> [[gnu::noinline]] void eachHearing(const Hears& hears, const Hook& hook)
    {
        ++depth_;
        const std::size_t n = hearers_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (MachineObserver* o = hearers_[i].observer; o && hears(hearers_[i].hearing))
                hook(*o);
        if (--depth_ == 0 && holes_)
            compact();
    }
    void compact()
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list_.size(); ++i)
            if (list_[i]) {
                list_[kept] = list_[i];
                hearings_[kept++] = hearings_[i];
            }
        list_.resize(kept);
        hearings_.resize(kept);
        std::erase(steppers_, nullptr);
        std::erase(announced_, nullptr);
        std::erase_if(hearers_, [](const Hearer& h) { return h.observer == nullptr; });
        holes_ = false;
    }
    // The union of what those attached hear.
    void changed()
    {
        all_ = Hearing{false, 0, false, {}};
        for (std::size_t i = 0; i < list_.size(); ++i) {
            if (!list_[i])
                continue;
            const Hearing& h = hearings_[i];
            all_.steps = all_.steps || h.steps;
            all_.ports = static_cast<std::uint16_t>(all_.ports | h.ports);
            all_.interrupts = all_.interrupts || h.interrupts;
            all_.cells |= h.cells;
        }
        ++version_;
    }

    std::vector<MachineObserver*> list_;
    std::vector<Hearing> hearings_;           // what each of list_ hears
    std::vector<MachineObserver*> steppers_;  // those of list_ that hear every step
    std::vector<MachineObserver*> announced_; // those told of the steps that do what is heard
    struct Hearer {
        MachineObserver* observer;
        Hearing hearing;
    };
    std::vector<Hearer> hearers_; // those that hear a port, an interrupt or a cell
    Hearing all_{false, 0, false, {}};
    std::uint32_t version_ = 0;
    int depth_ = 0;
    bool holes_ = false; // detached inside a hook, not yet taken out
};

// Attached for the lifetime of this object.
class ScopedObserver {
public:
    ScopedObserver(ObserverList& list, MachineObserver* observer) : list_(list), observer_(observer)
    {
        if (observer_)
            list_.attach(observer_);
    }
    ~ScopedObserver()
    {
        if (observer_)
            list_.detach(observer_);
    }
    ScopedObserver(const ScopedObserver&) = delete;
    ScopedObserver& operator=(const ScopedObserver&) = delete;

private:
    ObserverList& list_;
    MachineObserver* observer_;
};

} // namespace bytebench
