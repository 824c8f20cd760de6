#pragma once
// Breakpoints on source lines, watchpoints on cells and ports, and the step commands
// built on them (Step Over, Step Out, Run to Cursor), for any front end.
//
// Breakpoints are kept by source line (1-based) and set on the address of the
// instruction assembled from that line; a line that assembled no instruction keeps its
// breakpoint without effect. The machine meets them through its stop flags, so a run
// with no breakpoint and no watch is the plain run. Watches are checked after every
// step (silent runs then go one step at a time).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "machine/DebugHooks.h"

namespace bytebench {

class Machine;

struct CellWatch {
    int first = 0;
    int last = 0; // inclusive
};

struct PortWatch {
    int port = 0;
    bool in = true;
    bool out = true;
};

// What stopped the last run, for the status line and the headless report.
struct DebugEvent {
    enum class Kind : std::uint8_t { None, Breakpoint, CellWrite, PortIn, PortOut, StepDone };
    Kind kind = Kind::None;
    int line = 0;        // Breakpoint: the source line
    int address = 0;     // Breakpoint: the instruction's address; CellWrite: the cell
    int port = 0;        // PortIn, PortOut
    std::string message; // the status line's text ("" for StepDone)
};

// How a front end carries a step command on: not at all, with one Step, or with Continue.
enum class Resume : std::uint8_t { Nothing, Step, Continue };

class Debugger : public DebugHooks {
public:
    explicit Debugger(Machine& machine);
    ~Debugger() override;
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    // ---- Breakpoints ------------------------------------------------------------------
    void setBreakpoints(const std::set<int>& lines);
    const std::set<int>& breakpoints() const { return lines_; }
    bool toggleBreakpoint(int line); // true: now set
    // The address of the instruction assembled from the line, or -1.
    int addressOfLine(int line) const;
    // The source line of the instruction at the address, or 0.
    int lineOfAddress(int address) const;

    // ---- Watches ----------------------------------------------------------------------
    void setCellWatches(std::vector<CellWatch> watches) { cellWatches_ = std::move(watches); }
    void setPortWatches(std::vector<PortWatch> watches);
    const std::vector<CellWatch>& cellWatches() const { return cellWatches_; }
    const std::vector<PortWatch>& portWatches() const { return portWatches_; }

    // ---- Step commands ----------------------------------------------------------------
    // Each prepares the run and answers whether the front end must now Continue (true)
    // or Step (false). Step Over continues over a CALL or INT until control is back at
    // the next instruction with the stack as it was; any other instruction is stepped.
    bool prepareStepOver();
    // Continues until a RET or IRET takes the stack above where it is now.
    bool prepareStepOut();
    // Continues until the instruction assembled from the line is about to execute;
    // false (and nothing prepared) when the line assembled none.
    bool prepareRunToLine(int line);
    void cancelStepCommand();

    // The step commands as a front end offers them: each prepares the run and answers
    // how the front end carries it on. None acts while the machine runs.
    // Step Over: Continue over a CALL or INT of assembled text; otherwise one Step (which
    // assembles a changed text).
    Resume stepOver();
    // Step Out: Continue from assembled text that may run; otherwise nothing.
    Resume stepOut();
    // Run to Cursor: assembles a changed text first; nothing when it may not run, and
    // nothing but the status "No instruction on this line." when the line assembled none.
    Resume runToLine(int line);

    const DebugEvent& lastEvent() const { return event_; }
    void clearEvent() { event_ = DebugEvent{}; }

    // ---- DebugHooks -------------------------------------------------------------------
    bool stopBefore(int address) override;
    void stepped(int opcode) override;
    bool needsEveryStep() const override;
    void cellWritten(int address) override;
    void portUsed(int port, bool out) override;
    void assembled() override;
    void runEnded() override;

private:
    enum Flags : std::uint8_t { FlagBreakpoint = 1, FlagTarget = 2 };
    enum class Pending : std::uint8_t { None, Over, Out, Cursor };

    void mapLines();
    void applyFlags();
    void stopWith(DebugEvent event);

    Machine& machine_;
    std::set<int> lines_;
    std::map<int, int> lineAddress_; // instruction line -> address
    std::vector<CellWatch> cellWatches_;
    std::vector<PortWatch> portWatches_;

    Pending pending_ = Pending::None;
    int targetAddress_ = -1; // Over, Cursor
    int stackAtStart_ = 0;   // Over, Out: SP when the command began

    // A watch that fired during the step now running: seen by stepped().
    DebugEvent hit_;
    std::uint64_t hitStep_ = 0;
    // Where the last stop left the machine: Continue from there executes the
    // instruction instead of stopping before it again.
    int stoppedAt_ = -1;
    std::uint64_t stoppedStep_ = 0;
    bool stopping_ = false;
    DebugEvent event_;
};

} // namespace bytebench
