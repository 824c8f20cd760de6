#pragma once
// The headless front end: it holds the source document, answers the keyboard wait
// from a list of keys and records what a window would have shown (error reports
// with their token positions, the modal dialogs).
#include <cstddef>
#include <string>
#include <vector>

#include "machine/Frontend.h"

namespace bytebench::cli {

struct ErrorRecord {
    std::string message;
    bool hasToken = false;
    // Of the selected token, in the CR LF text; line and column count from 1.
    int start = 0, length = 0, line = 0, column = 0;
};

class CliFrontend : public Frontend {
public:
    // text: the document as the editor holds it (CR LF breaks); keys: one byte per key.
    CliFrontend(std::string text, std::string keys);

    std::string sourceText() override { return text_; }
    void errorReported(const std::string& message, const TokNode* token) override;
    void divideByZero() override;
    int readKey() override;

    const std::vector<ErrorRecord>& errors() const { return errors_; }
    const std::vector<std::string>& dialogs() const { return dialogs_; }

private:
    void locate(ErrorRecord& record) const;

    std::string text_;
    std::string keys_;
    std::size_t nextKey_ = 0;
    std::vector<ErrorRecord> errors_;
    std::vector<std::string> dialogs_;
    mutable std::vector<int> lineStarts_; // built on the first error, the text never changes
};

} // namespace bytebench::cli
