/*
 * Turns in-memory files and arguments into the text that a command-line run prints. Each file goes
 * to disk under its bare name, the arguments become an argv led by the program's name, and
 * cli::runCli writes to two memory streams, of which only the first one's text is returned. The
 * paths written are listed on the way so that the same ones can be unlinked afterwards.
 */
#include "web/CliRun.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliRunner.h"

namespace bytebench::web {

namespace {

constexpr const char* kScratch = "/bytebench-cli";

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes what is still buffered, so its result counts too; it comes first in the && so
    // that a short write still closes the file.
    return std::fclose(f) == 0 && ok;
}

// A stream that collects what is written to it, in memory.
class Capture {
public:
    Capture() : file_(open_memstream(&data_, &size_)) {}
    ~Capture()
    {
        if (file_)
            std::fclose(file_);
        // Freed after fclose, which may still write to the buffer.
        std::free(data_);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::FILE* file() const { return file_; }
    std::string text()
    {
        std::fflush(file_);
        return data_ ? std::string(data_, size_) : std::string();
    }

private:
    // Declared before file_ because members are initialised in this order: open_memstream gets
    // both addresses, and a later initialiser would wipe what it stored.
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

} // namespace

std::string plainFileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        name = "untitled.asm";
    return name;
}

std::string runCliOn(const std::vector<std::string>& args, const std::vector<CliFile>& files)
{
    // The module is the only one here: nothing else uses its files or its working folder.
    mkdir(kScratch, 0700);
    if (chdir(kScratch) != 0)
        return {};
    std::vector<std::string> written;
    for (const CliFile& f : files) {
        std::string path = plainFileName(f.name);
        if (!f.folder.empty()) {
            mkdir(f.folder.c_str(), 0700);
            path = f.folder + "/" + path;
        }
        if (writeFile(path, f.bytes))
            written.push_back(path);
    }
    std::vector<const char*> argv{"bytebench-cli"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    Capture out, err;
    std::string text;
    if (out.file() && err.file()) {
        cli::runCli(static_cast<int>(argv.size()), argv.data(), out.file(), err.file());
        text = out.text();
    }
    for (const std::string& path : written)
        unlink(path.c_str());
    return text;
}

} // namespace bytebench::web
