#pragma once
// Where the CLI's reports go: a stdio stream written through its buffer, remembering
// the first failed write, so that a full disk or a closed stdout ends in an exit code
// and a message instead of a report that was silently lost; report files written
// beside their target and renamed over it; and file names made safe for a terminal.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace bytebench::cli {

class Output {
public:
    explicit Output(std::FILE* file) : file_(file) {}

    void write(std::string_view text);
    void line(std::string_view text)
    {
        write(text);
        write("\n");
    }
    // Flushes the stream; false when a write failed, now or before.
    bool finish();
    int errorNumber() const { return error_; }

private:
    std::FILE* file_;
    int error_ = 0; // errno of the first failed write
};

// A report file (--junit, --events): written to a temporary file beside the target and
// renamed over it by commit(), so that the target is either what it was or the whole
// new report, never a part of one. A report that is not committed (a failed write, an
// error before the end) is removed, the target left as it was.
class ReportFile {
public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile();

    // Creates the temporary file; false when it cannot be made (no such folder, no
    // permission). A symbolic link as target is kept: its file is replaced.
    bool open(const std::string& target);
    Output& out() { return out_; }
    // Flushes, syncs and closes the temporary file and renames it over the target;
    // false, and the temporary file removed, when any of it failed. durable false leaves
    // out the sync, for many files that are synced together afterwards.
    bool commit(bool durable = true);

private:
    void discard();

    std::string temporary_;
    std::string target_;
    std::FILE* file_ = nullptr;
    Output out_{nullptr};
};

// Why `output` may not be written as a report, or empty when it may: it exists and is
// not a regular file (a pipe would block the write, a device would be replaced by the
// rename); it names one of `inputs` (the same device and inode where both exist, else
// the same path once symbolic links are resolved); or it holds something that is no
// such report: it is not empty and does not start with `start`, as every report of the
// kind does. The last catches the option's value taken from a list of submissions
// (`--junit *.asm` names the first submission, which the batch then never sees). The
// reason ends the sentence "Cannot write file OUTPUT: ".
std::string outputRefusal(const std::string& output, const std::vector<std::string>& inputs, std::string_view start,
                          std::string_view kind);

// Text for a terminal or a plain-text log: every control character a terminal could act
// on written as an escape, so that a file name cannot move the cursor, rewrite the line
// or change colours. C0 controls and DEL become \t, \n, \r or \xHH; so do bytes 80..9F
// that are no part of a UTF-8 sequence, and the two bytes of U+0080..U+009F written in
// UTF-8 (\xc2\x9b). Every other byte, UTF-8 letters and Latin-1 bytes included, stays.
std::string terminalText(std::string_view text);

} // namespace bytebench::cli
