// The heater's readings as a compact course: a step lasting hours of heater ticks gives a
// few events, not one a second, and the checks decide exactly as on every reading.
#include "ExerciseFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "exercise/Check.h"
#include "exercise/EventRun.h"
#include "exercise/Observer.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"
#include "machine/Timeline.h"

namespace bytebench::exercise::test {
namespace {

// The checks of an exercise and the stream they read.
class Marked : public EventSink {
public:
    // Builds one check for each rule, in the exercise's order, so that the same index names the
    // same check in two runs of one exercise and in the results of markSource.
    explicit Marked(const Exercise& exercise)
    {
        for (const CheckRule& rule : exercise.checks)
            checks.emplace_back(rule);
    }
    // Hands every check the machine, so that all of them start from the same state.
    void started(const Machine& machine) override
    {
        for (Check& c : checks)
            c.start(machine);
    }
    void event(const Event& e) override
    {
        for (Check& c : checks)
            c.event(e);
        // Kept as a copy: the tests go through the list after the run, when the machine and the
        // observer of mark() are gone.
        events.push_back(e);
    }
    std::vector<Check> checks;
    std::vector<Event> events;
    // Filled in by mark() once the run is over; it says nothing while events are still coming in.
    RunResult run;
};

// Runs the source under the exercise's own keys, clock, timer and limits, with a Marked as the
// sink, then lets the checks conclude. Two calls that differ only in everyReading differ in
// nothing but how the heater's readings are reported, which is what makes their results
// comparable.
std::unique_ptr<Marked> mark(const Exercise& exercise, const std::string& source, bool everyReading)
{
    auto marked = std::make_unique<Marked>(exercise);
    Script script(toCrLf(source), exercise.keys);
    Observer observer(*marked, toCrLf(source));
    Machine machine(&script);
    RunLimits limits;
    limits.clockMs = exercise.clockMs;
    limits.hwTimerMs = exercise.hwTimerMs;
    limits.maxSteps = exercise.maxSteps;
    limits.maxTimeMs = exercise.maxTimeMs;
    limits.everyHeaterReading = everyReading;
    marked->run = runObserved(machine, observer, limits);
    const RunEnd end{std::string(marked->run.stop), marked->run.steps, marked->run.timeMs};
    // The checks are finished here, not by the caller, because finish() takes the machine in its
    // end state and the machine is a local that goes away on return.
    for (Check& c : marked->checks)
        c.finish(machine, end);
    return marked;
}

bool isHeater(const Event& e)
{
    return e.kind == EventKind::Device && e.device == DeviceId::Heater;
}

// The compact stream with every reading it leaves out put back, worked out from the
// reading before as a reader of the log would.
std::vector<std::string> expanded(const std::vector<Event>& events)
{
    std::vector<std::string> lines;
    // Carries the temperature of the latest heater event to the next one, where the readings left
    // out begin.
    double last = 0.0; // the room starts cold
    for (const Event& e : events) {
        if (isHeater(e)) {
            // The readings left out lie between the previous heater event and this one. They are
            // worked out with this event's on/off state, starting from the temperature last shown,
            // one tick for each.
            Heater model;
            model.heaterOn = e.a != 0;
            model.temperature = last;
            // Counts down so that the oldest reading comes first. With 31 skipped before an event
            // at 152000 ms, k = 31 gives 121000 ms and k = 1 gives 151000 ms. With none skipped
            // the loop does nothing and only the event itself is written.
            for (std::uint32_t k = e.skipped; k > 0; --k) {
                model.tick();
                // A copy of the event, so a reading put back has the same step and on/off state as
                // the event that stands for it; only the time, the temperature and the skipped
                // count are replaced.
                Event r = e;
                r.skipped = 0;
                r.timeMs = e.timeMs - k * kHeaterPeriodMs;
                r.temperature = model.temperature;
                lines.push_back(eventJson(r));
            }
            Event own = e;
            // The full stream has no skipped count in its lines, so it is cleared before the texts
            // are compared.
            own.skipped = 0;
            lines.push_back(eventJson(own));
            // Goes on from the reported temperature, not from the model's, which is one tick
            // behind the event.
            last = e.temperature;
        } else {
            lines.push_back(eventJson(e));
        }
    }
    return lines;
}

// Reads in binary, so the bytes arrive as stored. A file that cannot be opened gives an empty
// string.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs each program twice for every pair of clock and timer, once with every reading and once
// compact, and asks three things: the same stop and check results, a compact stream that expands
// to the full one line by line, and a length bounded by the steps and interrupts instead of by the
// time that passes.
TEST(HeaterCourse, ChecksDecideAsOnEveryReadingAndTheLogTellsEveryReading)
{
    const std::string thermostat = fileText(BYTEBENCH_SOURCE_DIR "/examples/thermostat.asm");
    ASSERT_FALSE(thermostat.empty());
    struct Program {
        const char* what;
        std::string source;
    };
    const std::vector<Program> programs = {
        {"thermostat", thermostat},
        {"always on", program({"\tMOV\tAL,80", "\tOUT\t03", "L:", "\tJMP\tL", "\tEND"})},
        {"on, a wait, off, a wait", program({"\tMOV\tAL,80", "\tOUT\t03", "\tMOV\tBL,30", "A:", "\tDEC\tBL", "\tJNZ\tA",
                                             "\tMOV\tAL,0", "\tOUT\t03", "B:", "\tIN\t03", "\tJMP\tB", "\tEND"})},
        {"switching every step",
         program({"L:", "\tMOV\tAL,80", "\tOUT\t03", "\tMOV\tAL,0", "\tOUT\t03", "\tJMP\tL", "\tEND"})},
        // Timer interrupts between the readings of one step, until the stack overflows.
        {"interrupts while warming", program({"\tJMP\tStart", "\tDB\t50", "Start:", "\tMOV\tAL,80", "\tOUT\t03",
                                              "\tSTI", "L:", "\tIN\t03", "\tJMP\tL", "\tORG\t50", "\tIRET", "\tEND"})},
    };
    std::size_t decidedOnLeftOut = 0; // decisions at a reading the compact stream leaves out
    for (const int clockMs : {2, 100, 737, 1000, 4096, 60000, 10000000}) {
        // Short steps need many to cover some heater time, long ones few: 40000 steps of 2 ms are
        // 80 seconds, 60 steps of 10000000 ms are 600000 seconds.
        const std::uint64_t steps = clockMs < 1000 ? 40000 : clockMs < 10000 ? 3000 : clockMs < 1000000 ? 600 : 60;
        // The thermostat switches the heater on at step 5: the deadlines fall in that
        // step's readings once a step lasts long enough. Heater checks on either side of
        // the swing, one from the start, one that needs more time than the run has, and
        // checks of other kinds that a reading can decide by a deadline.
        const std::uint64_t switchedMs = 5 * std::uint64_t(clockMs);
        // Half a second off the whole-second readings. At a clock of 60000 the switch is at 300000
        // ms and this deadline at 340500 ms, between two readings of step 5, which last until
        // 360000 ms.
        const std::string inTheSwitch = std::to_string(switchedMs + 40500);
        const std::string beforeTheSwitch = std::to_string(switchedMs + 12345);
        const std::string checks =
            "[[check]]\nkind = \"heater\"\nmin = 19\nmax = 25\nafter_ms = 60000\nmessage = \"m\"\n"
            "[[check]]\nkind = \"heater\"\nmin = 19\nmax = 25\nafter_ms = " +
            inTheSwitch +
            "\nmessage = \"m\"\n"
            "[[check]]\nkind = \"heater\"\nmin = 21.9\nmax = 22.3\nafter_ms = 3600000\nmessage = \"m\"\n"
            "[[check]]\nkind = \"heater\"\nmin = 0\nmax = 30\nafter_ms = 0\nmessage = \"m\"\n"
            "[[check]]\nkind = \"heater\"\nmin = 0\nmax = 40\nafter_ms = 900000000\nmessage = \"m\"\n"
            "[[check]]\nkind = \"port\"\nport = 7\nwrites = [1]\nmatch = \"start\"\nbefore_ms = " +
            beforeTheSwitch +
            "\nmessage = \"m\"\n"
            "[[check]]\nkind = \"interrupts\"\nmin = 500\nbefore_ms = 7777777\nmessage = \"m\"\n"
            "[[check]]\nkind = \"stop\"\nis = \"halt\"\nwithin_steps = 3\nmessage = \"m\"\n";
        // A period of 5000 ms falls together with heater readings, while most ticks of a 700 ms
        // timer fall between them.
        for (const int hwMs : {5000, 700}) {
            const Exercise exercise = exerciseFrom("title = \"t\"\n[machine]\nclock_ms = " + std::to_string(clockMs) +
                                                   "\nhw_timer_ms = " + std::to_string(hwMs) +
                                                   "\n[limits]\nsteps = " + std::to_string(steps) + "\n" + checks);
            for (const Program& p : programs) {
                SCOPED_TRACE(std::string(p.what) + ", clock " + std::to_string(clockMs) + ", timer " +
                             std::to_string(hwMs));
                const auto every = mark(exercise, p.source, true);
                const auto compact = mark(exercise, p.source, false);
                EXPECT_EQ(compact->run.stop, every->run.stop);
                EXPECT_EQ(compact->run.steps, every->run.steps);
                ASSERT_EQ(compact->checks.size(), every->checks.size());
                for (std::size_t i = 0; i < every->checks.size(); ++i) {
                    const CheckResult &a = compact->checks[i].result(), &b = every->checks[i].result();
                    EXPECT_EQ(a.verdict, b.verdict) << i << ": " << b.detail;
                    EXPECT_EQ(a.detail, b.detail) << i;
                    EXPECT_EQ(a.step, b.step) << i;
                    EXPECT_EQ(a.timeMs, b.timeMs) << i;
                    EXPECT_EQ(a.ip, b.ip) << i;
                    // Looks for any event, not just a heater one, with the step and time of the
                    // decision. If there is none, the check was decided at a moment the compact
                    // stream does not show.
                    const bool shown = std::any_of(compact->events.begin(), compact->events.end(), [&](const Event& e) {
                        return e.timeMs == a.timeMs && e.step == a.step;
                    });
                    decidedOnLeftOut += !shown;
                }
                std::vector<std::string> full;
                for (const Event& e : every->events)
                    full.push_back(eventJson(e));
                EXPECT_EQ(expanded(compact->events), full);

                // The bound docs/exercises.md states.
                std::uint64_t interrupts = 0, errors = 0;
                // Only interrupts whose a is 1 are allowed for on top of the steps.
                for (const Event& e : compact->events) {
                    interrupts += e.kind == EventKind::Interrupt && e.a == 1;
                    errors += e.kind == EventKind::Error;
                }
                // For example, 3 steps without interrupts or errors may give at most 4 * 3 + 3 =
                // 15 events.
                EXPECT_LE(compact->events.size(), 4 * compact->run.steps + 2 * interrupts + errors + 3);
            }
        }
    }
    // Keeps the test from passing emptily: at least one check over all the runs must have been
    // decided at a moment left out. It is asked of the total, since short steps may leave nothing
    // out.
    EXPECT_GT(decidedOnLeftOut, 0U);
}

// Compares the ordinary marking, markSource, with a run on every reading, for both the solution
// and the starter text. The verdicts need not be passes; they only have to agree.
TEST(HeaterCourse, TheThermostatExerciseMarksAsOnEveryReadingAtAnyClock)
{
    LoadError error;
    std::optional<Exercise> exercise = loadExercise(BYTEBENCH_SOURCE_DIR "/examples/exercises/thermostat.toml", error);
    ASSERT_TRUE(exercise) << error.text();
    const std::string solution = fileText(BYTEBENCH_SOURCE_DIR "/examples/thermostat.asm");
    for (const int clockMs : {100, 1000, 3000, 30000, 100000}) {
        for (const std::string& source : {solution, exercise->starter}) {
            SCOPED_TRACE("clock " + std::to_string(clockMs));
            // Replaces only the clock; the file's other settings hold for both runs.
            exercise->clockMs = clockMs;
            const SubmissionResult marked = markSource(*exercise, "t.asm", source);
            const auto every = mark(*exercise, source, true);
            EXPECT_EQ(marked.steps, every->run.steps);
            ASSERT_EQ(marked.checks.size(), every->checks.size());
            for (std::size_t i = 0; i < marked.checks.size(); ++i) {
                const CheckResult &a = marked.checks[i].result, &b = every->checks[i].result();
                EXPECT_EQ(a.verdict, b.verdict) << i << ": " << b.detail;
                EXPECT_EQ(a.detail, b.detail) << i;
                EXPECT_EQ(a.timeMs, b.timeMs) << i;
            }
        }
    }
}

// Pins the exact compact lines for a single long warming step, where the other tests only compare
// two runs.
TEST(HeaterCourse, AStepOfAnHourIsTheSwitchTheThermostatAndTheLastReading)
{
    // One step a minute: the heater is switched at step 2 and warms through step 3.
    Exercise exercise =
        oneCheck("kind = \"stop\"\nis = \"step-limit\"\n", "[machine]\nclock_ms = 60000\n[limits]\nsteps = 3\n");
    const auto marked = mark(exercise, program({"\tMOV\tAL,80", "\tOUT\t03", "L:", "\tJMP\tL", "\tEND"}), false);
    std::vector<std::string> lines;
    for (const Event& e : marked->events)
        lines.push_back(eventJson(e));
    // The 60 ticks from 121000 to 180000 ms become two lines: 31 skipped and one shown, then 27
    // skipped and one shown. The reading at 180000 ms still belongs to step 2, because the heater
    // ticks before a step due at the same moment.
    const std::vector<std::string> expected = {
        R"({"step":2,"timeMs":120000,"event":"out","ip":"03","port":"03","value":"80"})",
        R"({"step":2,"timeMs":120000,"event":"device","ip":"03","device":"heater","on":true,"temperature":0.00})",
        // 22 degrees on the 32nd tick, the thermostat's change: shown as it comes.
        R"({"step":2,"timeMs":152000,"event":"device","device":"heater","on":true,"temperature":22.21,"skipped":31})",
        R"({"step":2,"timeMs":180000,"event":"device","device":"heater","on":true,"temperature":31.24,"skipped":27})",
        R"({"step":3,"timeMs":180000,"event":"stop","ip":"05","reason":"step-limit"})",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace bytebench::exercise::test
