// markAll's finish: it takes each result on the job that marked it (so work on a result
// is spread over the jobs), its result is what is handed over, in the files' order, and a
// finish that runs out of memory leaves the result as it was marked.
#include <gtest/gtest.h>

#include <mutex>
#include <new>
#include <thread>

#include "exercise/Marking.h"

namespace bytebench::exercise::test {
namespace {

// Remembers the thread that made it: the one that runs the submission it watches.
struct ThreadTag : EventSink {
    std::thread::id made = std::this_thread::get_id();
    void event(const Event&) override {}
};

TEST(BatchFinish, RunsOnTheJobThatMarkedEachResultAndItsWorkIsHandedOver)
{
    LoadError error;
    const std::optional<Exercise> ex =
        loadExercise(BYTEBENCH_SOURCE_DIR "/examples/exercises/traffic_lights.toml", error);
    ASSERT_TRUE(ex) << error.text();
    const char* const programs[] = {"traffic_lights.asm", "counted_loop.asm", "no-such-file.asm", "thermostat.asm"};
    std::vector<std::string> files;
    for (int i = 0; i < 24; ++i)
        files.push_back(BYTEBENCH_SOURCE_DIR "/examples/" + std::string(programs[i % 4]));
    // One path of its own, whose finish runs out of memory.
    const std::string outOfMemory = files[5] = BYTEBENCH_SOURCE_DIR "/examples/./counted_loop.asm";

    for (const int jobs : {1, 3}) {
        std::mutex mutex;
        std::size_t finished = 0, elsewhere = 0;
        const ResultFinisher finish = [&](SubmissionResult& r) {
            if (const auto* tag = dynamic_cast<const ThreadTag*>(r.watcher.get())) {
                const std::lock_guard lock(mutex);
                elsewhere += tag->made != std::this_thread::get_id();
            }
            {
                const std::lock_guard lock(mutex);
                ++finished;
            }
            if (r.file == outOfMemory)
                throw std::bad_alloc();
            r.page = "page of " + r.file;
        };
        std::vector<SubmissionResult> handed;
        markAll(
            *ex, files, jobs,
            [&](SubmissionResult&& r) {
                handed.push_back(std::move(r));
                return true;
            },
            [] { return std::make_shared<ThreadTag>(); }, finish);

        EXPECT_EQ(finished, files.size()) << jobs << " jobs";
        EXPECT_EQ(elsewhere, 0u) << jobs << " jobs";
        ASSERT_EQ(handed.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(handed[i].file, files[i]);
            EXPECT_EQ(handed[i].page, i == 5 ? "" : "page of " + files[i]) << i;
        }
        EXPECT_TRUE(handed[0].passed);
        EXPECT_EQ(handed[2].stop, "unreadable");
        EXPECT_EQ(handed[5].stop, handed[1].stop) << "marked as any other";
        EXPECT_EQ(handed[5].steps, handed[1].steps);
    }
}

} // namespace
} // namespace bytebench::exercise::test
