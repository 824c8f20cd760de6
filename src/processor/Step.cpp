// The execution cycle: the one dispatch over all opcodes, the step, the silent run of
// many steps, and the current-instruction display that ends each step.
#include <algorithm>
#include <utility>

#include "machine/InstructionTable.h"
#include "peripherals/PortIo.h"
#include "processor/Arithmetic.h"
#include "processor/Flow.h"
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
template <int Opcode> [[gnu::always_inline]] inline void Machine::execute()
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

void Machine::illegalOpcode()
{
    reportError("Illegal op code not recognised by CPU.", currentToken());
}

[[gnu::always_inline]] inline void Machine::dispatch(int opcode)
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

void Machine::showCurrentInstruction()
{
    settleDisplay();
    displayCurrentInstruction();
}

// The status repeats the selected source text; the caption is cut from the source when
// someone reads it, so a step formats nothing.
inline void Machine::showInstruction(const TokNode* node)
{
    selectSource(node->sourcePos, node->sourceLen);
    if (mayRun_) {
        statusCountdown_ = 10;
        statusStyle_ = StatusStyle::Idle;
        statusSourcePos_ = node->sourcePos;
        statusSourceLen_ = node->sourceLen;
        pending_.status = true;
    }
}

void Machine::showPendingInstruction()
{
    shownPending_ = false;
    showInstruction(ram_[lastShownIP_]);
}

// Inline so that the step, which ends with it every time, pays no call for it.
inline void Machine::displayCurrentInstruction()
{
    const int ip = ipAddress();
    const TokNode* node = ram_[ip];
    if (!node || node->sourceLen == 0)
        return;
    if (node->value == 0 && ip == lastShownIP_) {
        selectSource(node->sourcePos, node->sourceLen);
        if (mayRun_)
            showHalted();
    } else {
        showInstruction(node);
    }
    lastShownIP_ = ip;
}

void Machine::step()
{
    if (needsAssembly_)
        assemble();
    if (nodes_.empty())
        return;
    RunRecorder* const recorder = mayRun_ ? recorder_ : nullptr; // steps only when it may run
    if (recorder)
        recorder->beforeSteps();
    else if (recorder_)
        recorder_->edited(); // no step, but the register labels go dark
    int opcode = -1;         // none executed
    const int ip = engine_.ip();
    // Observers hear of this step's own stop: lastStop() keeps an earlier one unless the
    // step stops too.
    const bool heard = !observers_.empty();
    StopReason earlier = StopReason::None;
    if (heard) [[unlikely]] {
        earlier = std::exchange(lastStop_, StopReason::None);
        if (mayRun_)
            observers_.stepping(*this, ip);
    }
    {
        ChangeScope scope(changeDepth_);
        setEditorReadOnly(true);
        // resetRegisterHighlights: the labels lit by the last step go back to the face colour.
        pending_.registers |= highlighted_;
        highlighted_ = 0;
        if (!peripheralVisible(PeripheralWindow::RamView))
            showPeripheral(PeripheralWindow::RamView);
        if (mayRun_) {
            opcode = engine_.cell(ip) & 0xFF;
            dispatch(opcode);
            displayCurrentInstruction();
            refreshViews();
        }
    }
    flushChanges();
    if (heard) [[unlikely]] {
        const StopReason stop = std::exchange(lastStop_, lastStop_ == StopReason::None ? earlier : lastStop_);
        if (opcode >= 0 && stopInfo(stop).tickExecuted)
            observers_.stepped(*this, ip, opcode, stop);
        else if (opcode >= 0)
            observers_.stopped(*this, stop); // an IN 00 that got no key
    }
    if (debugger_ && opcode >= 0)
        debugger_->stepped(opcode);
    if (recorder) {
        recorder->stepsDone();
        if (!running_)
            recorder->stopped(); // a Step command, or a step that ended the run
    }
}

std::uint64_t Machine::runSilently(std::uint64_t maxSteps)
{
    int ip = engine_.ip();
    int opcode = engine_.values[ip] & 0xFF;
    // Whether the instruction at ip waits for the driver (a rare opcode, tested first).
    const auto leftToDriver = [this](int opcode, int ip) {
        return (opcode & 0xFE) == 0xF0 && needsDriver(opcode, engine_.cell(ip + 1) & 0xFF);
    };
    if (!running_ || needsAssembly_ || nodes_.empty() || !mayRun_ || maxSteps == 0 || leftToDriver(opcode, ip))
        return 0;
    // A debugger's stops are met by clock ticks, one at a time.
    if (debugger_ && (stopFlags_[ip] || debugger_->needsEveryStep()))
        return 0;
    if (!observers_.empty()) // they hear every step
        return 0;
    if (recorder_)
        maxSteps = std::min(maxSteps, recorder_->beforeSteps()); // a checkpoint may fall due
    const std::uint64_t first = engine_.steps;
    {
        ChangeScope scope(changeDepth_);
        setEditorReadOnly(true);
        if (!peripheralVisible(PeripheralWindow::RamView))
            showPeripheral(PeripheralWindow::RamView);
        // With I clear, a step that sets it ends the run: a timer tick may act from now on.
        const int stopOnFlags = (engine_.registers[SR] & FlagI) ? 0 : FlagI;
        for (std::uint64_t left = maxSteps;;) {
            pending_.registers |= highlighted_;
            highlighted_ = 0;
            dispatch(opcode);
            // displayCurrentInstruction, with the display itself put off to the end.
            ip = engine_.ip();
            opcode = engine_.values[ip] & 0xFF;
            if (engine_.sourced[ip]) {
                if (opcode == 0 && ip == lastShownIP_) {
                    settleDisplay();
                    displayCurrentInstruction(); // the halted case, exactly
                } else {
                    lastShownIP_ = ip;
                    shownPending_ = true;
                }
            } else {
                break;
            }
            if (!running_ || (engine_.registers[SR] & stopOnFlags) || --left == 0 || leftToDriver(opcode, ip) ||
                stopFlags_[ip])
                break;
        }
        settleDisplay();
        refreshViews();
    }
    flushChanges();
    if (recorder_) {
        recorder_->stepsDone();
        if (!running_)
            recorder_->stopped();
    }
    return engine_.steps - first;
}

bool Machine::reportEndOfMemory()
{
    reportError("Can not execute code beyond the end of memory.", currentToken());
    return true;
}

void Machine::push(int value)
{
    writeMemory(spAddress(), value);
    if (spAddress() != 0)
        writeRegister(SP, engine_.registers[SP] - 1, false);
    else
        reportError("Stack overflow.", currentToken());
}

bool Machine::popCheck()
{
    if (spAddress() < 0xBF)
        return true;
    reportError("Stack underflow.", currentToken());
    return false;
}

int Machine::pop()
{
    writeRegister(SP, engine_.registers[SP] + 1, false);
    return cellValue(spAddress());
}

} // namespace bytebench
