#pragma once
// Marking one submission: a fresh machine (as if the workbench had just started) runs it
// under the exercise's settings and limits while its checks watch the event stream.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    // False when the submission never ran (it could not be read or does not assemble):
    // the check is then neither passed nor failed, and `result` says only that.
    bool run = true;
};

// The most assembler error lines a result keeps; the count of the rest is kept.
inline constexpr std::size_t kMaxReportedErrors = 20;

struct SubmissionResult {
    std::string file;
    bool passed = false;
    std::string problem; // e.g. the file could not be read; empty when it ran
    std::string stop;
    std::uint64_t steps = 0, timeMs = 0;
    bool assembled = false;
    // Why the checks were not run, as `bytebench-cli assemble FILE` says it on stderr:
    // FILE:LINE:COL: error: MESSAGE (FILE: error: MESSAGE without a place), the first
    // kMaxReportedErrors of them; moreErrors counts the ones left out. For a file that
    // was not read, the one line FILE: error: REASON. Empty when the checks ran.
    std::vector<std::string> errors;
    std::size_t moreErrors = 0;
    std::vector<CheckOutcome> checks; // in the exercise's order
    bool checksRun() const { return checks.empty() || checks.front().run; }
    // In a batch with makeWatcher (markAll): the sink it made for this submission, which has seen
    // the whole run (none when the file was not run).
    std::shared_ptr<EventSink> watcher;
    // In a batch with finish (markAll): what it made of the result on the job's thread, such
    // as a report's page; empty when it made nothing.
    std::string page;
};

// The points a result scored, in hundredths: those of every check it passed.
std::int64_t scoredPoints(const Exercise& exercise, const SubmissionResult& result);

// Runs `source` (the file's bytes, any line ends) and decides every check. extra, when
// given, sees the whole stream too (an event log, a live panel). cancel, once set, ends
// the run within 65,536 steps with the stop "cancelled"; such a run's verdicts
// mean nothing.
SubmissionResult markSource(const Exercise& exercise, const std::string& file, std::string_view source,
                            EventSink* extra = nullptr, const std::atomic<bool>* cancel = nullptr);
// Reads the file as the workbench's Open does: a regular file of at most
// kMaxSourceFileBytes with no line over kMaxSourceLineLength characters. A file that
// cannot be read, or is over a limit, runs no check, stop "unreadable", with the reason
// in `problem` and in `errors`.
SubmissionResult markFile(const Exercise& exercise, const std::string& path, EventSink* extra = nullptr);

// Takes each result of markAll, in the order of the files, as soon as it and every one
// before it are done; called on one thread at a time. Returning false ends the batch:
// no further file is started, and no result after this one is handed over.
using ResultSink = std::function<bool(SubmissionResult&& result)>;

// Marks the files on `jobs` threads, each with its own machine, handing every result to
// `sink` in the order of the files, whatever the number of jobs. What is held at once is
// bounded whatever the batch: per job one submission being marked (its source, at most
// kMaxSourceFileBytes, and what the assembler keeps of it), and at most
// kResultsAheadPerJob finished results per job waiting for a slower one before them. A
// submission whose marking runs out of memory fails, stop "out-of-memory"; the others
// are marked as usual. Returns the number of results handed over.
// makeWatcher, when given, makes a sink for each submission that is run, to see its whole
// stream on the job's thread; it is handed over with the result (SubmissionResult::watcher)
// and so counts among what a waiting result holds.
// finish, when given, takes each result on the job's thread that marked it, before the
// result waits for its turn: work that needs no order (building a report's page) is done
// there, on every job at once, rather than by the one thread handing results over. It may
// be called from several threads at a time. A result whose finish runs out of memory is
// handed over as marked.
inline constexpr std::size_t kResultsAheadPerJob = 8;
using WatcherMaker = std::function<std::shared_ptr<EventSink>()>;
using ResultFinisher = std::function<void(SubmissionResult& result)>;
std::size_t markAll(const Exercise& exercise, const std::vector<std::string>& files, int jobs, const ResultSink& sink,
                    const WatcherMaker& makeWatcher = {}, const ResultFinisher& finish = {});

} // namespace bytebench::exercise
