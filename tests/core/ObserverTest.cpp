// The machine's observers: each hook where the machine does what it names, in order, to
// every observer attached; nothing a replay does; no silent batch while one listens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "debugger/Rewind.h"
#include "machine/ByteText.h"
#include "machine/MachineObserver.h"

namespace bytebench::test {
namespace {

// Every hook as a line of text.
class Log : public MachineObserver {
public:
    std::vector<std::string> lines;

    void cpuReset(const Machine&) override { lines.push_back("reset"); }
    void stepping(const Machine&, int ip) override { lines.push_back("stepping " + hexText(ip)); }
    void stepped(const Machine&, int ip, int opcode, StopReason stop) override
    {
        lines.push_back("stepped " + hexText(ip) + " " + hexText(opcode) +
                        (stop == StopReason::None ? "" : " " + std::string(stopName(stop))));
    }
    void stopped(const Machine&, StopReason reason) override
    {
        lines.push_back("stopped " + std::string(stopName(reason)));
    }
    void portWritten(const Machine&, int port, std::uint8_t value) override
    {
        lines.push_back("out " + hexText(port) + " " + hexText(value));
    }
    void portRead(const Machine&, int port, std::uint8_t value) override
    {
        lines.push_back("in " + hexText(port) + " " + hexText(value));
    }
    void keyRead(const Machine&, int key) override
    {
        lines.push_back("key " + (key == kNoKey ? "none" : hexText(key)));
    }
    void interrupt(const Machine&, InterruptSource source, int vector) override
    {
        lines.push_back(std::string(source == InterruptSource::Timer ? "timer " : "INT ") + hexText(vector));
    }
    void deviceChanged(const Machine&, Device d) override { lines.push_back("device " + std::to_string(int(d))); }
    void cellWritten(const Machine& m, int address) override
    {
        lines.push_back("cell " + hexText(address) + "=" + hexText(m.cellValue(address)));
    }
    void errorReported(const Machine&, std::string_view message, const TokNode*) override
    {
        lines.push_back("error " + std::string(message));
    }
    void restored(const Machine&) override { lines.push_back("restored"); }
};

void runToStop(Machine& m)
{
    m.run();
    for (int i = 0; i < 100 && m.running(); ++i)
        m.clockTick();
}

TEST(Observers, EachHookComesWhereTheMachineDoesIt)
{
    Rig rig;
    Log log;
    rig.m.observers().attach(&log);
    rig.fe.source = crlf({"\tJMP\tStart", "\tDB\t50", "Start:", "\tIN\t00", "\tMOV\t[C0],AL", "\tOUT\t01", "\tINT\t02",
                          "\tIN\t03", "\tIN\t00", "\tORG\t50", "\tIRET", "\tEND"});
    rig.fe.keys = {0x41, kEscKey};
    rig.m.sourceEdited();
    runToStop(rig.m);
    const std::vector<std::string> expected = {
        "reset", // the Assemble inside Run
        "reset", // Run
        "stepping 00",
        "stepped 00 C0",
        // A key read is a port read; the OUT comes before its device changes.
        "stepping 03",
        "key 41",
        "in 00 41",
        "stepped 03 F0",
        "stepping 05",
        "cell C0=41",
        "stepped 05 D2",
        "stepping 08",
        "out 01 41",
        "device 0",
        "stepped 08 F1",
        // INT before its push.
        "stepping 0A",
        "INT 02",
        "cell BF=0C",
        "stepped 0A CC",
        "stepping 50",
        "stepped 50 CD",
        "stepping 0C",
        "in 03 00",
        "stepped 0C F0",
        // Esc reads nothing and ends the run with the step.
        "stepping 0E",
        "key 1B",
        "stepped 0E F0 escape",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST(Observers, StopsThatNoExecutedStepMade)
{
    // An IN 00 that gets no key executes nothing.
    {
        Rig rig;
        Log log;
        rig.m.observers().attach(&log);
        rig.fe.source = crlf({"\tIN\t00", "\tEND"});
        rig.m.sourceEdited();
        runToStop(rig.m);
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{"reset", "reset", "stepping 00", "key none", "stopped keys-exhausted"}));
    }
    // The timer's interrupt with SP at 00 overflows the stack, between two steps.
    {
        Rig rig;
        Log log;
        rig.fe.source = crlf({"\tSTI", "L:", "\tJMP\tL", "\tEND"});
        rig.m.sourceEdited();
        rig.m.run();
        rig.m.clockTick();
        rig.set(SP, 0);
        rig.m.observers().attach(&log);
        rig.m.ports().hardwareTimerTick();
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{"timer 02", "cell 00=01", "error Stack overflow.", "stopped error"}));
    }
}

// A step after a stop reports its own stop only, and lastStop() still tells the stop
// before it when the step makes none.
TEST(Observers, AStepAfterAHaltIsAStepOfItsOwn)
{
    Rig rig;
    Log log;
    rig.fe.source = crlf({"\tMOV\tAL,1", "\tHALT", "\tEND"});
    rig.m.sourceEdited();
    runToStop(rig.m);
    ASSERT_EQ(rig.m.lastStop(), StopReason::Halt);
    rig.m.observers().attach(&log);
    rig.m.cpuReset();
    rig.m.step();
    EXPECT_EQ(rig.m.lastStop(), StopReason::Halt);
    rig.m.step();
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"reset", "stepping 00", "stepped 00 D0", "stepping 03", "stepped 03 00 halt"}));
}

// One observer leaving inside a hook takes nothing from the others, which hear every
// hook in the order they came.
class Leaver : public Log {
public:
    explicit Leaver(Machine& m) : m_(m) {}
    void stepped(const Machine& m, int ip, int opcode, StopReason stop) override
    {
        Log::stepped(m, ip, opcode, stop);
        m_.observers().detach(this);
    }

private:
    Machine& m_;
};

class Order : public MachineObserver {
public:
    Order(std::string name, std::vector<std::string>& seen) : name_(std::move(name)), seen_(seen) {}
    void stepping(const Machine&, int) override { seen_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& seen_;
};

TEST(Observers, CalledInTheOrderAttachedAndNoneLosesAHookToAnother)
{
    Rig rig;
    std::vector<std::string> seen;
    Order first("first", seen), second("second", seen);
    Leaver leaver(rig.m);
    Log log;
    rig.m.observers().attach(&first);
    rig.m.observers().attach(&leaver);
    rig.m.observers().attach(&log);
    rig.m.observers().attach(&second);
    rig.m.observers().attach(&first); // once is enough
    rig.fe.source = crlf({"\tMOV\tAL,1", "\tMOV\tBL,2", "\tHALT", "\tEND"});
    rig.m.sourceEdited();
    runToStop(rig.m);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "first", "second", "first", "second"}));
    EXPECT_EQ(leaver.lines, (std::vector<std::string>{"reset", "reset", "stepping 00", "stepped 00 D0"}));
    EXPECT_EQ(log.lines.size(), 8u);
    EXPECT_EQ(log.lines.back(), "stepped 06 00 halt");
}

// One that does not hear the steps hears all else, in its place, and is told of the
// step before an instruction that does what it hears.
class PortsOnly : public Log {
public:
    Hearing hearing() const override { return {false, 0xFFFF, true, std::bitset<256>().set(), true}; }
};

TEST(Observers, OneThatHearsNoStepsHearsTheRest)
{
    Rig rig;
    PortsOnly ports;
    Log log;
    rig.m.observers().attach(&ports);
    rig.m.observers().attach(&log);
    rig.fe.source = crlf({"\tMOV\tAL,30", "\tOUT\t01", "\tHALT", "\tEND"});
    rig.m.sourceEdited();
    runToStop(rig.m);
    EXPECT_EQ(ports.lines, (std::vector<std::string>{"reset", "reset", "stepping 03", "out 01 30", "device 0"}));
    EXPECT_EQ(log.lines.size(), 10u);
}

// The steps and the reset a Step Back replays are none of the observers' business: they
// hear that the machine was put back, and a silent batch waits until they have gone.
TEST(Observers, HearEveryStepAndNothingOfAReplay)
{
    Rig rig;
    Rewind rewind(rig.m);
    Log log;
    rig.fe.source = crlf({"L:", "\tINC\tAL", "\tJMP\tL", "\tEND"});
    rig.m.sourceEdited();
    rig.m.run();
    rig.m.observers().attach(&log);
    EXPECT_EQ(rig.m.runSilently(10), 0u);
    for (int i = 0; i < 4; ++i)
        rig.m.clockTick();
    rig.m.stop();
    ASSERT_EQ(log.lines.size(), 8u);
    log.lines.clear();
    ASSERT_EQ(rewind.stepBackBy(3), 3u);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"restored"}));

    rig.m.observers().detach(&log);
    rig.m.continueRun();
    EXPECT_EQ(rig.m.runSilently(10), 10u);
}

} // namespace
} // namespace bytebench::test
