#include "cli/CliOptions.h"

#include "assembler/Operands.h"

#include <charconv>
#include <climits>

namespace bytebench::cli {

const char* const kUsage =
    "usage: bytebench-cli assemble FILE [--json] | run FILE [--json] [--max-steps N] [--keys TEXT] "
    "[--clock-ms MS] [--hw-timer-ms MS] [--trace] [--break LINE]... [--watch-cell ADDR[-ADDR]]... "
    "[--watch-port N]... | --help | --version";

const char* const kHelp = R"(bytebench-cli: assemble and run Bytebench programs without the workbench.

  bytebench-cli assemble FILE [--json]
  bytebench-cli run FILE [--json] [--max-steps N] [--keys TEXT] [--clock-ms MS] [--hw-timer-ms MS] [--trace]
                   [--break LINE]... [--watch-cell ADDR[-ADDR]]... [--watch-port N]...
  bytebench-cli --help | --version

FILE is read exactly as the workbench opens it (a lone CR or LF ends a line).

assemble  Performs Assemble on a fresh workbench holding FILE. Prints the list file on
          stdout and each error on stderr as FILE:LINE:COLUMN: error: MESSAGE (line and
          column 1-based, of the token the workbench selects; FILE: error: MESSAGE when
          there is none). Exit 0 when the assembly succeeded, 1 when it did not.

run       Presses Run on a workbench that has just opened FILE, then lets virtual time
          pass until the program stops. Counted from 0 at Run: the CPU clock ticks every
          --clock-ms (default 1000), the hardware timer every --hw-timer-ms (default 5000),
          the heater model every 1000 ms; at equal times heater, hardware timer, CPU clock.
          One peripheral window at a time. Prints stop, steps, timeMs, the registers and
          the status line on stdout; errors on stderr as for assemble, and each modal
          message as FILE: TEXT (for example "Divide by zero error.").
  --max-steps N   stop after N steps (default 1000000)
  --keys TEXT     the keys that IN 00 reads, in order; escapes \n \r \t \\ \e (Esc) \xHH
  --trace         one line per executed step on stderr:
                    N IP=hh OP=hh AL=hh BL=hh CL=hh DL=hh SP=hh SR=hh
                  N counts from 1; IP and OP are the address and opcode of the instruction
                  executed; the registers are their values after it (hex, upper case).
  --break LINE    stop before executing the instruction assembled from source line LINE
                  (1-based; repeatable; a line without an instruction never stops)
  --watch-cell ADDR[-ADDR]  stop after a step that writes a cell in the range (hex, e.g.
                  C0 or C0-CF; repeatable)
  --watch-port N  stop after an IN or OUT on port N (hex 0..F; repeatable)

Stop reasons and exit codes:
  halt 0 | error 1 (an error report, assembly errors included) | divide-by-zero 1 |
  escape 3 (Esc in the keyboard wait) | snake-edge 3 | keys-exhausted 3 (IN 00 with no key
  left; the IN is not executed) | step-limit 3 | breakpoint 3 | watch 3 | unreadable file or
  bad arguments 2.

--json prints one JSON object instead: ok, status, errors [{message, line, column, start,
length}], dialogs, selection {start, length}, list, ram (256 x "HH" or null), registers
{AL, BL, CL, DL, IP, SP, SR}; run adds stop, steps, timeMs and devices {trafficLights,
sevenSegment {left, right}, heater {on, temperature}, snake {x, y}, stepper {pattern,
angle}, vdu (4 rows of 16), visible (window captions)}; after a breakpoint or watch stop,
fired {kind "breakpoint", line, address | kind "watch-cell", address | kind "watch-port",
port, direction "in" or "out"}.
)";

namespace {

template <typename T> bool parseNumber(std::string_view text, T& value, T least, T most)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || parsed < least || parsed > most)
        return false;
    value = parsed;
    return true;
}

} // namespace

std::optional<std::string> decodeKeys(std::string_view text)
{
    std::string keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            keys += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 'n': keys += '\n'; break;
        case 'r': keys += '\r'; break;
        case 't': keys += '\t'; break;
        case '\\': keys += '\\'; break;
        case 'e': keys += '\x1B'; break;
        case 'x': {
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            keys += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return keys;
}

std::optional<CliOptions> parseArguments(int argc, const char* const* argv)
{
    if (argc < 2)
        return std::nullopt;
    CliOptions options;
    const std::string_view command = argv[1];
    if (command == "--help" || command == "--version") {
        if (argc != 2)
            return std::nullopt;
        options.command = command == "--help" ? Command::Help : Command::Version;
        return options;
    }
    if (command == "assemble")
        options.command = Command::Assemble;
    else if (command == "run")
        options.command = Command::Run;
    else
        return std::nullopt;

    const bool run = options.command == Command::Run;
    bool haveFile = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options that take a value read the next argument, whatever it looks like.
        const bool hasValue = i + 1 < argc;
        if (arg == "--json") {
            options.json = true;
        } else if (run && arg == "--trace") {
            options.trace = true;
        } else if (run && arg == "--max-steps") {
            if (!hasValue || !parseNumber<std::uint64_t>(argv[++i], options.maxSteps, 0, UINT64_MAX))
                return std::nullopt;
        } else if (run && arg == "--clock-ms") {
            if (!hasValue || !parseNumber<int>(argv[++i], options.clockMs, 1, INT_MAX))
                return std::nullopt;
        } else if (run && arg == "--hw-timer-ms") {
            if (!hasValue || !parseNumber<int>(argv[++i], options.hwTimerMs, 1, INT_MAX))
                return std::nullopt;
        } else if (run && arg == "--keys") {
            if (!hasValue)
                return std::nullopt;
            auto keys = decodeKeys(argv[++i]);
            if (!keys)
                return std::nullopt;
            options.keys = std::move(*keys);
        } else if (bool bad = false; run && hasValue && parseDebugOption(arg, argv[i + 1], options.debug, bad)) {
            if (bad)
                return std::nullopt;
            ++i;
        } else if (arg.starts_with("--") || haveFile) {
            return std::nullopt;
        } else {
            options.file = std::string(arg);
            haveFile = true;
        }
    }
    if (!haveFile)
        return std::nullopt;
    return options;
}

} // namespace bytebench::cli
