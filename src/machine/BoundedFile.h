#pragma once
// The one rule by which the core's front ends read a file a user names: a source, an
// exercise, a submission. Only a regular file is read (a directory is no document; a
// pipe or a device may keep a read waiting, or going, for ever), the open never waits
// for a writer, and nothing past `maxBytes` is kept, so a file that grows while it is
// read is refused too.
#include <cstddef>
#include <string>

namespace bytebench {

enum class FileReadProblem : unsigned char {
    None,
    CannotOpen, // missing, no permission, ...
    NotRegular, // a directory, a pipe, a device
    TooBig,     // over maxBytes, at the open or while reading
    ReadFailed, // an I/O error part-way
};

// Reads the whole file into `bytes` (cleared first). Returns None on success.
FileReadProblem readBoundedFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

// A short reason for the user, in lower case without a full stop: "it is not a regular
// file", "it is larger than 1048576 bytes"; empty for None.
std::string fileReadReason(FileReadProblem problem, std::size_t maxBytes);

} // namespace bytebench
