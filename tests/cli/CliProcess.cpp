/*
 * Starts the command-line program as a child process and hands back its exit code and both output
 * streams. SetUp gives each test its own folder, write fills it with sources, and TearDown deletes
 * it. Every run ends in cliTo, which forks, points the child's streams at files, applies the
 * limits and executes the program, while the parent waits and then reads the files back.
 */
#include "CliProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bytebench::test {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

fs::path sourceDir()
{
    return BYTEBENCH_SOURCE_DIR;
}
fs::path examplesDir()
{
    return sourceDir() / "examples";
}
fs::path goldenDir()
{
    return sourceDir() / "tests" / "cli" / "golden";
}

void CliTest::SetUp()
{
    // mkdtemp overwrites the X's in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (fs::path(::testing::TempDir()) / "bytebench-cli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void CliTest::TearDown()
{
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

fs::path CliTest::write(const std::string& name, const std::string& bytes)
{
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

CliResult CliTest::cli(const std::vector<std::string>& args) const
{
    return cliTo(args, "");
}

bool sanitizedCli()
{
    // Judged by the binary's path alone: the build folder's name must keep this word.
    return std::string_view(BYTEBENCH_CLI).find("sanitized") != std::string_view::npos;
}

namespace {

void setLimit(int resource, rlim_t value)
{
    if (value == 0)
        return;
    // Soft and hard limit are equal, so an unprivileged program cannot raise its own limit again.
    const rlimit limit{value, value};
    if (::setrlimit(resource, &limit) != 0)
        ::_exit(125);
}

// waitpid, killing the child once `seconds` (0: never) of wall time have passed.
bool waitFor(pid_t pid, unsigned seconds, int& status)
{
    if (seconds == 0)
        return ::waitpid(pid, &status, 0) == pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // With WNOHANG, 0 means still running; otherwise it is the pid, or -1 on failure.
        if (done != 0)
            return done == pid;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            // The killed child must still be reaped; its status then gives exit code 128 + 9 =
            // 137.
            return ::waitpid(pid, &status, 0) == pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

CliResult CliTest::cliTo(const std::vector<std::string>& args, const char* stdoutPath,
                         const ProcessLimits& limits) const
{
    const fs::path outPath = dir_ / ".stdout", errPath = dir_ / ".stderr";
    std::vector<char*> argv;
    std::string program = BYTEBENCH_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    // argv points into these strings, so copies must not change before execv.
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before the chdir, so a relative stdoutPath is resolved against the test's own
        // working directory.
        const char* outName = stdoutPath && *stdoutPath ? stdoutPath : outPath.c_str();
        const int out = ::open(outName, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::chdir(dir_.c_str()) != 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(126);
        if (!stdoutPath)
            ::close(1);
        setLimit(RLIMIT_CPU, limits.cpuSeconds);
        setLimit(RLIMIT_AS, limits.addressSpace);
        // An ignored signal stays ignored across execv.
        if (limits.fileSize != 0)
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        setLimit(RLIMIT_FSIZE, limits.fileSize);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    CliResult result;
    int status = 0;
    if (pid < 0 || !waitFor(pid, limits.timeoutSeconds, status))
        return result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readBytes(outPath);
    result.err = readBytes(errPath);
    return result;
}

JsonValue CliTest::cliJson(std::vector<std::string> args) const
{
    args.push_back("--json");
    const CliResult result = cli(args);
    // Codes 1 to 3 still come with JSON; 126, 127 and signal deaths fail here.
    EXPECT_LT(result.exitCode, 4) << result.err;
    EXPECT_TRUE(result.out.ends_with("\n"));
    std::optional<JsonValue> json = parseJson(result.out);
    EXPECT_TRUE(json.has_value()) << "not JSON: " << result.out;
    return json.value_or(JsonValue{});
}

} // namespace bytebench::test
