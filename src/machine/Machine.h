#pragma once
// The machine object: memory cells, registers, the assembler, the list file, run
// control and the device models, all on one object that a front end drives. The
// machine's own commands (Assemble, Step, Run, Continue, Stop, CPU Reset, Slow, Fast, New)
// are members here; the debugger's (breakpoints, watches, Step Over and Out, Step Back)
// are on Debugger and Rewind in debugger/, which hook into this object. The workbench and
// the CLI only forward to them.
//
// The execution state (registers, the cell bytes, the step count) is an Engine of its
// own (machine/Engine.h), the assembler's working state and encoders an Assembler
// (assembler/Assembler.h) and the list lines a ListFile (machine/ListFile.h). The
// members are defined by concern across the core's folders:
//   machine/    state, register and memory writes, the error path and status line,
//               the Assemble command
//   processor/  the step and its instruction groups, run control
//   peripherals/ port bus, keyboard wait, hardware timer, device models, window rule
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "assembler/Assembler.h"
#include "machine/DebugHooks.h"
#include "machine/Engine.h"
#include "machine/Frontend.h"
#include "machine/ListFile.h"
#include "machine/MachineObserver.h"
#include "machine/RunState.h"
#include "machine/TokNode.h"
#include "peripherals/Devices.h"

namespace bytebench {

class Machine {
public:
    explicit Machine(Frontend* frontend = nullptr);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    void setFrontend(Frontend* frontend);
    Frontend& frontend() { return *frontend_; }
    // Whoever watches the run (machine/MachineObserver.h).
    ObserverList& observers() { return observers_; }

    // ---- State (read side) -------------------------------------------------------
    int reg(int code) const { return engine_.registers[code]; }
    int ipAddress() const { return engine_.registers[IP] & 0xFF; }
    int spAddress() const { return engine_.registers[SP] & 0xFF; }
    const TokNode* cell(int address) const { return ram_[address & 0xFF]; }
    bool needsAssembly() const { return needsAssembly_; }
    bool running() const { return running_; }
    bool mayRun() const { return mayRun_; }
    std::size_t nodeCount() const { return nodes_.size(); }
    StopReason lastStop() const { return lastStop_; }
    // Instructions dispatched since the machine was made (errors included).
    std::uint64_t stepCount() const { return engine_.steps; }
    void clearLastStop() { lastStop_ = StopReason::None; }

    // Register panel: "AL 00000000 00 +000"; SR in its short or long form.
    std::string registerCaption(int code) const;
    bool registerHighlighted(int code) const { return (highlighted_ >> code) & 1U; }
    bool srLongForm() const { return srLongForm_; }

    // Status line: the caption as shown (leading blank, 76-character rule).
    std::string statusCaption() const;
    StatusStyle statusStyle() const { return statusStyle_; }
    int statusCountdown() const { return statusCountdown_; }

    const ListFile& listFile() const { return listFile_; }
    ListFile& listFile() { return listFile_; }
    int selectionStart() const { return selStart_; }
    int selectionLength() const { return selLen_; }
    bool editorReadOnly() const { return editorReadOnly_; }

    // ---- Machine model -----------------------------------------------------------
    TokNode* newNode();
    void discardNewestNode() { nodes_.pop_back(); } // a record nothing points to
    void clearStatusLine();
    void freeAllNodes();
    // Always inline: every step writes IP at least once, and with a constant register
    // code and flag choice most of the body folds away.
    [[gnu::always_inline]] void writeRegister(int code, int raw, bool setFlags)
    {
        if (setFlags)
            setFlagsFrom(raw);
        // Low eight bits read as a signed byte.
        engine_.registers[code] = static_cast<std::int8_t>(static_cast<std::uint8_t>(raw));
        if (code == SR)
            srLongForm_ = true;
        highlighted_ |= static_cast<std::uint8_t>(1U << code);
        pending_.registers |= static_cast<std::uint8_t>(1U << code);
    }
    void writeMemory(int address, int raw);
    void resetCPU();
    int fetchOperand1() const { return cellValue(ipAddress() + 1); }
    int fetchOperand2() const { return cellValue(ipAddress() + 2); }
    static bool isValidRegister(int code) { return static_cast<std::uint16_t>(code) <= 3; }
    // Read a cell without any device behaviour; an empty cell reads 0.
    int cellValue(int address) const { return engine_.cell(address); }

    // ---- Error path and status line -----------------------------------------------
    void reportError(std::string_view message, const TokNode* token);
    void showStatus(std::string message, StatusStyle style);
    // Inline: the headless runner's virtual time calls it before nearly every step.
    void statusTimerTick()
    {
        if (statusCountdown_ <= 0)
            return;
        if (recorder_)
            recorder_->statusTick();
        if (--statusCountdown_ == 0)
            clearStatusLine();
    }

    // ---- Assembler (assembler/Assembler.h; the command in machine/AssembleCommand.cpp) --
    void assemble(); // the Assemble command
    Assembler& assembler() { return assembler_; }
    const Assembler& assembler() const { return assembler_; }
    // The token a run-time error points at: where the assembly stopped.
    TokNode* currentToken() const { return assembler_.currentToken(); }
    // A record placed in a cell by the assembler; the engine's copy of the cell bytes
    // follows when the command ends.
    void setCellRecord(int address, TokNode* record)
    {
        ram_[address & 0xFF] = record;
        markCell(address & 0xFF);
    }

    // ---- Run control -------------------------------------------------------------------
    void step(); // the Step button and one CPU clock tick while running
    // Up to maxSteps CPU clock ticks in a row, for a front end that does not watch the
    // steps one by one: the machine ends where that many step() calls would have left
    // it, every step's window and device calls included, but the changes are reported
    // once, at the end (machineChanged, refreshViews). Stops early, before it, at an
    // instruction that needs the driver between ticks: IN 00 (the keyboard wait) and
    // IN or OUT on port 03 (the heater). Stops after a step that ends the run and, when
    // the I flag was clear, after a step that sets it (a timer tick may now act), and
    // after a step that leaves IP on a cell without source text: such a step does not
    // restart the status line's countdown (unless it reported an error, which also ends
    // the run), so the status timer may act between ticks.
    // Returns the steps executed; 0 also when the machine is not running, and while an
    // observer is attached (it hears every step, one step() at a time).
    std::uint64_t runSilently(std::uint64_t maxSteps);
    // Whether the cell at address has source text: a step that leaves IP there shows it
    // on the status line (restarting the line's countdown).
    bool cellHasSource(int address) const { return engine_.sourced[static_cast<std::size_t>(address & 0xFF)]; }
    void run();         // Run / F9
    void continueRun(); // Continue
    void stop();        // Stop / Esc
    void cpuReset();    // CPU Reset
    void slow();
    void fast();
    void clockTick(); // tickWillStep(), then the step
    // The first half of a clock tick, for a loop that must know before the step whether
    // there is one (an observer reports an OUT before its device changes): false when the
    // machine is not running or a debugger stops the run before the instruction at IP,
    // which it does here. After true, step() is the rest of the tick.
    bool tickWillStep();
    void enterEditMode();
    void enterRunMode();
    void showCurrentInstruction();
    void refreshViews() { frontend_->refreshViews(); }
    // New (after its question): all records freed, a fresh untitled document.
    void newSource();
    // Any change of the editor's text.
    void sourceEdited() { needsAssembly_ = true; }
    // The workbench's Edit button.
    void edit();
    int clockInterval() const { return clockInterval_; }
    void setClockInterval(int ms);

    // ---- Ports, timer, devices, windows ----------------------------------------------
    void hardwareTimerTick();
    void heaterTick();
    // Many heater ticks at once: the state they lead to, worked out by the caller from
    // Heater::tick (the headless runner's catch-up).
    void setHeaterTicked(const Heater& state);
    int hardwareTimerInterval() const { return hwTimerInterval_; }
    void setHardwareTimerInterval(int ms);
    const TrafficLights& trafficLights() const { return trafficLights_; }
    const SevenSegment& sevenSegment() const { return sevenSegment_; }
    const Heater& heater() const { return heater_; }
    const Snake& snake() const { return snake_; }
    const Stepper& stepper() const { return stepper_; }

    void showPeripheral(PeripheralWindow w); // the one-peripheral-at-a-time rule
    void closeAllDevices();                  // ShowPeripheral with no window
    void hidePeripheral(PeripheralWindow w); // close box, or closed directly
    bool peripheralVisible(PeripheralWindow w) const { return visible_.test(static_cast<int>(w)); }
    bool onePeripheralAtATime() const { return onePeripheralAtATime_; }
    void setOnePeripheralAtATime(bool on) { onePeripheralAtATime_ = on; }

    // ---- Debugger (none attached: the machine behaves as if these did not exist) ------
    void setDebugHooks(DebugHooks* hooks) { debugger_ = hooks; }
    // Nonzero: a clock tick asks the debugger before executing the instruction there,
    // and a silent run stops before it.
    void setStopFlag(int address, std::uint8_t flags) { stopFlags_[address & 0xFF] = flags; }
    std::uint8_t stopFlag(int address) const { return stopFlags_[address & 0xFF]; }
    // Ends the run as Stop does, with the reason for the report; a non-empty message
    // replaces the status line (idle colours), after the current instruction is shown.
    void debugStop(StopReason reason, const std::string& message);
    // The text of the last assembly, in the CR LF offsets the records' sourcePos use.
    const std::string& assembledSource() const { return sourceText_; }

    // ---- Run state and its recorder (debugger/Rewind) ---------------------------------
    // The run state as a value. A silent batch's pending display is included as it
    // will be shown.
    void captureRunState(RunState& out) const;
    // Puts the machine in the state captured, stopped (edit mode), and tells the front
    // end that everything changed: all registers, cells, the status line and selection
    // (machineChanged), every device (deviceChanged), the list file (listCleared, then
    // listLineAppended for every line) and the views (refreshViews). A streamed list file
    // (ListFile::setStreamed) only takes back the lines it still holds. The observers then
    // hear restored().
    void restoreRunState(const RunState& in);
    // None attached (null): the machine runs as if this did not exist.
    void setRunRecorder(RunRecorder* recorder) { recorder_ = recorder; }
    // Inside a step or command: the keyboard wait of IN 00 (whose front end may run an
    // event loop) is the one place a front end can be called back from then.
    bool busy() const { return changeDepth_ > 0; }
    RunRecorder* runRecorder() const { return recorder_; }
    // A replay that must show nothing: detachForReplay swaps in `silent` as the front
    // end and takes the debugger, the recorder and the observers off, and lets steps run the assembly
    // in memory even when the source has been edited since; reattach puts all back, with
    // the window visibility, the editor's mode and the running flag as they were before.
    struct Attachments {
        Frontend* frontend = nullptr;
        DebugHooks* debugger = nullptr;
        RunRecorder* recorder = nullptr;
        std::bitset<kPeripheralWindowCount> visible;
        bool editorReadOnly = false;
        bool running = false;
        bool savedRunning = false;
        bool needsAssembly = false;
        ObserverList observers;
    };
    Attachments detachForReplay(Frontend& silent);
    void reattach(const Attachments& saved);

private:
    // ---- Executors (one instruction each; IP at the instruction) -----------------------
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
    void dispatch(int opcode); // counts the step and executes it
    void illegalOpcode();

    bool endOfMemory(int length) { return ipAddress() + length > 0xFF && reportEndOfMemory(); }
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
        srLongForm_ = false;
        highlighted_ |= 1U << SR;
        pending_.registers |= 1U << SR;
    }
    void push(int value);
    bool popCheck();
    int pop();
    bool keyboardWait(); // false: no key can come
    void selectSource(int pos, int len)
    {
        selStart_ = pos;
        selLen_ = len;
        pending_.selection = true;
    }
    void setEditorReadOnly(bool readOnly)
    {
        if (editorReadOnly_ != readOnly)
            changeEditorReadOnly(readOnly);
    }
    void changeEditorReadOnly(bool readOnly);
    void flushChanges();
    // Keeps the changes of a step or a command together: the front end hears of them
    // once, from the flushChanges() after the scope has closed.
    class ChangeScope {
    public:
        explicit ChangeScope(int& depth) : depth_(depth) { ++depth_; }
        ~ChangeScope() { --depth_; }
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        int& depth_;
    };
    void showHalted();
    void displayCurrentInstruction(); // showCurrentInstruction, inline in the step
    void showInstruction(const TokNode* node);
    // Inside runSilently the current-instruction display is kept as the address of the
    // last instruction shown (lastShownIP_, shownPending_) and filled in here, once at
    // the end and before anything reads or overwrites what it fills in.
    void settleDisplay()
    {
        if (shownPending_)
            showPendingInstruction();
    }
    void showPendingInstruction();
    void syncCells(); // the engine's copy of the cell bytes, after an assembly
    void markCell(int address) { pending_.cells[address >> 6] |= std::uint64_t{1} << (address & 63); }
    void appendStatusPhase(std::string_view phase);
    void setStatus(std::string message, StatusStyle style); // showStatus, unrecorded

    Frontend* frontend_;

    // Machine state.
    std::deque<TokNode> nodes_;       // owns every record ("nodeList")
    std::array<TokNode*, 256> ram_{}; // a cell may be empty
    Engine engine_;                   // registers, cell bytes, step count
    bool needsAssembly_ = true;
    bool running_ = false;
    bool mayRun_ = false;
    bool savedRunning_ = false;
    StopReason lastStop_ = StopReason::None;

    // Assembler and list file.
    ListFile listFile_{frontend_};
    Assembler assembler_{*this, listFile_};
    std::string sourceText_; // the text of the last assembly

    // Display state.
    std::string statusText_;
    int statusSourcePos_ = -1; // status shows the source text at this range
    int statusSourceLen_ = 0;
    StatusStyle statusStyle_ = StatusStyle::Idle;
    int statusCountdown_ = 0;
    std::uint8_t highlighted_ = 0;
    bool srLongForm_ = true;
    int selStart_ = 0, selLen_ = 0;
    bool editorReadOnly_ = false;
    int lastShownIP_ = 0;
    bool shownPending_ = false; // see settleDisplay()
    Changes pending_;
    int changeDepth_ = 0; // >0 while a step or command collects its changes

    // Clocks.
    int clockInterval_ = 1000;
    int hwTimerInterval_ = 5000;

    // Devices and windows.
    TrafficLights trafficLights_;
    SevenSegment sevenSegment_;
    Heater heater_;
    Snake snake_;
    Stepper stepper_;
    std::bitset<kPeripheralWindowCount> visible_;
    bool onePeripheralAtATime_ = true;

    DebugHooks* debugger_ = nullptr;
    RunRecorder* recorder_ = nullptr;
    std::array<std::uint8_t, 256> stopFlags_{};
    ObserverList observers_;
};

} // namespace bytebench
