#include <algorithm>

#include "machine/Machine.h"

namespace bytebench {

void Machine::flushChanges()
{
    if (changeDepth_ > 0 || !pending_.any())
        return;
    // Handed over in place and cleared afterwards. Copying the record out first would
    // read it wide straight after the step's byte-sized writes, a store-forwarding
    // stall that cost a third of the step's time. A command the front end runs from
    // inside machineChanged() flushes again, so nothing is lost, though the changes
    // already shown may be reported twice.
    frontend_->machineChanged(pending_);
    pending_ = Changes{};
}

void Machine::showStatus(std::string message, StatusStyle style)
{
    // Outside a step or command, a text set from outside: nothing a replay brings back.
    if (recorder_ && changeDepth_ == 0)
        recorder_->edited();
    setStatus(std::move(message), style);
}

void Machine::setStatus(std::string message, StatusStyle style)
{
    settleDisplay();
    statusCountdown_ = 10;
    statusStyle_ = style;
    statusText_ = std::move(message);
    statusSourcePos_ = -1;
    pending_.status = true;
    flushChanges();
}

std::string Machine::statusCaption() const
{
    std::string text;
    if (statusSourcePos_ >= 0) {
        const auto pos = static_cast<std::size_t>(statusSourcePos_);
        if (pos < sourceText_.size())
            text = sourceText_.substr(pos, static_cast<std::size_t>(statusSourceLen_));
    } else {
        text = statusText_;
    }
    if (text.size() > 76)
        text = text.substr(0, 37) + " ... " + text.substr(text.size() - 34);
    return " " + text;
}

void Machine::clearStatusLine()
{
    setStatus(std::string(), StatusStyle::Idle);
}

void Machine::reportError(std::string_view message, const TokNode* token)
{
    settleDisplay();
    mayRun_ = false;
    enterEditMode();
    lastStop_ = StopReason::Error;
    listFile_.addListLine(";");
    listFile_.addListLine("; ", message);
    listFile_.handOverFinalLines();
    showStatus(std::string(message), StatusStyle::Error);
    frontend_->errorReported(std::string(message), token);
    observers_.errorReported(*this, message, token);
    frontend_->showSourcePage();
    if (token)
        selectSource(token->sourcePos, token->sourceLen);
    flushChanges();
}

void Machine::changeEditorReadOnly(bool readOnly)
{
    editorReadOnly_ = readOnly;
    frontend_->setEditorReadOnly(readOnly);
}

} // namespace bytebench
