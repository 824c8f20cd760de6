#pragma once
// Marking one submission: a fresh machine (as if the workbench had just started) runs it
// under the exercise's settings and limits while its checks watch the event stream.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "exercise/Check.h"
#include "exercise/Exercise.h"

namespace bytebench::exercise {

struct CheckOutcome {
    CheckResult result;
    // Where the deciding instruction is in the submission: 1-based line, and the CR LF
    // offset and length of its source text; 0 when no instruction decided it.
    int line = 0;
    int sourcePos = 0, sourceLen = 0;
};

struct SubmissionResult {
    std::string file;
    bool passed = false;
    std::string problem;       // e.g. the file could not be read; empty when it ran
    std::string stop;
    std::uint64_t steps = 0, timeMs = 0;
    bool assembled = false;
    std::vector<CheckOutcome> checks; // in the exercise's order
};

// Runs `source` (the file's bytes, any line ends) and decides every check. extra, when
// given, sees the whole stream too (an event log, a live panel). cancel, once set, ends
// the run at its next step with the stop "cancelled"; such a run's verdicts mean nothing.
SubmissionResult markSource(const Exercise& exercise, const std::string& file, std::string_view source,
                            EventSink* extra = nullptr, const std::atomic<bool>* cancel = nullptr);
// Reads the file first; a file that cannot be read fails every check.
SubmissionResult markFile(const Exercise& exercise, const std::string& path);

// Marks the files on `jobs` threads, each with its own machine; the results come in
// the order of the files, whatever the number of jobs.
std::vector<SubmissionResult> markAll(const Exercise& exercise, const std::vector<std::string>& files, int jobs);

} // namespace bytebench::exercise
