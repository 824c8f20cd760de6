// Any text as the --keys argument of bytebench-cli.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/CliOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto keys = bytebench::cli::decodeKeys(std::string_view(reinterpret_cast<const char*>(data), size));
    if (keys && keys->size() > size)
        __builtin_trap(); // every escape is at least as long as the byte it stands for
    return 0;
}
