#include "exercise/Marking.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "exercise/EventRun.h"
#include "exercise/Observer.h"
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
        for (Check& c : checks_)
            c.event(e);
        if (extra_)
            extra_->event(e);
    }
    std::vector<Check>& checks() { return checks_; }

private:
    std::vector<Check> checks_;
    EventSink* extra_;
};

// 1-based line of a CR LF offset.
int lineOf(const std::string& text, int pos)
{
    int line = 1;
    for (int i = 0; i + 1 < static_cast<int>(text.size()) && i < pos; ++i)
        if (text[static_cast<std::size_t>(i)] == '\r' && text[static_cast<std::size_t>(i) + 1] == '\n')
            ++line;
    return line;
}

} // namespace

SubmissionResult markSource(const Exercise& exercise, const std::string& file, std::string_view source,
                            EventSink* extra, const std::atomic<bool>* cancel)
{
    SubmissionResult out;
    out.file = file;
    const std::string text = toCrLf(source);
    CheckSet set(exercise, extra);
    Observer observer(nullptr, set, text, exercise.keys);
    Machine machine(&observer);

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
    return out;
}

SubmissionResult markFile(const Exercise& exercise, const std::string& path)
{
    std::error_code ec;
    std::ifstream in;
    std::string bytes;
    if (std::filesystem::is_regular_file(path, ec)) {
        in.open(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!in.is_open() || in.bad()) {
        SubmissionResult out;
        out.file = path;
        out.problem = "cannot read the file";
        out.stop = "unreadable";
        for (std::size_t i = 0; i < exercise.checks.size(); ++i) {
            CheckOutcome outcome;
            outcome.result.verdict = Verdict::Failed;
            outcome.result.detail = "the submission could not be read";
            out.checks.push_back(std::move(outcome));
        }
        return out;
    }
    return markSource(exercise, path, bytes);
}

std::vector<SubmissionResult> markAll(const Exercise& exercise, const std::vector<std::string>& files, int jobs)
{
    std::vector<SubmissionResult> results(files.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++)
            results[i] = markFile(exercise, files[i]);
    };
    const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(files.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    return results;
}

} // namespace bytebench::exercise
