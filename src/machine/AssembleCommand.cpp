// The Assemble command: the assembler's phases, with the status line's phase texts and
// the machine's state around them.
#include "machine/Machine.h"

namespace bytebench {

void Machine::assemble()
{
    processor_.giveUpKeyWait(); // the IN's program goes
    {
        // However many errors the source holds, the front end shows the status line,
        // the selection and the editor's state once, as the command leaves them.
        MachineDisplay::ChangeScope scope(display());
        listFile_.assemblyStarted();
        ports_.hidePeripheral(PeripheralWindow::RamView);
        processor_.enterEditMode();
        frontend_->saveSource(); // the assembly goes on whether or not this saved
        freeAllNodes();          // every cell empty, as parsing expects
        processor_.resetCPU();
        frontend_->showSourcePage();
        display().setEditorReadOnly(true);
        sourceText_ = frontend_->sourceText();
        if (sourceText_.empty()) {
            display().showStatus("Nothing to assemble.", StatusStyle::Error);
        } else {
            display().showStatus("Make tokens.", StatusStyle::Progress);
            assembler_.tokenizeSource(sourceText_);
            display().selectSource(0, 0);
            display().appendStatusPhase("  Parse tokens.");
            mayRun_ = true; // until the first error report
            assembler_.parseTokens();
            if (mayRun_) {
                display().appendStatusPhase("  Calculate jumps.");
                assembler_.resolveJumps();
            }
            if (mayRun_) {
                display().appendStatusPhase("  Success.");
                if (const TokNode* node = ram_[ipAddress()])
                    display().selectSource(node->sourcePos, node->sourceLen);
                needsAssembly_ = false;
            }
        }
        syncCells();
        display().setEditorReadOnly(false);
        frontend_->assemblyFinished();
        refreshViews();
    }
    display().flushChanges();
    listFile_.assemblyEnded();
    if (recorder_)
        recorder_->cleared();
    if (debugger_)
        debugger_->assembled();
    observers_.cpuReset(*this);
}

} // namespace bytebench
