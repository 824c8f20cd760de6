#pragma once
// The list file: the lines of the last assembly and the error lines of the run after it.
// Every change is told to the front end as it happens (listCleared, listLineAppended,
// listLineChanged, listLinesFinal).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Frontend.h"
#include "machine/ListText.h"

namespace bytebench {

class ListFile {
public:
    // `frontend` is the owner's pointer to its front end, read at every change, so a
    // front end swapped in later hears of the changes from then on.
    explicit ListFile(Frontend* const& frontend) : frontend_(frontend) {}
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    const ListText& lines() const { return lines_; }
    // Hands list lines to the front end once they are final and forgets them, so that
    // an assembly reporting an error per statement needs no memory per report (the
    // headless runner). A line is final once an error has been reported after it: from
    // then on no jump offset is filled in and no verdict added to the first line, and
    // only the last line may still grow by a comment. lines() then holds the lines not
    // handed over yet, and list indices count from the first of them.
    void setStreamed(bool streamed) { streamed_ = streamed; }

    // ---- Writing ----------------------------------------------------------------------
    // A new last line, line then more; it has no comment yet.
    void addListLine(std::string_view line, std::string_view more = {});
    // Text added to the end of the last line; a new line when there is none.
    void appendToLast(std::string_view text);
    // Line i of lines() becomes `text`.
    void replaceLine(std::size_t i, std::string_view text);
    // Empty, for a new assembly's header; nothing is handed over any more.
    void clear();
    // The last line already has a trailing comment or is an indented comment line.
    bool lastLineCommented() const { return lastLineCommented_; }
    void setLastLineCommented() { lastLineCommented_ = true; }

    // ---- Assembly and run -------------------------------------------------------------
    // While an assembly runs every line is the assembly's; when it ends the lines after
    // those it wrote are the run's.
    void assemblyStarted() { assembledLines_ = kAllLines; }
    void assemblyEnded() { assembledLines_ = lineCount(); }
    // After an error's two lines: a streamed list hands over every line before the last
    // that the assembly wrote. A run's error lines stay (a rewind may take them back).
    void handOverFinalLines();

    // ---- Run state --------------------------------------------------------------------
    // Every line so far, handed over or not.
    std::uint64_t lineCount() const { return handedOver_ + lines_.size(); }
    // `out` := the run's lines still held, in order.
    void copyRunLines(std::vector<std::string>& out) const;
    // The assembly's lines stay; the run's become the last runLines.size() of `count`
    // lines, without telling the front end. Lines already handed over stay as they went.
    void restoreRunLines(std::uint64_t count, const std::vector<std::string>& runLines);

private:
    static constexpr std::uint64_t kAllLines = ~std::uint64_t{0};
    // The first line that is the run's, counted with the handed-over lines.
    std::uint64_t firstRunLine() const { return assembledLines_ > handedOver_ ? assembledLines_ : handedOver_; }

    Frontend* const& frontend_;
    ListText lines_;
    bool streamed_ = false;
    bool lastLineCommented_ = false;
    std::uint64_t assembledLines_ = 0; // the list's length when the assembly ended
    std::uint64_t handedOver_ = 0;     // streamed lines forgotten
};

} // namespace bytebench
