#pragma once
// Where the CLI's report goes: a stdio stream written through its buffer, remembering
// the first failed write, so that a full disk or a closed stdout ends in an exit code
// and a message instead of a report that was silently lost.
#include <cstdio>
#include <string_view>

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

} // namespace bytebench::cli
