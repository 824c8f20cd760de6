/*
 * Turns the argument list into a CliOptions value and holds the usage and help texts that go with
 * it. parseArguments walks the arguments once, tests each option against the command, and leaves
 * numbers to parseNumber, key text to decodeKeys and debugger options to parseDebugOption. The
 * first thing wrong ends the parse: its reason goes into the caller's string through refuse, and
 * an empty optional comes back. No file is opened here and no state outlives a call.
 */
#include "cli/CliOptions.h"

#include "assembler/Operands.h"
#include "cli/PngFile.h"

#include <charconv>
#include <climits>

namespace bytebench::cli {

// runCli prints this on stderr below the reason when parseArguments refuses the arguments. The
// parser does not read it, so an option added there has to be added here and in kHelp by hand.
const char* const kUsage =
    "usage: bytebench-cli assemble FILE [--json] | run FILE [--json] [--max-steps N] [--keys TEXT] "
    "[--clock-ms MS] [--hw-timer-ms MS] [--trace] [--events LOG] [--break LINE]... "
    "[--watch-cell ADDR[-ADDR]]... [--watch-port N]... [--back N] [--pictures DIR] | check EXERCISE.toml SUBMISSION... "
    "[--jobs N] [--json] [--junit FILE] [--gradescope FILE] [--prairielearn FILE] [--report DIR] | --help | "
    "--version";

// The defaults quoted here for --max-steps, --clock-ms and --hw-timer-ms repeat the initial values
// in CliOptions, so a change there must be made here too. The raw string lets the backslashes of
// the --keys escapes stand undoubled.
const char* const kHelp = R"(bytebench-cli: assemble and run Bytebench programs without the workbench.

  bytebench-cli assemble FILE [--json]
  bytebench-cli run FILE [--json] [--max-steps N] [--keys TEXT] [--clock-ms MS] [--hw-timer-ms MS] [--trace]
                   [--events LOG] [--break LINE]... [--watch-cell ADDR[-ADDR]]... [--watch-port N]...
                   [--back N] [--pictures DIR]
  bytebench-cli check EXERCISE.toml SUBMISSION... [--jobs N] [--json] [--junit FILE]
                   [--gradescope FILE] [--prairielearn FILE] [--report DIR]
  bytebench-cli --help | --version

FILE is read exactly as the workbench opens it: a regular file of at most 1 MiB with no
line over 65536 characters; a lone CR or LF ends a line.

assemble  Performs Assemble on a fresh workbench holding FILE. Prints the list file on
          stdout and each error on stderr as FILE:LINE:COLUMN: error: MESSAGE (line and
          column 1-based, of the token the workbench selects; FILE: error: MESSAGE when
          there is none). Exit 0 when the assembly succeeded, 1 when it did not.

run       Presses Run on a workbench that has just opened FILE, then lets virtual time
          pass until the program stops. Counted from 0 at Run: the CPU clock ticks every
          --clock-ms (default 1000), the hardware timer every --hw-timer-ms (default 5000),
          the heater model and the status-clear timer every 1000 ms; at equal times heater,
          status clear, hardware timer, CPU clock.
          One peripheral window at a time. Prints stop, steps, timeMs, the registers and
          the status line on stdout; errors on stderr as for assemble, and each modal
          message as FILE: TEXT (for example "Divide by zero error.").
  --max-steps N   stop after N steps (default 1000000)
  --keys TEXT     the keys that IN 00 reads, in order; escapes \n \r \t \\ \e (Esc) \xHH
  --trace         one line per executed step on stderr:
                    N IP=hh OP=hh AL=hh BL=hh CL=hh DL=hh SP=hh SR=hh
                  N counts from 1; IP and OP are the address and opcode of the instruction
                  executed; the registers are their values after it (hex, upper case).
  --events LOG    every event of the run (port reads and writes, keys, interrupts, device
                  changes, screen writes, errors, the stop) to LOG as JSON Lines, each with
                  its step and virtual time; the run and its output are unchanged
  --break LINE    stop before executing the instruction assembled from source line LINE
                  (1-based; repeatable; a line without an instruction never stops)
  --watch-cell ADDR[-ADDR]  stop after a step that writes a cell in the range (hex, e.g.
                  C0 or C0-CF; repeatable)
  --watch-port N  stop after an IN or OUT on port N (hex 0..F; repeatable)
  --back N        record the run; once it has stopped, wind it back N executed steps (as
                  far as recorded, at least the last 1000000) and report the state there;
                  stop, steps and the exit code stay those of the run
  --pictures DIR  once the run has stopped (and been wound back), a PNG of each visible
                  peripheral window into the folder DIR (made when missing):
                  traffic-lights.png, seven-segment.png, stepper.png, maze.png, heater.png,
                  vdu.png (200 x 90) and ram-view.png (the hexadecimal grid, 375 x 271);
                  a file of such a name that is no PNG is never written over. Not in the
                  WebAssembly build, which has no PNG encoder.

check     Marks each SUBMISSION against the exercise file (TOML; see docs/exercises.md):
          each runs on a fresh machine within the exercise's settings and limits. Prints
          a table, one line per submission (pass or FAIL, checks passed/all, stop, steps,
          file) and each failed check below it, in the order of the files.
  --jobs N        mark on N threads (default one per core); the order stays the same
  --json          one JSON object per line and submission instead of the table
  --junit FILE    JUnit XML besides: a testsuite per submission, a testcase per check
  --gradescope FILE    Gradescope autograder results.json besides (one SUBMISSION only)
  --prairielearn FILE  PrairieLearn external grader results.json besides (one SUBMISSION
                  only); a submission that does not assemble is not gradable
  --report DIR    an HTML page per submission (verdicts, assembler errors, a timeline of
                  the checked devices) and DIR/index.html, the class summary
          A submission that does not assemble or cannot be read has its checks not run,
          and every report leads with the reasons (the assembler's FILE:LINE:COL lines).
          Exit 0 when every submission passes, 1 when any fails, 2 on bad arguments, a
          bad exercise file (FILE:LINE:COL: error: MESSAGE) or a report not written.

Stop reasons and exit codes:
  halt 0 | error 1 (an error report, assembly errors included) | divide-by-zero 1 |
  escape 3 (Esc in the keyboard wait) | snake-edge 3 | keys-exhausted 3 (IN 00 with no key
  left; the IN is not executed) | step-limit 3 | breakpoint 3 | watch 3 | unreadable
  file, bad arguments or a report that cannot be written 2.

--json prints one JSON object instead: ok, status, errors [{message, line, column, start,
length}], dialogs, selection {start, length}, list, ram (256 x "HH" or null), registers
{AL, BL, CL, DL, IP, SP, SR}; run adds stop, steps, timeMs, rewound (with --back: the
steps wound back) and devices {trafficLights, sevenSegment {left, right}, heater {on,
temperature}, snake {x, y}, stepper {pattern, angle}, vdu (4 rows of 16), visible (window
captions)}; after a breakpoint or watch stop,
fired {kind "breakpoint", line, address | kind "watch-cell", address | kind "watch-port",
port, direction "in" or "out"}; last, version. On exit 2 the object is {error, version}.
Values may also be given as --max-steps=N and so on.
)";

namespace {

// Empty when the text is a whole number from least to most, else why not.
template <typename T> std::string parseNumber(std::string_view text, T& value, T least, T most)
{
    // Parsed into a local, so that value keeps its default when the text is refused.
    T parsed{};
    // The first character must be a digit because from_chars accepts a minus sign for signed
    // types: -5 for --clock-ms is "not a number", not out of range. The test for empty comes
    // first, as front() needs a character.
    const auto result = text.empty() || text.front() < '0' || text.front() > '9'
                            ? std::from_chars_result{text.data(), std::errc::invalid_argument}
                            : std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Two cases meet here: digits that do not fit T, and a whole number outside least..most. For
    // --clock-ms, 99999999999 is the first and 0 the second. The end pointer is compared so that
    // 0x, which parses as 0 and stops at the x, is reported as not a number.
    if (result.ec == std::errc::result_out_of_range ||
        (result.ec == std::errc() && result.ptr == text.data() + text.size() && (parsed < least || parsed > most)))
        return "out of range (" + std::to_string(least) + " to " + std::to_string(most) + ")";
    // Refuses trailing characters too: 10ms parses as 10 but stops at the m.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return "not a number";
    value = parsed;
    return {};
}

// Stores the reason and fails in one return statement. nullopt_t converts to the optional of
// either caller, be it a string or a CliOptions.
std::nullopt_t refuse(std::string* reason, std::string why)
{
    // reason is null when the caller did not ask for one, as both declarations allow by default.
    if (reason)
        *reason = std::move(why);
    return std::nullopt;
}

} // namespace

// Copies the text byte by byte and puts one byte in place of each escape, so a\x0Db becomes the
// three bytes 61, 0D, 62. A bad escape discards what was decoded before it. Empty text succeeds
// with an empty string, which is not the same as nullopt.
std::optional<std::string> decodeKeys(std::string_view text, std::string* reason)
{
    std::string keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes outside ASCII pass through singly, so a letter that takes two bytes in UTF-8
        // counts as two keys.
        if (text[i] != '\\') {
            keys += text[i];
            continue;
        }
        // Moves on to the character after the backslash; the test keeps text[i] below inside the
        // view when the backslash was the last character.
        if (++i == text.size())
            return refuse(reason, "a backslash at the end");
        switch (text[i]) {
        case 'n': keys += '\n'; break;
        case 'r': keys += '\r'; break;
        case 't': keys += '\t'; break;
        case '\\': keys += '\\'; break;
        case 'e': keys += '\x1B'; break;
        case 'x': {
            // i stands on the x, so the digits are at i + 1 and i + 2. A digit beyond the end
            // becomes -1 and is refused like a character that is no hex digit.
            const int high = i + 1 < text.size() ? hexDigitValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexDigitValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return refuse(reason, "\\x needs two hex digits");
            // For \x1B this is 1 * 16 + 11 = 27, the same byte as \e.
            keys += static_cast<char>(high * 16 + low);
            // Leaves i on the second digit; the loop's ++i then moves past it.
            i += 2;
            break;
        }
        default: return refuse(reason, std::string("unknown escape \\") + text[i]);
        }
    }
    return keys;
}

// Takes the command from argv[1], then options and FILE in any order, and last makes sure that a
// FILE was seen. When an option is repeated, --max-steps and its like keep the last value, the
// debugger options add up and --keys is refused. The check command is unknown here because runCli
// diverts it beforehand.
std::optional<CliOptions> parseArguments(int argc, const char* const* argv, std::string* reason)
{
    if (argc < 2)
        return refuse(reason, "no command");
    CliOptions options;
    const std::string_view command = argv[1];
    if (command == "--help" || command == "--version") {
        // Not even --json may follow these two. Returning here also skips the FILE test at the
        // end, which they could not pass.
        if (argc != 2)
            return refuse(reason, std::string(command) + " takes nothing more");
        options.command = command == "--help" ? Command::Help : Command::Version;
        return options;
    }
    if (command == "assemble")
        options.command = Command::Assemble;
    else if (command == "run")
        options.command = Command::Run;
    else
        return refuse(reason, "unknown command " + std::string(command));

    // The command can only be Assemble or Run from here on, so !run means assemble.
    const bool run = options.command == Command::Run;
    bool haveFile = false;
    bool haveKeys = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        // --name=value, or --name and the next argument, whatever it looks like.
        std::optional<std::string_view> value;
        // Only arguments with two dashes are split, so a file named a=b.asm keeps its whole name.
        // The first equals sign divides: --keys=a=b has the value a=b.
        if (arg.starts_with("--")) {
            if (const auto equals = arg.find('='); equals != std::string_view::npos) {
                // The value must be taken before arg is shortened, as it is a part of arg.
                value = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
            }
        }
        // The name as messages show it, without =value; for a FILE it is the whole argument.
        const std::string name(arg);
        // These names must match those in parseDebugOption. One listed here but not there would
        // fall through to the FILE branches below.
        const bool isDebug = arg == "--break" || arg == "--watch-cell" || arg == "--watch-port";
        const bool takesValue = arg == "--max-steps" || arg == "--clock-ms" || arg == "--hw-timer-ms" ||
                                arg == "--keys" || arg == "--events" || arg == "--back" || arg == "--pictures" ||
                                isDebug;
        // Comes before the run-only test, so a misspelt option is called unknown under assemble as
        // well. A file name beginning with two dashes ends here too and needs a path such as
        // ./--name.
        if (arg.starts_with("--") && !takesValue && arg != "--json" && arg != "--trace")
            return refuse(reason, "unknown option " + name);
        // Leaves --json as the one option that assemble accepts.
        if (!run && (takesValue || arg == "--trace"))
            return refuse(reason, name + " is for run only");
        // A value given with = counts even when empty, and the next argument is then left alone.
        // Otherwise the next argument is used up here, so --keys --json reads --json as the keys.
        if (takesValue && !value) {
            if (i + 1 >= argc)
                return refuse(reason, name + ": value missing");
            value = argv[++i];
        } else if (!takesValue && value) {
            // Catches --json=1. A FILE cannot get here, since value is set only for arguments with
            // two dashes.
            return refuse(reason, name + " takes no value");
        }
        // Filled by whichever helper reads the value; empty means that the value was good. The
        // test after the chain puts the option's name in front, as in "--max-steps: not a number".
        std::string why;
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--max-steps") {
            why = parseNumber<std::uint64_t>(*value, options.maxSteps, 0, UINT64_MAX);
        } else if (arg == "--clock-ms") {
            // A period is at least 1 ms, so --clock-ms 0 is out of range, whereas --max-steps
            // accepts 0.
            why = parseNumber<int>(*value, options.clockMs, 1, INT_MAX);
        } else if (arg == "--hw-timer-ms") {
            why = parseNumber<int>(*value, options.hwTimerMs, 1, INT_MAX);
        } else if (arg == "--back") {
            // options.back being set is what asks for recording, so --back 0 still attaches a
            // Rewind and reports 0 steps wound back. After a bad number the 0 stored here does no
            // harm, because why refuses the whole command line.
            std::uint64_t back = 0;
            why = parseNumber<std::uint64_t>(*value, back, 0, UINT64_MAX);
            options.back = back;
        } else if (arg == "--events") {
            options.events = std::string(*value);
        } else if (arg == "--pictures") {
            if (!kPngAvailable)
                return refuse(reason, "--pictures is not available in the WebAssembly build (no PNG encoder)");
            // An empty options.pictures means that no pictures were asked for, so --pictures=
            // would otherwise be ignored silently.
            if (value->empty())
                return refuse(reason, "--pictures: no folder given");
            options.pictures = std::string(*value);
        } else if (arg == "--keys") {
            if (haveKeys) // a second list of keys would silently replace the first
                return refuse(reason, "--keys given twice");
            haveKeys = true;
            // A bad escape leaves its reason in why and so takes the same way out as a bad number.
            auto keys = decodeKeys(*value, &why);
            if (keys)
                options.keys = std::move(*keys);
        } else if (bool bad = false; isDebug && parseDebugOption(arg, *value, options.debug, bad)) {
            // The name was recognised, so bad speaks of the value alone.
            if (bad)
                why = "not a valid value";
        } else if (haveFile) {
            return refuse(reason, "a second FILE " + name);
        } else {
            options.file = name;
            haveFile = true;
        }
        if (!why.empty())
            return refuse(reason, name + ": " + why);
    }
    // The flag decides, not the name: an empty argument counts as a FILE.
    if (!haveFile)
        return refuse(reason, "FILE missing");
    return options;
}

} // namespace bytebench::cli
