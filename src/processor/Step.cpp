// The execution cycle: the one dispatch over all opcodes, the step, the silent run of
// many steps, and the stack and error helpers the executors share.
#include <algorithm>
#include <utility>

#include "machine/InstructionTable.h"
#include "processor/Arithmetic.h"
#include "processor/Flow.h"
#include "processor/InOut.h"
#include "processor/MovesCompare.h"
#include "processor/Records.h"

namespace bytebench {

// The instruction table's group column picks the executor at compile time.
template <int Opcode> [[gnu::always_inline]] inline void Processor::execute()
{
    // Opcode is a template argument, so the choice is made while compiling and the executor gets
    // the opcode as a constant. The last branch takes each opcode whose group has no executor
    // here, so all 256 values have something to run.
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

// Adds the machine's current token to the message, so an executor that reports an error needs to
// pass only the text.
void Processor::reportError(std::string_view message)
{
    machine_.reportError(message, machine_.currentToken());
}

// The fallback of execute(). The step still counts, since dispatch() raises the step count before
// it looks at the opcode.
void Processor::illegalOpcode()
{
    reportError("Illegal op code not recognised by CPU.");
}

// Counts one step and runs one instruction. The count goes up first, so an illegal opcode and an
// IN 00 that goes on to wait are both counted here, and finishWaitedStep() must not count again.
// Being inlined, it puts the whole switch into each caller.
[[gnu::always_inline]] inline void Processor::dispatch(int opcode)
{
    ++engine_.steps;
#define BYTEBENCH_OP(n)                                                                                                \
    case (n):                                                                                                          \
        execute<(n)>();                                                                                                \
        break;
// The three macros build the 256 cases by adding offsets to a base. Case 0x55 comes from
// OP64(0x40), then OP16 at +16, OP4 at +4 and OP at +1: 64 + 16 + 4 + 1 = 85. BYTEBENCH_OP puts
// the finished sum in brackets.
#define BYTEBENCH_OP4(n) BYTEBENCH_OP(n) BYTEBENCH_OP(n + 1) BYTEBENCH_OP(n + 2) BYTEBENCH_OP(n + 3)
#define BYTEBENCH_OP16(n) BYTEBENCH_OP4(n) BYTEBENCH_OP4(n + 4) BYTEBENCH_OP4(n + 8) BYTEBENCH_OP4(n + 12)
#define BYTEBENCH_OP64(n) BYTEBENCH_OP16(n) BYTEBENCH_OP16(n + 16) BYTEBENCH_OP16(n + 32) BYTEBENCH_OP16(n + 48)
    // The mask brings the value into 0 to 255, where each number has a case, so the switch needs
    // no default. A cell read as -48 becomes 0xD0.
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
    // Both callers have closed their change scope by now. The display goes out first, then the
    // observers, the debugger and the recorder hear of the step, in that order.
    display_.flushChanges();
    if (start.heard) [[unlikely]] {
        ObserverList& observers = machine_.observers();
        // step() cleared lastStop_ when someone was listening, so what it holds now is this step's
        // own stop. The observers are told that value, while lastStop_ goes back to the earlier
        // reason if the step did not stop. With Escape from before and a step that just ran on,
        // they hear None and lastStop_ is Escape again.
        const StopReason stop = std::exchange(lastStop_, lastStop_ == StopReason::None ? start.earlier : lastStop_);
        // An opcode of -1 means no instruction ran, and then neither call is made. Otherwise the
        // stop reason's tickExecuted decides between a step that was carried out and a bare stop.
        if (start.opcode >= 0 && stopInfo(stop).tickExecuted)
            observers.stepped(machine_, start.ip, start.opcode, stop);
        else if (start.opcode >= 0)
            observers.stopped(machine_, stop); // an IN 00 that got no key
    }
    // Told only when an instruction was dispatched, whether or not any observer listens.
    if (machine_.debugHooks() && start.opcode >= 0)
        machine_.debugHooks()->stepped(start.opcode);
    // This is the recorder that had beforeSteps() called, or null if the machine was not allowed
    // to run, so beforeSteps() and stepsDone() stay in pairs. stepsDone() has to come before
    // stopped().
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
        // The new scope opens before the one kept since the wait is dropped, so the two overlap
        // and the display is never without a scope between them.
        MachineDisplay::ChangeScope scope(display_);
        waitScope_.reset();
        // takeKey() returns false only for kNoKey. IP then stays on the IN, and a later run meets
        // the same IN again. Escape returns true: the run ends, AL keeps its value, and IP still
        // moves on.
        if (takeKey(key)) {
            if (DebugHooks* debugger = machine_.debugHooks())
                debugger->portUsed(0x00, false);
            // IN takes two bytes, the opcode and the port, so an IN at 0x10 leaves IP at 0x12.
            writeRegister(IP, ipAddress() + 2, false);
        }
        display_.displayCurrentInstruction();
        machine_.refreshViews();
    }
    // The locals of step() are long gone, so its starting values come from keyWait_.step. This
    // runs after the scope has closed, as at the end of step().
    endStep(keyWait_.step);
}

// Runs one instruction with everything around it: the recorder first, then the observers, the
// dispatch and the display, and last endStep(). It does not look at running_, so a single step
// also works while the program is halted. If IN 00 has to wait, it returns early and
// finishWaitedStep() does the rest.
void Processor::step()
{
    if (keyWait_.open)
        return; // nothing executes while IN 00 waits
    // Assembling comes first because the node count and mayRun() are both read below and must
    // describe the present source.
    if (machine_.needsAssembly())
        machine_.assemble();
    // With no nodes the step ends before the recorder, the observers or the display are touched.
    if (machine_.nodeCount() == 0)
        return;
    RunRecorder* const recorder = machine_.mayRun() ? machine_.runRecorder() : nullptr; // steps only when it may run
    if (recorder)
        recorder->beforeSteps();
    else if (RunRecorder* idle = machine_.runRecorder())
        idle->edited(); // no step, but the register labels go dark
    int opcode = -1;    // none executed
    // Taken before the dispatch, which moves IP. Observers and the saved wait need the address of
    // the instruction that ran, not of the one after it.
    const int ip = engine_.ip();
    // Observers hear of this step's own stop: lastStop() keeps an earlier one unless the
    // step stops too.
    ObserverList& observers = machine_.observers();
    // Fixed for the whole step. endStep() must use the same answer, because lastStop_ was cleared
    // and saved in earlier only if this was true; asking again at the end could give another
    // answer when the list has changed in between.
    const bool heard = !observers.empty();
    StopReason earlier = StopReason::None;
    if (heard) [[unlikely]] {
        earlier = std::exchange(lastStop_, StopReason::None);
        // stepping() goes out before the version is compared, so a change of observers made during
        // that call is taken in before heardOpcodes_ is used. The opcode is read after it for the
        // same reason, and once more at the dispatch.
        if (machine_.mayRun()) {
            observers.stepping(machine_, ip);
            if (observers.version() != heardVersion_)
                hearingChanged();
            const int next = engine_.cell(ip) & 0xFF;
            if (heardOpcodes_[static_cast<std::size_t>(next)] && heardBefore(next, ip))
                observers.heardStepping(machine_, ip);
        }
    }
    {
        MachineDisplay::ChangeScope scope(display_);
        display_.setEditorReadOnly(true);
        display_.dimRegisters(); // resetRegisterHighlights
        if (!machine_.ports().peripheralVisible(PeripheralWindow::RamView))
            machine_.ports().showPeripheral(PeripheralWindow::RamView);
        // If the machine may not run, the step only locks the editor, dims the registers and
        // brings up the RAM view. opcode stays -1, so endStep() reports no instruction.
        if (machine_.mayRun()) {
            opcode = engine_.cell(ip) & 0xFF;
            dispatch(opcode);
            if (keyWait_.open) [[unlikely]] {
                // IN 00 waits: the step ends when the key comes (answerKey), its scope
                // held open until then.
                keyWait_.step = {recorder, ip, opcode, earlier, heard};
                // Opened before the return destroys the local scope. The two overlap, so the
                // display's changes stay held together from the dispatch until the key comes.
                waitScope_.emplace(display_);
                return;
            }
            display_.displayCurrentInstruction();
            machine_.refreshViews();
        }
    }
    // The scope has closed at the brace above, which flushChanges() in endStep() relies on.
    endStep({recorder, ip, opcode, earlier, heard});
}

namespace {
// SR after a result, as setFlagsFrom() sets it.
[[gnu::always_inline]] inline int flagsAfter(int raw, int sr)
{
    sr &= FlagI;
    if (raw == 0)
        sr |= FlagZ;
    else if (raw > 127 || raw < -128)
        sr |= (raw & 0x80) ? FlagO | FlagS : FlagO;
    else if (raw < 0)
        sr |= FlagS;
    return sr;
}

// SR after a CMP of x with y.
[[gnu::always_inline]] inline int flagsCompared(int x, int y, int sr)
{
    // Compares the signed values directly without subtracting, so O is never set: -128 against 127
    // gives S alone. A greater x leaves Z, S and O all clear.
    return (sr & FlagI) | (x == y ? FlagZ : x < y ? FlagS : 0);
}

[[gnu::always_inline]] inline std::int16_t signedByte(int raw)
{
    // Keeps the low eight bits and extends the sign, the form in which registers are stored: 128
    // becomes -128 and 300 becomes 44.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(raw));
}
} // namespace

// Threaded where the compiler takes the address of a label: each record ends in a jump of
// its own to the next record's code, which the branch predictor tells apart; a switch in a
// loop elsewhere (the WebAssembly build).
#if defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define BYTEBENCH_THREADED 1
#else
#define BYTEBENCH_THREADED 0
#endif

// dispatch() as an ordinary function, so that the Dispatch record does not need a second whole
// switch inside runRecords().
void Processor::dispatchStep(int opcode)
{
    dispatch(opcode);
}

// GCC would merge the records' identical ends, and with them their jumps to the next.
#if BYTEBENCH_THREADED && !defined(__clang__)
[[gnu::optimize("no-crossjumping")]]
#endif
std::uint64_t
Processor::runRecords(std::uint64_t budget, bool firstOfRun, int stopOnFlags)
{
    // Runs decoded records from IP on and returns the number of steps taken. Registers and SR are
    // changed in place, while IP, the step count and the display lag behind in the locals below
    // until handOver(). Whatever looks at the machine from outside must therefore come after a
    // handOver().
    std::array<std::int16_t, 8>& reg = engine_.registers;
    const std::array<std::int8_t, 256>& cells = engine_.values;
    int ip = engine_.ip();
    // budget is what was left at the last hand-over and left is what remains now, so their
    // difference is the number of steps not yet handed over.
    std::uint64_t left = budget;
    unsigned written = 0; // the registers written, kept here and handed over at the end
    // Tells the display which kind of instruction last wrote SR: -1 for none since the last
    // hand-over, 0 for arithmetic and 1 for a compare. Records that leave SR alone, such as MOV
    // and jumps, leave this as it is.
    int srLongForm = -1;
    const Record* last = nullptr;
    const Record* rec = &records_[static_cast<std::size_t>(ip)];
    std::uint64_t handedOver = 0; // steps whose bookkeeping is in place already
    // Puts the bookkeeping of the records run since the last hand-over in place: the step
    // count, IP and the display, as the steps one at a time would have left them.
    const auto handOver = [&]() __attribute__((always_inline))
    {
        // No record has run since the last hand-over, so there is nothing to add. This makes it
        // harmless to call twice in a row, as happens when a Dispatch record is followed directly
        // by the exit.
        if (!last)
            return;
        // With a budget of 100 and 93 left, 7 steps are added to the engine's count.
        const std::uint64_t ran = budget - left;
        engine_.steps += ran;
        // ip is an address from 0 to 255, but the register holds a signed byte: address 0xC0 is
        // stored as -64.
        reg[IP] = signedByte(ip);
        display_.registersWrittenBy(static_cast<std::uint8_t>(written), last->lit, srLongForm);
        // Each instruction it ran but the run's first was displayed when a step reached it.
        if (!(firstOfRun && handedOver == 0 && ran == 1))
            display_.putOffShowing(last->lastAt);
        // The address of the last instruction inside the last record, which differs from the
        // record's own address when the record joins several instructions. runSilently() picks it
        // up as the last one executed.
        lastSilentIp_ = last->lastAt;
        handedOver += ran;
        // The next difference counts from here. Without this the same steps would be added to the
        // engine again.
        budget = left;
        written = 0;
        srLongForm = -1;
        last = nullptr;
    };

#if BYTEBENCH_THREADED
// The record bodies are written once for both builds: here each is a label reached through
// kLabels, in the other build a case of a switch. The table is indexed by the kind, so its order
// must follow RecordKind. The static_assert checks only the number of labels, not their order.
#define BYTEBENCH_RECORD(kind) record_##kind:
#define BYTEBENCH_DISPATCH goto* kLabels[static_cast<std::size_t>(rec->kind)];
#define BYTEBENCH_ENTER goto* kLabels[static_cast<std::size_t>(rec->kind)]
#define BYTEBENCH_OTHER
    // In the order of RecordKind.
    // clang-format off
    static const void* const kLabels[] = {
        &&record_Undecoded, &&record_Slow, &&record_Dispatch, &&record_Inc, &&record_Dec, &&record_Not, &&record_Rol,
        &&record_Ror, &&record_Shl, &&record_Shr, &&record_Add, &&record_Sub, &&record_Mul, &&record_Div,
        &&record_Mod, &&record_And, &&record_Or, &&record_Xor, &&record_AddN, &&record_SubN, &&record_MulN,
        &&record_DivN, &&record_ModN, &&record_AndN, &&record_OrN, &&record_XorN, &&record_MovNumber,
        &&record_MovAddress, &&record_MovIndirect, &&record_CmpRegister, &&record_CmpNumber, &&record_CmpAddress,
        &&record_Jump, &&record_Nop, &&record_IncJump, &&record_DecJump, &&record_IncCmpRegisterJump,
        &&record_IncCmpNumberJump, &&record_IncCmpAddressJump, &&record_DecCmpRegisterJump, &&record_DecCmpNumberJump,
        &&record_DecCmpAddressJump, &&record_IncJumpLoop, &&record_DecJumpLoop, &&record_IncCmpRegisterLoop,
        &&record_IncCmpNumberLoop, &&record_IncCmpAddressLoop, &&record_DecCmpRegisterLoop, &&record_DecCmpNumberLoop,
        &&record_DecCmpAddressLoop};
    // clang-format on
    static_assert(std::size(kLabels) == static_cast<std::size_t>(RecordKind::Count));
#else
// In this build a record ends by jumping to enter, just before the switch. That skips the step
// test at dispatch, which BYTEBENCH_NEXT has already covered by asking for room for the longest
// record.
#define BYTEBENCH_RECORD(kind) case RecordKind::kind:
#define BYTEBENCH_DISPATCH switch (rec->kind)
#define BYTEBENCH_ENTER goto enter
#define BYTEBENCH_OTHER default:
#endif
    // The record just run counts, and the next one is entered only with room for all of
    // its steps. Each record has a copy of this, and so a jump of its own to the next.
#define BYTEBENCH_NEXT                                                                                                 \
    do {                                                                                                               \
        left -= rec->steps;                                                                                            \
        written |= rec->written;                                                                                       \
        last = rec;                                                                                                    \
        rec = &records_[static_cast<std::size_t>(ip)];                                                                 \
        if (left >= kMostRecordSteps) [[likely]]                                                                       \
            BYTEBENCH_ENTER;                                                                                           \
        goto nearTheEnd;                                                                                               \
    } while (false)

    // Arithmetic on a register's value x and an operand y, as executeArithmetic does it.
#define BYTEBENCH_ARITHMETIC(kind, operand, expression)                                                                \
    BYTEBENCH_RECORD(kind)                                                                                             \
    {                                                                                                                  \
        const int x = reg[rec->r];                                                                                     \
        const int y = (operand);                                                                                       \
        const int raw = (expression);                                                                                  \
        reg[SR] = static_cast<std::int16_t>(flagsAfter(raw, reg[SR]));                                                 \
        reg[rec->r] = signedByte(raw);                                                                                 \
        ip = rec->next;                                                                                                \
        srLongForm = 0;                                                                                                \
        BYTEBENCH_NEXT;                                                                                                \
    }
// Like BYTEBENCH_ARITHMETIC, but a zero divisor leaves before a register, ip or left has changed,
// so the division is not counted. The next call then returns 0 and runSilently() hands the
// instruction to dispatch(). The sum is done in int: -128 / -1 gives 128, which sets O and S and
// is stored as -128.
#define BYTEBENCH_DIVISION(kind, operand, expression)                                                                  \
    BYTEBENCH_RECORD(kind)                                                                                             \
    {                                                                                                                  \
        const int x = reg[rec->r];                                                                                     \
        const int y = (operand);                                                                                       \
        if (y == 0)                                                                                                    \
            goto out; /* the stop is dispatch()'s */                                                                   \
        const int raw = (expression);                                                                                  \
        reg[SR] = static_cast<std::int16_t>(flagsAfter(raw, reg[SR]));                                                 \
        reg[rec->r] = signedByte(raw);                                                                                 \
        ip = rec->next;                                                                                                \
        srLongForm = 0;                                                                                                \
        BYTEBENCH_NEXT;                                                                                                \
    }
    // A byte operation on a register (ROL, SHR, NOT ...), as executeSingleOperand does it.
#define BYTEBENCH_SINGLE(kind, expression)                                                                             \
    BYTEBENCH_RECORD(kind)                                                                                             \
    {                                                                                                                  \
        const int b = reg[rec->r] & 0xFF;                                                                              \
        const int raw = static_cast<std::int8_t>((expression)&0xFF);                                                   \
        reg[SR] = static_cast<std::int16_t>(flagsAfter(raw, reg[SR]));                                                 \
        reg[rec->r] = signedByte(raw);                                                                                 \
        ip = rec->next;                                                                                                \
        srLongForm = 0;                                                                                                \
        BYTEBENCH_NEXT;                                                                                                \
    }
    // INC or DEC r (by), then a jump.
#define BYTEBENCH_STEP_JUMP(kind, by)                                                                                  \
    BYTEBENCH_RECORD(kind)                                                                                             \
    {                                                                                                                  \
        const int raw = reg[rec->r] + (by);                                                                            \
        const int sr = flagsAfter(raw, reg[SR]);                                                                       \
        reg[SR] = static_cast<std::int16_t>(sr);                                                                       \
        reg[rec->r] = signedByte(raw);                                                                                 \
        ip = (sr & rec->jumpMask) == rec->jumpWant ? rec->target : rec->next;                                          \
        srLongForm = 0;                                                                                                \
        BYTEBENCH_NEXT;                                                                                                \
    }
    // INC or DEC r (by), CMP with an operand, then a jump. The CMP sets all of SR but I,
    // which INC leaves, so INC's flags are never seen.
#define BYTEBENCH_STEP_COMPARE_JUMP(kind, by, operand)                                                                 \
    BYTEBENCH_RECORD(kind)                                                                                             \
    {                                                                                                                  \
        reg[rec->r] = signedByte(reg[rec->r] + (by));                                                                  \
        const int sr = flagsCompared(reg[rec->s], (operand), reg[SR]);                                                 \
        reg[SR] = static_cast<std::int16_t>(sr);                                                                       \
        ip = (sr & rec->jumpMask) == rec->jumpWant ? rec->target : rec->next;                                          \
        srLongForm = 1;                                                                                                \
        BYTEBENCH_NEXT;                                                                                                \
    }

    // The loops: INC or DEC r (by), perhaps a CMP of r with y, and a jump back to the
    // record, round while the jump is taken and another round fits in the budget. The
    // last round is counted as any record is.
#define BYTEBENCH_STEP_JUMP_LOOP(kind, by)                                                                             \
    BYTEBENCH_RECORD(kind)                                                                                             \
    {                                                                                                                  \
        const int keep = reg[SR];                                                                                      \
        int v = reg[rec->r];                                                                                           \
        int sr;                                                                                                        \
        for (;;) {                                                                                                     \
            const int raw = v + (by);                                                                                  \
            sr = flagsAfter(raw, keep);                                                                                \
            v = signedByte(raw);                                                                                       \
            if ((sr & rec->jumpMask) != rec->jumpWant) {                                                               \
                ip = rec->next;                                                                                        \
                break;                                                                                                 \
            }                                                                                                          \
            ip = rec->target;                                                                                          \
            if (left < 2 * 2)                                                                                          \
                break;                                                                                                 \
            left -= 2;                                                                                                 \
        }                                                                                                              \
        reg[rec->r] = static_cast<std::int16_t>(v);                                                                    \
        reg[SR] = static_cast<std::int16_t>(sr);                                                                       \
        srLongForm = 0;                                                                                                \
        BYTEBENCH_NEXT;                                                                                                \
    }
// y is read once, so it must stay the same over the rounds: a cell does, as the loop writes no
// memory, and so does a register other than r. The round just done is not yet counted, so another
// needs room for six steps. With 7 left, the first round leaves 4, the second stops there although
// its jump was taken, and BYTEBENCH_NEXT leaves 1.
#define BYTEBENCH_COMPARE_LOOP(kind, by, operand)                                                                      \
    BYTEBENCH_RECORD(kind)                                                                                             \
    {                                                                                                                  \
        const int y = (operand);                                                                                       \
        const int keep = reg[SR];                                                                                      \
        int v = reg[rec->r];                                                                                           \
        int sr;                                                                                                        \
        for (;;) {                                                                                                     \
            v = signedByte(v + (by));                                                                                  \
            sr = flagsCompared(v, y, keep);                                                                            \
            if ((sr & rec->jumpMask) != rec->jumpWant) {                                                               \
                ip = rec->next;                                                                                        \
                break;                                                                                                 \
            }                                                                                                          \
            ip = rec->target;                                                                                          \
            if (left < 2 * 3)                                                                                          \
                break;                                                                                                 \
            left -= 3;                                                                                                 \
        }                                                                                                              \
        reg[rec->r] = static_cast<std::int16_t>(v);                                                                    \
        reg[SR] = static_cast<std::int16_t>(sr);                                                                       \
        srLongForm = 1;                                                                                                \
        BYTEBENCH_NEXT;                                                                                                \
    }

    // The first record goes through the full test, since the budget may be smaller than its steps.
    goto dispatch;
nearTheEnd:
    // Reached when less is left than the longest record needs. At 0 the run ends without looking
    // at the record at ip. With 2 left, a three-step record is refused below, while a one-step
    // record still runs.
    if (left == 0)
        goto out;
dispatch:
    // A record is run whole or not at all. ip stays at its start, and runSilently() takes its
    // instructions one at a time through dispatch().
    if (rec->steps > left)
        goto out;
#if !BYTEBENCH_THREADED
// Entered from BYTEBENCH_NEXT only with at least kMostRecordSteps left, so the steps of the record
// need no test here.
enter:
#endif
    BYTEBENCH_DISPATCH
    {
        BYTEBENCH_RECORD(Undecoded)
        {
            // rec is not loaded again, so decodeRecord() must fill this same record and leave a
            // kind other than Undecoded, or this would go round for ever. The step test is
            // repeated because only now is the number of steps known.
            decodeRecord(ip);
            goto dispatch;
        }
        BYTEBENCH_RECORD(Slow)
        BYTEBENCH_OTHER
        goto out;
        BYTEBENCH_RECORD(Dispatch)
        {
            // The step a silent run takes, on the machine as it would stand: devices and
            // the debugger may look at it.
            handOver();
            if (handedOver > 0 || !firstOfRun)
                display_.putOffShowing(ip); // reached by a step of this run
            display_.dimRegistersLitSince();
            announceIfHeard(cells[static_cast<std::size_t>(ip)] & 0xFF, ip); // a record of its own is never heard
            // Set before the dispatch, which moves IP.
            lastSilentIp_ = ip;
            if (const int opcode = cells[static_cast<std::size_t>(ip)] & 0xFF; opcode == 0xF1)
                dispatch(0xF1); // OUT, what port-writing loops are made of, inline
            else
                dispatchStep(opcode);
            // dispatch() has already counted this step in the engine, so only the local counts
            // follow. budget falls together with left, so that the next hand-over does not count
            // the step again: from 50 left, both become 49.
            ++handedOver;
            budget = --left;
            // The executor wrote IP into the registers, so the local copy has to be taken from
            // there.
            ip = engine_.ip();
            if (left == 0 || !running_ || (reg[SR] & stopOnFlags))
                goto out;
            rec = &records_[static_cast<std::size_t>(ip)];
            goto dispatch;
        }
        BYTEBENCH_ARITHMETIC(Inc, 1, x + y) // on the signed value: 7F + 1 sets O
        BYTEBENCH_ARITHMETIC(Dec, 1, x - y)
        BYTEBENCH_SINGLE(Not, ~b)
        BYTEBENCH_SINGLE(Rol, (b << 1) | (b >> 7))
        BYTEBENCH_SINGLE(Ror, (b >> 1) | (b << 7))
        BYTEBENCH_SINGLE(Shl, b << 1)
        BYTEBENCH_SINGLE(Shr, b >> 1)
        BYTEBENCH_ARITHMETIC(Add, reg[rec->y], x + y)
        BYTEBENCH_ARITHMETIC(Sub, reg[rec->y], x - y)
        BYTEBENCH_ARITHMETIC(Mul, reg[rec->y], x * y)
        BYTEBENCH_DIVISION(Div, reg[rec->y], x / y)
        BYTEBENCH_DIVISION(Mod, reg[rec->y], x % y)
        BYTEBENCH_ARITHMETIC(And, reg[rec->y], x & y)
        BYTEBENCH_ARITHMETIC(Or, reg[rec->y], x | y)
        BYTEBENCH_ARITHMETIC(Xor, reg[rec->y], x ^ y)
        BYTEBENCH_ARITHMETIC(AddN, static_cast<std::int8_t>(rec->y), x + y)
        BYTEBENCH_ARITHMETIC(SubN, static_cast<std::int8_t>(rec->y), x - y)
        BYTEBENCH_ARITHMETIC(MulN, static_cast<std::int8_t>(rec->y), x * y)
        BYTEBENCH_DIVISION(DivN, static_cast<std::int8_t>(rec->y), x / y)
        BYTEBENCH_DIVISION(ModN, static_cast<std::int8_t>(rec->y), x % y)
        BYTEBENCH_ARITHMETIC(AndN, static_cast<std::int8_t>(rec->y), x & y)
        BYTEBENCH_ARITHMETIC(OrN, static_cast<std::int8_t>(rec->y), x | y)
        BYTEBENCH_ARITHMETIC(XorN, static_cast<std::int8_t>(rec->y), x ^ y)
        BYTEBENCH_RECORD(MovNumber)
        {
            // The operand is a byte meant as a signed number, so 0xFF loads -1. SR is left alone.
            reg[rec->r] = static_cast<std::int8_t>(rec->y);
            ip = rec->next;
            BYTEBENCH_NEXT;
        }
        BYTEBENCH_RECORD(MovAddress)
        {
            // The record holds the address and the cell is read on each run, so a value stored
            // there since the decoding is seen.
            reg[rec->r] = cells[rec->y];
            ip = rec->next;
            BYTEBENCH_NEXT;
        }
        BYTEBENCH_RECORD(MovIndirect)
        {
            // The register's signed value is turned back into an address: -64 means cell 0xC0.
            reg[rec->r] = cells[static_cast<std::size_t>(reg[rec->y] & 0xFF)];
            ip = rec->next;
            BYTEBENCH_NEXT;
        }
        BYTEBENCH_RECORD(CmpRegister)
        {
            reg[SR] = static_cast<std::int16_t>(flagsCompared(reg[rec->r], reg[rec->y], reg[SR]));
            ip = rec->next;
            srLongForm = 1;
            BYTEBENCH_NEXT;
        }
        BYTEBENCH_RECORD(CmpNumber)
        {
            reg[SR] = static_cast<std::int16_t>(flagsCompared(reg[rec->r], static_cast<std::int8_t>(rec->y), reg[SR]));
            ip = rec->next;
            srLongForm = 1;
            BYTEBENCH_NEXT;
        }
        BYTEBENCH_RECORD(CmpAddress)
        {
            reg[SR] = static_cast<std::int16_t>(flagsCompared(reg[rec->r], cells[rec->y], reg[SR]));
            ip = rec->next;
            srLongForm = 1;
            BYTEBENCH_NEXT;
        }
        BYTEBENCH_RECORD(Jump)
        {
            // One form serves all jumps: the flags picked by jumpMask must equal jumpWant. A mask
            // and want of FlagZ jump when Z is set, a mask of FlagZ with a want of 0 when it is
            // clear, and 0 with 0 in every case.
            ip = (reg[SR] & rec->jumpMask) == rec->jumpWant ? rec->target : rec->next;
            BYTEBENCH_NEXT;
        }
        BYTEBENCH_RECORD(Nop)
        {
            ip = rec->next;
            BYTEBENCH_NEXT;
        }
        BYTEBENCH_STEP_JUMP(IncJump, 1)
        BYTEBENCH_STEP_JUMP(DecJump, -1)
        BYTEBENCH_STEP_COMPARE_JUMP(IncCmpRegisterJump, 1, reg[rec->y])
        BYTEBENCH_STEP_COMPARE_JUMP(IncCmpNumberJump, 1, static_cast<std::int8_t>(rec->y))
        BYTEBENCH_STEP_COMPARE_JUMP(IncCmpAddressJump, 1, cells[rec->y])
        BYTEBENCH_STEP_COMPARE_JUMP(DecCmpRegisterJump, -1, reg[rec->y])
        BYTEBENCH_STEP_COMPARE_JUMP(DecCmpNumberJump, -1, static_cast<std::int8_t>(rec->y))
        BYTEBENCH_STEP_COMPARE_JUMP(DecCmpAddressJump, -1, cells[rec->y])
        BYTEBENCH_STEP_JUMP_LOOP(IncJumpLoop, 1)
        BYTEBENCH_STEP_JUMP_LOOP(DecJumpLoop, -1)
        BYTEBENCH_COMPARE_LOOP(IncCmpRegisterLoop, 1, reg[rec->y])
        BYTEBENCH_COMPARE_LOOP(IncCmpNumberLoop, 1, static_cast<std::int8_t>(rec->y))
        BYTEBENCH_COMPARE_LOOP(IncCmpAddressLoop, 1, cells[rec->y])
        BYTEBENCH_COMPARE_LOOP(DecCmpRegisterLoop, -1, reg[rec->y])
        BYTEBENCH_COMPARE_LOOP(DecCmpNumberLoop, -1, static_cast<std::int8_t>(rec->y))
        BYTEBENCH_COMPARE_LOOP(DecCmpAddressLoop, -1, cells[rec->y])
    }
out:
#undef BYTEBENCH_COMPARE_LOOP
#undef BYTEBENCH_STEP_JUMP_LOOP
#undef BYTEBENCH_STEP_COMPARE_JUMP
#undef BYTEBENCH_STEP_JUMP
#undef BYTEBENCH_SINGLE
#undef BYTEBENCH_DIVISION
#undef BYTEBENCH_ARITHMETIC
#undef BYTEBENCH_NEXT
#undef BYTEBENCH_DISPATCH
#undef BYTEBENCH_ENTER
#undef BYTEBENCH_OTHER
#undef BYTEBENCH_RECORD
    // Each way out passes here, so the machine is complete when the caller sees it. A return of 0
    // means that nothing ran and that the instruction at IP needs another path.
    handOver();
    return handedOver;
}

// Runs up to maxSteps instructions with one change scope and one flush for all of them, and
// returns how many ran. A return of 0 means that this path does not apply at the moment and the
// caller has to take a step another way, such as by a clock tick.
std::uint64_t Processor::runSilently(std::uint64_t maxSteps)
{
    int ip = engine_.ip();
    int opcode = engine_.values[ip] & 0xFF;
    // Whether the instruction at ip waits for the driver (a rare opcode, tested first).
    const auto leftToDriver = [this](int opcode, int ip) {
        // The mask lets through exactly 0xF0 and 0xF1, so the port byte after the opcode is read
        // only for IN and OUT.
        return (opcode & 0xFE) == 0xF0 && records::needsDriver(opcode, engine_.cell(ip + 1) & 0xFF);
    };
    if (!running_ || machine_.needsAssembly() || machine_.nodeCount() == 0 || !machine_.mayRun() || maxSteps == 0 ||
        leftToDriver(opcode, ip))
        return 0;
    // A debugger's stops are met by clock ticks, one at a time.
    if (machine_.debugHooks() && (stopFlags_[ip] || machine_.debugHooks()->needsEveryStep()))
        return 0;
    if (machine_.observers().hearSteps()) // one hears every step
        return 0;
    // Brought up to date once before the loop. announceIfHeard() reads the tables without
    // comparing versions.
    if (machine_.observers().version() != heardVersion_)
        hearingChanged();
    if (machine_.runRecorder())
        maxSteps = std::min(maxSteps, machine_.runRecorder()->beforeSteps()); // a checkpoint may fall due
    // The step count before the run; the return value is the difference at the end.
    const std::uint64_t first = engine_.steps;
    {
        MachineDisplay::ChangeScope scope(display_);
        display_.setEditorReadOnly(true);
        if (!machine_.ports().peripheralVisible(PeripheralWindow::RamView))
            machine_.ports().showPeripheral(PeripheralWindow::RamView);
        // With I clear, a step that sets it ends the run: a timer tick may act from now on.
        const int stopOnFlags = (engine_.registers[SR] & FlagI) ? 0 : FlagI;
        display_.dimRegisters();
        int executed = ip;
        // Inside the loop, first is a flag, not the count above it: 1 in the first pass and 0
        // after that, passed on as firstOfRun. The loop has no condition of its own and ends
        // through the breaks below.
        for (std::uint64_t left = maxSteps, first = 1;; first = 0) {
            // The records from IP on, as far as they go; else the one instruction at IP.
            const Record& rec = records_[static_cast<std::size_t>(ip)];
            // An undecoded record goes in as well and is decoded there. The result is 0 when the
            // record is slow or does not fit in what is left, and also when runRecords() declines
            // at once, as for a division by zero.
            const std::uint64_t ran =
                rec.kind != RecordKind::Slow && rec.steps <= left ? runRecords(left, first, stopOnFlags) : 0;
            if (ran > 0) {
                left -= ran;
                executed = lastSilentIp_;
            } else {
                // The path for a single instruction. opcode still belongs to ip here, because
                // runRecords() ran nothing. dispatch() does the counting in the engine.
                display_.dimRegistersLitSince();
                executed = ip;
                announceIfHeard(opcode, ip);
                dispatch(opcode);
                --left;
            }
            // displayCurrentInstruction, with the display itself put off to the end.
            ip = engine_.ip();
            // Read afresh after each pass, since IP has moved and the step may have written to the
            // cell.
            opcode = engine_.values[ip] & 0xFF;
            // The short path tests neither stop flags, nor ports that wait for the driver, nor
            // missing source. An address with any of these must therefore be marked in
            // lookCloser_, or the run would go past it.
            if (!lookCloser_[ip]) { // a sourced instruction of the common kind
                display_.putOffShowing(ip);
                if (!running_ || (engine_.registers[SR] & stopOnFlags) || left == 0)
                    break;
                continue;
            }
            if (engine_.sourced[ip]) {
                if (opcode == 0 && ip == display_.lastShownIP()) {
                    // What was put off is settled first, so that the full display of the halt
                    // comes after it and not before.
                    display_.settleDisplay();
                    display_.displayCurrentInstruction(); // the halted case, exactly
                } else {
                    display_.putOffShowing(ip);
                }
            } else {
                // The instruction reached has no source, so the run ends with IP on it and without
                // asking the display to show it.
                break;
            }
            // The full set of tests. A stop flag or a waiting port ends the run before that
            // instruction, and the checks at the top then return 0 for it, which leaves it to a
            // clock tick or the driver.
            if (!running_ || (engine_.registers[SR] & stopOnFlags) || left == 0 || leftToDriver(opcode, ip) ||
                stopFlags_[ip])
                break;
        }
        // The single path above does not set the member, so the last address from either path is
        // stored here.
        lastSilentIp_ = executed;
        // Settled before the views are refreshed and while the scope is still open; the flush
        // follows once it has closed.
        display_.settleDisplay();
        machine_.refreshViews();
    }
    display_.flushChanges();
    if (machine_.runRecorder()) {
        // Closes the beforeSteps() made above, in the same order as endStep().
        machine_.runRecorder()->stepsDone();
        if (!running_)
            machine_.runRecorder()->stopped();
    }
    // Taken from the engine's own count, which covers both the records and the single dispatches.
    return engine_.steps - first;
}

// Two tests, the cheap one first: a table lookup by opcode rules out most instructions, and only
// then are the operand and registers examined. Call it before the instruction runs and with the
// registers in place, as heardBefore() works out the target from them.
void Processor::announceIfHeard(int opcode, int ip)
{
    if (heardOpcodes_[static_cast<std::size_t>(opcode)] && heardBefore(opcode, ip)) [[unlikely]]
        machine_.observers().heardStepping(machine_, ip);
}

// Rebuilds what the observers want to hear and remembers the version it was built from. Callers
// compare that version first, so this runs only after a change.
void Processor::hearingChanged()
{
    heard_ = machine_.observers().hearing();
    heardVersion_ = machine_.observers().version();
    // Cleared first, so that an opcode nobody listens to any more drops out.
    heardOpcodes_.fill(0);
    if (heard_.ports)
        heardOpcodes_[0xF0] = heardOpcodes_[0xF1] = 1;
    if (heard_.interrupts)
        heardOpcodes_[0xCC] = 1;
    // The opcodes that heardBefore() tests against the heard cells. The two lists must agree: an
    // opcode missing here is never announced for its cell.
    if (heard_.cells.any())
        for (const int opcode : {0xCA, 0xCC, 0xD2, 0xD4, 0xE0, 0xEA})
            heardOpcodes_[static_cast<std::size_t>(opcode)] = 1;
    // Comes after the table is complete. runRecords() announces only from its Dispatch record, so
    // how an instruction is decoded has to fit what is heard now.
    cellsChanged();
}

// Tells whether the instruction about to run touches a port, an interrupt or a cell that someone
// listens to. It works from the state before the instruction and changes nothing.
bool Processor::heardBefore(int opcode, int ip) const
{
    switch (opcode) {
    case 0xF0:
    case 0xF1: return heard_.hearsPort(engine_.cell(ip + 1) & 0xFF);
    case 0xCC:
        if (heard_.interrupts)
            return true;
        [[fallthrough]]; // and its push
    case 0xCA:
    case 0xE0:
    // push() writes at SP and moves SP afterwards, so the cell it will write is the one SP points
    // to now.
    case 0xEA: return heard_.cells.test(static_cast<std::size_t>(spAddress()));
    case 0xD2: return heard_.cells.test(static_cast<std::size_t>(engine_.cell(ip + 1) & 0xFF));
    case 0xD4: {
        const int r = engine_.cell(ip + 1) & 0xFF;
        // The register number is checked before it is used as an index. An invalid one counts as
        // heard, so the instruction is announced although no target cell can be worked out.
        return !isValidRegister(r) || heard_.cells.test(static_cast<std::size_t>(engine_.registers[r] & 0xFF));
    }
    default: return false;
    }
}

// Returns true on each call, after the error has been reported; the value does not depend on how
// the report went.
bool Processor::reportEndOfMemory()
{
    reportError("Can not execute code beyond the end of memory.");
    return true;
}

// Writes first, then moves SP down: with SP at 0xBF the value lands in cell 0xBF and SP becomes
// 0xBE. At address 0 the value is still written, but SP stays there and the overflow is reported.
void Processor::push(int value)
{
    machine_.writeMemory(spAddress(), value);
    if (spAddress() != 0)
        writeRegister(SP, engine_.registers[SP] - 1, false);
    else
        reportError("Stack overflow.");
}

// resetCPU() starts SP at 0xBF, which means an empty stack. At 0xBE there is one value to take and
// the answer is true; at 0xBF or above the underflow is reported and the answer is false.
bool Processor::popCheck()
{
    if (spAddress() < 0xBF)
        return true;
    reportError("Stack underflow.");
    return false;
}

// The reverse of push(): SP goes up first and the cell it then points to is read, so from 0xBE it
// reads 0xBF. There is no test for an empty stack here, so popCheck() has to come first. The cell
// keeps its value.
int Processor::pop()
{
    writeRegister(SP, engine_.registers[SP] + 1, false);
    return cellValue(spAddress());
}

} // namespace bytebench
