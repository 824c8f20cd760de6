// The window's paths for the programs of the headless parity test: its clock, fed with
// virtual time and coming late by up to eight ticks, the other timers late with it or on
// time meanwhile, must bring the machine where the tick-by-tick clock brings it
// (registers, memory, devices, status line, list file, selection, stop), and the
// exercise panel's live checks must judge the run as Check judges it, also with Slow
// pressed for a program whose steps do not depend on the clock.
// Each program gets a window of its own; an exercise made from the reference run puts its
// intervals in force, the user's own being the defaults. BYTEBENCH_PARITY_PROGRAMS sets
// how many random programs run.
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ParityCases.h"
#include "WorkbenchFixture.h"
#include "workbench/ExercisePanel.h"
#include "workbench/debug/DebugController.h"

namespace bytebench::test {

namespace {

constexpr qint64 kNsPerMs = 1000000;

// The machine as both front ends leave it, without what only the runner's front end
// collects (error reports, dialogs), with the seconds the status line has left.
std::string machineView(const Machine& machine, const cli::RunOutcome& outcome)
{
    const cli::CliFrontend none{std::string(), std::string()};
    return cli::jsonReport(machine, none, outcome.assembled, &outcome) +
           " status countdown: " + std::to_string(machine.display().statusCountdown());
}

const QColor kPassed(170, 225, 170), kFailed(240, 170, 170);

// A check's colour in the panel: green, red or none (undecided).
QString verdictOf(const QListWidgetItem* item)
{
    if (item->background().style() == Qt::NoBrush)
        return QStringLiteral("pending");
    const QColor c = item->background().color();
    return c == kPassed ? QStringLiteral("passed") : c == kFailed ? QStringLiteral("failed") : c.name();
}

// Where two reports part, with some of each from there.
QString firstDifference(const std::string& a, const std::string& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t from = at < 80 ? 0 : at - 80;
    return QStringLiteral("window: %1\nrunner: %2")
        .arg(QString::fromStdString(a.substr(from, 240)), QString::fromStdString(b.substr(from, 240)));
}

QString sourceForEditor(const std::string& crlf)
{
    return QString::fromLatin1(crlf.data(), static_cast<qsizetype>(crlf.size()))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

class WindowParityTest : public QObject {
    Q_OBJECT

    // Wake-ups of the window's clock, in clock ticks since the last: one at a time, and
    // late by up to eight.
    static constexpr int kStrides[] = {1, 1, 2, 3, 1, 8, 5, 1, 4, 7, 2, 6, 3, 8, 1};

    // What comes late in a stretch where the clock does: the whole event loop, busy,
    // so that no timer wakes until the clock, and the others just after it; or the
    // clock's timer alone, every other timer waking on time meanwhile.
    enum class Late { EveryTimer, ClockAlone };

    // Lets virtual time pass in the window up to `endMs`, never past it. Each timer wakes
    // on time (ties either way: the window keeps the order whoever wakes first), or the
    // clock comes up to eight ticks late, as `late` says. A timer whose period is shorter
    // than the clock's would lose ticks in such a stretch, as a late Qt timer does: the
    // clock comes late only where every period is the clock's or longer.
    static void drive(Workbench& bench, qint64& now, std::uint64_t endMs, Late late)
    {
        if (!bench.machine().running())
            return;
        const auto clockMs = static_cast<qint64>(bench.machine().ports().clockInterval());
        const auto hwMs = static_cast<qint64>(bench.machine().ports().hardwareTimerInterval());
        const auto end = static_cast<qint64>(endMs);
        const qint64 lastTick = end / clockMs;
        const bool busy = clockMs <= std::min<qint64>(hwMs, 1000);
        std::size_t strides = 0;
        const auto nextStride = [&strides, busy] { return busy ? kStrides[strides++ % std::size(kStrides)] : 1; };
        qint64 tick = 0, lastOther = 0;
        int stride = nextStride();
        const auto wake = [&now](QTimer* timer, qint64 ms) {
            now = ms * kNsPerMs;
            return QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        };
        for (std::size_t i = 0;; ++i) {
            const qint64 nextTick = std::min<qint64>(tick + stride, lastTick);
            const qint64 clockAt = nextTick > tick ? nextTick * clockMs : end + 1;
            const qint64 otherAt = std::min((lastOther / 1000 + 1) * 1000, (lastOther / hwMs + 1) * hwMs);
            if (std::min(clockAt, otherAt) > end)
                break;
            if (late == Late::EveryTimer && stride > 1 && clockAt <= end) {
                tick = nextTick;
                stride = nextStride();
                QVERIFY(wake(bench.window().timerCPU(), clockAt));
                lastOther = clockAt;
                QVERIFY(wake(bench.window().timerHW(), clockAt));
            } else if (clockAt < otherAt || (clockAt == otherAt && i % 2 == 0)) {
                tick = nextTick;
                stride = nextStride();
                QVERIFY(wake(bench.window().timerCPU(), clockAt));
            } else {
                lastOther = otherAt;
                QVERIFY(wake(bench.window().timerHW(), otherAt));
            }
        }
    }

    // A window with the settings' intervals at 1000 and 5000 ms, on a virtual clock.
    static std::unique_ptr<Workbench> window(qint64& now)
    {
        return std::make_unique<Workbench>(QStringList(),
                                           QStringLiteral("[CPU_Clock]\nInterval=1000\n[HW_Timer]\nInterval=5000\n"),
                                           QStringLiteral("bench.INI"), QString(), [&now] { return now; });
    }
    static bool openExercise(Workbench& bench, const ParityCase& c, const Reference& ref)
    {
        QFile file(bench.path(QStringLiteral("parity.toml")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QByteArray::fromStdString(exerciseFor(c, ref)));
        file.close();
        return bench.window().findChild<ExercisePanel*>()->openExercise(file.fileName());
    }

    void runInTheWindow(const ParityCase& c, Late late)
    {
        const Reference ref = referenceOf(c);
        ReferenceRun whole(c, false, true); // the list file kept on the machine, as the window keeps it
        const std::string expected = machineView(whole.machine, whole.outcome);

        qint64 now = 0;
        const std::unique_ptr<Workbench> made = window(now);
        Workbench& bench = *made;
        Machine& machine = bench.machine();
        ExercisePanel* panel = bench.window().findChild<ExercisePanel*>();
        QVERIFY(panel);
        const bool exercise = !c.debugged();
        if (exercise) {
            // Check cannot debug: a debugged program runs at the case's intervals without one.
            QVERIFY(openExercise(bench, c, ref));
        } else {
            machine.ports().setClockInterval(c.clockMs);
            machine.ports().setHardwareTimerInterval(c.hwTimerMs);
            cli::applyDebugOptions(c.debug(), bench.window().debugController()->debugger());
        }
        bench.type(sourceForEditor(c.source));
        bench.window().buttonRunClick(); // at moment 0, as the runner's Run
        const std::uint64_t first = machine.stepCount();
        drive(bench, now, ref.timeMs, late);
        QCOMPARE(machine.stepCount() - first, ref.steps);
        QVERIFY2(machine.running() == (ref.stop == "step-limit"), ref.stop.c_str());
        const std::string view = machineView(machine, whole.outcome);
        QVERIFY2(view == expected, qPrintable(firstDifference(view, expected)));
        // The status line shows the caption by the next frame. The clock waits meanwhile:
        // a wake-up at the same moment would still be a tick.
        bench.window().timerCPU()->stop();
        QTRY_COMPARE(bench.status(), QString::fromStdString(machine.display().statusCaption()));
        if (exercise && ref.assembled)
            liveAgainstCheck(bench, *panel, ref);
    }

    // Slow pressed after the exercise was opened: the program steps at twice its clock.
    // One that meets no interrupt and never reads the room runs the same steps, and the
    // live checks, counting the exercise's time, judge it as Check does.
    void runSlowerInTheWindow(const ParityCase& c)
    {
        const Reference ref = referenceOf(c);
        if (!ref.assembled)
            return;
        qint64 now = 0;
        const std::unique_ptr<Workbench> made = window(now);
        Workbench& bench = *made;
        QVERIFY(openExercise(bench, c, ref));
        bench.click(PanelButton::Slow);
        QCOMPARE(bench.machine().ports().clockInterval(), 2 * c.clockMs);
        bench.type(sourceForEditor(c.source));
        bench.window().buttonRunClick();
        const std::uint64_t first = bench.machine().stepCount();
        drive(bench, now, ref.steps * static_cast<std::uint64_t>(bench.machine().ports().clockInterval()),
              Late::EveryTimer);
        QCOMPARE(bench.machine().stepCount() - first, ref.steps);
        liveAgainstCheck(bench, *bench.window().findChild<ExercisePanel*>(), ref);
    }

    // The live verdicts, then Check's on the same program: a run that ended has every
    // check decided as Check decides it, word for word; one still running (where Check
    // met its step limit) has decided a part of them, each as Check does.
    void liveAgainstCheck(Workbench& bench, ExercisePanel& panel, const Reference& ref)
    {
        const bool ended = ref.stop != "step-limit";
        QListWidget* list = panel.checkList();
        const auto verdicts = [list] {
            QStringList v;
            for (int i = 0; i < list->count(); ++i)
                v << verdictOf(list->item(i));
            return v;
        };
        const auto texts = [list] {
            QStringList t;
            for (int i = 0; i < list->count(); ++i)
                t << list->item(i)->text();
            return t;
        };
        // The list follows the checks at most every 50 ms; a run that ended has every
        // check decided.
        if (ended)
            QTRY_VERIFY_WITH_TIMEOUT(!verdicts().contains(QStringLiteral("pending")), 5000);
        else
            QTest::qWait(60);
        const QStringList live = verdicts();
        const QStringList liveTexts = texts();
        if (!ended)
            bench.window().buttonStopClick();
        QSignalSpy done(&panel, &ExercisePanel::checkFinished);
        QTest::mouseClick(panel.checkButton(), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        const QStringList checked = verdicts();
        QCOMPARE(checked.size(), live.size());
        for (int i = 0; i < checked.size(); ++i) {
            const bool tight = list->item(i)->text().contains(QStringLiteral("too tight"));
            QCOMPARE(checked[i], tight ? QStringLiteral("failed") : QStringLiteral("passed"));
            if (ended || live[i] != QStringLiteral("pending")) {
                QCOMPARE(live[i], checked[i]);
                QCOMPARE(liveTexts[i], list->item(i)->text());
            }
        }
    }

private slots:
    void everyProgramRunsInTheWindowAsInTheRunner()
    {
        int run = 0;
        for (const ParityCase& c : parityCases(parityProgramCount(80))) {
            if (!c.needsNoKeys())
                continue;
            for (const Late late : {Late::EveryTimer, Late::ClockAlone}) {
                runInTheWindow(c, late);
                if (QTest::currentTestFailed()) {
                    qWarning("%s", ("in " + c.name + (late == Late::ClockAlone ? ", the clock late alone" : "") +
                                    ":\n" + c.source)
                                       .c_str());
                    return;
                }
            }
            ++run;
        }
        QVERIFY(run > 0);
    }

    void theLiveChecksCountTheExercisesTimeAtAnotherClock()
    {
        int run = 0;
        for (const ParityCase& c : parityCases(parityProgramCount(80))) {
            if (!c.needsNoKeys() || c.debugged() || !c.stepsAlone())
                continue;
            runSlowerInTheWindow(c);
            if (QTest::currentTestFailed()) {
                qWarning("%s", ("in " + c.name + ":\n" + c.source).c_str());
                return;
            }
            ++run;
        }
        QVERIFY(run > 0);
    }
};

} // namespace bytebench::test

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bytebench"));
    // A window made without a recovery folder of its own uses the state folder: never the
    // user's while testing.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    bytebench::test::WindowParityTest test;
    // Every window warns of what the offscreen platform lacks: the name of a program that
    // failed must not be cut off by the limit on warnings.
    QStringList arguments = QApplication::arguments();
    arguments.insert(1, QStringLiteral("-maxwarnings"));
    arguments.insert(2, QStringLiteral("0"));
    return QTest::qExec(&test, arguments);
}

#include "WindowParityTest.moc"
