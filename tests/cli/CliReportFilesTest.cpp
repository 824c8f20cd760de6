// The files the CLI writes besides stdout (check --junit, run --events): never over a
// file the command reads or a file that is no such report, never onto a pipe or a
// device, always whole or not at all; and file names shown to a terminal escaped.
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "CliProcess.h"

namespace bytebench::test {
namespace {

namespace fs = std::filesystem;

const char* const kHaltExercise = "title = \"Halts\"\n[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\n";
const char* const kHalt = "\tHALT\r\n\tEND\r\n";

class CliReportFiles : public CliTest {
protected:
    // Every entry of the folder but the captured streams: its kind and, for a regular
    // file, its bytes.
    std::map<std::string, std::string> folder() const
    {
        std::map<std::string, std::string> entries;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            if (name == ".stdout" || name == ".stderr")
                continue;
            const fs::file_status status = fs::symlink_status(e.path());
            entries[name] = fs::is_regular_file(status) ? "file " + readBytes(e.path())
                            : fs::is_symlink(status)    ? "link " + fs::read_symlink(e.path()).string()
                                                        : "kind " + std::to_string(static_cast<int>(status.type()));
        }
        return entries;
    }
};

// Each refusal comes before anything runs: exit 2, the reason on stderr (and as the JSON
// error object with --json), nothing written, nothing changed in the folder, at once even
// for a pipe (opening one to write would wait for a reader for ever).
TEST_F(CliReportFiles, AReportNeverReplacesAnInputAPipeOrAFileThatIsNoReport)
{
    write("halt.toml", kHaltExercise);
    write("a.asm", kHalt);
    write("b.asm", kHalt);
    write("notes.txt", "my notes\n");
    write("empty.xml", "");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(::link((dir_ / "a.asm").c_str(), (dir_ / "hard.asm").c_str()), 0);
    fs::create_symlink("a.asm", dir_ / "link.asm");
    fs::create_directory(dir_ / "sub");

    struct Case {
        std::vector<std::string> args;
        std::string why;
    };
    const std::vector<Case> cases = {
        // `--junit *.asm`: the first submission taken as the report's name.
        {{"check", "halt.toml", "--junit", "a.asm", "b.asm"}, "a.asm: it holds something other than a JUnit report"},
        {{"check", "halt.toml", "a.asm", "b.asm", "--junit", "b.asm"}, "b.asm: it is also the input b.asm"},
        {{"check", "halt.toml", "a.asm", "--junit", "halt.toml"}, "halt.toml: it is also the input halt.toml"},
        {{"check", "halt.toml", "a.asm", "--junit", "hard.asm"}, "hard.asm: it is also the input a.asm"},
        {{"check", "halt.toml", "a.asm", "--junit", "link.asm"}, "link.asm: it is also the input a.asm"},
        {{"check", "halt.toml", "link.asm", "--junit", "a.asm"}, "a.asm: it is also the input link.asm"},
        {{"check", "halt.toml", "a.asm", "--junit", "sub/../a.asm"}, "sub/../a.asm: it is also the input a.asm"},
        {{"check", "halt.toml", "a.asm", "gone.asm", "--junit", "./gone.asm"},
         "./gone.asm: it is also the input gone.asm"},
        {{"check", "halt.toml", "a.asm", "--junit", "notes.txt"},
         "notes.txt: it holds something other than a JUnit report"},
        {{"check", "halt.toml", "a.asm", "--junit", "pipe"}, "pipe: it is not a regular file"},
        {{"check", "halt.toml", "a.asm", "--junit", "sub"}, "sub: it is not a regular file"},
        {{"check", "halt.toml", "a.asm", "--junit", "/dev/null"}, "/dev/null: it is not a regular file"},
        {{"run", "a.asm", "--events", "a.asm"}, "a.asm: it is also the input a.asm"},
        {{"run", "a.asm", "--events", "link.asm"}, "link.asm: it is also the input a.asm"},
        {{"run", "link.asm", "--events", "hard.asm"}, "hard.asm: it is also the input link.asm"},
        {{"run", "a.asm", "--events", "b.asm"}, "b.asm: it holds something other than an event log"},
        {{"run", "a.asm", "--events", "pipe"}, "pipe: it is not a regular file"},
        {{"run", "a.asm", "--events", "/dev/null"}, "/dev/null: it is not a regular file"},
    };
    const std::map<std::string, std::string> before = folder();
    ProcessLimits limits;
    limits.timeoutSeconds = 30;
    for (const Case& c : cases) {
        const std::string why = "Cannot write file " + c.why;
        const CliResult r = cliLimited(c.args, limits);
        EXPECT_EQ(r.exitCode, 2) << why;
        EXPECT_EQ(r.err, why + "\n");
        EXPECT_EQ(r.out, "");
        std::vector<std::string> json = c.args;
        json.push_back("--json");
        const CliResult j = cliLimited(json, limits);
        EXPECT_EQ(j.exitCode, 2) << why;
        EXPECT_EQ(j.out, "{\"error\":\"" + why + "\",\"version\":\"" BYTEBENCH_VERSION "\"}\n");
        EXPECT_EQ(folder(), before) << why;
    }
    // An empty file, a report of an earlier run and a new name are written.
    EXPECT_EQ(cli({"check", "halt.toml", "a.asm", "--junit", "empty.xml"}).exitCode, 0);
    EXPECT_EQ(cli({"check", "halt.toml", "a.asm", "--junit", "empty.xml"}).exitCode, 0);
    EXPECT_EQ(cli({"run", "a.asm", "--events", "new.jsonl"}).exitCode, 0);
    EXPECT_EQ(cli({"run", "a.asm", "--events", "new.jsonl"}).exitCode, 0);
    EXPECT_TRUE(readBytes(dir_ / "empty.xml").starts_with("<?xml"));
}

// A report is written beside its file and renamed over it at the end: the file is the
// old report or the whole new one, with its permissions; a symbolic link to it stays a
// link. When the report cannot be written whole (a full disk, here a file size limit)
// or stdout fails, the old file stays as it was and no temporary file is left behind.
TEST_F(CliReportFiles, AReportReplacesItsFileWholeOrNotAtAll)
{
    write("halt.toml", kHaltExercise);
    std::vector<std::string> args = {"check", "halt.toml"};
    for (int i = 0; i < 20; ++i) {
        args.push_back("s" + std::to_string(i) + ".asm");
        write(args.back(), kHalt);
    }
    const std::string old = "<?xml version=\"1.0\"?><testsuites/>\n";
    write("r.xml", old);
    ::chmod((dir_ / "r.xml").c_str(), 0640);
    fs::create_symlink("r.xml", dir_ / "link.xml");
    std::vector<std::string> junit = args;
    junit.insert(junit.end(), {"--junit", "link.xml"});
    const std::map<std::string, std::string> before = folder();

    ProcessLimits small;
    small.fileSize = 2000; // the table fits, the report of 20 submissions does not
    CliResult r = cliLimited(junit, small);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Cannot write file link.xml\n");
    EXPECT_TRUE(r.out.ends_with("20 submissions: 20 passed, 0 failed\n")) << r.out;
    EXPECT_EQ(folder(), before);

    r = cliTo(junit, "/dev/full");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(folder(), before);

    r = cli(junit);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string report = readBytes(dir_ / "r.xml");
    EXPECT_TRUE(
        report.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"Halts\" tests=\"20\""))
        << report;
    EXPECT_TRUE(report.ends_with("</testsuites>\n"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.xml"));
    EXPECT_EQ(fs::status(dir_ / "r.xml").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::map<std::string, std::string> after = folder();
    after["r.xml"] = before.at("r.xml");
    EXPECT_EQ(after, before); // nothing else appeared

    // The event log the same way: a log that cannot be written whole is exit 2, with the
    // JSON error object, and the earlier log stays.
    write("loop.asm", "L:\r\n\tOUT\t01\r\n\tJMP\tL\r\n\tEND\r\n"); // an event every other step
    write("e.jsonl", "{\"old\":1}\n");
    const std::map<std::string, std::string> logs = folder();
    r = cliLimited({"run", "loop.asm", "--max-steps", "1000", "--events", "e.jsonl", "--json"}, small);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Cannot write file e.jsonl\n");
    EXPECT_EQ(r.out, "{\"error\":\"Cannot write file e.jsonl\",\"version\":\"" BYTEBENCH_VERSION "\"}\n");
    EXPECT_EQ(folder(), logs);
    EXPECT_EQ(cli({"run", "loop.asm", "--max-steps", "1000", "--events", "e.jsonl"}).exitCode, 3);
    EXPECT_TRUE(readBytes(dir_ / "e.jsonl").ends_with("\"event\":\"stop\",\"ip\":\"02\",\"reason\":\"step-limit\"}\n"));
}

// A submission's name goes to the table as it is, but for the control characters a
// terminal acts on: a carriage return or an escape sequence could make a failing line
// look like a pass. The JSON keeps the name byte for byte (escaped as JSON escapes).
TEST_F(CliReportFiles, FileNamesReachTheTerminalEscaped)
{
    write("halt.toml", kHaltExercise);
    const std::vector<std::pair<std::string, std::string>> names = {
        {"cr\rpass.asm", "cr\\rpass.asm"},
        {"esc\x1b[32m.asm", "esc\\x1b[32m.asm"},
        {"tab\tnl\n.asm", "tab\\tnl\\n.asm"},
        {"del\x7f.asm", "del\\x7f.asm"},
        {"bell\x07.asm", "bell\\x07.asm"},
        {"csi\x9b"
         "2J.asm",
         "csi\\x9b2J.asm"}, // a raw C1 byte
        {"csi\xc2\x9b"
         "2J.asm",
         "csi\\xc2\\x9b2J.asm"},                                        // U+009B in UTF-8
        {"caf\xc3\xa9\xe2\x82\xac.asm", "caf\xc3\xa9\xe2\x82\xac.asm"}, // UTF-8 letters stay
        {"x\xe9.asm", "x\xe9.asm"},                                     // so does a Latin-1 byte
    };
    std::vector<std::string> args = {"check", "halt.toml"};
    for (const auto& [name, shown] : names) {
        write(name, "L:\r\n\tJMP\tL\r\n\tEND\r\n");
        args.push_back(name);
    }
    const CliResult table = cli(args);
    EXPECT_EQ(table.exitCode, 1);
    for (const auto& [name, shown] : names)
        EXPECT_NE(table.out.find("step-limit          100000  " + shown + "\n"), std::string::npos) << shown << "\n"
                                                                                                    << table.out;
    for (const char c : table.out) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7F && byte != 0x9B)) << static_cast<int>(byte);
    }
    args.push_back("--json");
    std::istringstream json(cli(args).out);
    std::string line;
    for (const auto& [name, shown] : names) {
        ASSERT_TRUE(std::getline(json, line));
        EXPECT_EQ(parseJson(line).value_or(JsonValue{})["file"].text, name);
    }

    // run's plain lines name the file escaped as well.
    write("bad\r.asm", "\tMOV\tXL,1\r\n\tEND\r\n");
    const CliResult bad = cli({"assemble", "bad\r.asm"});
    EXPECT_TRUE(bad.err.starts_with("bad\\r.asm:1:6: error: ")) << bad.err;
    EXPECT_EQ(cli({"run", "no\x1b[2K.asm"}).err, "Cannot open file no\\x1b[2K.asm\n");
}

} // namespace
} // namespace bytebench::test
