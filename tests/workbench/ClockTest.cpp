// The window's clock against the runner's virtual time: given the same moments, the
// window takes the ticks of its four timers in the runner's order and ends where a run
// of bytebench-cli ends. The window is given a virtual clock, and only the CPU clock's
// timer is made to fire, at chosen moments, with no event loop in between: whatever
// the window takes, its clock's catch-up took.
#include <QTest>
#include <QTimer>

#include "WorkbenchFixture.h"
#include "cli/CliFrontend.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "machine/Machine.h"
#include "workbench/debug/DebugController.h"
#include "workbench/debug/RewindController.h"

namespace bytebench::test {

namespace {

constexpr qint64 kNsPerMs = 1000000;

// What a run has come to, as both front ends report it.
struct Outcome {
    QString registers, heater, status;
    int statusCountdown = 0;
    bool operator==(const Outcome&) const = default;
};

QString describe(const Outcome& o)
{
    return o.registers + QStringLiteral(" | ") + o.heater + QStringLiteral(" | ") + o.status +
           QStringLiteral(" | countdown %1").arg(o.statusCountdown);
}

Outcome outcomeOf(const Machine& m)
{
    Outcome o;
    for (const int code : {AL, BL, CL, DL, IP, SP, SR})
        o.registers += QStringLiteral("%1 ").arg(m.reg(code) & 0xFF, 2, 16, QLatin1Char('0'));
    o.heater = QString::number(m.ports().heater().temperature, 'g', 17) +
               (m.ports().heater().heaterOn ? QStringLiteral(" on") : QStringLiteral(" off"));
    o.status = QString::fromStdString(m.display().statusCaption());
    o.statusCountdown = m.display().statusCountdown();
    return o;
}

// bytebench-cli run with these clocks, stopped after `steps` steps.
Outcome cliOutcome(const std::string& source, int clockMs, int hwTimerMs, std::uint64_t steps)
{
    cli::CliOptions options;
    options.command = cli::Command::Run;
    options.clockMs = clockMs;
    options.hwTimerMs = hwTimerMs;
    options.maxSteps = steps;
    cli::CliFrontend frontend(source, "");
    Machine machine(&frontend);
    cli::runInVirtualTime(machine, options, nullptr);
    return outcomeOf(machine);
}

} // namespace

class ClockTest : public QObject {
    Q_OBJECT
private slots:
    void ticksThatFallTogetherAreTakenInTheRunnersOrder()
    {
        // Every timer falls on whole seconds, so the heater's, the status line's, the
        // hardware timer's and the clock's ticks meet again and again. The heater is
        // switched on at a moment of its own tick (the tick comes first, with the heater
        // still off). The timer's handler shows a line and jumps back into a loop the
        // program wrote into cells without source, where no step restarts the status
        // line's countdown: the caption is cleared ten status ticks after the interrupt,
        // counted from the tick at the interrupt's own moment, which came before it.
        const QString program = QStringLiteral("\tJMP\tStart\n\tDB\t50\n"          // the vector: 50
                                               "Start:\n\tMOV\tAL,80\n\tOUT\t03\n" // the heater on
                                               "\tMOV\tAL,C0\n\tMOV\t[80],AL\n"    // at 80: a jump
                                               "\tMOV\tAL,0\n\tMOV\t[81],AL\n"     // to itself
                                               "\tSTI\n\tJMP\tX\n"
                                               "\tORG\t50\n\tJMP\tX\n" // the handler
                                               "\tORG\t80\nX:\n\tEND");
        constexpr int kClockMs = 1000;
        constexpr int kHwTimerMs = 14000;

        qint64 now = 0;
        Workbench wb({}, QString(), QStringLiteral("bench.INI"), QString(), [&now] { return now; });
        MainWindow& w = wb.window();
        wb.machine().ports().setClockInterval(kClockMs);
        wb.machine().ports().setHardwareTimerInterval(kHwTimerMs);
        wb.type(program);
        w.buttonRunClick(); // at moment 0, as the runner's Run
        QVERIFY(wb.machine().running());
        const std::uint64_t first = wb.machine().stepCount();
        const std::string source = QString(program).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();

        // One tick at a time, then the clock comes late by up to eight ticks, which it
        // makes up, with the other timers' ticks between them.
        qint64 ticks = 0;
        for (const int stride : {1, 1, 1, 2, 3, 1, 8, 5, 1, 1, 4, 7, 2, 1, 6, 3, 8, 1, 1, 2}) {
            ticks += stride;
            now = ticks * kClockMs * kNsPerMs;
            QVERIFY(QMetaObject::invokeMethod(w.timerCPU(), "timeout", Qt::DirectConnection));
            const std::uint64_t steps = wb.machine().stepCount() - first;
            QCOMPARE(steps, static_cast<std::uint64_t>(ticks));
            const Outcome window = outcomeOf(wb.machine());
            const Outcome expected = cliOutcome(source, kClockMs, kHwTimerMs, steps);
            QVERIFY2(window == expected, qPrintable(QStringLiteral("after %1 s: window %2, runner %3")
                                                        .arg(ticks)
                                                        .arg(describe(window), describe(expected))));
            QCOMPARE(wb.status(), window.status);
        }
    }

    void aRunFromAStepGoneBackToWakesEachTimerAtItsRecordedPhase()
    {
        // The heater and the status line last ticked one step (100 ms) before the step
        // gone back to; with half a step for the time before it, a run from there has
        // their next ticks 850 ms after its first clock tick, and each timer's QTimer is
        // started to wake then. While wound back, a wake-up of the heater's timer leaves
        // the room as it was.
        const QString program = QStringLiteral("\tMOV\tAL,80\n\tOUT\t03\nL:\n\tINC\tBL\n\tJMP\tL\n\tEND");
        qint64 now = 0;
        Workbench wb({}, QString(), QStringLiteral("bench.INI"), QString(), [&now] { return now; });
        MainWindow& w = wb.window();
        wb.machine().ports().setClockInterval(100);
        wb.type(program);
        w.buttonRunClick();
        for (int tick = 0; tick <= 25; ++tick) {
            now = tick * 100 * kNsPerMs;
            QVERIFY(QMetaObject::invokeMethod(w.timerCPU(), "timeout", Qt::DirectConnection));
        }
        w.buttonStopClick();
        RewindController& rewind = w.debugController()->rewind();
        for (int i = 0; i < 5; ++i)
            rewind.stepBack();
        QVERIFY(rewind.woundBack());
        const Heater heater = wb.machine().ports().heater();
        now = 5000 * kNsPerMs;
        QVERIFY(QMetaObject::invokeMethod(w.heaterTimer(), "timeout", Qt::DirectConnection));
        QVERIFY(wb.machine().ports().heater() == heater);

        w.buttonRunClick();
        now = 10000 * kNsPerMs;
        QVERIFY(QMetaObject::invokeMethod(w.timerCPU(), "timeout", Qt::DirectConnection));
        QCOMPARE(w.heaterTimer()->interval(), 850);
        QCOMPARE(w.timerStatusClear()->interval(), 850);
        now = 10800 * kNsPerMs;
        QVERIFY(QMetaObject::invokeMethod(w.timerCPU(), "timeout", Qt::DirectConnection));
        QVERIFY(wb.machine().ports().heater() == heater);
        now = 10900 * kNsPerMs; // the heater's tick at 10850 comes before the clock's
        QVERIFY(QMetaObject::invokeMethod(w.timerCPU(), "timeout", Qt::DirectConnection));
        QVERIFY(!(wb.machine().ports().heater() == heater));
        QVERIFY(QMetaObject::invokeMethod(w.heaterTimer(), "timeout", Qt::DirectConnection));
        QCOMPARE(w.heaterTimer()->interval(), 1000); // back in its rhythm
    }
};

QObject* makeClockTest()
{
    return new ClockTest;
}

} // namespace bytebench::test

#include "ClockTest.moc"
