#include <algorithm>

#include "machine/Machine.h"

namespace bytebench {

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

void Machine::reportError(std::string_view message, const TokNode* token)
{
    display_.settleDisplay();
    mayRun_ = false;
    processor_.stopWith(StopReason::Error);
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
    display_.showStatus(std::string(message), StatusStyle::Error);
    frontend_->errorReported(std::string(message), token);
    frontend_->showSourcePage();
    if (token)
        display_.selectSource(token->sourcePos, token->sourceLen);
    display_.flushChanges();
}

} // namespace bytebench
