#pragma once
// Runs the built bytebench-cli binary in a scratch folder and captures what it printed.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonValue.h"

namespace bytebench::test {

struct CliResult {
    int exitCode = -1; // 128 + signal number when the process was killed
    std::string out, err;
};

// Limits set on the runner's process; 0 for none.
struct ProcessLimits {
    unsigned cpuSeconds = 0;      // RLIMIT_CPU: the kernel ends the process (SIGXCPU)
    std::size_t addressSpace = 0; // RLIMIT_AS, bytes: allocations beyond it fail
    std::size_t fileSize = 0;     // RLIMIT_FSIZE, bytes: writes beyond it fail (EFBIG)
    unsigned timeoutSeconds = 0;  // wall time, then SIGKILL: a hang fails instead of waiting
};

// The whole file, byte for byte.
std::string readBytes(const std::filesystem::path& path);

// Each test gets a fresh folder to write sources into; the CLI runs inside it, so the
// file names it prints are the short names given here.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path write(const std::string& name, const std::string& bytes);
    CliResult cli(const std::vector<std::string>& args) const;
    // The same with stdout on stdoutPath ("": a file in the folder; null: closed).
    CliResult cliTo(const std::vector<std::string>& args, const char* stdoutPath,
                    const ProcessLimits& limits = {}) const;
    CliResult cliLimited(const std::vector<std::string>& args, const ProcessLimits& limits) const
    {
        return cliTo(args, "", limits);
    }
    // Runs with --json appended, expects valid JSON on stdout and returns it.
    JsonValue cliJson(std::vector<std::string> args) const;

    std::filesystem::path dir_;
};

std::filesystem::path sourceDir(); // the repository
std::filesystem::path examplesDir();
std::filesystem::path goldenDir();
// Whether the runner under test is the ASan build, which reserves far more address
// space than it uses: an address-space limit means nothing to it.
bool sanitizedCli();

} // namespace bytebench::test
