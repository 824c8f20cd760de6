// --trace makes the runner step one clock tick at a time; without it the machine runs
// the ticks between timer events in one go. The report must not tell them apart.
#include "CliProcess.h"

namespace bytebench::test {
namespace {

namespace fs = std::filesystem;

class TraceParity : public CliTest {};

TEST_F(TraceParity, EveryExampleReportsTheSameWithAndWithoutTrace)
{
    const std::vector<std::vector<std::string>> timings = {
        {},
        {"--clock-ms", "7", "--hw-timer-ms", "50"},
        {"--clock-ms", "1000", "--hw-timer-ms", "1000"},
    };
    int runs = 0;
    for (const auto& entry : fs::directory_iterator(examplesDir())) {
        if (entry.path().extension() != ".asm")
            continue;
        for (const auto& timing : timings) {
            std::vector<std::string> args = {
                "run", entry.path().string(), "--json", "--max-steps", "20000", "--keys", "Hi\\r\\e"};
            args.insert(args.end(), timing.begin(), timing.end());
            const CliResult plain = cli(args);
            args.push_back("--trace");
            const CliResult traced = cli(args);
            EXPECT_EQ(plain.exitCode, traced.exitCode) << entry.path();
            EXPECT_EQ(plain.out, traced.out) << entry.path() << " " << (timing.empty() ? "" : timing[1]);
            ++runs;
        }
    }
    EXPECT_GE(runs, 30);
}

} // namespace
} // namespace bytebench::test
