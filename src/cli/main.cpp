#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "cli/CliRunner.h"

namespace {

// A standard stream started closed: hold its number with /dev/null, so that no file
// opened later (the source, a temporary file) takes it and receives the report.
bool holdIfClosed(int fd)
{
    if (::fcntl(fd, F_GETFD) != -1)
        return false;
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    holdIfClosed(STDIN_FILENO);
    const bool outClosed = holdIfClosed(STDOUT_FILENO);
    holdIfClosed(STDERR_FILENO);
    if (outClosed) {
        std::fputs("bytebench-cli: cannot write the report: standard output is closed\n", stderr);
        return bytebench::cli::kExitUsage;
    }
    // Error reports and trace lines come one per line: write them in blocks. Every
    // output is flushed, and checked, before the program ends.
    static char outBuffer[1 << 16], errBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    std::setvbuf(stderr, errBuffer, _IOFBF, sizeof errBuffer);
    return bytebench::cli::runCli(argc, argv, stdout, stderr);
}
