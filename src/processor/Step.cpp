// The execution cycle: the one dispatch over all opcodes, the step, the silent run of
// many steps, and the stack and error helpers the executors share.
#include <algorithm>
#include <utility>

#include "machine/InstructionTable.h"
#include "processor/Arithmetic.h"
#include "processor/Flow.h"
#include "processor/InOut.h"
#include "processor/MovesCompare.h"

namespace bytebench {

namespace {
// IN 00 waits for a key and IN or OUT on port 03 meets the heater, whose ticks the
// driver may owe: runSilently leaves both to a step() of the driver's.
bool needsDriver(int opcode, int port)
{
    return port == 0x03 || (opcode == 0xF0 && port == 0x00);
}
} // namespace

// The instruction table's group column picks the executor at compile time.
template <int Opcode> [[gnu::always_inline]] inline void Processor::execute()
{
    constexpr Group group = kGroups[Opcode];
    if constexpr (group == Group::Arithmetic)
        executeArithmetic(Opcode);
    else if constexpr (group == Group::SingleOperand)
        executeSingleOperand(Opcode);
    else if constexpr (group == Group::Jump)
        executeJump(Opcode);
    else if constexpr (group == Group::NoOperand)
        executeNoOperand(Opcode);
    else if constexpr (group == Group::Move)
        executeMove(Opcode);
    else if constexpr (group == Group::Compare)
        executeCompare(Opcode);
    else if constexpr (group == Group::InOut)
        executeInOut(Opcode);
    else
        illegalOpcode();
}

void Processor::reportError(std::string_view message)
{
    machine_.reportError(message, machine_.currentToken());
}

void Processor::illegalOpcode()
{
    reportError("Illegal op code not recognised by CPU.");
}

[[gnu::always_inline]] inline void Processor::dispatch(int opcode)
{
    ++engine_.steps;
#define BYTEBENCH_OP(n)                                                                                                \
    case (n):                                                                                                          \
        execute<(n)>();                                                                                                \
        break;
#define BYTEBENCH_OP4(n) BYTEBENCH_OP(n) BYTEBENCH_OP(n + 1) BYTEBENCH_OP(n + 2) BYTEBENCH_OP(n + 3)
#define BYTEBENCH_OP16(n) BYTEBENCH_OP4(n) BYTEBENCH_OP4(n + 4) BYTEBENCH_OP4(n + 8) BYTEBENCH_OP4(n + 12)
#define BYTEBENCH_OP64(n) BYTEBENCH_OP16(n) BYTEBENCH_OP16(n + 16) BYTEBENCH_OP16(n + 32) BYTEBENCH_OP16(n + 48)
    switch (opcode & 0xFF) {
        BYTEBENCH_OP64(0x00)
        BYTEBENCH_OP64(0x40)
        BYTEBENCH_OP64(0x80)
        BYTEBENCH_OP64(0xC0)
    }
#undef BYTEBENCH_OP64
#undef BYTEBENCH_OP16
#undef BYTEBENCH_OP4
#undef BYTEBENCH_OP
}

// Inlined into step(), where its record is the step's own locals.
[[gnu::always_inline]] inline void Processor::endStep(const StepStart& start)
{
    display_.flushChanges();
    if (start.heard) [[unlikely]] {
        ObserverList& observers = machine_.observers();
        const StopReason stop = std::exchange(lastStop_, lastStop_ == StopReason::None ? start.earlier : lastStop_);
        if (start.opcode >= 0 && stopInfo(stop).tickExecuted)
            observers.stepped(machine_, start.ip, start.opcode, stop);
        else if (start.opcode >= 0)
            observers.stopped(machine_, stop); // an IN 00 that got no key
    }
    if (machine_.debugHooks() && start.opcode >= 0)
        machine_.debugHooks()->stepped(start.opcode);
    if (start.recorder) {
        start.recorder->stepsDone();
        if (!running_)
            start.recorder->stopped(); // a Step command, or a step that ended the run
    }
}

void Processor::finishWaitedStep(int key)
{
    // The rest of the step that met IN 00, as it would have gone with the key at hand.
    {
        MachineDisplay::ChangeScope scope(display_);
        waitScope_.reset();
        if (takeKey(key)) {
            if (DebugHooks* debugger = machine_.debugHooks())
                debugger->portUsed(0x00, false);
            writeRegister(IP, ipAddress() + 2, false);
        }
        display_.displayCurrentInstruction();
        machine_.refreshViews();
    }
    endStep(keyWait_.step);
}

void Processor::step()
{
    if (keyWait_.open)
        return; // nothing executes while IN 00 waits
    if (machine_.needsAssembly())
        machine_.assemble();
    if (machine_.nodeCount() == 0)
        return;
    RunRecorder* const recorder = machine_.mayRun() ? machine_.runRecorder() : nullptr; // steps only when it may run
    if (recorder)
        recorder->beforeSteps();
    else if (RunRecorder* idle = machine_.runRecorder())
        idle->edited(); // no step, but the register labels go dark
    int opcode = -1;    // none executed
    const int ip = engine_.ip();
    // Observers hear of this step's own stop: lastStop() keeps an earlier one unless the
    // step stops too.
    ObserverList& observers = machine_.observers();
    const bool heard = !observers.empty();
    StopReason earlier = StopReason::None;
    if (heard) [[unlikely]] {
        earlier = std::exchange(lastStop_, StopReason::None);
        if (machine_.mayRun())
            observers.stepping(machine_, ip);
    }
    {
        MachineDisplay::ChangeScope scope(display_);
        display_.setEditorReadOnly(true);
        display_.dimRegisters(); // resetRegisterHighlights
        if (!machine_.ports().peripheralVisible(PeripheralWindow::RamView))
            machine_.ports().showPeripheral(PeripheralWindow::RamView);
        if (machine_.mayRun()) {
            opcode = engine_.cell(ip) & 0xFF;
            dispatch(opcode);
            if (keyWait_.open) [[unlikely]] {
                // IN 00 waits: the step ends when the key comes (answerKey), its scope
                // held open until then.
                keyWait_.step = {recorder, ip, opcode, earlier, heard};
                waitScope_.emplace(display_);
                return;
            }
            display_.displayCurrentInstruction();
            machine_.refreshViews();
        }
    }
    endStep({recorder, ip, opcode, earlier, heard});
}

std::uint64_t Processor::runSilently(std::uint64_t maxSteps)
{
    int ip = engine_.ip();
    int opcode = engine_.values[ip] & 0xFF;
    // Whether the instruction at ip waits for the driver (a rare opcode, tested first).
    const auto leftToDriver = [this](int opcode, int ip) {
        return (opcode & 0xFE) == 0xF0 && needsDriver(opcode, engine_.cell(ip + 1) & 0xFF);
    };
    if (!running_ || machine_.needsAssembly() || machine_.nodeCount() == 0 || !machine_.mayRun() || maxSteps == 0 ||
        leftToDriver(opcode, ip))
        return 0;
    // A debugger's stops are met by clock ticks, one at a time.
    if (machine_.debugHooks() && (stopFlags_[ip] || machine_.debugHooks()->needsEveryStep()))
        return 0;
    if (!machine_.observers().empty()) // they hear every step
        return 0;
    if (machine_.runRecorder())
        maxSteps = std::min(maxSteps, machine_.runRecorder()->beforeSteps()); // a checkpoint may fall due
    const std::uint64_t first = engine_.steps;
    {
        MachineDisplay::ChangeScope scope(display_);
        display_.setEditorReadOnly(true);
        if (!machine_.ports().peripheralVisible(PeripheralWindow::RamView))
            machine_.ports().showPeripheral(PeripheralWindow::RamView);
        // With I clear, a step that sets it ends the run: a timer tick may act from now on.
        const int stopOnFlags = (engine_.registers[SR] & FlagI) ? 0 : FlagI;
        display_.dimRegisters();
        for (std::uint64_t left = maxSteps;;) {
            display_.dimRegistersLitSince();
            dispatch(opcode);
            // displayCurrentInstruction, with the display itself put off to the end.
            ip = engine_.ip();
            opcode = engine_.values[ip] & 0xFF;
            if (!lookCloser_[ip]) { // a sourced instruction of the common kind
                display_.putOffShowing(ip);
                if (!running_ || (engine_.registers[SR] & stopOnFlags) || --left == 0)
                    break;
                continue;
            }
            if (engine_.sourced[ip]) {
                if (opcode == 0 && ip == display_.lastShownIP()) {
                    display_.settleDisplay();
                    display_.displayCurrentInstruction(); // the halted case, exactly
                } else {
                    display_.putOffShowing(ip);
                }
            } else {
                break;
            }
            if (!running_ || (engine_.registers[SR] & stopOnFlags) || --left == 0 || leftToDriver(opcode, ip) ||
                stopFlags_[ip])
                break;
        }
        display_.settleDisplay();
        machine_.refreshViews();
    }
    display_.flushChanges();
    if (machine_.runRecorder()) {
        machine_.runRecorder()->stepsDone();
        if (!running_)
            machine_.runRecorder()->stopped();
    }
    return engine_.steps - first;
}

bool Processor::reportEndOfMemory()
{
    reportError("Can not execute code beyond the end of memory.");
    return true;
}

void Processor::push(int value)
{
    machine_.writeMemory(spAddress(), value);
    if (spAddress() != 0)
        writeRegister(SP, engine_.registers[SP] - 1, false);
    else
        reportError("Stack overflow.");
}

bool Processor::popCheck()
{
    if (spAddress() < 0xBF)
        return true;
    reportError("Stack underflow.");
    return false;
}

int Processor::pop()
{
    writeRegister(SP, engine_.registers[SP] + 1, false);
    return cellValue(spAddress());
}

} // namespace bytebench
