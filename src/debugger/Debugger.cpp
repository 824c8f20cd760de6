// Breakpoints, watches and the step commands; see Debugger.h.
#include "debugger/Debugger.h"

#include <algorithm>

#include "machine/ByteText.h"
#include "machine/InstructionTable.h"
#include "machine/Machine.h"

namespace bytebench {

namespace {
constexpr int kCall = 0xCA;
constexpr int kInt = 0xCC;
constexpr int kRet = 0xCB;
constexpr int kIret = 0xCD;

} // namespace

// The hooks are registered first, then the lines of whatever is already assembled are mapped, so a
// debugger attached late knows them too.
Debugger::Debugger(Machine& machine) : machine_(machine)
{
    machine_.setDebugHooks(this);
    mapLines();
}

// The stop flags live in the processor and outlast this object, so all 256 are cleared before the
// hooks are taken away.
Debugger::~Debugger()
{
    for (int a = 0; a < 256; ++a)
        machine_.processor().setStopFlag(a, 0);
    machine_.setDebugHooks(nullptr);
}

// ---- Lines and addresses ---------------------------------------------------------------

// An instruction's opcode record carries the instruction's mnemonic as its text; operand
// and data records never do.
void Debugger::mapLines()
{
    lineAddress_.clear();
    const std::string& source = machine_.assembledSource();
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i] == '\n')
            lineStarts.push_back(i + 1);
    for (int a = 0; a < 256; ++a) {
        const TokNode* node = machine_.cell(a);
        // Only cells that still hold what the assembler put there count. A cell written at run
        // time no longer stands for its source line.
        if (!node || node->sourceLen == 0 || node->runtimeWritten)
            continue;
        if (instructionAt(node->byte()).mnemonic != node->text)
            continue;
        const auto pos = static_cast<std::size_t>(node->sourcePos);
        const int line =
            static_cast<int>(std::upper_bound(lineStarts.begin(), lineStarts.end(), pos) - lineStarts.begin());
        lineAddress_.emplace(line, a); // the first instruction of a line wins
    }
    applyFlags();
}

int Debugger::addressOfLine(int line) const
{
    const auto it = lineAddress_.find(line);
    return it == lineAddress_.end() ? -1 : it->second;
}

// Only the first instruction of each line is in the map, so the address of a second one on the
// same line gives 0.
int Debugger::lineOfAddress(int address) const
{
    for (const auto& [line, a] : lineAddress_)
        if (a == address)
            return line;
    return 0;
}

// Works out all flags afresh from the breakpoints and the pending command, then writes only those
// that differ. Call it after a change to lines_, lineAddress_, pending_ or targetAddress_. A cell
// can carry both flags, with the value 3.
void Debugger::applyFlags()
{
    std::array<std::uint8_t, 256> flags{};
    for (int line : lines_)
        if (const int a = addressOfLine(line); a >= 0)
            flags[a] |= FlagBreakpoint;
    if ((pending_ == Pending::Over || pending_ == Pending::Cursor) && targetAddress_ >= 0)
        flags[targetAddress_ & 0xFF] |= FlagTarget;
    for (int a = 0; a < 256; ++a)
        if (machine_.processor().stopFlag(a) != flags[a])
            machine_.processor().setStopFlag(a, flags[a]);
}

// ---- Breakpoints and watches -----------------------------------------------------------

void Debugger::setBreakpoints(const std::set<int>& lines)
{
    lines_ = lines;
    applyFlags();
}

bool Debugger::toggleBreakpoint(int line)
{
    // insert reports false when the line was already there, and then the toggle takes it out.
    const bool set = lines_.insert(line).second;
    if (!set)
        lines_.erase(line);
    applyFlags();
    return set;
}

void Debugger::setPortWatches(std::vector<PortWatch> watches)
{
    portWatches_ = std::move(watches);
}

// ---- Step commands ---------------------------------------------------------------------

bool Debugger::prepareStepOver()
{
    cancelStepCommand();
    const int ip = machine_.ipAddress();
    const int opcode = machine_.cellValue(ip) & 0xFF;
    // CALL and INT take two cells, so the next instruction is at ip + 2. From FD that is FF, still
    // in RAM; from FE it would be 100, past the end, and the command falls back to a plain step.
    if ((opcode != kCall && opcode != kInt) || ip > 0xFD)
        return false;
    pending_ = Pending::Over;
    targetAddress_ = ip + 2;
    stackAtStart_ = machine_.processor().spAddress();
    applyFlags();
    return true;
}

// There is no target address to flag, as the caller is not known. needsEveryStep() answers true
// while this is pending, and stepped() looks for the return.
bool Debugger::prepareStepOut()
{
    cancelStepCommand();
    pending_ = Pending::Out;
    stackAtStart_ = machine_.processor().spAddress();
    return true;
}

bool Debugger::prepareRunToLine(int line)
{
    // Any earlier step command is dropped even when the line then turns out to have no
    // instruction.
    cancelStepCommand();
    const int address = addressOfLine(line);
    if (address < 0)
        return false;
    pending_ = Pending::Cursor;
    targetAddress_ = address;
    applyFlags();
    return true;
}

// Removes the temporary target from the stop flags; breakpoints stay, since applyFlags() sets them
// again from lines_.
void Debugger::cancelStepCommand()
{
    if (pending_ == Pending::None)
        return;
    pending_ = Pending::None;
    targetAddress_ = -1;
    applyFlags();
}

Resume Debugger::stepOver()
{
    if (machine_.running())
        return Resume::Nothing;
    return !machine_.needsAssembly() && prepareStepOver() ? Resume::Continue : Resume::Step;
}

Resume Debugger::stepOut()
{
    if (machine_.running() || machine_.needsAssembly() || !machine_.mayRun())
        return Resume::Nothing;
    prepareStepOut();
    return Resume::Continue;
}

Resume Debugger::runToLine(int line)
{
    if (machine_.running())
        return Resume::Nothing;
    // Assembling comes before the line is looked up, because assembled() rebuilds the line map
    // that prepareRunToLine() reads.
    if (machine_.needsAssembly())
        machine_.assemble();
    if (!machine_.mayRun())
        return Resume::Nothing;
    if (!prepareRunToLine(line)) {
        machine_.display().showStatus("No instruction on this line.", StatusStyle::Idle);
        return Resume::Nothing;
    }
    return Resume::Continue;
}

// ---- Hooks -----------------------------------------------------------------------------

bool Debugger::stopBefore(int address)
{
    // Continue from a stop executes the instruction it stopped before.
    if (address == stoppedAt_ && machine_.stepCount() == stoppedStep_)
        return false;
    const std::uint8_t flags = machine_.processor().stopFlag(address);
    // The breakpoint is tested before the target, so a cell with both flags is reported as a
    // breakpoint, and stopWith() ends the step command as well.
    if (flags & FlagBreakpoint) {
        DebugEvent event;
        event.kind = DebugEvent::Kind::Breakpoint;
        event.address = address;
        event.line = lineOfAddress(address);
        event.message = "Breakpoint at line " + std::to_string(event.line) + ".";
        stopWith(std::move(event));
        stoppedAt_ = address;
        stoppedStep_ = machine_.stepCount();
        return true;
    }
    // For Step Over the stack must be back at its starting level. If the called routine recurses
    // through the same CALL, the inner return reaches this address with a lower SP, say BD against
    // BF, and the run goes on. Run to Cursor stops at any depth.
    if ((flags & FlagTarget) && address == targetAddress_ &&
        (pending_ == Pending::Cursor || machine_.processor().spAddress() >= stackAtStart_)) {
        DebugEvent event;
        event.kind = DebugEvent::Kind::StepDone;
        event.address = address;
        event.line = lineOfAddress(address);
        stopWith(std::move(event));
        stoppedAt_ = address;
        stoppedStep_ = machine_.stepCount();
        return true;
    }
    return false;
}

void Debugger::stepped(int opcode)
{
    // A hit counts only if it was noted at the present step count, so one left from another moment
    // is dropped below. A watch takes precedence over a finishing Step Out.
    if (hit_.kind != DebugEvent::Kind::None && hitStep_ == machine_.stepCount()) {
        DebugEvent event = std::move(hit_);
        hit_ = DebugEvent{};
        stopWith(std::move(event));
        return;
    }
    hit_ = DebugEvent{};
    // SP must be strictly above its start. Begun at SP BE, a nested call's return only brings SP
    // back to BE and is passed over; the routine's own return lifts it to BF and stops.
    if (pending_ == Pending::Out && (opcode == kRet || opcode == kIret) &&
        machine_.processor().spAddress() > stackAtStart_ && machine_.running()) {
        DebugEvent event;
        event.kind = DebugEvent::Kind::StepDone;
        event.address = machine_.ipAddress();
        stopWith(std::move(event));
    }
}

// Breakpoints, Step Over and Run to Cursor are absent here because they work through the stop
// flags.
bool Debugger::needsEveryStep() const
{
    return pending_ == Pending::Out || !cellWatches_.empty() || !portWatches_.empty();
}

void Debugger::cellWritten(int address)
{
    if (hit_.kind != DebugEvent::Kind::None && hitStep_ == machine_.stepCount())
        return; // the first write of a step names it
    for (const CellWatch& w : cellWatches_) {
        if (address >= w.first && address <= w.last) {
            hit_ = DebugEvent{};
            hit_.kind = DebugEvent::Kind::CellWrite;
            hit_.address = address;
            hit_.message = "Watch: cell " + hexText(address) + " written.";
            hitStep_ = machine_.stepCount();
            return;
        }
    }
}

// Shares hit_ with cellWritten(), so the first watch to fire in a step is the one reported, be it
// a cell or a port. The direction must match too: a watch with only in set ignores an OUT.
void Debugger::portUsed(int port, bool out)
{
    if (hit_.kind != DebugEvent::Kind::None && hitStep_ == machine_.stepCount())
        return;
    for (const PortWatch& w : portWatches_) {
        if (w.port == port && (out ? w.out : w.in)) {
            hit_ = DebugEvent{};
            hit_.kind = out ? DebugEvent::Kind::PortOut : DebugEvent::Kind::PortIn;
            hit_.port = port;
            hit_.message = std::string("Watch: ") + (out ? "OUT " : "IN ") + hexText(port) + ".";
            hitStep_ = machine_.stepCount();
            return;
        }
    }
}

void Debugger::assembled()
{
    mapLines();
}

// A run that ends for another reason drops the pending command, or its target would stop a later
// run. During the debugger's own stop, stopWith() has already cancelled it.
void Debugger::runEnded()
{
    if (!stopping_)
        cancelStepCommand();
}

// Stops the run with the event's status; a watch that fires on a Step while the
// machine is not running only names itself.
void Debugger::stopWith(DebugEvent event)
{
    event_ = std::move(event);
    stopping_ = true;
    cancelStepCommand();
    if (machine_.running()) {
        // A finished step command gives no stop reason and has an empty message; the cell and port
        // kinds all become Watch.
        const StopReason reason = event_.kind == DebugEvent::Kind::Breakpoint ? StopReason::Breakpoint
                                  : event_.kind == DebugEvent::Kind::StepDone ? StopReason::None
                                                                              : StopReason::Watch;
        machine_.debugStop(reason, event_.message);
    } else if (!event_.message.empty()) {
        machine_.display().showStatus(event_.message, StatusStyle::Idle);
    }
    stopping_ = false;
}

} // namespace bytebench
