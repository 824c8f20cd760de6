/*
 * Changes the held lines first and then reports the change, with an index counted from the first
 * line still held. Streaming drops finished lines from the front, while handedOver_ keeps the
 * total, so the border between assembly and run lines can still be found.
 */
#include "machine/ListFile.h"

#include <algorithm>

namespace bytebench {

void ListFile::addListLine(std::string_view line, std::string_view more)
{
    lines_.append(line, more);
    lastLineCommented_ = false;
    frontend_->listLineAppended(static_cast<int>(lines_.size()) - 1);
}

void ListFile::appendToLast(std::string_view text)
{
    if (lines_.empty()) {
        addListLine(text);
        return;
    }
    lines_.extendLast(text);
    frontend_->listLineChanged(static_cast<int>(lines_.size()) - 1);
}

void ListFile::replaceLine(std::size_t i, std::string_view text)
{
    lines_.replace(i, text);
    frontend_->listLineChanged(static_cast<int>(i));
}

void ListFile::clear()
{
    lines_.clear();
    handedOver_ = 0;
    frontend_->listCleared();
}

void ListFile::handOverFinalLines()
{
    if (!streamed_ || lines_.size() <= 1)
        return;
    // While an assembly runs, assembledLines_ is the largest 64-bit value, so only the size() - 1
    // bound counts: of 5 lines held, 4 go.
    const std::uint64_t assembly = assembledLines_ > handedOver_ ? assembledLines_ - handedOver_ : 0;
    const auto final = static_cast<std::size_t>(std::min<std::uint64_t>(lines_.size() - 1, assembly));
    if (final == 0)
        return;
    frontend_->listLinesFinal(lines_, final);
    handedOver_ += final;
    lines_.eraseFront(final);
}

void ListFile::copyRunLines(std::vector<std::string>& out) const
{
    out.clear();
    for (std::uint64_t i = firstRunLine(); i < lineCount(); ++i)
        out.emplace_back(lines_[static_cast<std::size_t>(i - handedOver_)]);
}

void ListFile::restoreRunLines(std::uint64_t count, const std::vector<std::string>& runLines)
{
    const std::uint64_t base = firstRunLine();
    lines_.truncate(static_cast<std::size_t>(base - handedOver_));
    // Needs count >= runLines.size(), as the subtraction is unsigned. With count 12, three run
    // lines and base 10, first is 9: that line is skipped and 10 and 11 come back.
    const std::uint64_t first = count - runLines.size();
    for (std::size_t i = 0; i < runLines.size(); ++i)
        if (first + i >= base)
            lines_.push_back(runLines[i]);
}

} // namespace bytebench
