// The check command: every submission marked against one exercise, on all cores.
#include "cli/CheckCommand.h"

#include <charconv>
#include <cinttypes>
#include <climits>
#include <cstring>
#include <string_view>
#include <thread>

#include "cli/CliRunner.h"
#include "exercise/Marking.h"

namespace bytebench::cli {

using exercise::Exercise;
using exercise::SubmissionResult;

namespace {

const char* const kCheckUsage =
    "usage: bytebench-cli check EXERCISE.toml SUBMISSION.asm... [--jobs N] [--json] [--junit FILE]";

// Options may stand anywhere before "--". The first plain argument is the exercise and later ones
// are submissions. On false, options may be partly filled and must not be used.
bool parseCheck(int argc, const char* const* argv, CheckOptions& options)
{
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--jobs") {
            if (i + 1 >= argc)
                return false;
            const std::string_view n = argv[++i];
            const auto r = std::from_chars(n.data(), n.data() + n.size(), options.jobs);
            // Checking r.ptr refuses trailing text such as "8x". An explicit 0 is refused too, so
            // 0 in options.jobs still means that no count was given.
            if (r.ec != std::errc() || r.ptr != n.data() + n.size() || options.jobs < 1 || options.jobs > 1024)
                return false;
        } else if (arg == "--junit") {
            if (i + 1 >= argc)
                return false;
            options.junit = argv[++i];
        } else if (arg == "--") {
            // After "--" everything is a submission, even a name beginning with "--"; the exercise
            // must therefore come before it.
            for (++i; i < argc; ++i)
                options.files.emplace_back(argv[i]);
        } else if (arg.starts_with("--")) {
            // Only a double dash marks an option, so "-x" is taken as a file name.
            return false;
        } else if (options.exercise.empty()) {
            options.exercise = std::string(arg);
        } else {
            options.files.emplace_back(arg);
        }
    }
    return !options.exercise.empty() && !options.files.empty();
}

int defaultJobs()
{
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown, and marking then uses one
    // job.
    return n == 0 ? 1 : static_cast<int>(n);
}

} // namespace

bool isCheckCommand(int argc, const char* const* argv)
{
    return argc >= 2 && std::strcmp(argv[1], "check") == 0;
}

// Returns kExitUsage for bad arguments, an exercise that does not load or a JUnit file that cannot
// be written; otherwise kExitFailed if at least one submission did not pass, and kExitOk if none
// failed.
int checkCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    CheckOptions options;
    if (!parseCheck(argc, argv, options)) {
        std::fprintf(err, "%s\n", kCheckUsage);
        return kExitUsage;
    }
    exercise::LoadError error;
    const std::optional<Exercise> ex = exercise::loadExercise(options.exercise, error);
    if (!ex) {
        std::fprintf(err, "%s\n", error.text().c_str());
        return kExitUsage;
    }
    std::FILE* junit = nullptr;
    // Opened before marking, so a bad path is reported before the long work starts.
    if (!options.junit.empty() && !(junit = std::fopen(options.junit.c_str(), "wb"))) {
        std::fprintf(err, "Cannot write file %s\n", options.junit.c_str());
        return kExitUsage;
    }
    const std::vector<SubmissionResult> results =
        exercise::markAll(*ex, options.files, options.jobs ? options.jobs : defaultJobs());
    if (options.json) {
        for (const SubmissionResult& r : results)
            std::fprintf(out, "%s\n", submissionJson(*ex, r).c_str());
    } else {
        printSummaryTable(out, *ex, results);
    }
    if (junit) {
        const std::string xml = junitXml(*ex, results);
        const bool written = std::fwrite(xml.data(), 1, xml.size(), junit) == xml.size();
        // fclose() stands first in the condition so that the file is closed even after a short
        // write. Buffered data may fail only at the close, so its result counts as well.
        if (std::fclose(junit) != 0 || !written) {
            std::fprintf(err, "Cannot write file %s\n", options.junit.c_str());
            return kExitUsage;
        }
    }
    for (const SubmissionResult& r : results)
        if (!r.passed)
            return kExitFailed;
    return kExitOk;
}

} // namespace bytebench::cli
