// The check command: every submission marked against one exercise, on all cores.
#include "cli/CheckCommand.h"

#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <thread>

#include "cli/CliRunner.h"
#include "cli/HtmlReport.h"
#include "cli/Output.h"
#include "exercise/Marking.h"

namespace bytebench::cli {

using exercise::Exercise;
using exercise::SubmissionResult;

namespace {

const char* const kCheckUsage =
    "usage: bytebench-cli check EXERCISE.toml SUBMISSION.asm... [--jobs N] [--json] [--junit FILE] "
    "[--gradescope FILE] [--prairielearn FILE] [--report DIR]";

// Where an option naming a report file keeps it; null for any other argument.
std::string* reportFileOption(CheckOptions& options, std::string_view arg)
{
    if (arg == "--junit")
        return &options.junit;
    if (arg == "--gradescope")
        return &options.gradescope;
    return arg == "--prairielearn" ? &options.prairielearn : nullptr;
}

// False with the reason on a bad command line.
bool parseCheck(int argc, const char* const* argv, CheckOptions& options, std::string& reason)
{
    // Options and file names may come in any order. The scan starts at 2 because argv[1] is the
    // word check itself.
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--jobs" || arg == "--report" || reportFileOption(options, arg)) {
            // An empty value is refused like a missing one, because an empty string in
            // CheckOptions means that the option was not given.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                reason = std::string(arg) + ": value missing";
                return false;
            }
            const std::string_view value = argv[++i];
            if (arg == "--report") {
                options.report = std::string(value);
                continue;
            }
            if (std::string* file = reportFileOption(options, arg)) {
                *file = std::string(value);
                continue;
            }
            // from_chars stops at the first character that is no digit, so the end pointer is
            // compared too: "8x" parses as 8 but leaves the x over and is refused.
            const auto r = std::from_chars(value.data(), value.data() + value.size(), options.jobs);
            if (r.ec != std::errc() || r.ptr != value.data() + value.size()) {
                reason = "--jobs: not a number";
                return false;
            }
            // Refusing 0 here keeps jobs == 0 free to mean that --jobs was not given, which check
            // turns into defaultJobs().
            if (options.jobs < 1 || options.jobs > 1024) {
                reason = "--jobs: out of range (1 to 1024)";
                return false;
            }
        } else if (arg == "--") {
            // Everything after "--" is a submission, even a name that starts with dashes. The
            // exercise therefore has to come before it; otherwise it counts as missing below.
            for (++i; i < argc; ++i)
                options.files.emplace_back(argv[i]);
        } else if (arg.starts_with("--")) {
            reason = "unknown option " + std::string(arg);
            return false;
        } else if (options.exercise.empty()) {
            options.exercise = std::string(arg);
        } else {
            options.files.emplace_back(arg);
        }
    }
    if (options.exercise.empty() || options.files.empty()) {
        reason = options.exercise.empty() ? "EXERCISE.toml missing" : "SUBMISSION missing";
        return false;
    }
    // A platform grades one submission a run, and its file describes that one.
    if ((!options.gradescope.empty() || !options.prairielearn.empty()) && options.files.size() != 1) {
        reason = std::string(options.gradescope.empty() ? "--prairielearn" : "--gradescope") +
                 ": takes exactly one SUBMISSION";
        return false;
    }
    return true;
}

// Scans the raw arguments instead of options.json, since parseCheck may have stopped at an error
// before it reached --json. It ends at "--" as the parser does, because a later "--json" is a file
// name.
bool asksForJson(int argc, const char* const* argv)
{
    for (int i = 2; i < argc && std::string_view(argv[i]) != "--"; ++i)
        if (std::string_view(argv[i]) == "--json")
            return true;
    return false;
}

int defaultJobs()
{
    // The standard lets hardware_concurrency return 0 when the number of cores is unknown; one job
    // is used then.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

// Runs in a fixed order: parse, load the exercise, open every output, mark, then commit the report
// files. Whatever can be refused up front is refused before the marking, so a long batch is not
// lost to a bad path.
int check(int argc, const char* const* argv, Output& out, Output& err)
{
    CheckOptions options;
    std::string reason;
    if (!parseCheck(argc, argv, options, reason)) {
        err.line("bytebench-cli: " + terminalText(reason));
        err.line(kCheckUsage);
        if (asksForJson(argc, argv))
            printJsonError(out, reason);
        return kExitUsage;
    }
    // Exit 2 before anything is marked: why on stderr, and as the JSON object with --json.
    auto refuse = [&](const std::string& why) {
        // The terminal gets the text through terminalText, while the JSON object gets it as it is.
        err.line(terminalText(why));
        if (options.json)
            printJsonError(out, why);
        return kExitUsage;
    };
    exercise::LoadError error;
    const std::optional<Exercise> ex = exercise::loadExercise(options.exercise, error);
    if (!ex)
        return refuse(error.text());
    // Every report file is written over its target at the end: never over a file the
    // batch reads, another report of the run or one that is no such report, nor onto a
    // pipe (it would wait for a reader) or a device (the rename replaces it).
    auto openReport = [&](ReportFile& file, const std::string& path, std::string_view start, std::string_view kind) {
        std::vector<std::string> inputs = options.files;
        inputs.push_back(options.exercise);
        // An option is told from the others by the address of its string, not by its text, so
        // "--junit out --gradescope out" still finds the second name among the inputs. The path
        // passed in must therefore be the member of options itself, not a copy.
        for (const std::string* other : {&options.junit, &options.gradescope, &options.prairielearn})
            if (other != &path && !other->empty())
                inputs.push_back(*other);
        if (std::string why = outputRefusal(path, inputs, start, kind); !why.empty())
            return "Cannot write file " + path + ": " + why;
        // Swapping with an empty vector gives the list's memory back before the file is opened;
        // clear() would keep the capacity.
        std::vector<std::string>().swap(inputs);
        return file.open(path) ? std::string() : "Cannot write file " + path;
    };
    ReportFile junit, gradescope, prairielearn;
    // The members are references: openReport compares the address of path, and the file opened
    // here has to be the one committed at the end.
    const struct {
        ReportFile& file;
        const std::string& path;
        std::string_view start, kind;
    } reports[] = {{junit, options.junit, "<?xml", "a JUnit report"},
                   {gradescope, options.gradescope, "{", "a Gradescope results file"},
                   {prairielearn, options.prairielearn, "{", "a PrairieLearn results file"}};
    for (const auto& report : reports)
        if (!report.path.empty())
            if (const std::string why = openReport(report.file, report.path, report.start, report.kind); !why.empty())
                return refuse(why);
    // One optional is enough for both platforms, because parseCheck has refused any other number
    // of submissions when either file is asked for.
    const bool platforms = !options.gradescope.empty() || !options.prairielearn.empty();
    std::optional<SubmissionResult> only; // the one submission, for the platforms' files

    HtmlReport pages;
    if (!options.report.empty())
        if (const std::string why = pages.open(options.report, *ex, options.files); !why.empty())
            return refuse("Cannot write folder " + options.report + ": " + why);
    bool pagesKept = true;

    // The heading waits until all refusals are past, so a refused run leaves no table begun on
    // stdout.
    if (!options.json)
        out.write(tableHeading(*ex));
    JUnitReport report;
    std::size_t marked = 0, passed = 0;
    bool reportKept = true;
    // Each result goes out as soon as it and all before it are marked, and is flushed:
    // a batch that is killed keeps what it had marked, and a dead stdout ends it.
    const exercise::ResultSink sink = [&](SubmissionResult&& r) {
        // Counts results handed over, not files named, so the total stays true for a batch that
        // ends early.
        ++marked;
        passed += r.passed;
        if (options.json)
            out.line(submissionJson(*ex, r));
        else
            out.write(tableRows(*ex, r));
        // By now the result is printed. Just the parts that grow in memory are guarded: the JUnit
        // text and the copy for the platforms.
        try {
            if (!options.junit.empty())
                report.add(*ex, r);
            if (platforms)
                only = r;
        } catch (const std::bad_alloc&) {
            reportKept = false;
        }
        // Once a page has failed, pagesKept stays false and the short circuit adds no more pages.
        pagesKept = pagesKept && (options.report.empty() || pages.add(*ex, r));
        // out.finish() stands first so that the line is flushed even when a report has already
        // failed.
        return out.finish() && reportKept && pagesKept;
    };
    exercise::WatcherMaker recorder;
    exercise::ResultFinisher buildPage;
    // Without --report both stay empty and no pages are recorded or built. The lambdas hold
    // references to locals of this function, which outlive the markAll call.
    if (!options.report.empty()) {
        recorder = [&pages] { return pages.makeRecorder(); };
        buildPage = [&ex](SubmissionResult& r) { HtmlReport::buildPage(*ex, r); };
    }
    exercise::markAll(*ex, options.files, options.jobs ? options.jobs : defaultJobs(), sink, recorder, buildPage);
    // Checked before any commit: when stdout has failed, the function returns without replacing a
    // report file.
    if (!out.finish())
        return kExitUsage; // the caller says why
    if (!options.json)
        out.write(tableTotal(marked, passed));
    if (!options.junit.empty()) {
        if (reportKept)
            report.write(junit.out(), *ex);
        // With a result lost, commit is not reached. The reports are committed one after another,
        // so a failure here returns before the later ones, and a failure further down leaves this
        // one in place.
        if (!reportKept || !junit.commit())
            return refuse("Cannot write file " + options.junit);
    }
    if (!options.gradescope.empty()) {
        if (only)
            gradescope.out().write(gradescopeJson(*ex, *only));
        // The copy is missing when memory ran out in the sink; the file is then refused instead of
        // committed without content.
        if (!only || !gradescope.commit())
            return refuse("Cannot write file " + options.gradescope);
    }
    if (!options.prairielearn.empty()) {
        if (only)
            prairielearn.out().write(prairieLearnJson(*ex, *only));
        if (!only || !prairielearn.commit())
            return refuse("Cannot write file " + options.prairielearn);
    }
    // finish is called only when every page was kept; otherwise the failed file is named straight
    // away.
    if (!options.report.empty() && (!pagesKept || !pages.finish(*ex)))
        return refuse("Cannot write file " + pages.failedFile());
    // One failed submission is enough for kExitFailed: 2 passed of 3 marked gives it, 3 of 3 gives
    // kExitOk.
    return passed == marked ? kExitOk : kExitFailed;
}

} // namespace

bool isCheckCommand(int argc, const char* const* argv)
{
    // The count is tested first because argv[1] is a null pointer when there are no arguments, and
    // strcmp must not be given one.
    return argc >= 2 && std::strcmp(argv[1], "check") == 0;
}

int checkCommand(int argc, const char* const* argv, std::FILE* outFile, std::FILE* errFile)
{
    Output out(outFile);
    Output err(errFile);
    // check returns its code on every path instead of exiting, so both outputs reach
    // finishOutputs, which has the final say on the exit code.
    const int code = check(argc, argv, out, err);
    return finishOutputs(code, out, err, errFile);
}

} // namespace bytebench::cli
