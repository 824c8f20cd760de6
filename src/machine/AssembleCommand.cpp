// The Assemble command: the assembler's phases, with the status line's phase texts and
// the machine's state around them.
#include "machine/Machine.h"

namespace bytebench {

namespace {
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}
} // namespace

void Machine::appendStatusPhase(std::string_view phase)
{
    const std::string caption = statusCaption();
    showStatus(std::string(trimmed(caption)) + std::string(phase), StatusStyle::Progress);
}

void Machine::assemble()
{
    {
        // However many errors the source holds, the front end shows the status line,
        // the selection and the editor's state once, as the command leaves them.
        ChangeScope scope(changeDepth_);
        listFile_.assemblyStarted();
        hidePeripheral(PeripheralWindow::RamView);
        enterEditMode();
        frontend_->saveSource(); // the assembly goes on whether or not this saved
        freeAllNodes();          // every cell empty, as parsing expects
        resetCPU();
        frontend_->showSourcePage();
        setEditorReadOnly(true);
        sourceText_ = frontend_->sourceText();
        if (sourceText_.empty()) {
            showStatus("Nothing to assemble.", StatusStyle::Error);
        } else {
            showStatus("Make tokens.", StatusStyle::Progress);
            assembler_.tokenizeSource(sourceText_);
            selectSource(0, 0);
            appendStatusPhase("  Parse tokens.");
            mayRun_ = true; // until the first error report
            assembler_.parseTokens();
            if (mayRun_) {
                appendStatusPhase("  Calculate jumps.");
                assembler_.resolveJumps();
            }
            if (mayRun_) {
                appendStatusPhase("  Success.");
                if (const TokNode* node = ram_[ipAddress()])
                    selectSource(node->sourcePos, node->sourceLen);
                needsAssembly_ = false;
            }
        }
        syncCells();
        setEditorReadOnly(false);
        frontend_->assemblyFinished();
        refreshViews();
    }
    flushChanges();
    listFile_.assemblyEnded();
    if (recorder_)
        recorder_->cleared();
    if (debugger_)
        debugger_->assembled();
    observers_.cpuReset(*this);
}

} // namespace bytebench
