#include "exercise/EventRun.h"

#include "exercise/Observer.h"
#include "machine/Machine.h"
#include "machine/StatusCatchUp.h"
#include "machine/Timeline.h"

namespace bytebench::exercise {

namespace {

constexpr std::uint64_t kNever = UINT64_MAX;
constexpr int kIn = 0xF0, kOut = 0xF1, kInt = 0xCC;

} // namespace

namespace {

bool sameHeater(const Heater& a, const Heater& b)
{
    return a.temperature == b.temperature && a.heaterOn == b.heaterOn && a.everTicked == b.everTicked &&
           a.labelByte == b.labelByte;
}

} // namespace

RunResult runObserved(Machine& machine, Observer& observer, const RunLimits& limits)
{
    machine.setClockInterval(limits.clockMs);
    machine.setHardwareTimerInterval(limits.hwTimerMs);
    const auto clockMs = static_cast<std::uint64_t>(limits.clockMs);
    const auto hwMs = static_cast<std::uint64_t>(limits.hwTimerMs);

    observer.attach(machine);
    observer.setCompactHeater(!limits.everyHeaterReading);
    observer.setMoment(0, 0, -1);
    machine.run();
    observer.setActive(true);
    RunResult result;
    result.assembled = !machine.needsAssembly() && machine.mayRun();

    std::uint64_t now = 0, executed = 0;
    Timeline timeline(clockMs, hwMs);
    // A heater tick that changes nothing is followed by ticks that change nothing,
    // until the program switches the heater: those are skipped.
    bool heaterIdle = false;
    constexpr unsigned kEager = Timeline::bit(Timer::HardwareTimer) | Timeline::bit(Timer::Clock);
    std::string_view limit;

    while (machine.running()) {
        if (limits.cancel && limits.cancel->load(std::memory_order_relaxed)) {
            limit = "cancelled";
            break;
        }
        if (executed >= limits.maxSteps) {
            limit = "step-limit";
            break;
        }
        if (limits.maxTimeMs && timeline.due(Timer::Clock) > limits.maxTimeMs) {
            limit = "time-limit";
            break;
        }
        // The status line's ticks are caught up before the next of the others.
        const Timer next = timeline.next(heaterIdle ? kEager : kEager | Timeline::bit(Timer::Heater));
        if (next == Timer::Heater) {
            observer.setMoment(executed, timeline.take(Timer::Heater), -1);
            const Heater before = machine.heater();
            machine.heaterTick();
            heaterIdle = sameHeater(before, machine.heater());
            continue;
        }
        if (next == Timer::HardwareTimer) {
            if (!(machine.reg(SR) & FlagI)) {
                // Nothing can set I before the next step: these ticks all do nothing.
                timeline.takeBefore(Timer::HardwareTimer, timeline.due(Timer::Clock), Timer::Clock);
                continue;
            }
            now = timeline.take(Timer::HardwareTimer);
            observer.setMoment(executed, now, machine.ipAddress());
            Event e;
            e.kind = EventKind::Interrupt;
            e.a = 1;
            e.port = 0x02;
            e.value = static_cast<std::uint8_t>(machine.cellValue(0x02));
            observer.send(std::move(e));
            catchUpStatus(machine, timeline, now, Timer::HardwareTimer);
            machine.hardwareTimerTick();
            continue;
        }
        now = timeline.take(Timer::Clock);
        catchUpStatus(machine, timeline, now, Timer::Clock);
        const int ip = machine.ipAddress();
        const int opcode = machine.cellValue(ip) & 0xFF;
        const int operand = ip <= 0xFD ? machine.cellValue(ip + 1) & 0xFF : -1;
        if (!machine.tickWillStep())
            break; // a breakpoint before the instruction: nothing of it happens
        observer.setMoment(executed + 1, now, ip);
        if (opcode == kOut && operand >= 0 && operand < 0x10) {
            Event e;
            e.kind = EventKind::PortWrite;
            e.port = static_cast<std::uint8_t>(operand);
            e.value = static_cast<std::uint8_t>(machine.reg(AL));
            observer.send(std::move(e));
            if (operand == 0x03 && heaterIdle) {
                heaterIdle = false; // the skipped ticks did nothing; the next one counts
                timeline.takeBefore(Timer::Heater, now, Timer::Clock);
            }
        } else if (opcode == kInt && operand >= 0) {
            Event e;
            e.kind = EventKind::Interrupt;
            e.port = static_cast<std::uint8_t>(operand);
            e.value = static_cast<std::uint8_t>(machine.cellValue(operand));
            observer.send(std::move(e));
        }
        machine.step();
        if (!stopInfo(machine.lastStop()).tickExecuted)
            break; // an IN that waits for a key that never comes
        ++executed;
        result.lastIp = ip;
        if (limits.afterStep)
            limits.afterStep(executed, ip, opcode);
        if (opcode == kIn && operand >= 0 && operand < 0x10 && machine.lastStop() != StopReason::Escape) {
            Event e;
            e.kind = EventKind::PortRead;
            e.port = static_cast<std::uint8_t>(operand);
            e.value = static_cast<std::uint8_t>(machine.reg(AL));
            observer.send(std::move(e));
        }
    }

    result.steps = executed;
    result.timeMs = now;
    result.stop = !limit.empty() ? limit : stopName(machine.lastStop());
    observer.setMoment(executed, now, result.lastIp);
    Event e;
    e.kind = EventKind::Stop;
    e.text = std::string(result.stop);
    observer.send(std::move(e));
    return result;
}

} // namespace bytebench::exercise
