#pragma once
// One check evaluated on the event stream as it comes: it is decided (passed or failed)
// as soon as its outcome can no longer change, and the rest at the end of the run. The
// workbench colours it as it is decided; the batch reads the results at the end.
#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "exercise/Event.h"
#include "exercise/Exercise.h"

namespace bytebench {
class Machine;
}

namespace bytebench::exercise {

enum class Verdict : std::uint8_t { Pending, Passed, Failed };

struct CheckResult {
    Verdict verdict = Verdict::Pending;
    std::string detail;     // what the check saw
    std::uint64_t step = 0; // when it was decided
    std::uint64_t timeMs = 0;
    int ip = -1; // the instruction that decided it, when one did
};

// The end of a run, as the checks see it.
struct RunEnd {
    std::string stop;
    std::uint64_t steps = 0;
    std::uint64_t timeMs = 0;
};

class Check : public EventSink {
public:
    explicit Check(const CheckRule& rule);

    // Right after Run has assembled the program, before the first step.
    void start(const Machine& machine);
    void event(const Event& e) override;
    // False when event(e) would do nothing: the check is decided, or an event of this
    // kind can neither decide it nor change what it has seen.
    bool wants(const Event& e) const { return !decided() && ((kinds_ >> static_cast<unsigned>(e.kind)) & 1U); }
    // The event kinds event() may still act on (bit n: EventKind n); none once decided.
    std::uint32_t kindsWanted() const { return decided() ? 0 : kinds_; }
    // After the last event; decides every check still pending.
    void finish(const Machine& machine, const RunEnd& end);

    const CheckRule& rule() const { return rule_; }
    const CheckResult& result() const { return result_; }
    bool decided() const { return result_.verdict != Verdict::Pending; }

private:
    void pass(const Event* at, std::string detail);
    void fail(const Event* at, std::string detail);
    void decide(bool passed, const Event* at, std::string detail);
    bool pastDeadline(std::uint64_t step, std::uint64_t timeMs) const;

    void portWrite(const Event& e);
    bool gapOk(const Event& e, std::uint64_t lastStep, std::uint64_t lastMs, std::string& why) const;
    void finishPort(const RunEnd& end);
    void deviceEvent(const Event& e);
    void leftOutReadings(const Event& e);
    void snakeMove(const Event& e);
    void finishEndState(const Machine& machine, const RunEnd& end);
    void finishDevice(const Machine& machine, const RunEnd& end);

    CheckRule rule_;
    CheckResult result_;
    std::uint32_t kinds_ = 0; // the event kinds it reads (bit n: EventKind n)

    // Port: writes seen and the last one's time; the window for "contains".
    std::uint64_t writes_ = 0;
    std::size_t cycleAt_ = 0; // writes_ modulo the sequence's length
    std::uint64_t lastStep_ = 0, lastMs_ = 0;
    struct Write {
        std::uint8_t value;
        std::uint64_t step, timeMs;
    };
    std::deque<Write> window_;
    // Vdu: the screen as the stream has shown it.
    std::array<std::uint8_t, 64> screen_{};
    // Heater: the last reading; snake: the head; stepper: the angle; the rest: a count.
    double temperature_ = 0.0;
    int snakeX_ = 20, snakeY_ = 20;
    bool touched_ = false;
    int angle_ = 0;
    std::size_t matched_ = 0;
    std::uint8_t left_ = 0, right_ = 0;
};

// "  " for two dark digits, "?" for a pattern that is no digit.
char digitShown(std::uint8_t pattern);

// A byte written to a port in the terms of the device on it, the byte beside it, as a
// student reads the device: "left red, right green (84)" on the traffic lights, "right 8
// (FF)" or "left blank (00)" on the digits, "heater on (80)", "down 15 (4F)" for the
// snake, "-5 degrees (03)" for the stepper (the angle the coils hold the rotor at within
// a tooth). On a port with no device, the byte alone: "30".
std::string portByteText(int port, std::uint8_t value);

// The maze's walls as drawn, 4 pixels wide: one segment each, all upright or level.
struct MazeWall {
    int x1, y1, x2, y2;
};
const std::array<MazeWall, 6>& mazeWalls();

// "(20, 60) in square 0,1": a head position and its 40-pixel square of the field.
std::string snakePlace(int x, int y);

// A short description of what the check checks, for tables and the panel.
std::string checkTitle(const CheckRule& rule);

} // namespace bytebench::exercise
