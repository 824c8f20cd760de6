// The two commands of bytebench-cli and their plain output.
#include "cli/CliRunner.h"

#include <optional>
#include <cinttypes>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliFrontend.h"
#include "cli/CliOptions.h"
#include "debugger/Debugger.h"
#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"

namespace bytebench::cli {

namespace {

// The file's bytes, whatever they are. False for anything that cannot be read to the
// end, a directory included.
bool readFileBytes(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

void writeLine(std::FILE* out, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

// A failed assembly that reported nothing ("Nothing to assemble.") still says why.
void printSilentFailure(std::FILE* err, const std::string& file, const Machine& machine, const CliFrontend& frontend)
{
    if (!frontend.errors().empty())
        return;
    std::string status = machine.statusCaption();
    if (!status.empty() && status.front() == ' ')
        status.erase(0, 1);
    std::fprintf(err, "%s: error: ", file.c_str());
    writeLine(err, status);
}

int assembleCommand(const CliOptions& options, Machine& machine, const CliFrontend& frontend, std::FILE* out,
                    std::FILE* err)
{
    machine.assemble();
    const bool assembled = assemblySucceeded(machine);
    if (options.json) {
        writeLine(out, jsonReport(machine, frontend, assembled, nullptr));
    } else {
        for (const std::string& line : machine.listLines())
            writeLine(out, line);
        printErrors(err, options.file, frontend);
        if (!assembled)
            printSilentFailure(err, options.file, machine, frontend);
    }
    return assembled ? kExitOk : kExitFailed;
}

int runCommand(const CliOptions& options, Machine& machine, const CliFrontend& frontend, std::FILE* out, std::FILE* err)
{
    std::optional<Debugger> debugger; // none unless asked for: the plain run
    if (options.debug.any()) {
        debugger.emplace(machine);
        applyDebugOptions(options.debug, *debugger);
    }
    RunOutcome outcome = runInVirtualTime(machine, options, options.trace ? err : nullptr);
    if (debugger && (outcome.stop == "breakpoint" || outcome.stop == "watch"))
        outcome.fired = &debugger->lastEvent();
    if (options.json) {
        writeLine(out, jsonReport(machine, frontend, outcome.assembled, &outcome));
    } else {
        printErrors(err, options.file, frontend);
        if (!outcome.assembled)
            printSilentFailure(err, options.file, machine, frontend);
        for (const std::string& dialog : frontend.dialogs())
            std::fprintf(err, "%s: %s\n", options.file.c_str(), dialog.c_str());
        const std::string stop(outcome.stop);
        std::fprintf(out, "stop: %s\nsteps: %" PRIu64 "\ntimeMs: %" PRIu64 "\n", stop.c_str(), outcome.steps,
                     outcome.timeMs);
        std::fprintf(out, "registers: AL=%s BL=%s CL=%s DL=%s IP=%s SP=%s SR=%s\n", hexText(machine.reg(AL)).c_str(),
                     hexText(machine.reg(BL)).c_str(), hexText(machine.reg(CL)).c_str(),
                     hexText(machine.reg(DL)).c_str(), hexText(machine.reg(IP)).c_str(),
                     hexText(machine.reg(SP)).c_str(), hexText(machine.reg(SR)).c_str());
        std::fputs("status:", out);
        writeLine(out, machine.statusCaption());
    }
    if (outcome.stop == "halt")
        return kExitOk;
    if (outcome.stop == "error" || outcome.stop == "divide-by-zero")
        return kExitFailed;
    return kExitStopped;
}

} // namespace

int runCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    const std::optional<CliOptions> options = parseArguments(argc, argv);
    if (!options) {
        writeLine(err, kUsage);
        return kExitUsage;
    }
    if (options->command == Command::Help) {
        std::fputs(kHelp, out);
        return kExitOk;
    }
    if (options->command == Command::Version) {
        writeLine(out, "bytebench-cli " BYTEBENCH_VERSION);
        return kExitOk;
    }

    std::string bytes;
    if (!readFileBytes(options->file, bytes)) {
        std::fprintf(err, "Cannot open file %s\n", options->file.c_str());
        return kExitUsage;
    }
    CliFrontend frontend(toCrLf(bytes), options->keys);
    std::string().swap(bytes);
    Machine machine(&frontend);
    if (options->command == Command::Assemble)
        return assembleCommand(*options, machine, frontend, out, err);
    return runCommand(*options, machine, frontend, out, err);
}

} // namespace bytebench::cli
