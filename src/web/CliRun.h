#pragma once
// bytebench-cli run inside the module, on files it writes for the purpose: what the page
// gets from runJson() and check() is what the command prints for the same files.
#include <string>
#include <utility>
#include <vector>

namespace bytebench::web {

struct CliFile {
    std::string name; // a plain file name, no folders
    std::string bytes;
};

// The files written to a scratch folder, the command run there (args without the
// program's name), the folder emptied again. Answers stdout as printed.
std::string runCliOn(const std::vector<std::string>& args, const std::vector<CliFile>& files);

// The last part of a path, and "untitled.asm" for one that names no file.
std::string plainFileName(const std::string& path);

} // namespace bytebench::web
