#pragma once
// bytebench-cli check EXERCISE.toml SUBMISSION... [--jobs N] [--json] [--junit FILE]
// [--gradescope FILE] [--prairielearn FILE] [--report DIR]
// and run --events FILE: the commands of the exercise checker.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace bytebench {
class Machine;
}

namespace bytebench::exercise {
struct Exercise;
struct SubmissionResult;
} // namespace bytebench::exercise

namespace bytebench::cli {

class CliFrontend;
class Output;
struct CliOptions;
struct RunOutcome;

struct CheckOptions {
    std::string exercise;
    std::vector<std::string> files;
    int jobs = 0; // 0: one per core
    bool json = false;
    std::string junit;
    // The grading platforms' result files, for exactly one submission.
    std::string gradescope, prairielearn;
    std::string report; // --report DIR: HTML pages
};

// Whether argv names the check command (argv[1] == "check").
bool isCheckCommand(int argc, const char* const* argv);
int checkCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The report formats, for the command and its tests. Each submission's part is written
// as soon as it is marked; only the JUnit file waits for the end, for the totals that
// head it.
std::string submissionJson(const exercise::Exercise& ex, const exercise::SubmissionResult& r);
std::string tableHeading();
// With a SCORE column after CHECKS when the exercise gives points.
std::string tableHeading(const exercise::Exercise& ex);
// A submission's row and, below it, its problem or each check it failed.
std::string tableRows(const exercise::Exercise& ex, const exercise::SubmissionResult& r);
std::string tableTotal(std::size_t submissions, std::size_t passed);

// A grading platform's result file for one submission: Gradescope's autograder
// results.json, PrairieLearn's external grader results.json. Each is one JSON object
// ending in a line break.
std::string gradescopeJson(const exercise::Exercise& ex, const exercise::SubmissionResult& r);
std::string prairieLearnJson(const exercise::Exercise& ex, const exercise::SubmissionResult& r);

class JUnitReport {
public:
    void add(const exercise::Exercise& ex, const exercise::SubmissionResult& r);
    // The whole document.
    void write(Output& out, const exercise::Exercise& ex) const;

private:
    std::string suites_; // the testsuite elements so far
    std::size_t tests_ = 0, failures_ = 0, errors_ = 0;
};

// run with --events: the same run, every event written to options.events as JSON Lines
// (through a temporary file renamed over it at the end). False when the file cannot be
// written; the file is then as it was.
bool runWithEvents(Machine& machine, const CliOptions& options, std::FILE* trace, RunOutcome& outcome);

} // namespace bytebench::cli
