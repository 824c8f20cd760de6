#pragma once
// The command line of bytebench-cli. Marking scripts depend on every name here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/DebugOptions.h"

namespace bytebench::cli {

enum class Command { Assemble, Run, Help, Version };

struct CliOptions {
    Command command = Command::Help;
    std::string file;
    bool json = false;
    bool trace = false;
    std::uint64_t maxSteps = 1000000;
    std::string keys; // decoded: one byte per key
    int clockMs = 1000;
    int hwTimerMs = 5000;
    std::string events;                // run --events FILE: the event log, JSON Lines
    DebugOptions debug;                // --break, --watch-cell, --watch-port
    std::optional<std::uint64_t> back; // --back N: wind the stopped run back N steps
    std::string pictures;              // run --pictures DIR: a PNG of each visible window at the stop
};

// nullopt: the arguments are bad, and reason (when given) says why, naming the option
// ("--max-steps: not a number"); the caller prints it with kUsage and exits with 2.
// A value follows its option as the next argument or after "=" (--max-steps=10).
std::optional<CliOptions> parseArguments(int argc, const char* const* argv, std::string* reason = nullptr);

// The --keys escapes: \n \r \t \\ \e (Esc, 1B) and \xHH. nullopt on a bad escape,
// with reason (when given) saying which.
std::optional<std::string> decodeKeys(std::string_view text, std::string* reason = nullptr);

extern const char* const kUsage;
extern const char* const kHelp;

} // namespace bytebench::cli
