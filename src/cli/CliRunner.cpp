// The two commands of bytebench-cli and their plain output.
#include "cli/CliRunner.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <optional>

#include "cli/CheckCommand.h"
#include "cli/CliFrontend.h"
#include "cli/CliOptions.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "cli/Pictures.h"
#include "cli/PngFile.h"
#include "debugger/Debugger.h"
#include "debugger/Rewind.h"
#include "machine/BoundedFile.h"
#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"

namespace bytebench::cli {

namespace {

// A failed assembly that reported nothing ("Nothing to assemble.") still says why.
void printSilentFailure(Output& err, const std::string& file, const Machine& machine, const CliFrontend& frontend)
{
    // In plain mode the frontend was given err to print to, so a line is added only when it
    // counted no error.
    if (frontend.errorCount() != 0)
        return;
    std::string status = machine.display().statusCaption();
    // Removes the caption's leading space, since ": error: " brings its own. runCommand prints
    // "status:" without a space and relies on the caption for it.
    if (!status.empty() && status.front() == ' ')
        status.erase(0, 1);
    err.line(terminalText(file) + ": error: " + status);
}

// The JSON report on out; false when part of it was lost before it was written.
bool printJson(Output& out, const Machine& machine, const CliFrontend& frontend, bool assembled, const RunOutcome* run)
{
    // The report goes to out through this sink while it is being built, so a loss noticed at the
    // end cannot take back what was sent. It is passed up as whole instead, and finishOutputs
    // turns it into exit code 2.
    JsonWriter json([&out](std::string_view text) { out.write(text); });
    const bool whole = writeJsonReport(json, machine, frontend, assembled, run);
    out.write("\n");
    return whole;
}

// For arguments that parseArguments refused, when there is no CliOptions to ask. It looks for the
// exact argument after the command.
bool asksForJson(int argc, const char* const* argv)
{
    for (int i = 2; i < argc; ++i)
        if (std::string_view(argv[i]) == "--json")
            return true;
    return false;
}

// Assembles once and reports. With --json everything goes into one object on out and whole may
// become false; in plain mode whole keeps the true it got from runCli.
int assembleCommand(const CliOptions& options, Machine& machine, const CliFrontend& frontend, Output& out, Output& err,
                    bool& whole)
{
    machine.assemble();
    const bool assembled = assemblySucceeded(machine);
    if (options.json) {
        whole = printJson(out, machine, frontend, assembled, nullptr);
    } else {
        for (std::string_view line : machine.listFile().lines())
            out.line(line);
        if (!assembled)
            printSilentFailure(err, options.file, machine, frontend);
    }
    return assembled ? kExitOk : kExitFailed;
}

// --back: n executed steps back from where the run stopped. An IN 00 that found no key
// is counted by the machine but not by the report, and changed nothing else: it is wound
// back over first.
std::uint64_t windBack(const Machine& machine, Rewind& rewind, std::uint64_t n)
{
    // The order of the tests matters. With n == 0 nothing is undone, not even the IN without a
    // key. After KeysExhausted the stepBack in the condition does the extra winding itself: --back
    // 3 then undoes that IN and three more steps, and reports 3 if so many were recorded.
    if (n == 0 || (machine.lastStop() == StopReason::KeysExhausted && !rewind.stepBack()))
        return 0;
    return rewind.stepBackBy(n);
}

// Attaches what the options ask for, runs, winds back, writes the pictures and only then reports.
// Registers and status line are read from the machine and so show the state after winding back,
// while stop, steps, time and the exit code come from outcome, fixed when the run ended.
int runCommand(const CliOptions& options, Machine& machine, CliFrontend& frontend, Output& out, Output& err,
               std::FILE* trace, bool& whole)
{
    // outcome.fired points at this debugger's event, so it has to live until the report is
    // written.
    std::optional<Debugger> debugger; // none unless asked for: the plain run
    if (options.debug.any()) {
        debugger.emplace(machine);
        applyDebugOptions(options.debug, *debugger);
    }
    std::optional<Rewind> rewind; // records only when asked to: the plain run
    if (options.back)
        rewind.emplace(machine);
    // Declared after rewind, whose address it receives, and therefore destroyed before it.
    std::optional<MazeRecorder> maze; // --pictures: the snake's trail, move by move
    if (kPngAvailable && !options.pictures.empty())
        maze.emplace(machine, rewind ? &*rewind : nullptr);
    RunOutcome outcome;
    if (options.events.empty()) {
        outcome = runInVirtualTime(machine, options, trace);
    } else if (!runWithEvents(machine, options, trace, outcome)) {
        // The program has already run, but its report is left out: with --json, stdout then holds
        // the error object alone. A failure in writePictures below is handled alike.
        err.line("Cannot write file " + terminalText(options.events));
        if (options.json)
            printJsonError(out, "Cannot write file " + options.events);
        return kExitUsage;
    }
    // Only these two stops have an event behind them; fired stays null for the others.
    if (debugger && (outcome.stop == "breakpoint" || outcome.stop == "watch"))
        outcome.fired = &debugger->lastEvent();
    // Must come before the pictures and the report, which both show the machine as it stands after
    // winding back.
    if (rewind)
        outcome.rewound = windBack(machine, *rewind, *options.back);
    if (kPngAvailable && maze) {
        if (const std::string why = writePictures(options.pictures, machine, *maze, options.file); !why.empty()) {
            err.line(terminalText(why));
            if (options.json)
                printJsonError(out, why);
            return kExitUsage;
        }
    }
    if (options.json) {
        whole = printJson(out, machine, frontend, outcome.assembled, &outcome);
    } else {
        if (!outcome.assembled)
            printSilentFailure(err, options.file, machine, frontend);
        // Labels, line breaks and two numbers of 20 digits take 64 characters, which leaves 95 for
        // the stop word. The precision in %.*s is needed because a string_view need not end in a
        // zero byte.
        char text[160];
        std::snprintf(text, sizeof text, "stop: %.*s\nsteps: %" PRIu64 "\ntimeMs: %" PRIu64 "\n",
                      static_cast<int>(outcome.stop.size()), outcome.stop.data(), outcome.steps, outcome.timeMs);
        out.write(text);
        // Tests whether --back was given, not the count, so "rewound: 0" is printed too.
        if (outcome.rewound)
            out.line("rewound: " + std::to_string(*outcome.rewound));
        out.line("registers: AL=" + hexText(machine.reg(AL)) + " BL=" + hexText(machine.reg(BL)) + " CL=" +
                 hexText(machine.reg(CL)) + " DL=" + hexText(machine.reg(DL)) + " IP=" + hexText(machine.reg(IP)) +
                 " SP=" + hexText(machine.reg(SP)) + " SR=" + hexText(machine.reg(SR)));
        out.line("status:" + machine.display().statusCaption());
    }
    if (outcome.stop == "halt")
        return kExitOk;
    if (outcome.stop == "error" || outcome.stop == "divide-by-zero")
        return kExitFailed;
    // Any stop word not named above ends here, so a new one gives exit code 3 unless it is added
    // to a test.
    return kExitStopped;
}

// Runs one parsed command line. Output targets are checked first, then the source is read and
// measured, and only then is the machine built, so a refusal costs no run. Flushing is left to
// finishOutputs.
int command(const CliOptions& options, Output& out, Output& err, std::FILE* errFile, bool& whole)
{
    if (options.command == Command::Help) {
        out.write(kHelp);
        return kExitOk;
    }
    if (options.command == Command::Version) {
        out.line("bytebench-cli " BYTEBENCH_VERSION);
        return kExitOk;
    }
    if (!options.events.empty()) {
        // The log is written over its target at the end: never over the source or a file
        // that is no event log, nor onto a pipe (it would wait for a reader) or a device
        // (the rename replaces it).
        if (const std::string why = outputRefusal(options.events, {options.file}, "{", "an event log"); !why.empty()) {
            // Kept as it is for the JSON object; only the line for the terminal goes through
            // terminalText.
            const std::string text = "Cannot write file " + options.events + ": " + why;
            err.line(terminalText(text));
            if (options.json)
                printJsonError(out, text);
            return kExitUsage;
        }
    }
    if (kPngAvailable && !options.pictures.empty()) {
        // Asked before the run, though writePictures can still fail after it and has its own exit
        // in runCommand.
        if (const std::string why = picturesFolderRefusal(options.pictures); !why.empty()) {
            const std::string text = "Cannot write pictures to " + options.pictures + ": " + why;
            err.line(terminalText(text));
            if (options.json)
                printJsonError(out, text);
            return kExitUsage;
        }
    }
    std::string bytes;
    if (readBoundedFile(options.file, kMaxSourceFileBytes, bytes) != FileReadProblem::None) {
        err.line("Cannot open file " + terminalText(options.file));
        if (options.json)
            printJsonError(out, "Cannot open file " + options.file);
        return kExitUsage;
    }
    // The result is a line number counted from 1, and 0 means that no line is too long.
    if (const std::size_t line = firstLineLongerThan(bytes, kMaxSourceLineLength)) {
        // The workbench's Open refuses the file with this message: so does the runner.
        const std::string why = "Cannot open file " + options.file + ": line " + std::to_string(line) +
                                " is longer than " + std::to_string(kMaxSourceLineLength) +
                                " characters, the longest line the editor takes.";
        err.line(terminalText(why));
        if (options.json)
            printJsonError(out, why);
        return kExitUsage;
    }
    CliFrontend frontend(toCrLf(bytes), options.keys);
    // Swapping with an empty temporary gives up the buffer now; clear() may keep its memory for
    // the whole run.
    std::string().swap(bytes);
    if (!options.json)
        frontend.printTo(&err, terminalText(options.file));
    // JSON needs the list lines for the report at the end, while plain assemble sends them to out.
    // A plain run shows no list and sets neither.
    if (options.json)
        frontend.sendListLines(CliFrontend::ListLines::Kept);
    else if (options.command == Command::Assemble)
        frontend.sendListLines(CliFrontend::ListLines::Printed, &out);
    // The machine is given a pointer to the frontend, so the frontend is declared first and
    // destroyed last.
    Machine machine(&frontend);
    machine.listFile().setStreamed(true);
    if (options.command == Command::Assemble)
        return assembleCommand(options, machine, frontend, out, err, whole);
    // The trace goes through the stream directly: a line per step, as fast as it can.
    return runCommand(options, machine, frontend, out, err, options.trace ? errFile : nullptr, whole);
}

} // namespace

int runCli(int argc, const char* const* argv, std::FILE* outFile, std::FILE* errFile)
{
    // check takes the raw streams and the unparsed arguments, so it must branch off before
    // parseArguments, which would call it an unknown command.
    if (isCheckCommand(argc, argv))
        return checkCommand(argc, argv, outFile, errFile);
    Output out(outFile);
    Output err(errFile);
    std::string reason;
    const std::optional<CliOptions> options = parseArguments(argc, argv, &reason);
    // Stays at 2 when the arguments are refused. whole starts true because only a JSON report can
    // clear it.
    int code = kExitUsage;
    bool whole = true;
    if (options) {
        code = command(*options, out, err, errFile, whole);
    } else {
        err.line("bytebench-cli: " + terminalText(reason));
        err.line(kUsage);
        if (asksForJson(argc, argv))
            printJsonError(out, reason);
    }
    return finishOutputs(code, out, err, errFile, whole);
}

// Stands in place of a report: the callers here return without writing one, so stdout carries a
// single object.
void printJsonError(Output& out, const std::string& why)
{
    JsonWriter json;
    json.beginObject().key("error").string(why).key("version").string(BYTEBENCH_VERSION).endObject();
    out.line(json.text());
}

int finishOutputs(int code, Output& out, Output& err, std::FILE* errFile, bool whole)
{
    const bool errWritten = err.finish();
    // out.finish() stands to the left so that it runs even when whole is already false.
    if (!out.finish() || !whole) {
        // With whole false the stream itself may have no error number; EIO then supplies the
        // reason.
        const int why = out.errorNumber() != 0 ? out.errorNumber() : EIO;
        // Goes to the raw stream because err has been finished above.
        std::fprintf(errFile, "bytebench-cli: cannot write the report: %s\n", std::strerror(why));
        std::fflush(errFile);
        return kExitUsage;
    }
    // No message here, since the stream that would carry it is the one that failed.
    if (!errWritten)
        return kExitUsage;
    return code;
}

} // namespace bytebench::cli
