#pragma once
// bytebench-cli check EXERCISE.toml SUBMISSION... [--jobs N] [--json] [--junit FILE]
// and run --events FILE: the commands of the exercise checker.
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
struct CliOptions;
struct RunOutcome;

struct CheckOptions {
    std::string exercise;
    std::vector<std::string> files;
    int jobs = 0; // 0: one per core
    bool json = false;
    std::string junit;
};

// Whether argv names the check command (argv[1] == "check").
bool isCheckCommand(int argc, const char* const* argv);
int checkCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The report formats, for the command and its tests.
std::string submissionJson(const exercise::Exercise& ex, const exercise::SubmissionResult& r);
void printSummaryTable(std::FILE* out, const exercise::Exercise& ex,
                       const std::vector<exercise::SubmissionResult>& results);
std::string junitXml(const exercise::Exercise& ex, const std::vector<exercise::SubmissionResult>& results);

// run with --events: the same run, every event written to options.events as JSON Lines.
// False when the file cannot be written.
bool runWithEvents(Machine& machine, CliFrontend& frontend, const CliOptions& options, std::FILE* trace,
                   RunOutcome& outcome);

} // namespace bytebench::cli
