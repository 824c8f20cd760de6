#pragma once
// The processor: the engine (registers, cell bytes, step count), the step with its one
// dispatch over all opcodes and the executors of the instruction groups, and run control
// (running or not, the reason of the last stop, the keyboard wait of IN 00 and its saved
// run, the debugger's stop flags). The machine owns one (Machine::processor()) and forwards its
// Step, Run, Continue, Stop and CPU Reset commands here.
//
// The processor reaches the rest of the machine (memory records, the error path, the port
// bus, the attached debugger and run recorder) through its machine. It holds the machine's
// display (Machine::display()) in place, beside the engine: every step lights register
// labels and moves the current-instruction display, and a display reached through a
// pointer would be loaded again after every call the step might make.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/Display.h"
#include "machine/Engine.h"
#include "machine/Frontend.h"
#include "machine/MachineObserver.h"
#include "machine/StopReason.h"

namespace bytebench {

class Machine;
class RunRecorder;
struct RunState;

class Processor {
public:
    explicit Processor(Machine& machine) : machine_(machine), display_(machine) { lookCloser_.fill(1); }
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // ---- State ---------------------------------------------------------------------------
    MachineDisplay& display() { return display_; }
    const MachineDisplay& display() const { return display_; }
    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }
    int reg(int code) const { return engine_.registers[code]; }
    int ipAddress() const { return engine_.registers[IP] & 0xFF; }
    int spAddress() const { return engine_.registers[SP] & 0xFF; }
    // Read a cell without any device behaviour; an empty cell reads 0.
    int cellValue(int address) const { return engine_.cell(address); }
    // Whether the cell at address has source text: a step that leaves IP there shows it
    // on the status line (restarting the line's countdown).
    bool cellHasSource(int address) const { return engine_.sourced[static_cast<std::size_t>(address & 0xFF)]; }
    // The codes PUSH, POP and MOV accept: the four general registers.
    static bool isValidRegister(int code) { return static_cast<std::uint16_t>(code) <= 3; }
    bool running() const { return running_; }
    StopReason lastStop() const { return lastStop_; }
    void clearLastStop() { lastStop_ = StopReason::None; }

    // Always inline: every step writes IP at least once, and with a constant register
    // code and flag choice most of the body folds away.
    [[gnu::always_inline]] void writeRegister(int code, int raw, bool setFlags)
    {
        if (setFlags)
            setFlagsFrom(raw);
        // Low eight bits read as a signed byte.
        engine_.registers[code] = static_cast<std::int8_t>(static_cast<std::uint8_t>(raw));
        display_.registerWritten(code);
    }
    void resetCPU();

    // ---- Commands ----------------------------------------------------------------------------
    void step(); // the Step button and one CPU clock tick while running
    // See Machine::runSilently.
    std::uint64_t runSilently(std::uint64_t maxSteps);
    int lastSilentIp() const { return lastSilentIp_; }
    void run();         // Run / F9
    void continueRun(); // Continue
    void stop();        // Stop / Esc
    void cpuReset();    // CPU Reset
    // See Machine::tickWillStep.
    bool tickWillStep();
    void clockTick(); // tickWillStep(), then the step
    // See Machine::debugStop.
    void debugStop(StopReason reason, const std::string& message);

    // ---- Keyboard wait (RunControl.cpp) -----------------------------------------------------
    // See Machine::keyWaiting and Machine::answerKey.
    bool keyWaiting() const { return keyWait_.open; }
    bool answerKey(int code);
    // A command that cannot leave the wait open (Run, CPU Reset, Assemble, New, a rewind)
    // ends it first as kNoKey does: the IN undone, IP on it.
    void giveUpKeyWait()
    {
        if (keyWait_.open)
            answerKey(kNoKey);
    }

    // ---- Run control ------------------------------------------------------------------------
    void enterEditMode();
    void enterRunMode();
    // The run ends in edit mode, for this reason (an error, a HALT, a debugger's stop).
    void stopWith(StopReason reason)
    {
        enterEditMode();
        lastStop_ = reason;
    }
    // The snake stopped at the edge: the run ends where it is, without a message.
    void stopAtSnakeEdge()
    {
        running_ = false;
        lastStop_ = StopReason::SnakeEdge;
    }
    // Nonzero: a clock tick asks the debugger before executing the instruction there,
    // and a silent run stops before it.
    void setStopFlag(int address, std::uint8_t flags)
    {
        stopFlags_[address & 0xFF] = flags;
        cellChanged(address);
    }
    std::uint8_t stopFlag(int address) const { return stopFlags_[address & 0xFF]; }

    // Whoever changes the engine's copy of a cell (its byte, whether it has source) tells
    // the processor here, so that the silent run's table of the addresses to look closer
    // at stays right.
    void cellChanged(int address)
    {
        address &= 0xFF;
        const int opcode = engine_.values[static_cast<std::size_t>(address)] & 0xFF;
        lookCloser_[static_cast<std::size_t>(address)] =
            !engine_.sourced[static_cast<std::size_t>(address)] || stopFlags_[static_cast<std::size_t>(address)] ||
            opcode == 0 || (opcode & 0xFE) == 0xF0 || heardOpcodes_[static_cast<std::size_t>(opcode)];
        // Every record that covers the cell is decoded again when next reached.
        for (int start = address - kLongestRecord + 1; start <= address; ++start)
            records_[static_cast<std::size_t>(start & 0xFF)].kind = RecordKind::Undecoded;
    }
    void cellsChanged()
    {
        for (int address = 0; address < 256; ++address)
            cellChanged(address);
    }

    // ---- Run state ---------------------------------------------------------------------------
    // Registers, step count and last stop.
    void capture(RunState& out) const;
    // Those put back, stopped: not running, no keyboard wait pending.
    void restore(const RunState& in);
    // The run as a silent replay found it: running, and whether a keyboard wait would
    // restart it.
    bool savedRunning() const { return savedRunning_; }
    void restoreRunning(bool running, bool savedRunning)
    {
        running_ = running;
        savedRunning_ = savedRunning;
    }

private:
    // ---- Predecoded records ---------------------------------------------------------------
    // What a silent run executes at an address without looking at its bytes again: the
    // instruction there (or a short run of instructions that loops are made of, fused into
    // one record) with its operands and the checks on them done once, when it was decoded.
    // A record is decoded when a run first reaches its address and again after a change
    // to any cell it covers (cellChanged). Only instructions whose effect is on the general
    // registers and SR alone get a record of their own (a division by zero leaves its record
    // to dispatch()); all else goes through dispatch(). See Records.h.
    enum class RecordKind : std::uint8_t {
        Undecoded, // decoded when reached
        Slow,      // ends the run of records: the silent run looks closer
        Dispatch,  // run by dispatch() as a step of the silent run
        // One instruction each.
        Inc,
        Dec,
        Not,
        Rol,
        Ror,
        Shl,
        Shr,
        // Arithmetic with a register operand, then with a number.
        Add,
        Sub,
        Mul,
        Div,
        Mod,
        And,
        Or,
        Xor,
        AddN,
        SubN,
        MulN,
        DivN,
        ModN,
        AndN,
        OrN,
        XorN,
        MovNumber,
        MovAddress,
        MovIndirect,
        CmpRegister,
        CmpNumber,
        CmpAddress,
        Jump,
        Nop,
        // Fused: INC or DEC r, then a conditional jump; or INC or DEC r, CMP, then a jump.
        IncJump,
        DecJump,
        IncCmpRegisterJump,
        IncCmpNumberJump,
        IncCmpAddressJump,
        DecCmpRegisterJump,
        DecCmpNumberJump,
        DecCmpAddressJump,
        // The same fused records jumping back to themselves, with the CMP (if any) on the
        // register counted and an operand the loop leaves as it is: each runs round as
        // many times as the jump is taken and the budget leaves room for.
        IncJumpLoop,
        DecJumpLoop,
        IncCmpRegisterLoop,
        IncCmpNumberLoop,
        IncCmpAddressLoop,
        DecCmpRegisterLoop,
        DecCmpNumberLoop,
        DecCmpAddressLoop,
        Count // none: the number of kinds
    };
    // Sixteen bytes: an address's record is found with a shift.
    struct alignas(16) Record {
        RecordKind kind = RecordKind::Undecoded;
        std::uint8_t steps = 0;                  // instructions it executes (0 while undecoded)
        std::uint8_t r = 0;                      // the register written (INC, arithmetic, MOV) or compared
        std::uint8_t s = 0;                      // the second register, the CMP's register after INC/DEC
        std::uint8_t y = 0;                      // a number, an address or the operand register
        std::uint8_t jumpMask = 0, jumpWant = 0; // taken when (SR & mask) == want
        std::uint8_t next = 0;                   // IP after it (after a jump, when not taken)
        std::uint8_t target = 0;                 // IP after a jump taken
        std::uint8_t written = 0;                // the registers its instructions write, as bits
        std::uint8_t lit = 0;                    // those its last instruction writes
        std::uint8_t lastAt = 0;                 // the address of its last instruction
    };
    // INC, CMP and a jump: seven bytes, three steps.
    static constexpr int kLongestRecord = 7;
    static constexpr int kMostRecordSteps = 3;

    // ---- Executors (one instruction each; IP at the instruction) -----------------------------
    // Defined in the executor headers and inlined into the one dispatch (Step.cpp), where
    // the opcode is a constant and each executor's own switch folds away.
    [[gnu::always_inline]] inline void executeArithmetic(int opcode);
    [[gnu::always_inline]] inline void executeSingleOperand(int opcode);
    [[gnu::always_inline]] inline void executeJump(int opcode);
    [[gnu::always_inline]] inline void executeNoOperand(int opcode);
    [[gnu::always_inline]] inline void executeMove(int opcode);
    [[gnu::always_inline]] inline void executeCompare(int opcode);
    [[gnu::always_inline]] inline void executeInOut(int opcode);
    [[gnu::always_inline]] inline void executeStackOperand(int opcode, int operand); // CALL, INT, PUSH, POP
    template <int Opcode> void execute();
    void dispatch(int opcode);                       // counts the step and executes it
    [[gnu::noinline]] void dispatchStep(int opcode); // the same, called
    // Runs records from IP on, while none is Slow, each fits in `budget` steps and the run
    // goes on (running, and no flag of stopOnFlags set); returns the steps run (0: the
    // record at IP is Slow or too long). firstOfRun: IP is the silent run's first
    // instruction, which no earlier step of it displayed.
    std::uint64_t runRecords(std::uint64_t budget, bool firstOfRun, int stopOnFlags);
    void decodeRecord(int address);
    Record decodeInstruction(int address) const;
    void illegalOpcode();
    // The error with the record at IP, as every executor reports it.
    void reportError(std::string_view message);

    // Always inline, like writeRegister: in the one dispatch a call of these costs more
    // than their bodies, and the compiler does not inline them there by itself.
    [[gnu::always_inline]] int fetchOperand1() const { return engine_.cell(ipAddress() + 1); }
    [[gnu::always_inline]] int fetchOperand2() const { return engine_.cell(ipAddress() + 2); }
    [[gnu::always_inline]] bool endOfMemory(int length) { return ipAddress() + length > 0xFF && reportEndOfMemory(); }
    bool reportEndOfMemory(); // always true
    [[gnu::always_inline]] void setFlagsFrom(int raw)
    {
        // Decided on the raw result, before it is cut to a byte: 80 + 80 gives O, not Z.
        int sr = engine_.registers[SR] & FlagI;
        if (raw == 0) {
            sr |= FlagZ;
        } else if (raw > 127 || raw < -128) {
            sr |= FlagO;
            if (raw & 0x80)
                sr |= FlagS;
        } else if (raw < 0) {
            sr |= FlagS;
        }
        engine_.registers[SR] = static_cast<std::int16_t>(sr);
        display_.flagsSet();
    }
    void push(int value);
    bool popCheck();
    int pop();

    // What a step has to know again at its end (Step.cpp), kept while the keyboard wait
    // holds the step open.
    struct StepStart {
        RunRecorder* recorder = nullptr; // the one told of the steps, if any
        int ip = 0;
        int opcode = -1; // -1: none executed
        StopReason earlier = StopReason::None;
        bool heard = false; // observers are attached
    };
    [[gnu::always_inline]] inline void endStep(const StepStart& start); // Step.cpp
    void finishWaitedStep(int key);                                     // after the answer
    // IN 00 (RunControl.cpp). True: the key came and the IN goes on. False: no key can
    // come and the IN is left undone, or the wait is open and the step ends here.
    bool keyboardWait();
    // The key taken: AL, the running flag and the reports, as the wait ends.
    bool takeKey(int key);
    class KeyAnswer final : public KeyWait {
    public:
        explicit KeyAnswer(Processor& processor) : processor_(processor) {}
        void answer(int code) override { processor_.answerKey(code); }

    private:
        Processor& processor_;
    };
    struct KeyWaitState {
        bool open = false;
        bool starting = false; // inside the front end's keyWaitStarted
        int answer = kNoKey;
        bool answered = false; // answered from keyWaitStarted
        StepStart step;        // of the step that met the IN
    };

    // ---- What the observers hear (Step.cpp) --------------------------------------------------
    // The opcodes whose instructions may call a hook an attached observer hears, from
    // what they all hear; the look-closer table follows.
    void hearingChanged();
    // Whether the instruction at ip, of an opcode marked in heardOpcodes_, may do what an
    // observer hears, on the registers as they stand: it is announced to them first.
    bool heardBefore(int opcode, int ip) const;
    // Tells the observers of the instruction about to be dispatched when it may do what
    // they hear. Only IN, OUT, INT, CALL, PUSH, PUSHF and the MOVs to a cell may: each
    // decodes to a Dispatch or Slow record, never to a record of its own.
    void announceIfHeard(int opcode, int ip);

    Machine& machine_;
    MachineDisplay display_;
    Engine engine_;
    bool running_ = false;
    bool savedRunning_ = false;
    KeyAnswer keyAnswer_{*this};
    KeyWaitState keyWait_;
    // The step's change scope, held open while its IN waits: the front end hears of the
    // step's changes once, when it ends, and nothing takes the machine inside a step.
    std::optional<MachineDisplay::ChangeScope> waitScope_;
    StopReason lastStop_ = StopReason::None;
    std::array<std::uint8_t, 256> stopFlags_{};
    // Nonzero where a silent run cannot take the next step as the common case: a cell
    // without source text, a debugger's stop, a HALT (the halted display), an IN or OUT
    // (perhaps the driver's). Zero says all of those tests would pass, in one load.
    std::array<std::uint8_t, 256> lookCloser_{};
    // Nonzero for IN and OUT, INT, CALL, PUSH, PUSHF and the MOVs that write a cell, as
    // far as the observers hear any of it (all zero with none attached): a silent run
    // looks closer at them.
    std::array<std::uint8_t, 256> heardOpcodes_{};
    Hearing heard_{false, 0, false, {}}; // what the observers hear, as of heardVersion_
    std::uint32_t heardVersion_ = 0;
    int lastSilentIp_ = -1;
    std::array<Record, 256> records_{};
};

} // namespace bytebench
