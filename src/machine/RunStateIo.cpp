// The run state taken from and put back into the machine, and the silent replay's
// attachments (see RunState.h).
#include "machine/Machine.h"

namespace bytebench {

// `out` may hold an earlier capture: the lines here overwrite all 256 cells and `mayRun`, and the
// processor, display, list file and ports fill in their own parts. The machine itself is not
// changed.
void Machine::captureRunState(RunState& out) const
{
    processor_.capture(out);
    for (int a = 0; a < 256; ++a) {
        CellState& cell = out.cells[static_cast<std::size_t>(a)];
        const TokNode* node = ram_[static_cast<std::size_t>(a)];
        if (!node) {
            // Reset in full, or stale fields from an earlier capture would make two equal states
            // compare as different.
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
    out.mayRun = mayRun_;

    display().capture(out);

    out.listLineCount = listFile_.lineCount();
    listFile_.copyRunLines(out.runListLines);

    ports_.capture(out);
}

// Puts the whole state in place first and tells the front end and observers afterwards, so nobody
// redraws from a half-restored machine. It ends stopped, with the editor writable, whatever ran
// before.
void Machine::restoreRunState(const RunState& in)
{
    processor_.giveUpKeyWait(); // the state put back has no wait
    if (recorder_)
        recorder_->edited();
    for (int a = 0; a < 256; ++a) {
        const CellState& cell = in.cells[static_cast<std::size_t>(a)];
        TokNode*& node = ram_[static_cast<std::size_t>(a)];
        if (!cell.present) {
            node = nullptr; // the record stays in the node list until the next assembly
        } else {
            // An existing record is reused, so its address and the fields RunState does not carry
            // survive.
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
    processor_.restore(in); // stopped
    mayRun_ = in.mayRun;

    display().restore(in);

    listFile_.restoreRunLines(in.listLineCount, in.runListLines);

    ports_.restore(in);

    // Stopped, as after Stop.
    display().setEditorReadOnly(false);
    if (debugger_)
        debugger_->runEnded();

    // Marking comes before flushing, so the flush reports the whole display and not just what
    // differs.
    display().markAllChanged();
    display().flushChanges();
    ports_.reportAllDevices();
    // The front end's list is emptied and refilled from index 0, so it matches the restored lines
    // whatever it showed before.
    frontend_->listCleared();
    for (std::size_t i = 0; i < listFile_.lines().size(); ++i)
        frontend_->listLineAppended(static_cast<int>(i));
    refreshViews();
    observers_.restored(*this);
}

// `silent` is kept by address and must live until reattach(). While detached, restoreRunState()
// finds no recorder or debugger and reports to `silent` alone.
Machine::Attachments Machine::detachForReplay(Frontend& silent)
{
    Attachments saved{frontend_,
                      debugger_,
                      recorder_,
                      ports_.visibility(),
                      display().editorReadOnly(),
                      processor_.running(),
                      processor_.savedRunning(),
                      needsAssembly_,
                      std::exchange(observers_, ObserverList{})};
    frontend_ = &silent;
    debugger_ = nullptr;
    recorder_ = nullptr;
    needsAssembly_ = false; // the replay runs the assembly in memory, edited or not
    return saved;
}

// Call this after the replay's last restoreRunState(), which stops the processor and makes the
// editor writable: the saved running flags and read-only state have to be written over that.
// Cells, registers and devices are not put back here.
void Machine::reattach(const Attachments& saved)
{
    frontend_ = saved.frontend;
    debugger_ = saved.debugger;
    recorder_ = saved.recorder;
    observers_ = saved.observers;
    ports_.restoreVisibility(saved.visible);
    display().restoreEditorReadOnly(saved.editorReadOnly);
    processor_.restoreRunning(saved.running, saved.savedRunning);
    needsAssembly_ = saved.needsAssembly;
}

} // namespace bytebench
