#include "exercise/Marking.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "exercise/EventRun.h"
#include "exercise/Observer.h"
#include "machine/BoundedFile.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"

namespace bytebench::exercise {

namespace {

// Hands every event to each check, and then to whoever else listens.
class CheckSet : public EventSink {
public:
    CheckSet(const Exercise& exercise, EventSink* extra) : extra_(extra)
    {
        checks_.reserve(exercise.checks.size());
        for (const CheckRule& rule : exercise.checks)
            checks_.emplace_back(rule);
        narrow();
    }
    void started(const Machine& machine) override
    {
        for (Check& c : checks_)
            c.start(machine);
        if (extra_)
            extra_->started(machine);
    }
    void event(const Event& e) override
    {
        std::uint32_t wanted = 0;
        for (Check& c : checks_) {
            if (c.wants(e))
                c.event(e);
            wanted |= c.kindsWanted();
        }
        if (extra_)
            extra_->event(e);
        else
            wantOnly(wanted);
    }
    std::vector<Check>& checks() { return checks_; }

private:
    // Without another sink, only the kinds a check still pending reads are wanted.
    void narrow()
    {
        if (extra_)
            return;
        std::uint32_t wanted = 0;
        for (const Check& c : checks_)
            wanted |= c.kindsWanted();
        wantOnly(wanted);
    }

    std::vector<Check> checks_;
    // Not owned, and null when nobody else listens.
    EventSink* extra_;
};

// 1-based line of a CR LF offset.
int lineOf(const std::string& text, int pos)
{
    // Counts the CR LF pairs that begin before pos. In "A", CR LF, "B" the B is at offset 3 and
    // the pair begins at 1, so the answer is 2.
    int line = 1;
    for (int i = 0; i + 1 < static_cast<int>(text.size()) && i < pos; ++i)
        if (text[static_cast<std::size_t>(i)] == '\r' && text[static_cast<std::size_t>(i) + 1] == '\n')
            ++line;
    return line;
}

// The front end of a marking run: the source text and the exercise's keys, and the
// assembler's error reports kept, each as the CLI's assemble command prints it.
class AssemblyErrors : public Frontend {
public:
    AssemblyErrors(const std::string& file, const std::string& text, const std::string& keys)
        : file_(file), text_(text), keys_(keys)
    {
    }
    std::string sourceText() override { return text_; }
    void keyWaitStarted(KeyWait& wait) override
    {
        wait.answer(nextKey_ < keys_.size() ? static_cast<unsigned char>(keys_[nextKey_++]) : kNoKey);
    }
    void errorReported(const std::string& message, const TokNode* token) override
    {
        if (lines_.size() >= kMaxReportedErrors) {
            ++more_;
            return;
        }
        std::string line = file_;
        if (token) {
            const LineLocator::Place place = locator_.locate(text_, token->sourcePos);
            line += ':' + std::to_string(place.line) + ':' + std::to_string(place.column);
        }
        lines_.push_back(line + ": error: " + message);
    }
    std::vector<std::string>& lines() { return lines_; }
    std::size_t more() const { return more_; }

private:
    const std::string& file_;
    const std::string& text_;
    const std::string& keys_;
    std::size_t nextKey_ = 0;
    LineLocator locator_;
    std::vector<std::string> lines_;
    std::size_t more_ = 0;
};

// The checks of a submission that never ran: each one not run, with why.
void notRunChecks(const Exercise& exercise, SubmissionResult& out, const char* detail)
{
    out.passed = false;
    out.checks.clear();
    for (std::size_t i = 0; i < exercise.checks.size(); ++i) {
        CheckOutcome outcome;
        outcome.result.verdict = Verdict::Failed;
        outcome.result.detail = detail;
        outcome.run = false;
        out.checks.push_back(std::move(outcome));
    }
}

} // namespace

std::int64_t scoredPoints(const Exercise& exercise, const SubmissionResult& result)
{
    std::int64_t total = 0;
    for (std::size_t i = 0; i < result.checks.size() && i < exercise.checks.size(); ++i)
        if (result.checks[i].run && result.checks[i].result.verdict == Verdict::Passed)
            total += exercise.checks[i].points;
    return total;
}

SubmissionResult markSource(const Exercise& exercise, const std::string& file, std::string_view source,
                            EventSink* extra, const std::atomic<bool>* cancel)
{
    SubmissionResult out;
    out.file = file;
    const std::string text = toCrLf(source);
    CheckSet set(exercise, extra);
    AssemblyErrors errors(file, text, exercise.keys);
    Observer observer(set, text); // the text, for the errors' lines and columns
    Machine machine(&errors);

    RunLimits limits;
    limits.clockMs = exercise.clockMs;
    limits.hwTimerMs = exercise.hwTimerMs;
    limits.maxSteps = exercise.maxSteps;
    limits.maxTimeMs = exercise.maxTimeMs;
    limits.cancel = cancel;
    const RunResult run = runObserved(machine, observer, limits);

    out.stop = std::string(run.stop);
    out.steps = run.steps;
    out.timeMs = run.timeMs;
    out.assembled = run.assembled;
    out.passed = true;
    const RunEnd end{out.stop, run.steps, run.timeMs};
    for (Check& check : set.checks()) {
        check.finish(machine, end);
        CheckOutcome outcome;
        outcome.result = check.result();
        const TokNode* node = outcome.result.ip >= 0 ? machine.cell(outcome.result.ip) : nullptr;
        if (node && node->sourceLen > 0) {
            outcome.sourcePos = node->sourcePos;
            outcome.sourceLen = node->sourceLen;
            outcome.line = lineOf(text, node->sourcePos);
        }
        out.passed = out.passed && outcome.result.verdict == Verdict::Passed;
        out.checks.push_back(std::move(outcome));
    }
    if (!out.assembled && out.stop != "cancelled") {
        out.errors = std::move(errors.lines());
        out.moreErrors = errors.more();
        if (out.errors.empty()) {
            // A failed assembly that reported nothing ("Nothing to assemble.") still says why.
            std::string status = machine.display().statusCaption();
            if (!status.empty() && status.front() == ' ')
                status.erase(0, 1);
            out.errors.push_back(file + ": error: " + status);
        }
        notRunChecks(exercise, out, "the submission does not assemble");
    }
    return out;
}

namespace {

// A submission that was not run: no check is, each says `detail`.
SubmissionResult notRun(const Exercise& exercise, const std::string& path, std::string problem, const char* stop,
                        const char* detail)
{
    SubmissionResult out;
    out.file = path;
    out.errors.push_back(path + ": error: " + problem);
    out.problem = std::move(problem);
    out.stop = stop;
    notRunChecks(exercise, out, detail);
    return out;
}

SubmissionResult unreadable(const Exercise& exercise, const std::string& path, std::string problem)
{
    return notRun(exercise, path, std::move(problem), "unreadable", "the submission could not be read");
}

// One submission of a batch: running out of memory fails it alone. What it allocated is
// freed by the time the result is made.
SubmissionResult markInBatch(const Exercise& exercise, const std::string& path, const WatcherMaker& makeWatcher)
{
    try {
        std::shared_ptr<EventSink> watcher = makeWatcher ? makeWatcher() : nullptr;
        SubmissionResult r = markFile(exercise, path, watcher.get());
        if (r.problem.empty())
            r.watcher = std::move(watcher);
        return r;
    } catch (const std::bad_alloc&) {
    }
    return notRun(exercise, path, "marking it ran out of memory", "out-of-memory",
                  "marking the submission ran out of memory");
}

} // namespace

SubmissionResult markFile(const Exercise& exercise, const std::string& path, EventSink* extra)
{
    std::string bytes;
    const FileReadProblem problem = readBoundedFile(path, kMaxSourceFileBytes, bytes);
    if (problem == FileReadProblem::CannotOpen)
        return unreadable(exercise, path, "cannot read the file");
    if (problem != FileReadProblem::None)
        return unreadable(exercise, path, "cannot read the file: " + fileReadReason(problem, kMaxSourceFileBytes));
    if (const std::size_t line = firstLineLongerThan(bytes, kMaxSourceLineLength))
        return unreadable(exercise, path,
                          "cannot read the file: line " + std::to_string(line) + " is longer than " +
                              std::to_string(kMaxSourceLineLength) + " characters, the longest line the editor takes");
    return markSource(exercise, path, bytes, extra);
}

std::size_t markAll(const Exercise& exercise, const std::vector<std::string>& files, int jobs, const ResultSink& sink,
                    const WatcherMaker& makeWatcher, const ResultFinisher& finish)
{
    const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(std::min<std::size_t>(files.size(), 4096))));
    const std::size_t ahead = kResultsAheadPerJob * static_cast<std::size_t>(threads);
    std::mutex mutex;
    std::condition_variable room;                 // a result was handed over, or the batch stopped
    std::size_t next = 0;                         // the next file to start
    std::size_t handed = 0;                       // results handed to the sink
    bool stopped = false;                         // the sink asked for no more
    bool handing = false;                         // a thread is handing results over
    std::map<std::size_t, SubmissionResult> done; // finished, waiting for one before them

    auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            room.wait(lock, [&] { return stopped || next >= files.size() || next < handed + ahead; });
            if (stopped || next >= files.size())
                return;
            const std::size_t index = next++;
            lock.unlock();
            SubmissionResult result = markInBatch(exercise, files[index], makeWatcher);
            if (finish) {
                try {
                    finish(result);
                } catch (const std::bad_alloc&) {
                }
            }
            lock.lock();
            done.emplace(index, std::move(result));
            if (handing)
                continue; // the thread handing over takes this one too
            // Whoever finds the next result in order hands it and the ones after it over,
            // outside the lock, so the others go on marking meanwhile.
            handing = true;
            while (!stopped && !done.empty() && done.begin()->first == handed) {
                SubmissionResult ready = std::move(done.begin()->second);
                done.erase(done.begin());
                lock.unlock();
                const bool more = sink(std::move(ready));
                lock.lock();
                ++handed;
                stopped = stopped || !more;
                room.notify_all();
            }
            handing = false;
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    try {
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(worker);
    } catch (const std::system_error&) {
        // No more threads to be had (a limit on processes or memory): fewer jobs.
    }
    worker();
    for (std::thread& t : pool)
        t.join();
    return handed;
}

} // namespace bytebench::exercise
