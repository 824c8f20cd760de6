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

void Machine::addListLine(std::string_view line, std::string_view more)
{
    listLines_.append(line, more);
    listLineCommented_ = false;
    frontend_->listLineAppended(static_cast<int>(listLines_.size()) - 1);
}

void Machine::listAppendToLast(std::string_view text)
{
    if (listLines_.empty()) {
        addListLine(text);
        return;
    }
    listLines_.extendLast(text);
    frontend_->listLineChanged(static_cast<int>(listLines_.size()) - 1);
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
    addListLine(";");
    addListLine("; ", message);
    if (listStreamed_ && listLines_.size() > 1) {
        // A run's error lines stay (a rewind may take them back): at most two.
        const std::uint64_t assembly =
            listAssembledLines_ > listHandedOver_ ? listAssembledLines_ - listHandedOver_ : 0;
        const auto final = static_cast<std::size_t>(std::min<std::uint64_t>(listLines_.size() - 1, assembly));
        if (final > 0) {
            frontend_->listLinesFinal(listLines_, final);
            listHandedOver_ += final;
            listLines_.eraseFront(final);
        }
    }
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
