// The run state taken from and put back into the machine, and the silent replay's
// attachments (see RunState.h).
#include "machine/Machine.h"

namespace bytebench {

void Machine::captureRunState(RunState& out) const
{
    out.registers = engine_.registers;
    for (int a = 0; a < 256; ++a) {
        CellState& cell = out.cells[static_cast<std::size_t>(a)];
        const TokNode* node = ram_[static_cast<std::size_t>(a)];
        if (!node) {
            cell = CellState{};
            continue;
        }
        cell.present = true;
        cell.value = node->value;
        cell.unresolved = node->unresolved;
        cell.runtimeWritten = node->runtimeWritten;
        cell.sourcePos = node->sourcePos;
        cell.sourceLen = node->sourceLen;
    }
    out.steps = engine_.steps;
    out.mayRun = mayRun_;
    out.lastStop = lastStop_;

    out.statusText = statusText_;
    out.statusSourcePos = statusSourcePos_;
    out.statusSourceLen = statusSourceLen_;
    out.statusStyle = statusStyle_;
    out.statusCountdown = statusCountdown_;
    out.highlighted = highlighted_;
    out.srLongForm = srLongForm_;
    out.selectionStart = selStart_;
    out.selectionLength = selLen_;
    out.lastShownIP = lastShownIP_;
    if (shownPending_) { // what settleDisplay() will show (showInstruction)
        const TokNode* node = ram_[static_cast<std::size_t>(lastShownIP_)];
        out.selectionStart = node->sourcePos;
        out.selectionLength = node->sourceLen;
        if (mayRun_) {
            out.statusCountdown = 10;
            out.statusStyle = StatusStyle::Idle;
            out.statusSourcePos = node->sourcePos;
            out.statusSourceLen = node->sourceLen;
        }
    }

    out.listLineCount = listFile_.lineCount();
    listFile_.copyRunLines(out.runListLines);

    out.trafficLights = trafficLights_;
    out.sevenSegment = sevenSegment_;
    out.heater = heater_;
    out.snake = snake_;
    out.stepper = stepper_;
}

void Machine::restoreRunState(const RunState& in)
{
    if (recorder_)
        recorder_->edited();
    shownPending_ = false;
    engine_.registers = in.registers;
    for (int a = 0; a < 256; ++a) {
        const CellState& cell = in.cells[static_cast<std::size_t>(a)];
        TokNode*& node = ram_[static_cast<std::size_t>(a)];
        if (!cell.present) {
            node = nullptr; // the record stays in the node list until the next assembly
        } else {
            if (!node)
                node = newNode();
            node->value = cell.value;
            node->unresolved = cell.unresolved;
            node->runtimeWritten = cell.runtimeWritten;
            node->sourcePos = cell.sourcePos;
            node->sourceLen = cell.sourceLen;
        }
    }
    syncCells();
    engine_.steps = in.steps;
    mayRun_ = in.mayRun;
    lastStop_ = in.lastStop;

    statusText_ = in.statusText;
    statusSourcePos_ = in.statusSourcePos;
    statusSourceLen_ = in.statusSourceLen;
    statusStyle_ = in.statusStyle;
    statusCountdown_ = in.statusCountdown;
    highlighted_ = in.highlighted;
    srLongForm_ = in.srLongForm;
    selStart_ = in.selectionStart;
    selLen_ = in.selectionLength;
    lastShownIP_ = in.lastShownIP;

    listFile_.restoreRunLines(in.listLineCount, in.runListLines);

    trafficLights_ = in.trafficLights;
    sevenSegment_ = in.sevenSegment;
    heater_ = in.heater;
    snake_ = in.snake;
    stepper_ = in.stepper;

    // Stopped, as after Stop.
    running_ = false;
    savedRunning_ = false;
    setEditorReadOnly(false);
    if (debugger_)
        debugger_->runEnded();

    pending_.registers = 0x7F;
    for (auto& word : pending_.cells)
        word = ~std::uint64_t{0};
    pending_.status = true;
    pending_.selection = true;
    flushChanges();
    for (Device d : {Device::TrafficLights, Device::SevenSegment, Device::Heater, Device::Snake, Device::Stepper})
        frontend_->deviceChanged(d);
    frontend_->listCleared();
    for (std::size_t i = 0; i < listFile_.lines().size(); ++i)
        frontend_->listLineAppended(static_cast<int>(i));
    refreshViews();
    observers_.restored(*this);
}

Machine::Attachments Machine::detachForReplay(Frontend& silent)
{
    Attachments saved{frontend_,     debugger_,       recorder_,
                      visible_,      editorReadOnly_, running_,
                      savedRunning_, needsAssembly_,  std::exchange(observers_, ObserverList{})};
    frontend_ = &silent;
    debugger_ = nullptr;
    recorder_ = nullptr;
    needsAssembly_ = false; // the replay runs the assembly in memory, edited or not
    return saved;
}

void Machine::reattach(const Attachments& saved)
{
    frontend_ = saved.frontend;
    debugger_ = saved.debugger;
    recorder_ = saved.recorder;
    observers_ = saved.observers;
    visible_ = saved.visible;
    editorReadOnly_ = saved.editorReadOnly;
    running_ = saved.running;
    savedRunning_ = saved.savedRunning;
    needsAssembly_ = saved.needsAssembly;
}

} // namespace bytebench
