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
    CliResult cliTo(const std::vector<std::string>& args, const char* stdoutPath) const;
    // Runs with --json appended, expects valid JSON on stdout and returns it.
    JsonValue cliJson(std::vector<std::string> args) const;

    std::filesystem::path dir_;
};

std::filesystem::path sourceDir(); // the repository
std::filesystem::path examplesDir();
std::filesystem::path goldenDir();

} // namespace bytebench::test
