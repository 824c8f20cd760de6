// check --report DIR: every page is written and well-formed, hostile names and sources
// stay text, the timeline draws one mark a write up to its bound, page names never leave
// DIR, and a DIR that cannot take the report is refused before anything is marked.
#include <map>
#include <regex>
#include <set>

#include "CliProcess.h"
#include "cli/HtmlReport.h"

namespace bytebench::test {
namespace {

namespace fs = std::filesystem;

// Empty when the page is well-formed as XML would have it (every element closed, in
// order; attributes quoted; & only in a reference; no raw < or > in text, no control
// character), else what is wrong and where. The doctype and the style sheet are skipped.
std::string wellFormed(const std::string& html)
{
    std::vector<std::string> open;
    const std::regex reference("^&(#[0-9]+|#x[0-9A-Fa-f]+|[a-z]+);");
    auto where = [&](std::size_t i) { return " at " + std::to_string(i) + ": " + html.substr(i, 60); };
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
            return "a control character" + where(i);
        if (c == '&') {
            std::smatch m;
            const std::string rest = html.substr(i, 16);
            if (!std::regex_search(rest, m, reference))
                return "a bare &" + where(i);
            i += static_cast<std::size_t>(m.length(0));
            continue;
        }
        if (c == '>')
            return "a bare >" + where(i);
        if (c != '<') {
            ++i;
            continue;
        }
        if (html.compare(i, 9, "<!DOCTYPE") == 0) {
            i = html.find('>', i) + 1;
            continue;
        }
        const std::size_t end = html.find('>', i);
        if (end == std::string::npos)
            return "a tag that never ends" + where(i);
        std::string tag = html.substr(i + 1, end - i - 1);
        i = end + 1;
        if (tag.starts_with('/')) {
            if (open.empty() || open.back() != tag.substr(1))
                return "</" + tag.substr(1) + "> closes " + (open.empty() ? "nothing" : open.back()) + where(end);
            open.pop_back();
            continue;
        }
        const bool selfClosed = tag.ends_with('/');
        if (selfClosed)
            tag.pop_back();
        const std::size_t space = tag.find(' ');
        const std::string name = tag.substr(0, space);
        if (!std::regex_match(name, std::regex("[a-z][a-z0-9]*")))
            return "a bad tag name '" + name + "'" + where(end);
        const std::string attributes = space == std::string::npos ? "" : tag.substr(space);
        if (!std::regex_match(attributes, std::regex("( [a-zA-Z][a-zA-Z0-9-]*=\"[^\"<>]*\")* ?")))
            return "bad attributes in <" + name + ">" + where(end);
        if (name == "style") {
            i = html.find("</style>", i);
            if (i == std::string::npos)
                return "a style that never ends";
            i += 8;
            continue;
        }
        if (!selfClosed)
            open.push_back(name);
    }
    return open.empty() ? "" : "<" + open.back() + "> never closed";
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::set<std::string> filesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

const char* const kLights = "Start:\r\n\tMOV\tAL,30\r\n\tOUT\t01\r\n\tMOV\tAL,50\r\n\tOUT\t01\r\n\tMOV\tAL,84\r\n"
                            "\tOUT\t01\r\n\tMOV\tAL,88\r\n\tOUT\t01\r\n\tJMP\tStart\r\n\tEND\r\n";

std::string lightsExercise(int steps)
{
    return "title = \"Lights <&> \\\"one\\\"\"\n[limits]\nsteps = " + std::to_string(steps) +
           "\n[[check]]\nkind = \"port\"\nport = 1\nwrites = [0x30, 0x50, 0x84, 0x88]\nmatch = \"cycle\"\n"
           "message = \"The </td> phases\"\n"
           "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"Stop.\"\n";
}

class CliCheckPages : public CliTest {};

TEST_F(CliCheckPages, EveryPageIsWrittenWellFormedAndEscaped)
{
    write("ex.toml", lightsExercise(50));
    write("alice.asm", kLights);
    fs::create_directory(dir_ / "<script>");
    write("<script>/\"q'&\x01\x1b[31m.asm", "\tMOV\tAL,<b>\r\n\tEND\r\n");
    // Latin-1 bytes and a source line that is markup.
    write("caf\xe9.asm", "; <script>alert(1)</script>\r\n\tHALT\r\n\tEND\r\n");
    const CliResult r = cli({"check", "ex.toml", "alice.asm", "<script>/\"q'&\x01\x1b[31m.asm", "caf\xe9.asm",
                             "../x.asm", "--report", "out/pages", "--json"});
    EXPECT_EQ(r.exitCode, 1) << r.err;

    // The folder is made; a page a submission, named by its number and last name, and
    // the one of "../x.asm" (which could not be read) inside DIR too.
    EXPECT_EQ(filesIn(dir_ / "out" / "pages"),
              (std::set<std::string>{"index.html", "0001-alice.asm.html", "0002-_q_____31m.asm.html",
                                     "0003-caf_.asm.html", "0004-x.asm.html"}));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "x.asm.html"));
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "x.asm.html"));

    for (const auto& name : filesIn(dir_ / "out" / "pages")) {
        const std::string page = readBytes(dir_ / "out" / "pages" / name);
        EXPECT_EQ(wellFormed(page), "") << name;
        EXPECT_EQ(page.find("<script"), std::string::npos) << name;
        EXPECT_EQ(page.find("</td> phases"), std::string::npos) << name;
        EXPECT_EQ(count(page, "http"), count(page, "http://www.w3.org/2000/svg")) << name << ": nothing from outside";
    }
    const std::string hostile = readBytes(dir_ / "out" / "pages" / "0002-_q_____31m.asm.html");
    EXPECT_NE(hostile.find("<h1>&lt;script&gt;/&quot;q&#39;&amp;\\x01\\x1b[31m.asm</h1>"), std::string::npos)
        << hostile;
    // The assembler's error with its line, as `assemble` prints it.
    EXPECT_NE(hostile.find("&lt;script&gt;/&quot;q&#39;&amp;\\x01\\x1b[31m.asm:1:9: error: "), std::string::npos)
        << hostile;
    EXPECT_NE(readBytes(dir_ / "out" / "pages" / "0003-caf_.asm.html").find("caf&#xE9;.asm"), std::string::npos);
    EXPECT_NE(readBytes(dir_ / "out" / "pages" / "0004-x.asm.html").find("cannot read the file"), std::string::npos);

    const std::string index = readBytes(dir_ / "out" / "pages" / "index.html");
    EXPECT_NE(index.find("<h1>Lights &lt;&amp;&gt; &quot;one&quot;</h1>"), std::string::npos) << index;
    EXPECT_NE(index.find("4 submissions: 0 passed, 4 failed"), std::string::npos) << index;
    for (const char* page :
         {"0001-alice.asm.html", "0002-_q_____31m.asm.html", "0003-caf_.asm.html", "0004-x.asm.html"})
        EXPECT_NE(index.find(std::string("href=\"") + page + "\""), std::string::npos) << page;
    // The score histogram has a bar for 0, 1 and 2 of the two checks.
    EXPECT_EQ(count(index, "class=\"score\""), 3u);
}

// The summary's histogram counts points when the exercise sets them: a bar a score (they
// step by the checks' greatest common points), ranges of scores past two dozen bars, and
// checks passed, as ever, when no check sets points.
TEST_F(CliCheckPages, TheScoreHistogramIsInPointsWhenTheExerciseSetsThem)
{
    write("lights.asm", kLights);                      // passes the port check only
    write("halt.asm", "\tHALT\r\n\tEND\r\n");          // passes the stop check only
    write("broken.asm", "\tMOV\tAL,<b>\r\n\tEND\r\n"); // passes nothing
    const struct {
        const char *portPoints, *stopPoints, *heading;
        std::size_t bars;
        std::map<std::string, int> counts; // bar title without its count -> count, where not 0
    } cases[] = {
        {"", "", "checks passed", 3, {{"0 of 2", 1}, {"1 of 2", 2}}},
        {"2", "3", "points out of 5", 6, {{"0 of 5 points", 1}, {"2 of 5 points", 1}, {"3 of 5 points", 1}}},
        {"0.5", "1.5", "points out of 2", 5, {{"0 of 2 points", 1}, {"0.5 of 2 points", 1}, {"1.5 of 2 points", 1}}},
        {"1", "100", "points out of 101", 21, {{"0 to 4 of 101 points", 2}, {"100 to 101 of 101 points", 1}}},
    };
    const std::regex bar("<rect class=\"score\"[^>]*><title>([0-9]+) with ([^<]*)</title>");
    for (const auto& c : cases) {
        std::string exercise = lightsExercise(50);
        if (*c.portPoints) {
            exercise.insert(exercise.find("[[check]]\nkind = \"stop\""),
                            "points = " + std::string(c.portPoints) + "\n");
            exercise += "points = " + std::string(c.stopPoints) + "\n";
        }
        write("ex.toml", exercise);
        const CliResult r = cli({"check", "ex.toml", "lights.asm", "halt.asm", "broken.asm", "--report", "pages"});
        ASSERT_EQ(r.exitCode, 1) << r.err;
        const std::string index = readBytes(dir_ / "pages" / "index.html");
        EXPECT_EQ(wellFormed(index), "");
        EXPECT_NE(index.find(std::string("<h2>Scores (") + c.heading + ")</h2>"), std::string::npos) << c.heading;
        std::size_t bars = 0;
        std::map<std::string, int> counts;
        for (auto it = std::sregex_iterator(index.begin(), index.end(), bar); it != std::sregex_iterator(); ++it) {
            ++bars;
            if (const int n = std::stoi((*it)[1]); n > 0)
                counts[(*it)[2]] = n;
        }
        EXPECT_EQ(bars, c.bars) << c.heading;
        EXPECT_EQ(counts, c.counts) << c.heading;
    }
}

// Pages are built on the jobs that mark the submissions: on any number of jobs the folder
// holds the same pages under the same names, byte for byte, and the summary lists them in
// the order of the files.
TEST_F(CliCheckPages, ThePagesDoNotDependOnTheNumberOfJobs)
{
    write("ex.toml", lightsExercise(200));
    std::vector<std::string> args{"check", "ex.toml"};
    for (int i = 0; i < 30; ++i) {
        std::string text = kLights;
        if (i % 3 == 1)
            text.replace(text.find("AL,84"), 5, "AL,48");
        if (i % 7 == 2)
            text = "\tMOV\tXL,1\r\n\tEND\r\n";
        args.push_back(i % 10 == 9 ? "same.asm" : "s" + std::to_string(i) + ".asm");
        write(args.back(), text);
    }
    args.push_back("missing.asm");
    std::map<std::string, std::string> folders[2];
    for (const int jobs : {1, 3}) {
        std::vector<std::string> run = args;
        const std::string dir = "pages" + std::to_string(jobs);
        run.insert(run.end(), {"--jobs", std::to_string(jobs), "--report", dir});
        ASSERT_EQ(cli(run).exitCode, 1);
        for (const std::string& name : filesIn(dir_ / dir))
            folders[jobs == 3][name] = readBytes(dir_ / dir / name);
    }
    EXPECT_EQ(folders[0].size(), 32u);
    EXPECT_TRUE(folders[0] == folders[1]);
    const std::string& index = folders[0]["index.html"];
    std::size_t at = 0;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::size_t next = index.find("href=\"" + cli::pageName(i - 1, args[i]) + "\"", at);
        ASSERT_NE(next, std::string::npos) << args[i];
        at = next;
    }
}

// One mark a write on the port's lane, until the recorder's bound: then an even sample
// of at most kMaxKept, and the page says how many writes each mark stands for.
TEST_F(CliCheckPages, TheTimelineHasAMarkForEachWriteUpToTheBound)
{
    write("short.toml", lightsExercise(50));
    write("long.toml", lightsExercise(20000));
    write("a.asm", kLights);
    for (const char* ex : {"short.toml", "long.toml"}) {
        const CliResult r = cli({"check", ex, "a.asm", "--report", "pages", "--json"});
        ASSERT_EQ(r.exitCode, 1) << r.err;
        const JsonValue json = parseJson(r.out).value_or(JsonValue{});
        const std::string detail = json["checks"][0]["detail"].text; // "N writes to port 01, all in order"
        const std::size_t writes = std::stoul(detail);
        const std::string page = readBytes(dir_ / "pages" / "0001-a.asm.html");
        EXPECT_EQ(wellFormed(page), "");
        const std::string whole = page.substr(0, page.find("</svg>")); // the whole run, before closer views
        const std::size_t marks = count(whole, "<rect class=\"w\"");
        if (writes <= cli::RunRecorder::kMaxKept) {
            EXPECT_EQ(marks, writes) << ex;
            EXPECT_EQ(page.find(" drawn</text>"), std::string::npos);
        } else {
            EXPECT_LE(marks, cli::RunRecorder::kMaxKept) << ex;
            EXPECT_GE(marks, cli::RunRecorder::kMaxKept / 2) << ex;
            EXPECT_NE(page.find("1 write in 16 drawn"), std::string::npos) << writes << " writes, " << marks;
        }
        // Where the checks were decided: the stop check failed at the end.
        EXPECT_EQ(count(whole, "<line class=\"decided\""), 2u) << ex;
    }
}

TEST_F(CliCheckPages, AFolderThatCannotTakeTheReportIsRefusedBeforeMarking)
{
    write("ex.toml", lightsExercise(50));
    write("a.asm", kLights);
    fs::create_directory(dir_ / "sub");
    write("sub/index.html", "mine");
    write("sub/b.asm", kLights);
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"a.asm", "--report", "a.asm"}, "Cannot write folder a.asm: it is not a folder"},
        {{"a.asm", "--report", "ex.toml"}, "Cannot write folder ex.toml: it is not a folder"},
        {{"a.asm", "sub", "--report", "sub"}, "Cannot write folder sub: it is also the input sub"},
        {{"sub/index.html", "--report", "sub"},
         "Cannot write folder sub: a page would replace the input sub/index.html"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"check", "ex.toml"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << c.reason;
        EXPECT_EQ(r.err, std::string(c.reason) + "\n");
        EXPECT_EQ(r.out, "") << "nothing marked";
    }
    EXPECT_EQ(readBytes(dir_ / "a.asm"), kLights);
    EXPECT_EQ(readBytes(dir_ / "sub" / "index.html"), "mine");
    EXPECT_EQ(filesIn(dir_ / "sub"), (std::set<std::string>{"index.html", "b.asm"}));
}

// A page that cannot be written (a full disk, tried with a file-size limit) ends the
// batch with exit 2 and the page's name, and leaves no temporary file behind.
TEST_F(CliCheckPages, APageThatCannotBeWrittenExitsTwo)
{
    write("ex.toml", lightsExercise(50));
    write("a.asm", kLights);
    write("b.asm", kLights);
    ProcessLimits small;
    small.fileSize = 3000; // the table fits, a page does not
    const CliResult r = cliLimited({"check", "ex.toml", "a.asm", "b.asm", "--report", "pages"}, small);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Cannot write file pages/0001-a.asm.html\n");
    EXPECT_EQ(filesIn(dir_ / "pages"), std::set<std::string>{});
}

TEST(HtmlText, EscapesMarkupControlsAndStrayBytes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<a href='x'>\"&\"</a>", "&lt;a href=&#39;x&#39;&gt;&quot;&amp;&quot;&lt;/a&gt;"},
        {"a\rb\x1b[2J", "a\\rb\\x1b[2J"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},         // UTF-8 stays
        {"caf\xe9", "caf&#xE9;"},               // a Latin-1 byte as its character
        {"\xed\xa0\xbf", "&#xED;&#xA0;&#xBF;"}, // a surrogate is no UTF-8
    };
    for (const auto& [text, html] : cases)
        EXPECT_EQ(cli::htmlText(text), html);
    EXPECT_EQ(cli::pageName(7, "../../etc/passwd"), "0007-passwd.html");
    EXPECT_EQ(cli::pageName(12345, ".."), "12345-...html");
}

} // namespace
} // namespace bytebench::test
