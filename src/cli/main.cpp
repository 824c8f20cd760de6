#include <cstdio>
#include <cstring>

#include "cli/CliRunner.h"

int main(int argc, char** argv)
{
    // A trace writes a line per step: buffer it instead of one write per line.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--trace") == 0)
            std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    return bytebench::cli::runCli(argc, argv, stdout, stderr);
}
