// How long the real main window stays unresponsive on large inputs: Assemble of
// sources that report thousands of errors or write a long list file, and a source of
// one long line sitting in the focused editor (the caret keeps blinking). Prints one
// line per case; it asserts nothing. Run offscreen or under a display:
//   QT_QPA_PLATFORM=offscreen ./workbench_large_inputs [case ...]
// With no case named, every case but the 15 MiB line in the editor runs. The peak
// resident size is the process's: name one case per run to read it for that case.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ExercisePanel.h"
#include "workbench/ListFileView.h"
#include "workbench/SourceEditor.h"

using namespace bytebench;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double msSince(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The process's peak resident set size so far.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Lines of `line` characters `fill`, between prefix and suffix, up to about `bytes`
// bytes in all, then END: the largest hostile source the window opens.
std::string linesOf(std::size_t bytes, const std::string& prefix, char fill, std::size_t line,
                    const std::string& suffix)
{
    const std::string one = prefix + std::string(line, fill) + suffix + "\r\n";
    return repeated(one, static_cast<int>((bytes - 16) / one.size())) + "\tEND\r\n";
}

// The editor holds the text as after File > Open.
void load(test::Workbench& wb, const std::string& text)
{
    wb.window().memoSource()->loadBytes(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    QCoreApplication::processEvents();
}

// From the click until the window has painted the result and handles events again.
void assembleCase(const char* name, const std::string& source)
{
    test::Workbench wb;
    load(wb, source);
    const long loaded = peakMegabytes();
    QElapsedTimer clock;
    clock.start();
    wb.click(PanelButton::Assemble);
    const double command = msSince(clock);
    QCoreApplication::processEvents(); // the paint of the result
    const double total = msSince(clock);
    std::printf(
        "%-14s %9zu bytes  Assemble %6.0f ms  (+paint %5.0f ms)  peak %4ld MB (%4ld MB loaded)  list lines %7lld  "
        "status:%s\n",
        name, source.size(), total, total - command, peakMegabytes(), loaded,
        static_cast<long long>(wb.window().memoList()->lineCount()), qPrintable(wb.status()));
    std::fflush(stdout);
}

// The share of a core the window keeps busy while nothing happens for idleMs.
double busyShareWhileIdle(int idleMs)
{
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(idleMs);
    return (cpuSeconds() - cpuBefore) / (msSince(clock) / 1000.0);
}

// A line of `bytes` characters in the focused editor, caret blinking: the time to show
// it with the caret at its end, then the share of a core it keeps busy over a few seconds of idling.
void longLineCase(const char* name, int bytes, int idleMs)
{
    test::Workbench wb;
    const std::string line = "; " + std::string(static_cast<std::size_t>(bytes) - 2, 'y');
    QElapsedTimer clock;
    clock.start();
    load(wb, line);
    wb.window().memoSource()->setFocus();
    QCoreApplication::processEvents();
    wb.window().memoSource()->moveCursor(QTextCursor::End); // as after Ctrl+End
    QCoreApplication::processEvents();
    const double shown = msSince(clock);
    const int paintsBefore = wb.window().memoSource()->textPaints();
    const double busy = busyShareWhileIdle(idleMs);
    const int textPaints = wb.window().memoSource()->textPaints() - paintsBefore;
    // Keys typed at the end of the line, each shown before the next.
    constexpr int kKeys = 10;
    clock.restart();
    for (int i = 0; i < kKeys; ++i) {
        QTest::keyClick(wb.window().memoSource(), Qt::Key_Z);
        QCoreApplication::processEvents();
    }
    const double perKey = msSince(clock) / kKeys;
    std::printf("%-14s %9d bytes  shown in %9.0f ms  idle with focus: %5.1f %% of a core (%d text paints)  %6.0f ms a "
                "key\n",
                name, bytes, shown, busy * 100.0, textPaints, perKey);
    std::fflush(stdout);
}

// File > Open of `bytes` written to a file: the time until the window has shown the
// document (or refused it), then the share of a core it keeps busy with the caret at
// the document's end.
void openCase(const char* name, const std::string& bytes, int idleMs)
{
    test::Workbench wb;
    const QString path = wb.path(QStringLiteral("large.asm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return;
    file.close();
    wb.dialogs().openAnswers = {path};
    QElapsedTimer clock;
    clock.start();
    wb.click(PanelButton::FileOpen);
    wb.window().memoSource()->setFocus();
    wb.window().memoSource()->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    const double shown = msSince(clock);
    const double busy = busyShareWhileIdle(idleMs);
    const QString told =
        wb.dialogs().told.isEmpty() ? QStringLiteral("opened") : wb.dialogs().told.first().section(u':', 1).trimmed();
    std::printf("%-14s %9zu bytes  Open %9.0f ms  idle with focus: %5.1f %% of a core  %s\n", name, bytes.size(), shown,
                busy * 100.0, qPrintable(told));
    std::fflush(stdout);
}

// The largest exercise the loader takes: a 64 KiB description and `checks` checks with
// long messages. The time until the panel has shown it, the time Check takes to show
// its verdicts, and the share of a core the panel takes while the program runs at the
// fastest clock (the checks follow it live).
void exerciseCase(const char* name, int checks, bool oneParagraph = false)
{
    test::Workbench wb;
    QString text = QStringLiteral("title = \"Large\"\ndescription = \"\"\"\n");
    for (int line = 0; text.size() < 64 * 1024; ++line)
        text += QStringLiteral("Line %1 of the description, long enough to wrap in the panel at its width.%2")
                    .arg(line)
                    .arg(oneParagraph ? QStringLiteral(" ") : QStringLiteral("\n"));
    text.chop(text.size() - 64 * 1024);
    text += QStringLiteral("\"\"\"\nstarter = \"L:\\n\\tOUT\\t01\\n\\tINC\\tAL\\n\\tJMP\\tL\\n\\tEND\\n\"\n"
                           "[limits]\nsteps = 100000\n");
    for (int i = 0; i < checks; ++i)
        text += QStringLiteral("[[check]]\nkind = \"port\"\nport = 1\nwrites = [%1]\nmatch = \"contains\"\n"
                               "message = \"Check %2: %3\"\n")
                    .arg(i % 256)
                    .arg(i)
                    .arg(QString(200, u'm'));
    const QString path = wb.path(QStringLiteral("large.toml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.toLatin1());
    file.close();
    auto* panel = wb.window().findChild<ExercisePanel*>();
    wb.window().show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    const bool opened = panel->openExercise(path);
    QCoreApplication::processEvents();
    const double shown = msSince(clock);

    clock.restart();
    panel->checkProgram();
    while (panel->checking())
        QTest::qWait(1);
    QCoreApplication::processEvents();
    const double checked = msSince(clock);

    wb.fastestClock();
    wb.click(PanelButton::Run);
    const double busy = busyShareWhileIdle(3000);
    wb.click(PanelButton::Stop);
    std::printf("%-14s %9lld bytes  %s, %d checks: shown in %6.0f ms, Check %6.0f ms, running: %5.1f %% of a core\n",
                name, static_cast<long long>(text.size()), opened ? "opened" : "REFUSED", checks, shown, checked,
                busy * 100.0);
    std::fflush(stdout);
}

struct Case {
    const char* name;
    std::function<void()> run;
    bool byDefault = true;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::vector<Case> cases = {
        {"db3900", [] { assembleCase("db3900", "DB \"" + std::string(3900, 'y') + "\"\r\nEND"); }},
        {"nop4096", [] { assembleCase("nop4096", repeated("NOP\r\n", 4096) + "END"); }},
        {"nop8192line", [] { assembleCase("nop8192line", repeated("NOP ", 8192) + "\r\nEND"); }},
        {"nop256k", [] { assembleCase("nop256k", repeated("NOP ", 65536) + "\r\nEND"); }},
        // 1 MiB, the open limit: DB strings in lines of 60 000 characters (an error for
        // every byte past RAM), and NOP lines (an error a line).
        {"db1m", [] { assembleCase("db1m", linesOf(1024 * 1024, "\tDB\t\"", 'y', 60000, "\"")); }},
        {"nop1m", [] { assembleCase("nop1m", linesOf(1024 * 1024, "\t", 'x', 0, "NOP")); }},
        // Other worst cases at 1 MiB: long lines of NOPs (an error per NOP), empty lines
        // (a list line and an editor line each), labels, commas (a token per byte) and
        // MOV lines.
        {"nop1mlong", [] { assembleCase("nop1mlong", linesOf(1024 * 1024, "", ' ', 0, repeated("NOP ", 16383))); }},
        {"empty1m", [] { assembleCase("empty1m", repeated("\r\n", 524280) + "\tEND\r\n"); }},
        {"labels1m",
         [] {
             std::string text;
             for (int i = 0; text.size() < 1024 * 1024 - 32; ++i)
                 text += "L" + std::to_string(i) + ":\r\n";
             assembleCase("labels1m", text + "\tEND\r\n");
         }},
        {"commas1m", [] { assembleCase("commas1m", linesOf(1024 * 1024, "", ',', 60000, "")); }},
        {"mov1m", [] { assembleCase("mov1m", repeated("\tMOV\tAL,1\r\n", 95325) + "\tEND\r\n"); }},
        {"list50k", [] { assembleCase("list50k", repeated(";c\r\n", 50000) + "END"); }},
        {"list100k", [] { assembleCase("list100k", repeated(";c\r\n", 100000) + "END"); }},
        {"list200k", [] { assembleCase("list200k", repeated(";c\r\n", 200000) + "END"); }},
        {"line80", [] { longLineCase("line80", 80, 3000); }},
        {"line64k", [] { longLineCase("line64k", 64 * 1024, 3000); }},
        {"line1m", [] { longLineCase("line1m", 1024 * 1024, 5000); }},
        {"line15m", [] { longLineCase("line15m", 15 * 1024 * 1024, 5000); }, false},
        {"exercise1", [] { exerciseCase("exercise1", 1); }},
        {"exercise300", [] { exerciseCase("exercise300", 300); }},
        {"exercise300p", [] { exerciseCase("exercise300p", 300, true); }},
        {"open64k", [] { openCase("open64k", "; " + std::string(64 * 1024 - 2, 'y'), 3000); }},
        {"open1m", [] { openCase("open1m", "; " + std::string(1024 * 1024 - 2, 'y'), 3000); }},
        {"open15m", [] { openCase("open15m", "; " + std::string(15 * 1024 * 1024 - 2, 'y'), 3000); }},
        {"open15mlines", [] { openCase("open15mlines", repeated("\tMOV AL,1\t; one line\r\n", 655360), 3000); }},
    };
    for (const Case& c : cases) {
        bool wanted = argc == 1 ? c.byDefault : false;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], c.name) == 0;
        if (wanted)
            c.run();
    }
    return 0;
}
