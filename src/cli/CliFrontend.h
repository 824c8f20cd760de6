#pragma once
// The headless front end: it holds the source document, answers the keyboard wait
// from a list of keys and passes on what a window would have shown (error reports
// with their token positions, the modal dialogs) as it happens. Nothing grows with
// the number of reports: the plain output prints each at once, and the JSON items
// wait in a temporary file until the report is written.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Frontend.h"
#include "machine/SourceText.h"

namespace bytebench::cli {

class Output;

struct ErrorRecord {
    std::string message;
    bool hasToken = false;
    // Of the selected token, in the CR LF text; line and column count from 1.
    int start = 0, length = 0, line = 0, column = 0;
};

// Text appended piece by piece and read back once, kept in a temporary file (in
// memory only when no temporary file can be made).
class Spool {
public:
    Spool() = default;
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;
    ~Spool();

    void append(std::string_view text);
    // Hands the whole text over in chunks; false when part of it was lost.
    bool readBack(const std::function<void(std::string_view)>& chunk) const;
    bool empty() const { return size_ == 0; }

private:
    std::FILE* file_ = nullptr;
    bool triedFile_ = false;
    bool failed_ = false;
    std::string memory_;
    std::size_t size_ = 0;
};

class CliFrontend : public Frontend {
public:
    // text: the document as the editor holds it (CR LF breaks); keys: one byte per key.
    CliFrontend(std::string text, std::string keys);

    // Plain output: each error report and modal message goes to err at once, as
    // FILE:LINE:COLUMN: error: MESSAGE, FILE: error: MESSAGE or FILE: TEXT.
    void printTo(Output* err, std::string file);
    // Where the lines of a streamed list file go (ListFile::setStreamed): printed
    // one per line on out, kept as JSON items for the report, or nowhere.
    enum class ListLines { Dropped, Printed, Kept };
    void sendListLines(ListLines where, Output* out = nullptr)
    {
        listLines_ = where;
        listOut_ = out;
    }

    std::string sourceText() override { return text_; }
    void errorReported(const std::string& message, const TokNode* token) override;
    void divideByZero() override;
    void listLinesFinal(const ListText& lines, std::size_t count) override;
    void keyWaitStarted(KeyWait& wait) override; // the next of --keys, or none

    std::size_t errorCount() const { return errorCount_; }
    // The JSON objects of every error report so far, separated by commas.
    const Spool& errorsJson() const { return errorsJson_; }
    // The JSON strings of the list lines handed over so far, separated by commas.
    const Spool& listJson() const { return listJson_; }
    const std::vector<std::string>& dialogs() const { return dialogs_; }

private:
    void locate(ErrorRecord& record) const;

    std::string text_;
    std::string keys_;
    std::size_t nextKey_ = 0;
    std::size_t errorCount_ = 0;
    Spool errorsJson_;
    Spool listJson_;
    ListLines listLines_ = ListLines::Dropped;
    Output* listOut_ = nullptr;
    std::vector<std::string> dialogs_; // at most one: a divide by zero stops the run
    Output* err_ = nullptr;
    std::string file_;
    mutable LineLocator locator_;
};

} // namespace bytebench::cli
