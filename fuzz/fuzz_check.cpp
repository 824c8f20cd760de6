// The check command's arguments and paths (and run --events beside it): a command line
// built from the bytes, run in-process in a scratch folder of small files: an exercise,
// submissions good and bad, one over the size limit and one with an over-long line, a
// pipe, a folder, a hard and a symbolic link to a submission, a report of an earlier run,
// a file that is no report, names that do not exist. Checked after every run:
// - the exit code is one the command documents (check 0, 1, 2; run 0 to 3);
// - no input changed: every file's bytes, inode and kind, the pipe still a pipe;
// - a report file (--junit, --events) is whole or not there: the earlier report as it
//   was, or a complete new one; no temporary file is left behind; nothing appears that
//   the command line did not name.
// Raw names from the bytes never hold '/', so nothing outside the folder is touched.
// The exercise is always one of a few names, never the pipe: the exercise loader's own
// read is not what this target is about.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cli/CliRunner.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const char* const kExercise =
    "title = \"t\"\n[limits]\nsteps = 200\n"
    "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\n"
    "[[check]]\nkind = \"port\"\nport = 1\nwrites = [1]\nmatch = \"start\"\nmessage = \"p\"\n";
const char* const kOldReport = "<?xml version=\"1.0\"?>\n<testsuites/>\n";
const char* const kOldLog = "{\"step\":0}\n";

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What an entry is: kind, inode and, for a small regular file, its bytes.
std::string identity(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "missing";
    std::string id = std::to_string(info.st_mode) + ":" + std::to_string(info.st_ino) + ":";
    if (S_ISREG(info.st_mode)) // a folder's size may follow what it holds
        id += std::to_string(info.st_size) + ":" + (info.st_size <= 100000 ? bytesOf(path) : std::string());
    if (S_ISLNK(info.st_mode))
        id += fs::read_symlink(path).string();
    return id;
}

struct Sandbox {
    fs::path dir;
    std::map<std::string, std::string> inputs; // name -> identity
    std::FILE* out = nullptr;
    std::FILE* err = nullptr;

    Sandbox()
    {
        const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/fuzz-check-XXXXXX";
        check(::mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        check(::chdir(dir.c_str()) == 0);
        put("ex.toml", kExercise);
        put("bad.toml", "title = 1\n");
        put("a.asm", "\tMOV\tAL,1\r\n\tOUT\t01\r\n\tHALT\r\n\tEND\r\n");
        put("b.asm", "L:\r\n\tOUT\t01\r\n\tJMP\tL\r\n\tEND\r\n");
        put("bad.asm", "\tMOV\tXL,1\r\n\tEND\r\n");
        put("long.asm", "\tHALT\r\n;" + std::string(65536, 'x') + "\r\n\tEND\r\n");
        put("notes.txt", "notes\n");
        put("big.asm", "");
        fs::resize_file("big.asm", 1024 * 1024 + 1);
        check(::mkfifo("pipe", 0600) == 0);
        fs::create_directory("dir");
        check(::link("a.asm", "hard.asm") == 0);
        fs::create_symlink("b.asm", "link.asm");
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            inputs[e.path().filename().string()] = identity(e.path());
        resetReports();
        out = std::tmpfile();
        err = std::tmpfile();
        check(out && err);
    }

    ~Sandbox()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    static void put(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
    // The reports of an earlier run, which a new run may replace, whole.
    static void resetReports()
    {
        put("report.xml", kOldReport);
        put("events.jsonl", kOldLog);
    }
};

Sandbox& sandbox()
{
    static Sandbox box;
    return box;
}

// One byte per token; a byte from 0xE0 on starts a raw name, its length in the next byte.
const char* const kTokens[] = {
    "--json",
    "--jobs",
    "--junit",
    "--events",
    "--",
    "ex.toml",
    "bad.toml",
    "a.asm",
    "b.asm",
    "bad.asm",
    "long.asm",
    "big.asm",
    "pipe",
    "dir",
    "hard.asm",
    "link.asm",
    "missing.asm",
    "report.xml",
    "events.jsonl",
    "notes.txt",
    "out.xml",
    "e.jsonl",
    "./a.asm",
    "dir/../a.asm",
    "dir/x.xml",
    "no/such.xml",
    "/dev/null",
    "",
    "1",
    "2",
    "3",
    "0",
    "-1",
    "1024",
    "1025",
    "99999999999",
    "--jobs=2",
    "--max-steps",
    "10",
    "--trace",
    "--unknown",
    "-",
    ".",
    "..",
    "--junit=out.xml",
    "a.asm.XXXXXX",
};
constexpr std::size_t kTokenCount = sizeof kTokens / sizeof kTokens[0];
const char* const kExercises[] = {"ex.toml", "bad.toml", "missing.toml", "a.asm", "dir", "report.xml"};

bool wholeReport(const std::string& name, const std::string& bytes)
{
    if (bytes.starts_with("{")) { // an event log: it ends with the stop
        const std::size_t last = bytes.rfind('\n', bytes.size() >= 2 ? bytes.size() - 2 : 0);
        const std::string_view line = std::string_view(bytes).substr(last == std::string::npos ? 0 : last + 1);
        return bytes == kOldLog || (bytes.ends_with("}\n") && line.find("\"event\":\"stop\"") != line.npos);
    }
    return bytes == kOldReport || (bytes.starts_with("<?xml") && bytes.ends_with("</testsuites>\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sandbox& box = sandbox();
    std::size_t at = 0;
    auto next = [&]() -> unsigned { return at < size ? data[at++] : 0U; };

    std::vector<std::string> args = {"bytebench-cli"};
    const unsigned command = next();
    const bool run = command % 8 == 7;
    if (run) {
        args.push_back("run");
        args.push_back(kTokens[5 + next() % 18]); // a file of the folder
    } else {
        args.push_back("check");
        args.push_back(kExercises[next() % (sizeof kExercises / sizeof kExercises[0])]);
    }
    while (at < size && args.size() < 20) {
        const unsigned token = next();
        if (token < 0xE0) {
            args.emplace_back(kTokens[token % kTokenCount]);
            continue;
        }
        std::string raw;
        for (unsigned n = next() % 24; n > 0 && at < size; --n) {
            const char c = static_cast<char>(next());
            raw += c == '/' || c == '\0' ? '_' : c;
        }
        args.push_back(raw);
    }
    if (run) // a run stops soon, whatever the bytes asked for
        args.insert(args.end(), {"--max-steps", "300"});
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());

    check(::ftruncate(::fileno(box.out), 0) == 0 && ::ftruncate(::fileno(box.err), 0) == 0);
    std::rewind(box.out);
    std::rewind(box.err);
    const int code = bytebench::cli::runCli(static_cast<int>(argv.size()), argv.data(), box.out, box.err);
    check(code >= 0 && code <= (run ? 3 : 2));

    const std::set<std::string> named(args.begin(), args.end());
    for (const fs::directory_entry& e : fs::directory_iterator(box.dir)) {
        const std::string name = e.path().filename().string();
        const auto input = box.inputs.find(name);
        if (input != box.inputs.end()) {
            check(identity(e.path()) == input->second);
            continue;
        }
        if (name == "report.xml" || name == "events.jsonl") {
            check(wholeReport(name, bytesOf(e.path())));
            continue;
        }
        // Anything else is a report the command line named, written whole; a temporary
        // file left behind would have a name no argument has.
        check(named.count(name) == 1 || named.count("./" + name) == 1 || named.count("--junit=" + name) == 1);
        check(fs::is_regular_file(fs::symlink_status(e.path())) && wholeReport(name, bytesOf(e.path())));
        fs::remove(e.path());
    }
    for (const fs::directory_entry& e : fs::directory_iterator(box.dir / "dir")) {
        check(named.count("dir/" + e.path().filename().string()) == 1);
        fs::remove(e.path());
    }
    for (const auto& [name, id] : box.inputs)
        check(fs::exists(fs::symlink_status(box.dir / name)));
    Sandbox::resetReports();
    return 0;
}
