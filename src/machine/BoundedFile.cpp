/*
 * Checks the opened file's type and size, then reads it block by block and checks the total after
 * each block. One variable carries the outcome: any value but None ends the loop, and the caller
 * then gets an empty string instead of part of a file.
 */
#include "machine/BoundedFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bytebench {

FileReadProblem readBoundedFile(const std::string& path, std::size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting; the
    // fstat below then refuses it before any read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return FileReadProblem::CannotOpen;
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    struct stat info {};
    FileReadProblem problem = FileReadProblem::None;
    if (::fstat(fd, &info) != 0)
        problem = FileReadProblem::CannotOpen;
    else if (!S_ISREG(info.st_mode))
        problem = FileReadProblem::NotRegular;
    else if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        problem = FileReadProblem::TooBig;
    if (problem == FileReadProblem::None)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    while (problem == FileReadProblem::None) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // An interrupted read leaves the problem at None, so the loop tries again; any other
            // error ends it.
            if (errno != EINTR)
                problem = FileReadProblem::ReadFailed;
            continue;
        }
        // The string can pass the limit by up to one block before the test below refuses it.
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes)
            problem = FileReadProblem::TooBig;
    }
    ::close(fd);
    // Swapping with an empty string also releases the storage, which clear() need not do.
    if (problem != FileReadProblem::None)
        std::string().swap(bytes);
    return problem;
}

std::string fileReadReason(FileReadProblem problem, std::size_t maxBytes)
{
    switch (problem) {
    case FileReadProblem::None: return {};
    case FileReadProblem::CannotOpen: return "it cannot be opened";
    case FileReadProblem::NotRegular: return "it is not a regular file";
    case FileReadProblem::TooBig: return "it is larger than " + std::to_string(maxBytes) + " bytes";
    case FileReadProblem::ReadFailed: return "reading it failed";
    }
    return {};
}

} // namespace bytebench
