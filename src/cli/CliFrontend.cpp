/*
 * Receives what a run reports and either prints it at once or keeps it as comma-separated JSON
 * items in a Spool. For errors the choice rests on printTo, which has to be called before the
 * first report; sendListLines makes it for list lines. A key wait is answered at once from the
 * given keys, in order.
 */
#include "cli/CliFrontend.h"

#include <algorithm>
#include <string>

#include "cli/Json.h"
#include "cli/Output.h"
#include "machine/ListText.h"
#include "machine/TokNode.h"

namespace bytebench::cli {

Spool::~Spool()
{
    if (file_)
        std::fclose(file_);
}

void Spool::append(std::string_view text)
{
    // The temporary file is tried once, on the first append, so the text is never split between
    // file and memory.
    if (!triedFile_) {
        triedFile_ = true;
        file_ = std::tmpfile();
    }
    // Counted even if the write fails, so that readBack can compare it with what it reads.
    size_ += text.size();
    if (!file_)
        memory_ += text;
    else if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        failed_ = true;
}

// Chunks are handed over before the end is known, so a caller that gets false may already have
// used part of the text.
bool Spool::readBack(const std::function<void(std::string_view)>& chunk) const
{
    if (!file_) {
        chunk(memory_);
        return true;
    }
    if (failed_ || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
        return false;
    char buffer[1 << 16];
    std::size_t total = 0;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file_);
        if (n == 0)
            break;
        total += n;
        chunk(std::string_view(buffer, n));
    }
    const bool whole = !std::ferror(file_) && total == size_;
    // C also requires a seek between reading and writing the same stream.
    std::fseek(file_, 0, SEEK_END); // appending may go on
    return whole;
}

CliFrontend::CliFrontend(std::string text, std::string keys) : text_(std::move(text)), keys_(std::move(keys)) {}

void CliFrontend::printTo(Output* err, std::string file)
{
    err_ = err;
    file_ = std::move(file);
}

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
    if (err_) {
        std::string line = file_;
        if (record.hasToken)
            line += ':' + std::to_string(record.line) + ':' + std::to_string(record.column);
        line += ": error: ";
        line += record.message;
        err_->line(line);
    } else {
        JsonWriter json;
        json.beginObject().key("message").string(record.message);
        if (record.hasToken) {
            json.key("line").number(record.line).key("column").number(record.column);
            json.key("start").number(record.start).key("length").number(record.length);
        } else {
            json.key("line").null().key("column").null().key("start").null().key("length").null();
        }
        json.endObject();
        // A comma goes before every item but the first.
        if (errorCount_ > 0)
            errorsJson_.append(",");
        errorsJson_.append(json.text());
    }
    ++errorCount_;
}

void CliFrontend::listLinesFinal(const ListText& lines, std::size_t count)
{
    if (listLines_ == ListLines::Printed) {
        for (std::size_t i = 0; i < count; ++i)
            listOut_->line(lines[i]);
    } else if (listLines_ == ListLines::Kept) {
        std::string items;
        for (std::size_t i = 0; i < count; ++i) {
            // The spool covers items of earlier calls, i those of this one: two lines give "a","b"
            // and a later call adds ,"c".
            if (!listJson_.empty() || i > 0)
                items += ',';
            items += jsonQuoted(lines[i]);
        }
        listJson_.append(items);
    }
}

void CliFrontend::divideByZero()
{
    dialogs_.push_back("Divide by zero error.");
    if (err_)
        err_->line(file_ + ": " + dialogs_.back());
}

void CliFrontend::keyWaitStarted(KeyWait& wait)
{
    // The cast keeps bytes from 0x80 up from turning negative. Once the keys run out, each further
    // wait gets kNoKey.
    wait.answer(nextKey_ < keys_.size() ? static_cast<unsigned char>(keys_[nextKey_++]) : kNoKey);
}

void CliFrontend::locate(ErrorRecord& record) const
{
    const LineLocator::Place place = locator_.locate(text_, record.start);
    record.line = place.line;
    record.column = place.column;
}

} // namespace bytebench::cli
