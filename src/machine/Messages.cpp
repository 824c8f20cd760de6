/*
 * Turns an error into a stopped run, list file lines, an error status and reports to the front end
 * and the observers, flushing the display last.
 */
#include "machine/Machine.h"

namespace bytebench {

void Machine::reportError(std::string_view message, const TokNode* token)
{
    display().settleDisplay();
    mayRun_ = false;
    processor_.stopWith(StopReason::Error);
    listFile_.addListLine(";");
    listFile_.addListLine("; ", message);
    listFile_.handOverFinalLines();
    display().showStatus(std::string(message), StatusStyle::Error);
    frontend_->errorReported(std::string(message), token);
    observers_.errorReported(*this, message, token);
    frontend_->showSourcePage();
    // Without a token there is no source text to select.
    if (token)
        display().selectSource(token->sourcePos, token->sourceLen);
    display().flushChanges();
}

} // namespace bytebench
