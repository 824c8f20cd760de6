/*
 * Writes reports through stdio, replaces files by renaming a finished temporary over them, checks
 * beforehand whether a path may be overwritten, and escapes text for terminals. A ReportFile is
 * used in the order open(), writes through out(), commit(); leaving out the last, or failing in
 * it, ends in discard(), which removes the temporary. The first write error sticks in Output and
 * makes commit() fail.
 */
#include "cli/Output.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace bytebench::cli {

namespace fs = std::filesystem;

void Output::write(std::string_view text)
{
    // After a failure later writes are skipped, so error_ keeps the first cause and no text
    // follows a gap.
    if (error_ != 0 || text.empty())
        return;
    // Cleared so that a stale errno is not taken for this failure; EIO stands in when the library
    // sets none, since 0 would mean success.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        error_ = errno != 0 ? errno : EIO;
}

bool Output::finish()
{
    // fwrite may only have filled the buffer, so a full disk can show up first in this flush.
    if (error_ == 0) {
        errno = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_))
            error_ = errno != 0 ? errno : EIO;
    }
    return error_ == 0;
}

ReportFile::~ReportFile()
{
    discard();
}

bool ReportFile::open(const std::string& target)
{
    discard();
    std::error_code ec;
    target_ = target;
    // Through a symbolic link: the file it names is replaced, the link stays.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path real = fs::canonical(target, ec);
        if (!ec)
            target_ = real.string();
    }
    // The temporary lies in the target's own folder because rename() cannot cross file systems.
    // mkostemp replaces the X's in place, so pattern then holds the real name.
    std::string pattern = target_ + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    temporary_ = pattern;
    // The permissions a plain create would give, or those of the file it replaces.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Once fdopen succeeds the stream owns fd and discard() closes both. If fchmod or fdopen
    // fails, file_ is still null and fd must be closed here.
    if (::fchmod(fd, mode) != 0 || !(file_ = ::fdopen(fd, "wb"))) {
        if (!file_)
            ::close(fd);
        discard();
        return false;
    }
    out_ = Output(file_);
    return true;
}

bool ReportFile::commit(bool durable)
{
    if (!file_)
        return false;
    // The flush comes before fsync, which reaches only data already handed to the kernel.
    bool ok = out_.finish() && (!durable || ::fsync(::fileno(file_)) == 0);
    // fclose stands first so that the stream is closed even when ok is already false; its own
    // failure also counts.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
        // The temporary's name is gone after the rename; clearing it keeps the destructor from
        // unlinking that path.
        temporary_.clear();
        return true;
    }
    discard();
    return false;
}

void ReportFile::discard()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    out_ = Output(nullptr);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

namespace {

// Whether the regular file at `path` is empty or starts with `start`.
bool emptyOrStartsWith(const std::string& path, std::string_view start)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return true; // unreadable: the write decides
    std::string head(start.size(), '\0');
    std::size_t got = 0;
    // read may return fewer bytes than asked for, so it repeats until the head is full, the file
    // ends or an error occurs.
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file shorter than start is no match: 2 bytes against a start of 4 give false, while 0
    // bytes give true.
    return got == 0 || (got == start.size() && head == start);
}

} // namespace

std::string outputRefusal(const std::string& output, const std::vector<std::string>& inputs, std::string_view start,
                          std::string_view kind)
{
    struct stat out {};
    const bool exists = ::stat(output.c_str(), &out) == 0;
    if (exists && !S_ISREG(out.st_mode))
        return "it is not a regular file";
    std::error_code ec;
    // weakly_canonical also resolves a path whose last parts do not exist yet, so a new output can
    // still be compared with the inputs.
    const fs::path outPath = fs::weakly_canonical(output, ec);
    const bool outResolved = !ec;
    for (const std::string& input : inputs) {
        struct stat in {};
        // Device and inode also catch a hard link, which has a different path but the same file.
        bool same = exists && ::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
        if (!same && outResolved) {
            const fs::path inPath = fs::weakly_canonical(input, ec);
            same = !ec && inPath == outPath;
        }
        // The last resort compares spelling alone, for paths that could not be resolved: "./a.asm"
        // equals "a.asm".
        if (!same)
            same = fs::path(output).lexically_normal() == fs::path(input).lexically_normal();
        if (same)
            return "it is also the input " + input;
    }
    if (exists && out.st_size > 0 && !emptyOrStartsWith(output, start))
        return "it holds something other than " + std::string(kind);
    return {};
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when there is none.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    // Positions past the end read as 0, which is outside every continuation range, so a sequence
    // cut off by the end of the text gives 0.
    const auto at = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0U; };
    const unsigned lead = at(0);
    unsigned length = 0, low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second byte shuts out overlong forms after E0 and F0, surrogates after ED,
        // and values above U+10FFFF after F4.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high)
        return 0;
    for (unsigned k = 2; k < length; ++k)
        if (at(k) < 0x80 || at(k) > 0xBF)
            return 0;
    return length;
}

void appendEscape(std::string& out, unsigned char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    // The high and low half of the byte become one digit each: 0x1B gives \x1b.
    default: out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
}

} // namespace

std::string terminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            appendEscape(out, c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = utf8Length(text, i);
        // This test precedes the general one because C2 9B is well-formed UTF-8 and would
        // otherwise be copied unchanged.
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            appendEscape(out, c); // U+0080..U+009F: a C1 control in UTF-8
            appendEscape(out, static_cast<unsigned char>(text[i + 1]));
        } else if (length > 0) {
            out.append(text.substr(i, length));
        } else if (c <= 0x9F) {
            appendEscape(out, c); // a raw C1 control
        } else {
            out += static_cast<char>(c);
        }
        // A byte that starts no sequence is passed alone, so decoding resumes at the next one: E9
        // followed by "a" keeps E9 as it is, then reads the "a".
        i += length > 0 ? length : 1;
    }
    return out;
}

} // namespace bytebench::cli
