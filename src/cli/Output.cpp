/*
 * Writes to a stdio stream until the first failure, whose error number is kept; later writes are
 * then dropped, and finish reports the failure.
 */
#include "cli/Output.h"

#include <cerrno>

namespace bytebench::cli {

void Output::write(std::string_view text)
{
    if (error_ != 0 || text.empty())
        return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        error_ = errno != 0 ? errno : EIO;
}

bool Output::finish()
{
    if (error_ == 0) {
        errno = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_))
            error_ = errno != 0 ? errno : EIO;
    }
    return error_ == 0;
}

} // namespace bytebench::cli
