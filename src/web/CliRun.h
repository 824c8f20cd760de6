#pragma once
// bytebench-cli run inside the module, on files it writes for the purpose: what the page
// gets from runJson() and check() is what the command prints for the same files.
#include <string>
#include <utility>
#include <vector>

namespace bytebench::web {

struct CliFile {
    std::string name; // its last part is the file's name
    std::string bytes;
    std::string folder; // under the scratch folder; "" for the scratch folder itself
};

// The files written to a scratch folder (each in its folder there), the command run in
// it (args without the program's name), the files removed again. Answers stdout as
// printed.
std::string runCliOn(const std::vector<std::string>& args, const std::vector<CliFile>& files);

// The last part of a path, and "untitled.asm" for one that names no file.
std::string plainFileName(const std::string& path);

} // namespace bytebench::web
