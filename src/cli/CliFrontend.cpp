#include "cli/CliFrontend.h"

#include <algorithm>

#include "machine/TokNode.h"

namespace bytebench::cli {

CliFrontend::CliFrontend(std::string text, std::string keys) : text_(std::move(text)), keys_(std::move(keys)) {}

void CliFrontend::errorReported(const std::string& message, const TokNode* token)
{
    ErrorRecord record;
    record.message = message;
    if (token) {
        record.hasToken = true;
        record.start = token->sourcePos;
        record.length = token->sourceLen;
        locate(record);
    }
    errors_.push_back(std::move(record));
}

void CliFrontend::divideByZero()
{
    dialogs_.push_back("Divide by zero error.");
}

int CliFrontend::readKey()
{
    if (nextKey_ >= keys_.size())
        return kNoKey;
    return static_cast<unsigned char>(keys_[nextKey_++]);
}

// Line: the CR LF pairs before the position, plus one. Column: the distance from the
// start of that line, plus one. A position on the CR of a break belongs to the line the
// break ends. One assembly can report an error per statement, so the line starts are
// found once and searched, not counted again for every report.
void CliFrontend::locate(ErrorRecord& record) const
{
    if (lineStarts_.empty()) {
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i + 1 < text_.size(); ++i)
            if (text_[i] == '\r' && text_[i + 1] == '\n')
                lineStarts_.push_back(static_cast<int>(i + 2));
    }
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), record.start);
    const auto line = after == lineStarts_.begin() ? lineStarts_.begin() : after - 1;
    record.line = static_cast<int>(line - lineStarts_.begin()) + 1;
    record.column = record.start - *line + 1;
}

} // namespace bytebench::cli
