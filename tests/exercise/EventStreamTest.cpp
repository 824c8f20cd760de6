// The event stream of a run: every kind of event, in order, with its step, virtual time
// and instruction address, exactly as `run --events` writes it.
#include "ExerciseFixture.h"

#include "exercise/EventRun.h"
#include "exercise/Observer.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"

namespace bytebench::exercise::test {
namespace {

class Lines : public EventSink {
public:
    void event(const Event& e) override { lines.push_back(eventJson(e)); }
    std::vector<std::string> lines;
};

std::vector<std::string> eventsOf(const std::string& source, const std::string& keys, std::uint64_t maxSteps)
{
    Lines sink;
    Script script(toCrLf(source), keys);
    Observer observer(sink, toCrLf(source));
    Machine machine(&script);
    RunLimits limits;
    limits.maxSteps = maxSteps;
    runObserved(machine, observer, limits);
    return sink.lines;
}

TEST(EventStream, EveryKindWithStepTimeAndAddress)
{
    const std::string source =
        program({"\tJMP\tStart", "\tDB\t50", "Start:", "\tIN\t00", "\tMOV\t[C0],AL", "\tOUT\t01", "\tINT\t02",
                 "\tIN\t03", "\tSTI", "L:", "\tJMP\tL", "\tORG\t50", "\tIRET", "\tEND"});
    const std::vector<std::string> expected = {
        R"({"step":2,"timeMs":2000,"event":"key","ip":"03","value":"41"})",
        R"({"step":2,"timeMs":2000,"event":"in","ip":"03","port":"00","value":"41"})",
        R"({"step":3,"timeMs":3000,"event":"vdu","ip":"05","address":"C0","value":"41"})",
        R"({"step":4,"timeMs":4000,"event":"out","ip":"08","port":"01","value":"41"})",
        R"({"step":4,"timeMs":4000,"event":"device","ip":"08","device":"trafficLights","lamps":"41"})",
        R"({"step":5,"timeMs":5000,"event":"interrupt","ip":"0A","source":"software","vector":"02","handler":"50"})",
        R"({"step":7,"timeMs":7000,"event":"in","ip":"0C","port":"03","value":"00"})",
        // The timer's tick at 5000 ms found I clear; at 10000 ms it comes before the clock.
        R"({"step":9,"timeMs":10000,"event":"interrupt","ip":"0F","source":"timer","vector":"02","handler":"50"})",
        R"({"step":12,"timeMs":12000,"event":"stop","ip":"0F","reason":"step-limit"})",
    };
    EXPECT_EQ(eventsOf(source, "A", 12), expected);
}

TEST(EventStream, ErrorsAndDevices)
{
    // An assembly error comes before the first step; a run-time error at its step.
    EXPECT_EQ(eventsOf(program({"\tMOV\tXL,1", "\tEND"}), "", 10),
              (std::vector<std::string>{
                  R"({"step":0,"timeMs":0,"event":"error","message":"Expected AL, BL, CL, DL or '['  Got XL"})",
                  R"({"step":0,"timeMs":0,"event":"stop","reason":"error"})"}));
    EXPECT_EQ(
        eventsOf(program({"\tPOP\tAL", "\tEND"}), "", 10),
        (std::vector<std::string>{R"({"step":1,"timeMs":1000,"event":"error","ip":"00","message":"Stack underflow."})",
                                  R"({"step":1,"timeMs":1000,"event":"stop","ip":"00","reason":"error"})"}));

    // Heater: switched on, then one reading a second, stamped with the tick's time.
    const std::vector<std::string> heater =
        eventsOf(program({"\tMOV\tAL,80", "\tOUT\t03", "L:", "\tJMP\tL", "\tEND"}), "", 4);
    ASSERT_GE(heater.size(), 4u);
    EXPECT_EQ(heater[1],
              R"({"step":2,"timeMs":2000,"event":"device","ip":"03","device":"heater","on":true,"temperature":0.00})");
    EXPECT_EQ(heater[2], R"({"step":2,"timeMs":3000,"event":"device","device":"heater","on":true,"temperature":1.00})");

    // Stepper: the angle accumulates past the 40 degrees after which the rotor repeats.
    std::string source;
    for (const char* p : {"3", "2", "6", "4", "C", "8", "9", "1", "3"})
        source += std::string("\tMOV\tAL,") + p + "\n\tOUT\t05\n";
    source += "\tHALT\n\tEND\n";
    const std::vector<std::string> stepper = eventsOf(source, "", 100);
    EXPECT_NE(stepper[stepper.size() - 2].find(R"("device":"stepper","pattern":3,"angle":-45})"), std::string::npos)
        << stepper[stepper.size() - 2];
}

} // namespace
} // namespace bytebench::exercise::test
