// The Assemble command: the assembler's phases, with the status line's phase texts and
// the machine's state around them.
#include "machine/Machine.h"

namespace bytebench {

void Machine::assemble()
{
    {
        // However many errors the source holds, the front end shows the status line,
        // the selection and the editor's state once, as the command leaves them.
        MachineDisplay::ChangeScope scope(display_);
        listFile_.assemblyStarted();
        ports_.hidePeripheral(PeripheralWindow::RamView);
        enterEditMode();
        frontend_->saveSource(); // the assembly goes on whether or not this saved
        freeAllNodes();          // every cell empty, as parsing expects
        resetCPU();
        frontend_->showSourcePage();
        display_.setEditorReadOnly(true);
        sourceText_ = frontend_->sourceText();
        if (sourceText_.empty()) {
            display_.showStatus("Nothing to assemble.", StatusStyle::Error);
        } else {
            display_.showStatus("Make tokens.", StatusStyle::Progress);
            assembler_.tokenizeSource(sourceText_);
            display_.selectSource(0, 0);
            display_.appendStatusPhase("  Parse tokens.");
            mayRun_ = true; // until the first error report
            assembler_.parseTokens();
            if (mayRun_) {
                display_.appendStatusPhase("  Calculate jumps.");
                assembler_.resolveJumps();
            }
            if (mayRun_) {
                display_.appendStatusPhase("  Success.");
                if (const TokNode* node = ram_[ipAddress()])
                    display_.selectSource(node->sourcePos, node->sourceLen);
                needsAssembly_ = false;
            }
        }
        syncCells();
        display_.setEditorReadOnly(false);
        frontend_->assemblyFinished();
        refreshViews();
    }
    display_.flushChanges();
    listFile_.assemblyEnded();
    if (recorder_)
        recorder_->cleared();
    if (debugger_)
        debugger_->assembled();
}

} // namespace bytebench
