#pragma once
// The machine object a front end drives: the memory records and the machine's own
// commands (Assemble, Step, Run, Continue, Stop, CPU Reset, Slow, Fast, New, Edit), which
// forward to the part that does the work. The debugger's commands (breakpoints, watches,
// Step Over and Out, Step Back) are on Debugger and Rewind in debugger/, which hook into
// this object. The workbench and the CLI only forward to them.
//
// Each concern is a class of its own, reached through an accessor:
//   processor()  processor/Processor.h: the engine (registers, cell bytes, step count),
//                the step and its executors, run control, the keyboard wait
//   display()    machine/Display.h: the status line, the selection, the register labels,
//                the editor's mode, the changes not yet reported
//   ports()      peripherals/PortBus.h: the device models and their windows, the
//                heater and hardware timer, the clock intervals
//   assembler()  assembler/Assembler.h: tokens, labels and encoders (the Assemble
//                command itself is in machine/AssembleCommand.cpp)
//   listFile()   machine/ListFile.h: the list lines and their streaming
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "assembler/Assembler.h"
#include "machine/DebugHooks.h"
#include "machine/Display.h"
#include "machine/Engine.h"
#include "machine/Frontend.h"
#include "machine/ListFile.h"
#include "machine/MachineObserver.h"
#include "machine/RunState.h"
#include "machine/TokNode.h"
#include "peripherals/PortBus.h"
#include "processor/Processor.h"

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
    int reg(int code) const { return processor_.reg(code); }
    int ipAddress() const { return processor_.ipAddress(); }
    // Read a cell without any device behaviour; an empty cell reads 0.
    int cellValue(int address) const { return processor_.cellValue(address); }
    const TokNode* cell(int address) const { return ram_[address & 0xFF]; }
    bool needsAssembly() const { return needsAssembly_; }
    bool running() const { return processor_.running(); }
    bool mayRun() const { return mayRun_; }
    std::size_t nodeCount() const { return nodes_.size(); }
    StopReason lastStop() const { return processor_.lastStop(); }
    // Instructions dispatched since the machine was made (errors included).
    std::uint64_t stepCount() const { return processor_.engine().steps; }

    // The engine, the step and its executors, run control.
    Processor& processor() { return processor_; }
    const Processor& processor() const { return processor_; }

    // The status line, the selection, the register labels and the editor's mode.
    MachineDisplay& display() { return processor_.display(); }
    const MachineDisplay& display() const { return processor_.display(); }
    // The devices and their windows, the clocks' intervals.
    PortBus& ports() { return ports_; }
    const PortBus& ports() const { return ports_; }

    const ListFile& listFile() const { return listFile_; }
    ListFile& listFile() { return listFile_; }

    // ---- Machine model -----------------------------------------------------------
    TokNode* newNode();
    void discardNewestNode() { nodes_.pop_back(); } // a record nothing points to
    void freeAllNodes();
    void writeMemory(int address, int raw);

    // ---- Error path --------------------------------------------------------------------
    void reportError(std::string_view message, const TokNode* token);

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
        processor_.display().markCell(address & 0xFF);
    }

    // ---- Run control -------------------------------------------------------------------
    void step() { processor_.step(); } // the Step button and one CPU clock tick while running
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
    // With observers attached (none of which hears every step) each instruction that
    // may do what one of them hears is announced to them first (Hearing::steps).
    // Returns the steps executed; 0 also when the machine is not running, and while an
    // observer that hears every step is attached (one step() at a time).
    std::uint64_t runSilently(std::uint64_t maxSteps) { return processor_.runSilently(maxSteps); }
    // The address of the last instruction runSilently executed (-1 before any).
    int lastSilentIp() const { return processor_.lastSilentIp(); }
    void run() { processor_.run(); }                 // Run / F9
    void continueRun() { processor_.continueRun(); } // Continue
    void stop() { processor_.stop(); }               // Stop / Esc
    void cpuReset() { processor_.cpuReset(); }       // CPU Reset
    void slow() { ports_.slowClock(); }
    void fast() { ports_.fastClock(); }
    void clockTick() { processor_.clockTick(); } // tickWillStep(), then the step
    // The first half of a clock tick, for a loop that must know before the step whether
    // there is one (an observer reports an OUT before its device changes): false when the
    // machine is not running or a debugger stops the run before the instruction at IP,
    // which it does here. After true, step() is the rest of the tick.
    bool tickWillStep() { return processor_.tickWillStep(); }
    void refreshViews() { frontend_->refreshViews(); }

    // The keyboard wait of IN 00 (Frontend::keyWaitStarted): the IN waits for its key, the
    // machine not running. Step and Continue do nothing meanwhile; Stop and Edit only see
    // to it that the key leaves the program halted; Run, CPU Reset, Assemble, New and a
    // rewind end the wait as kNoKey does first.
    bool keyWaiting() const { return processor_.keyWaiting(); }
    // The key: a character code 00..FF (Esc 1B ends the run), or kNoKey when none can come
    // (the IN left undone, IP on it). The IN and the step that met it end as they would
    // have with the key at hand: a Run goes on, a Step ends. False, and nothing done, when
    // no wait is open or the code is none of those.
    bool answerKey(int code) { return processor_.answerKey(code); }
    // New (after its question): all records freed, a fresh untitled document.
    void newSource();
    // Any change of the editor's text.
    void sourceEdited() { needsAssembly_ = true; }
    // The workbench's Edit button.
    void edit();

    // ---- Timers ------------------------------------------------------------------------

    // ---- Debugger (none attached: the machine behaves as if these did not exist) ------
    void setDebugHooks(DebugHooks* hooks) { debugger_ = hooks; }
    DebugHooks* debugHooks() const { return debugger_; }
    // Ends the run as Stop does, with the reason for the report; a non-empty message
    // replaces the status line (idle colours), after the current instruction is shown.
    void debugStop(StopReason reason, const std::string& message) { processor_.debugStop(reason, message); }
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
    // Inside a step or command, or while the keyboard wait of IN 00 holds its step open:
    // a front end called back from then (keyWaitStarted) or answering later finds the
    // machine in the middle of an instruction.
    bool busy() const { return processor_.display().busy(); }
    RunRecorder* runRecorder() const { return recorder_; }
    // A replay that must show nothing: detachForReplay swaps in `silent` as the front
    // end and takes the debugger, the recorder and the observers off, and lets steps run the assembly
    // in memory even when the source has been edited since; reattach puts all back, with
    // the window visibility, the editor's mode and the running flag as they were before.
    struct Attachments {
        Frontend* frontend = nullptr;
        DebugHooks* debugger = nullptr;
        RunRecorder* recorder = nullptr;
        PortBus::Visibility visible;
        bool editorReadOnly = false;
        bool running = false;
        bool savedRunning = false;
        bool needsAssembly = false;
        ObserverList observers;
    };
    Attachments detachForReplay(Frontend& silent);
    void reattach(const Attachments& saved);

private:
    void syncCells(); // the engine's copy of the cell bytes, after an assembly

    Frontend* frontend_;

    // Machine state.
    std::deque<TokNode> nodes_;       // owns every record ("nodeList")
    std::array<TokNode*, 256> ram_{}; // a cell may be empty
    bool needsAssembly_ = true;
    bool mayRun_ = false; // assembled without error, and no error since

    // Assembler and list file.
    ListFile listFile_{frontend_};
    Assembler assembler_{*this, listFile_};
    std::string sourceText_; // the text of the last assembly

    PortBus ports_{*this};
    Processor processor_{*this};

    DebugHooks* debugger_ = nullptr;
    RunRecorder* recorder_ = nullptr;
    ObserverList observers_;
};

// The display's members that read the machine, inline for the step.

inline void MachineDisplay::statusTimerTick()
{
    if (statusCountdown_ <= 0)
        return;
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->statusTick();
    if (--statusCountdown_ == 0)
        clearStatusLine();
}

// The status repeats the selected source text; the caption is cut from the source when
// someone reads it, so a step formats nothing.
inline void MachineDisplay::showInstruction(const TokNode* node)
{
    selectSource(node->sourcePos, node->sourceLen);
    if (machine_.mayRun()) {
        statusCountdown_ = 10;
        statusStyle_ = StatusStyle::Idle;
        statusSourcePos_ = node->sourcePos;
        statusSourceLen_ = node->sourceLen;
        pending_.status = true;
    }
}

inline void MachineDisplay::displayCurrentInstruction()
{
    const int ip = machine_.ipAddress();
    const TokNode* node = machine_.cell(ip);
    if (!node || node->sourceLen == 0)
        return;
    if (node->value == 0 && ip == lastShownIP_) {
        selectSource(node->sourcePos, node->sourceLen);
        if (machine_.mayRun())
            showHalted();
    } else {
        showInstruction(node);
    }
    lastShownIP_ = ip;
}

} // namespace bytebench
