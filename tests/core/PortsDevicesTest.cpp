// The port bus, the keyboard wait, the hardware timer, the device models and the
// one-peripheral-at-a-time rule.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"

using namespace bytebench;
using bytebench::test::crlf;
using bytebench::test::Rig;

namespace {

// The refusal is compared as a whole string, so any change in wording or punctuation on the
// machine's side breaks these cases.
const std::string kPortRange = "I/O Ports 0..F are available.";

// Walks the window numbers 0 to kDeviceGroupCount - 1 and casts each to PeripheralWindow, so it
// depends on the device windows being numbered first. RamView lies outside that range:
// ShowPeripheral cases below expect false here while RamView is still open.
bool anyDeviceVisible(const Machine& m)
{
    for (int w = 0; w < kDeviceGroupCount; ++w)
        if (m.ports().peripheralVisible(static_cast<PeripheralWindow>(w)))
            return true;
    return false;
}

// ---- IN and OUT ------------------------------------------------------------------------

TEST(Ports, PortsWithoutEffectOnlyAdvanceIp)
{
    // Together the two loops cover all 32 pairs of opcode and valid port. The filter below removes
    // the ones that reach a device, which leaves 14 ports for IN (F0) and 11 for OUT (F1).
    for (int port = 0; port < 0x10; ++port) {
        for (const int op : {0xF0, 0xF1}) {
            // OUT has devices on ports 1 to 5 and IN on ports 0 and 3, so a port can be live in
            // one direction and idle in the other: port 1 is tested for IN, port 0 for OUT. A new
            // device must be added here, or its port will be checked as idle.
            const bool device = op == 0xF1 ? (port >= 1 && port <= 5) : (port == 0 || port == 3);
            if (device)
                continue;
            // A new rig for each pair keeps a recorded error or device event from leaking into the
            // next pair.
            Rig rig;
            rig.load({op, port}, 0x10);
            rig.set(AL, 0x84);
            rig.set(SR, 0x1A);
            rig.m.step();
            EXPECT_TRUE(rig.fe.errors.empty()) << op << " " << port;
            EXPECT_EQ(rig.reg(IP), 0x12) << op << " " << port;
            EXPECT_EQ(rig.reg(AL), 0x84) << op << " " << port;
            EXPECT_EQ(rig.reg(SR), 0x1A) << op << " " << port;
            EXPECT_FALSE(anyDeviceVisible(rig.m)) << op << " " << port;
            EXPECT_TRUE(rig.fe.devices.empty()) << op << " " << port;
        }
    }
}

TEST(Ports, PortNumbersFrom10AreRefusedAndIpStillMovesOn)
{
    // 10 is the first number past the range. 7F and 80 lie on either side of the sign bit, so a
    // port byte treated as signed would let 80 and FF slip under an upper limit.
    for (const int port : {0x10, 0x7F, 0x80, 0xFF}) {
        for (const int op : {0xF0, 0xF1}) {
            Rig rig;
            rig.load({op, port}, 0x10);
            rig.set(AL, 0x80);
            rig.m.step();
            EXPECT_EQ(rig.fe.errors, std::vector<std::string>{kPortRange}) << op << " " << port;
            // The refusal still consumes both bytes of the instruction, 10 + 2 = 12, so a program
            // can go on behind it.
            EXPECT_EQ(rig.reg(IP), 0x12) << op << " " << port;
            EXPECT_EQ(rig.reg(AL), 0x80) << op << " " << port;
            // A refused IN must not fall through to the keyboard wait.
            EXPECT_EQ(rig.fe.readKeyCalls, 0);
            EXPECT_TRUE(rig.fe.devices.empty());
        }
    }
}

TEST(Ports, ColdThermostatReadsZeroAndKeepsFlags)
{
    Rig rig;
    rig.load({0xF0, 0x03}, 0x10);
    rig.set(AL, 0x77);
    // 1A sets I, S and Z together. If IN computed flags from the 00 it reads, S would be dropped
    // and 12 would remain, so an unchanged 1A proves that the flags were left alone.
    rig.set(SR, 0x1A);
    rig.m.step();
    EXPECT_EQ(rig.reg(AL), 0x00);
    EXPECT_EQ(rig.reg(SR), 0x1A);
    EXPECT_EQ(rig.reg(IP), 0x12);
}

// ---- Keyboard ------------------------------------------------------------------------------

TEST(Keyboard, KeyWhileSteppingStaysInSteps)
{
    Rig rig;
    rig.load({0xF0, 0x00}, 0x10);
    // The scripted front end hands out these keys one per read, so the wait ends at once.
    rig.fe.keys = {'A'};
    rig.m.step();
    EXPECT_EQ(rig.fe.readKeyCalls, 1);
    EXPECT_FALSE(rig.fe.runningDuringReadKey);
    EXPECT_EQ(rig.reg(AL), 0x41);
    EXPECT_EQ(rig.reg(IP), 0x12);
    // Getting a key must not turn a single step into a run.
    EXPECT_FALSE(rig.m.running());
}

TEST(Keyboard, KeyWhileRunningGoesOnEscHalts)
{
    Rig rig;
    // Two reads of port 0 at 10 and 12, followed by a NOP at 14 that shows whether the run can be
    // resumed.
    rig.load({0xF0, 0x00, 0xF0, 0x00, 0xFF}, 0x10);
    rig.set(AL, 0x11);
    // The first key is an ordinary one and is stored in AL. The second is Esc, which ends the run
    // instead of being delivered.
    rig.fe.keys = {0x0D, kEscKey};
    rig.m.continueRun();
    rig.m.clockTick();
    EXPECT_FALSE(rig.fe.runningDuringReadKey); // the clock and the timer are off during the wait
    EXPECT_EQ(rig.reg(AL), 0x0D);
    // The run was suspended for the wait and has to be switched on again once the key is in.
    EXPECT_TRUE(rig.m.running());
    rig.m.clockTick(); // Esc: AL kept, halted after the IN
    EXPECT_EQ(rig.reg(AL), 0x0D);
    EXPECT_EQ(rig.reg(IP), 0x14);
    EXPECT_FALSE(rig.m.running());
    // Esc stops the clock but leaves the program startable, unlike a state that would need a reset
    // first.
    EXPECT_TRUE(rig.m.mayRun());
    EXPECT_TRUE(rig.fe.errors.empty());
    rig.m.continueRun(); // resumes after the IN
    rig.m.clockTick();
    EXPECT_EQ(rig.reg(IP), 0x15);
}

TEST(Keyboard, NoKeyLeavesTheInUnexecuted)
{
    Rig rig;
    rig.load({0xF0, 0x00}, 0x10);
    rig.set(AL, 0x22);
    rig.m.continueRun();
    rig.m.clockTick(); // the front end has no key to give
    // With no key at all IP stays on the IN, so the read can be repeated later. This differs from
    // Esc, where IP has already moved past it.
    EXPECT_EQ(rig.reg(IP), 0x10);
    EXPECT_EQ(rig.reg(AL), 0x22);
    EXPECT_FALSE(rig.m.running());
    // The stop reason is what separates this halt from other ones, since no error is expected to
    // be reported.
    EXPECT_EQ(rig.m.lastStop(), StopReason::KeysExhausted);
}

// ---- Hardware timer --------------------------------------------------------------------------

TEST(HardwareTimer, NeedsRunningAndI)
{
    for (const bool running : {false, true}) {
        for (const int sr : {0x00, 0x10}) {
            Rig rig;
            rig.load({0xFF, 0xFF}, 0x10);
            // Cell 02 is the timer's vector: its content, 40, is the address of the handler.
            rig.m.writeMemory(0x02, 0x40);
            rig.set(SR, sr);
            if (running)
                rig.m.continueRun();
            rig.m.ports().hardwareTimerTick();
            const bool fires = running && sr == 0x10;
            EXPECT_EQ(rig.reg(IP), fires ? 0x40 : 0x10) << running << sr;
            // The push writes to the cell SP points at and lowers SP afterwards, so the return
            // address lands in BF and SP ends at BE.
            EXPECT_EQ(rig.reg(SP), fires ? 0xBE : 0xBF) << running << sr;
            if (fires) {
                EXPECT_EQ(rig.cell(0xBF), 0x10); // the next instruction, not IP + 2
            }
        }
    }
}

TEST(HardwareTimer, HandlerIsShownAndIretResumes)
{
    Rig rig;
    // 00 JMP START, 02 the vector, 03 STI, 04 NOP, 05 JMP LOOP, 50 IRET.
    ASSERT_TRUE(rig.assemble(
        crlf({"JMP START", "DB 50", "START:", "STI", "LOOP:", "NOP", "JMP LOOP", "ORG 50", "IRET", "END"})));
    rig.m.run();
    for (int i = 0; i < 3; ++i)
        rig.m.clockTick();
    ASSERT_EQ(rig.reg(IP), 0x05);
    rig.m.ports().hardwareTimerTick();
    EXPECT_EQ(rig.reg(IP), 0x50);
    // The saved address is that of the JMP about to run, so IRET continues with it and no
    // instruction is lost.
    EXPECT_EQ(rig.cell(0xBF), 0x05);
    // The display already points at the handler's first instruction, before it has been executed.
    // The selection of 4 covers the letters of IRET in the source.
    EXPECT_EQ(rig.m.display().statusCaption(), " IRET");
    EXPECT_EQ(rig.m.display().selectionLength(), 4);
    rig.m.clockTick();
    EXPECT_EQ(rig.reg(IP), 0x05);
    EXPECT_EQ(rig.reg(SP), 0xBF);
    EXPECT_EQ(rig.reg(SR), 0x10); // neither the interrupt nor IRET touched the flags
}

TEST(HardwareTimer, OverflowAfterWritingCellZero)
{
    Rig rig;
    rig.load({0xFF}, 0x10);
    rig.m.writeMemory(0x02, 0x40);
    // SP at 00 is the lowest position. The push still stores its byte there, but SP cannot go down
    // further, which counts as the overflow.
    rig.set(SP, 0x00);
    rig.set(SR, 0x10);
    rig.m.continueRun();
    rig.m.ports().hardwareTimerTick();
    EXPECT_EQ(rig.fe.errors, std::vector<std::string>{"Stack overflow."});
    EXPECT_EQ(rig.cell(0x00), 0x10);
    // The jump to the handler is completed in spite of the error. Only the run is stopped, so the
    // state shown to the user is the one after the interrupt.
    EXPECT_EQ(rig.reg(IP), 0x40);
    EXPECT_EQ(rig.reg(SP), 0x00);
    EXPECT_FALSE(rig.m.running());
}

// ---- Device models ---------------------------------------------------------------------------

TEST(Devices, TrafficLightsAndSevenSegment)
{
    Rig rig;
    rig.load({0xF1, 0x01, 0xF1, 0x01}, 0x10);
    // 84 is 1000 0100 in binary, so just lamps 7 and 2 may be lit.
    rig.set(AL, 0x84);
    rig.m.step();
    // Only bits 2 to 7 are asked for, as these are the six lamps checked here.
    for (int bit = 2; bit <= 7; ++bit)
        EXPECT_EQ(rig.m.ports().trafficLights().lampOn(bit), bit == 7 || bit == 2) << bit;
    rig.set(AL, 0x00);
    rig.m.step();
    EXPECT_EQ(rig.m.ports().trafficLights().lastByte, 0x00);

    // Bit 0 of the byte chooses the digit: odd values go to the right one, even values to the
    // left. The other digit keeps its pattern, and the stored pattern still contains the selecting
    // bit, so FF is kept as FF.
    SevenSegment seg;
    seg.output(0xFF);
    EXPECT_EQ(seg.rightDigitPattern, 0xFF);
    EXPECT_EQ(seg.leftDigitPattern, 0x00);
    seg.output(0xFE);
    EXPECT_EQ(seg.leftDigitPattern, 0xFE);
    EXPECT_EQ(seg.rightDigitPattern, 0xFF);
    seg.output(0x01);
    EXPECT_EQ(seg.rightDigitPattern, 0x01);
    EXPECT_EQ(seg.leftDigitPattern, 0xFE);
}

TEST(Devices, HeaterFiguresAndLimits)
{
    Heater heater;
    heater.output(0x80);
    EXPECT_TRUE(heater.heaterOn);
    EXPECT_EQ(heater.labelByte, 0x80);
    // Reaching 21.75 in 31 ticks is about 0.70 a tick on average, yet the next tick adds only
    // 0.46. The rise slows down with temperature, so these figures depend on the exact number of
    // ticks.
    for (int i = 0; i < 31; ++i)
        heater.tick();
    EXPECT_EQ(heater.temperatureText(), "   21.75 C   ");
    EXPECT_FALSE(heater.thermostatOn());
    EXPECT_EQ(heater.columnHeight(), 65);
    heater.tick();
    EXPECT_EQ(heater.temperatureText(), "   22.21 C   ");
    EXPECT_TRUE(heater.thermostatOn());
    // Bit 0 of the label follows the thermostat by itself: 80 has become 81 without a further
    // output.
    EXPECT_EQ(heater.labelByte, 0x81);
    heater.output(0x7F); // bit 7 clear: off; the other bits mean nothing to the model
    EXPECT_FALSE(heater.heaterOn);
    EXPECT_EQ(heater.labelByte, 0x7F); // the thermostat bit is already set in 7F

    heater.output(0x80);
    // Far more ticks than needed, to show that the temperature levels off at 40 and does not creep
    // past it through rounding.
    for (int i = 0; i < 3000; ++i)
        heater.tick();
    EXPECT_LE(heater.temperature, 40.0);
    EXPECT_EQ(heater.temperatureText(), "   40.00 C   ");
    heater.output(0x00);
    for (int i = 0; i < 23; ++i)
        heater.tick();
    EXPECT_TRUE(heater.thermostatOn());
    heater.tick(); // the 24th tick from 40 falls below 22
    EXPECT_FALSE(heater.thermostatOn());

    // A heater that was never switched on must stay at exactly zero, so cooling may not carry it
    // below its starting temperature.
    Heater cold;
    for (int i = 0; i < 100; ++i)
        cold.tick();
    EXPECT_EQ(cold.temperature, 0.0);
    EXPECT_EQ(cold.temperatureText(), "   0.00 C   ");
    EXPECT_EQ(cold.labelByte, 0x00);
}

TEST(Devices, HeaterThroughThePorts)
{
    Rig rig;
    // Port 3 is used in both directions: OUT switches the heater and IN reads the thermostat back.
    rig.load({0xF1, 0x03, 0xF0, 0x03}, 0x10);
    rig.set(AL, 0x80);
    rig.m.step();
    EXPECT_TRUE(rig.m.ports().peripheralVisible(PeripheralWindow::Heater));
    // The model needs 32 ticks from cold to pass 22 degrees, the smallest number after which the
    // IN can read 01.
    for (int i = 0; i < 32; ++i)
        rig.m.ports().heaterTick();
    rig.set(SR, 0x1A);
    rig.m.step();
    EXPECT_EQ(rig.reg(AL), 0x01);
    EXPECT_EQ(rig.reg(SR), 0x1A);
    // The model keeps its state over reset and assembly.
    rig.m.cpuReset();
    // Assembling after the reset must not replace the heater either. It is still on and still warm
    // from the ticks above.
    rig.assemble("END");
    EXPECT_TRUE(rig.m.ports().heater().heaterOn);
    EXPECT_GT(rig.m.ports().heater().temperature, 22.0);
}

TEST(Devices, SnakeMovesAndStopsAtTheEdge)
{
    struct Case {
        const char* what;
        std::vector<int> outputs; // from the start
        // circles counts what the last output drew, not a running total.
        int x, y, circles;
        bool stoppedLast;
    };
    // The high four bits choose the direction (8 up, 4 down, 2 left, 1 right) and the low four the
    // distance from 20,20. So 85 goes from y 20 to 15 and draws 5 + 1 circles, the start included.
    // Without exactly one direction bit nothing is drawn, and FF alone puts the snake back. Up
    // ends at 7: 8D needs 13 steps and just fits, while 8F wants 15, draws the same 14 circles and
    // reports the stop.
    const Case cases[] = {
        {"85 up by 5", {0x85}, 20, 15, 6, false},
        {"80 redraws in place", {0x80}, 20, 20, 1, false},
        {"10 redraws in place", {0x10}, 20, 20, 1, false},
        {"0F no direction", {0x0F}, 20, 20, 0, false},
        {"30 two directions", {0x30}, 20, 20, 0, false},
        {"F5 four directions", {0xF5}, 20, 20, 0, false},
        {"8D to the edge", {0x8D}, 20, 7, 14, false},
        {"then 81 stops", {0x8D, 0x81}, 20, 7, 1, true},
        {"8F stops at once", {0x8F}, 20, 7, 14, true},
        {"left 2D", {0x2D}, 7, 20, 14, false},
        {"FF resets", {0x8D, 0x25, 0xFF}, 20, 20, 0, false},
    };
    for (const Case& c : cases) {
        Snake snake;
        // Overwritten by every output, so only the answer to the last one is compared.
        bool stopped = false;
        for (int al : c.outputs)
            stopped = snake.output(static_cast<std::uint8_t>(al));
        EXPECT_EQ(snake.x, c.x) << c.what;
        EXPECT_EQ(snake.y, c.y) << c.what;
        EXPECT_EQ(snake.circles, c.circles) << c.what;
        EXPECT_EQ(stopped, c.stoppedLast) << c.what;
    }
    // Right and down run to 193 and 194.
    for (const auto& [al, limit] : std::map<int, int>{{0x1F, Snake::kMaxX}, {0x4F, Snake::kMaxY}}) {
        Snake snake;
        int outputs = 0;
        // Each output asks for 15 steps. To the right, 11 of them lead from 20 to 185 and the
        // twelfth is cut short at 193. The limit of 20 ends the loop with a failure should the
        // edge never be reported.
        while (!snake.output(static_cast<std::uint8_t>(al)))
            ASSERT_LT(++outputs, 20);
        EXPECT_EQ(al == 0x1F ? snake.x : snake.y, limit);
    }
    // The direction bits are set wide apart and the distance bits close together, so the spaces
    // are part of the expected text.
    EXPECT_EQ(Snake::bitsText(0x00), " 0    0    0    0   0 0 0 0");
    EXPECT_EQ(Snake::bitsText(0x85), " 1    0    0    0   0 1 0 1");
}

TEST(Devices, SnakeEdgeHaltsTheRunWithoutAMessage)
{
    Rig rig;
    rig.load({0xF1, 0x04, 0xFF}, 0x10);
    // 8F asks for 15 steps up where 13 are possible, so this first OUT already hits the edge.
    rig.set(AL, 0x8F);
    rig.m.continueRun();
    rig.m.clockTick();
    EXPECT_FALSE(rig.m.running());
    EXPECT_TRUE(rig.m.mayRun());
    EXPECT_TRUE(rig.fe.errors.empty());
    // The OUT itself is complete when the run halts, so continuing goes on with the NOP at 12
    // instead of drawing again.
    EXPECT_EQ(rig.reg(IP), 0x12);
    EXPECT_EQ(rig.m.ports().snake().y, 7);
    rig.m.continueRun();
    rig.m.clockTick();
    EXPECT_EQ(rig.reg(IP), 0x13);
}

TEST(Devices, StepperAcceptanceTable)
{
    // Each key is the new pattern and its set holds the patterns it may follow. In the half-step
    // ring 1, 3, 2, 6, 4, 12, 8, 9 a single-coil pattern may be up to two places from the previous
    // one, a two-coil pattern up to three, in either direction. Thus 3 may follow 8, three places
    // back, but 1 may not follow 4 or 6.
    const std::map<int, std::set<int>> accepted = {
        {1, {1, 2, 3, 8, 9}},        {2, {1, 2, 3, 4, 6}},  {3, {1, 2, 3, 4, 6, 8, 9}},  {4, {2, 4, 6, 8, 12}},
        {6, {1, 2, 3, 4, 6, 8, 12}}, {8, {1, 4, 8, 9, 12}}, {9, {1, 2, 3, 4, 8, 9, 12}}, {12, {1, 2, 4, 6, 8, 9, 12}},
    };
    for (int next = 0; next < 16; ++next) {
        for (int previous = 0; previous < 16; ++previous) {
            // A pattern without a row, such as 0 or 5, must be refused after every previous
            // pattern.
            const auto row = accepted.find(next);
            const bool expected = row != accepted.end() && row->second.count(previous) > 0;
            EXPECT_EQ(Stepper::accepts(next, previous), expected) << next << " after " << previous;
        }
    }
}

int degreesMod40(int d)
{
    // In C++ the remainder keeps the sign of the dividend, so -5 % 40 is -5. Adding 40 before the
    // second remainder gives 35.
    return ((d % 40) + 40) % 40;
}

TEST(Devices, StepperAnglesBothWays)
{
    Stepper stepper;
    // A new stepper rests on pattern 1, which is the zero of the angle scale.
    EXPECT_EQ(Stepper::rotorDegrees(stepper.oldPattern), 0);
    int angle = 0;
    // Eight half steps of 5 degrees use up all patterns, so the angle restarts every 40 degrees.
    // The last step, from 9 to 1, jumps from -35 to 0. Modulo 40 that is still 35, the same as -5.
    for (int p : {3, 2, 6, 4, 12, 8, 9, 1}) { // half steps counter-clockwise
        EXPECT_FALSE(stepper.output(static_cast<std::uint8_t>(p)));
        const int now = Stepper::rotorDegrees(stepper.oldPattern);
        EXPECT_EQ(degreesMod40(now - angle), 35) << p; // -5
        angle = now;
    }
    for (int p : {9, 8, 12, 4, 6, 2, 3, 1}) { // and back, clockwise
        stepper.output(static_cast<std::uint8_t>(p));
        const int now = Stepper::rotorDegrees(stepper.oldPattern);
        EXPECT_EQ(degreesMod40(now - angle), 5) << p;
        angle = now;
    }
    // Single-coil patterns only, so every output skips one place of the ring and turns twice as
    // far.
    for (int p : {2, 4, 8, 1}) { // full steps
        stepper.output(static_cast<std::uint8_t>(p));
        const int now = Stepper::rotorDegrees(stepper.oldPattern);
        EXPECT_EQ(degreesMod40(now - angle), 30) << p; // -10
        angle = now;
    }
    EXPECT_EQ(Stepper::rotorDegrees(4), -20);
    EXPECT_EQ(Stepper::rotorDegrees(9), -35);
}

TEST(Devices, StepperRefusalsAndBeeps)
{
    Stepper stepper;                 // at pattern 1
    EXPECT_FALSE(stepper.output(4)); // not a successor of 1: silent, the rotor stays
    EXPECT_EQ(stepper.oldPattern, 1);
    stepper.output(2); // the previous pattern is still 1
    EXPECT_EQ(stepper.oldPattern, 2);

    // 3 is a two-coil pattern, from which the next outputs try distances that depend on the number
    // of coils.
    stepper.output(3);
    stepper.output(12); // four half steps away
    EXPECT_EQ(stepper.oldPattern, 3);
    stepper.output(4); // three away, but one coil
    EXPECT_EQ(stepper.oldPattern, 3);
    // 6 and 4 bring the rotor step by step to -20, the position the following jump starts from.
    stepper.output(6);
    stepper.output(4);
    stepper.output(3); // three away, two coils: accepted, from -20 to -5
    EXPECT_EQ(Stepper::rotorDegrees(stepper.oldPattern), -5);

    // These are the values that are not in the ring. They return true, the request for a beep,
    // which a refused but valid pattern does not. The byte is recorded for display even though the
    // rotor stays.
    for (int p : {0, 5, 7, 10, 11, 13, 14, 15}) {
        Stepper s;
        s.output(3);
        EXPECT_TRUE(s.output(static_cast<std::uint8_t>(p))) << p;
        EXPECT_EQ(s.oldPattern, 3) << p;
        EXPECT_EQ(s.lastByte, p);
    }
    Stepper s;
    s.output(0x33);
    s.output(0x31); // high bits only reach the bit line
    EXPECT_EQ(s.oldPattern, 1);
    EXPECT_EQ(s.lastByte, 0x31);
}

TEST(Devices, StepperBeepsThroughTheFrontEnd)
{
    Rig rig;
    rig.load({0xF1, 0x05, 0xF1, 0x05}, 0x10);
    rig.set(AL, 0x05);
    rig.m.step();
    EXPECT_EQ(rig.fe.beeps, 1);
    // 3 is a valid successor of the starting pattern 1, so the beep count must stay at one. The
    // rejected 05 has not disturbed that starting point.
    rig.set(AL, 0x03);
    rig.m.step();
    EXPECT_EQ(rig.fe.beeps, 1);
    EXPECT_EQ(rig.m.ports().stepper().oldPattern, 3);
}

// ---- The one-peripheral-at-a-time rule ---------------------------------------------------

TEST(ShowPeripheral, OneAtATimeOnAndOff)
{
    Machine m;
    // A new machine starts with the rule switched on, as the next call already closes the Maze.
    m.ports().showPeripheral(PeripheralWindow::Maze);
    m.ports().showPeripheral(PeripheralWindow::TrafficLights);
    EXPECT_FALSE(m.ports().peripheralVisible(PeripheralWindow::Maze));
    EXPECT_TRUE(m.ports().peripheralVisible(PeripheralWindow::TrafficLights));
    m.ports().showPeripheral(PeripheralWindow::RamView); // closes every device window
    EXPECT_FALSE(anyDeviceVisible(m));
    EXPECT_TRUE(m.ports().peripheralVisible(PeripheralWindow::RamView));

    // With the rule off, windows pile up: opening one leaves the others as they are.
    m.ports().setOnePeripheralAtATime(false);
    m.ports().showPeripheral(PeripheralWindow::Maze);
    m.ports().showPeripheral(PeripheralWindow::Heater);
    m.ports().showPeripheral(PeripheralWindow::Vdu);
    EXPECT_TRUE(m.ports().peripheralVisible(PeripheralWindow::Maze));
    EXPECT_TRUE(m.ports().peripheralVisible(PeripheralWindow::Heater));
    m.ports().closeAllDevices(); // CLO with the option off: nothing
    EXPECT_TRUE(m.ports().peripheralVisible(PeripheralWindow::Vdu));

    // Switching the rule back on closes nothing by itself. The two hide events below show that the
    // Maze and the Vdu were still open.
    m.ports().setOnePeripheralAtATime(true);
    test::RecordingFrontend fe;
    // Attached only now, so the events hold nothing from the calls above.
    m.setFrontend(&fe);
    m.ports().showPeripheral(PeripheralWindow::Heater); // already visible: the others close in order, no re-show
    EXPECT_EQ(fe.events, (std::vector<std::string>{"hide 3", "hide 5"}));
    m.ports().showPeripheral(PeripheralWindow::RamView); // already visible: still closes the devices
    EXPECT_FALSE(anyDeviceVisible(m));
    // fe was declared after the machine and is destroyed before it, so the pointer has to be taken
    // back first.
    m.setFrontend(nullptr);
}

TEST(ShowPeripheral, CloClosesTheSixDevicesOnlyWithTheOption)
{
    for (const bool option : {false, true}) {
        Rig rig;
        rig.load({0xFE}, 0x10);
        // With the rule on, opening the Vdu has already closed the Maze and CLO has one window
        // left to close. With it off, both are open and CLO must leave them so.
        rig.m.ports().setOnePeripheralAtATime(option);
        rig.m.ports().showPeripheral(PeripheralWindow::RamView);
        rig.m.ports().showPeripheral(PeripheralWindow::Maze);
        rig.m.ports().showPeripheral(PeripheralWindow::Vdu);
        rig.m.step();
        EXPECT_EQ(rig.m.ports().peripheralVisible(PeripheralWindow::Vdu), !option);
        EXPECT_EQ(anyDeviceVisible(rig.m), !option);
        // RamView is not a device window, so CLO does not touch it under either setting.
        EXPECT_TRUE(rig.m.ports().peripheralVisible(PeripheralWindow::RamView));
        EXPECT_EQ(rig.reg(IP), 0x11);
    }
}

TEST(ShowPeripheral, OutShowsTheWindowBeforeTheDeviceReacts)
{
    Rig rig;
    rig.load({0xF1, 0x01}, 0x10);
    rig.m.ports().showPeripheral(PeripheralWindow::RamView);
    rig.m.ports().showPeripheral(PeripheralWindow::Maze);
    // Drops the events of the two setup calls, leaving only what the OUT itself causes.
    rig.fe.clear();
    rig.m.step();
    // The order matters: the other device is hidden, the new window shown, and only then is the
    // device told of its byte, so it has a window to draw in. RamView produces no hide event.
    EXPECT_EQ(rig.fe.events, (std::vector<std::string>{"hide 3", "show 0", "device 0"}));
}

} // namespace
