// The check framework and the checks on the end state and on ports.
#include "exercise/Check.h"

#include <cstdio>

#include "machine/ByteText.h"
#include "machine/Machine.h"

namespace bytebench::exercise {

namespace {

std::string byteList(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (std::uint8_t b : bytes)
        text += (text.empty() ? "" : " ") + hexText(b);
    return text;
}

// The port check's bytes in the terms of the device on its port.
std::string portBytes(int port, const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    const bool device = port >= 0x01 && port <= 0x05;
    for (std::uint8_t b : bytes)
        text += (text.empty() ? "" : device ? "; " : " ") + portByteText(port, b);
    return text;
}

const char* registerName(int code)
{
    return kRegisterNames[code].data();
}

// The argument is the flag's mask in SR, not a bit number; a value other than the three tested
// reads as Z.
const char* flagName(int bit)
{
    return bit == 0x10 ? "I" : bit == 0x08 ? "S" : bit == 0x04 ? "O" : "Z";
}

const char* matchName(PortMatch m)
{
    switch (m) {
    case PortMatch::Exact: return "exactly";
    case PortMatch::Start: return "first";
    case PortMatch::Contains: return "somewhere";
    case PortMatch::Cycle: return "cycling";
    }
    return "";
}

} // namespace

// A name given in the rule replaces the whole title, limits included. Otherwise the title is built
// from the same fields the check tests, with the step and time limits added at the end for every
// kind.
std::string checkTitle(const CheckRule& s)
{
    if (!s.name.empty())
        return s.name;
    std::string t;
    switch (s.kind) {
    case CheckKind::Stop:
        t = "stops by";
        for (const std::string& r : s.stops)
            t += (t.back() == 'y' ? " " : " or ") + r;
        break;
    case CheckKind::Register: t = std::string(registerName(s.reg)) + " = " + hexText(s.expected) + " at the end"; break;
    case CheckKind::Flag:
        t = std::string("flag ") + flagName(s.reg) + (s.flagSet ? " set" : " clear") + " at the end";
        break;
    case CheckKind::Ram: t = "RAM " + hexText(s.address) + " holds " + byteList(s.bytes); break;
    case CheckKind::Port:
        t = "port " + hexText(s.port) + " writes " + std::string(matchName(s.match)) + " " + portBytes(s.port, s.bytes);
        break;
    case CheckKind::Vdu:
        t = "VDU row " + std::to_string(s.row) + " column " + std::to_string(s.column) + " shows \"" + s.text + "\"" +
            (s.when == When::End ? " at the end" : "");
        break;
    case CheckKind::Heater: {
        char text[96];
        std::snprintf(text, sizeof text, "temperature %.2f to %.2f C after %llu ms", s.minTemperature, s.maxTemperature,
                      static_cast<unsigned long long>(s.afterMs));
        t = text;
        break;
    }
    case CheckKind::Snake:
        t = "snake reaches square " + std::to_string(s.squareX) + "," + std::to_string(s.squareY) +
            (s.avoidWalls ? " without touching a wall" : "");
        break;
    case CheckKind::Stepper:
        t = "stepper reaches " + std::to_string(s.angle) + " degrees" + (s.when == When::End ? " at the end" : "");
        break;
    case CheckKind::SevenSegment:
        t = "seven-segment shows";
        for (const std::string& d : s.sequence)
            t += " \"" + d + "\"";
        break;
    case CheckKind::Interrupts:
        t = "at least " + std::to_string(s.minCount) + " " + (s.source == "any" ? "" : s.source + " ") + "interrupts";
        break;
    }
    if (s.withinSteps)
        t += " within " + std::to_string(s.withinSteps) + " steps";
    if (s.beforeMs)
        t += " before " + std::to_string(s.beforeMs) + " ms";
    return t;
}

namespace {

// The mask has 32 bits, so EventKind values must stay below 32.
constexpr std::uint32_t kindBit(EventKind kind)
{
    return 1U << static_cast<unsigned>(kind);
}

// The event kinds a check's event() acts on. A deadline is met by any event.
std::uint32_t kindsRead(const CheckRule& rule)
{
    // With a limit set, an event of any kind can show that time has run out, so the check has to
    // see them all.
    if (rule.withinSteps || rule.beforeMs)
        return ~0U;
    switch (rule.kind) {
    case CheckKind::Stop: return kindBit(EventKind::Stop);
    case CheckKind::Port: return kindBit(EventKind::PortWrite);
    case CheckKind::Register:
    case CheckKind::Flag:
    case CheckKind::Ram: return 0; // decided at the end
    case CheckKind::Vdu: return kindBit(EventKind::Vdu);
    // A stop matters to the snake check as well: event() hands it on to deviceEvent() for rules
    // that are not about stops.
    case CheckKind::Snake: return kindBit(EventKind::Device) | kindBit(EventKind::Stop);
    case CheckKind::Heater:
    case CheckKind::Stepper:
    case CheckKind::SevenSegment: return kindBit(EventKind::Device);
    case CheckKind::Interrupts: return kindBit(EventKind::Interrupt);
    }
    return ~0U;
}

} // namespace

Check::Check(const CheckRule& rule) : rule_(rule), kinds_(kindsRead(rule)) {}

// Takes the machine's state before the run as the starting point: the 64 screen cells C0 to FF,
// the temperature, the snake's square and both digits. It has to run before the first event, or
// changes would be measured against values the machine never had.
void Check::start(const Machine& machine)
{
    for (int i = 0; i < 64; ++i)
        screen_[i] = static_cast<std::uint8_t>(machine.cellValue(0xC0 + i));
    temperature_ = machine.ports().heater().temperature;
    snakeX_ = machine.ports().snake().x;
    snakeY_ = machine.ports().snake().y;
    left_ = machine.ports().sevenSegment().leftDigitPattern;
    right_ = machine.ports().sevenSegment().rightDigitPattern;
}

// A limit of 0 means none, and the limit itself is still in time: with withinSteps 100, step 100
// is accepted and step 101 is late.
bool Check::pastDeadline(std::uint64_t step, std::uint64_t timeMs) const
{
    return (rule_.withinSteps && step > rule_.withinSteps) || (rule_.beforeMs && timeMs > rule_.beforeMs);
}

void Check::decide(bool passed, const Event* at, std::string detail)
{
    passed ? pass(at, std::move(detail)) : fail(at, std::move(detail));
}

// The first verdict stands; later calls change nothing. Without an event the step and time already
// in result_ are kept, which finish() has set to the end of the run.
void Check::pass(const Event* at, std::string detail)
{
    if (decided())
        return;
    result_.verdict = Verdict::Passed;
    result_.detail = std::move(detail);
    if (at) {
        result_.step = at->step;
        result_.timeMs = at->timeMs;
        result_.ip = at->ip;
    }
    // event() tests the limit before it acts, but a check decided in finish() has not passed that
    // test. With withinSteps 500 and a run that ends at step 620, a right result still turns into
    // a failure here.
    if (pastDeadline(result_.step, result_.timeMs)) {
        result_.verdict = Verdict::Failed;
        result_.detail +=
            "; too late (step " + std::to_string(result_.step) + ", " + std::to_string(result_.timeMs) + " ms)";
    }
}

void Check::fail(const Event* at, std::string detail)
{
    if (decided())
        return;
    result_.verdict = Verdict::Failed;
    result_.detail = std::move(detail);
    if (at) {
        result_.step = at->step;
        result_.timeMs = at->timeMs;
        result_.ip = at->ip;
    }
}

void Check::event(const Event& e)
{
    if (decided())
        return;
    // The readings left out before this event are looked at ahead of the deadline test on the
    // event itself. If they settle the check, the event no longer counts.
    if (e.skipped > 0 && e.kind == EventKind::Device && e.device == DeviceId::Heater) {
        leftOutReadings(e);
        if (decided())
            return;
    }
    // Tested before the event's content, so the very write or change the rule waits for fails the
    // check when it comes late. If both limits are missed, the message names the steps.
    if (pastDeadline(e.step, e.timeMs)) {
        fail(&e, rule_.withinSteps && e.step > rule_.withinSteps
                     ? "not done within " + std::to_string(rule_.withinSteps) + " steps"
                     : "not done before " + std::to_string(rule_.beforeMs) + " ms");
        return;
    }
    switch (e.kind) {
    case EventKind::Stop:
        if (rule_.kind == CheckKind::Stop) {
            bool ok = false;
            // One exact match with a listed reason is enough, and the stop decides the check
            // either way.
            for (const std::string& r : rule_.stops)
                ok = ok || r == e.text;
            decide(ok, &e, "stopped by " + e.text);
        } else {
            deviceEvent(e);
        }
        break;
    case EventKind::PortWrite:
        // Writes to other ports are dropped here, so they neither count in writes_ nor break a
        // sequence.
        if (rule_.kind == CheckKind::Port && e.port == rule_.port)
            portWrite(e);
        break;
    default: deviceEvent(e); break;
    }
}

// A bound of 0 is not tested, and a gap equal to a bound is accepted. The first broken bound fills
// why, which is otherwise left alone: steps 110 and 117 with minGapSteps 10 give "write came 7
// steps after the one before (at least 10)".
bool Check::gapOk(const Event& e, std::uint64_t lastStep, std::uint64_t lastMs, std::string& why) const
{
    const std::uint64_t steps = e.step - lastStep, ms = e.timeMs - lastMs;
    auto bad = [&why](const char* what, std::uint64_t got, const char* rule, std::uint64_t bound, const char* unit) {
        why = std::string(what) + " " + std::to_string(got) + " " + unit + " after the one before (" + rule + " " +
              std::to_string(bound) + ")";
        return false;
    };
    if (rule_.minGapSteps && steps < rule_.minGapSteps)
        return bad("write came", steps, "at least", rule_.minGapSteps, "steps");
    if (rule_.maxGapSteps && steps > rule_.maxGapSteps)
        return bad("write came", steps, "at most", rule_.maxGapSteps, "steps");
    if (rule_.minGapMs && ms < rule_.minGapMs)
        return bad("write came", ms, "at least", rule_.minGapMs, "ms");
    if (rule_.maxGapMs && ms > rule_.maxGapMs)
        return bad("write came", ms, "at most", rule_.maxGapMs, "ms");
    return true;
}

void Check::portWrite(const Event& e)
{
    const auto& seq = rule_.bytes;
    const std::uint64_t index = writes_++;
    // Follows the place in the sequence without a division: for three bytes the writes 0 to 4 get
    // the places 0, 1, 2, 0, 1. Except for Exact, the sequence must hold at least one byte, since
    // seq is indexed below.
    const std::size_t at = cycleAt_; // index % seq.size()
    cycleAt_ = at + 1 == seq.size() ? 0 : at + 1;
    const bool gaps = rule_.minGapSteps || rule_.maxGapSteps || rule_.minGapMs || rule_.maxGapMs;
    if (rule_.match == PortMatch::Contains) {
        // The window holds the longest run of writes that can still begin the sequence.
        std::string why;
        // A bad gap does not fail this kind of match: it only ends the current run, and the write
        // may begin a new one.
        if (gaps && !window_.empty() && !gapOk(e, window_.back().step, window_.back().timeMs, why))
            window_.clear();
        window_.push_back({e.value, e.step, e.timeMs});
        // Drops writes from the front until the rest matches the start of the sequence; an empty
        // window matches too, which ends the loop. For 1 1 2, the writes 1 1 1 leave 1 1 after one
        // drop, so a following 2 completes it.
        for (;;) {
            std::size_t i = 0;
            while (i < window_.size() && window_[i].value == seq[i])
                ++i;
            if (i == window_.size())
                break;
            window_.pop_front();
        }
        // A full window decides the check and event() then lets no more writes in, so the window
        // never outgrows the sequence and seq[i] above stays in range.
        if (window_.size() == seq.size())
            pass(&e, "written from step " + std::to_string(window_.front().step));
        return;
    }
    // The first write has no predecessor to measure from. For these matches a bad gap is final,
    // unlike for Contains.
    if (gaps && index > 0) {
        std::string why;
        if (!gapOk(e, lastStep_, lastMs_, why)) {
            fail(&e, "write " + std::to_string(index + 1) + ": " + why);
            return;
        }
    }
    lastStep_ = e.step;
    lastMs_ = e.timeMs;
    // This must come before the comparison: the place has wrapped to 0 by now, so a fourth write
    // after a sequence of three would be held against the first byte and might pass as right.
    if (rule_.match == PortMatch::Exact && index >= seq.size()) {
        fail(&e, "write " + std::to_string(index + 1) + " (" + portByteText(rule_.port, e.value) +
                     ") is one too many; expected " + std::to_string(seq.size()));
        return;
    }
    const std::uint8_t expected = seq[at];
    if (e.value != expected) {
        fail(&e, "write " + std::to_string(index + 1) + " was " + portByteText(rule_.port, e.value) + ", expected " +
                     portByteText(rule_.port, expected));
        return;
    }
    // Only Start can pass during the run. Exact and Cycle can still be spoiled by a later write,
    // so they wait for finishPort().
    if (rule_.match == PortMatch::Start && index + 1 == seq.size())
        pass(&e, seq.size() == 1 ? std::string("the first write is right")
                                 : "the first " + std::to_string(seq.size()) + " writes are right");
}

void Check::finishPort(const RunEnd&)
{
    const std::uint64_t n = rule_.bytes.size();
    const std::string seen =
        std::to_string(writes_) + (writes_ == 1 ? " write" : " writes") + " to port " + hexText(rule_.port);
    // A check that gets here undecided has had no wrong write, apart from Contains, where wrong
    // ones are allowed. What remains is the count: for Start it must have fallen short, since the
    // last write needed would have passed the check.
    switch (rule_.match) {
    case PortMatch::Exact: decide(writes_ == n, nullptr, seen + ", expected " + std::to_string(n)); break;
    case PortMatch::Start: fail(nullptr, "only " + seen + ", expected at least " + std::to_string(n)); break;
    case PortMatch::Contains: fail(nullptr, seen + ", never these in a row"); break;
    case PortMatch::Cycle: {
        // Only the number of writes is left to test: four bytes and three cycles need 12, and a
        // run that stops partway through a further round, at 13 say, passes as well.
        const std::uint64_t needed = n * static_cast<std::uint64_t>(rule_.cycles);
        decide(writes_ >= needed, nullptr,
               writes_ >= needed ? seen + ", all in order"
                                 : "only " + seen + ", expected at least " + std::to_string(needed));
        break;
    }
    }
}

void Check::finish(const Machine& machine, const RunEnd& end)
{
    if (decided())
        return;
    // Set before the branches below, because decisions made without an event take their step and
    // time from here, the deadline test in pass() included.
    result_.step = end.steps;
    result_.timeMs = end.timeMs;
    switch (rule_.kind) {
    case CheckKind::Stop: fail(nullptr, "stopped by " + end.stop); break;
    case CheckKind::Register:
    case CheckKind::Flag:
    case CheckKind::Ram: finishEndState(machine, end); break;
    case CheckKind::Port: finishPort(end); break;
    default: finishDevice(machine, end); break;
    }
}

void Check::finishEndState(const Machine& machine, const RunEnd&)
{
    if (rule_.kind == CheckKind::Register) {
        // Compared as an unsigned byte, so a register value of -1 counts as 255.
        const int got = machine.reg(rule_.reg) & 0xFF;
        decide(got == rule_.expected, nullptr,
               std::string(registerName(rule_.reg)) + " is " + hexText(got) + ", expected " + hexText(rule_.expected));
    } else if (rule_.kind == CheckKind::Flag) {
        // In a flag rule, reg holds the mask to test in SR, such as 0x08 for S, rather than a
        // register code.
        const bool set = (machine.reg(SR) & rule_.reg) != 0;
        decide(set == rule_.flagSet, nullptr, std::string(flagName(rule_.reg)) + (set ? " is set" : " is clear"));
    } else {
        // The whole range is read before comparing, so that the message shows every byte found,
        // not just the first that differs.
        std::vector<std::uint8_t> got;
        for (std::size_t i = 0; i < rule_.bytes.size(); ++i)
            got.push_back(static_cast<std::uint8_t>(machine.cellValue(rule_.address + static_cast<int>(i))));
        decide(got == rule_.bytes, nullptr, "RAM " + hexText(rule_.address) + " holds " + byteList(got));
    }
}

} // namespace bytebench::exercise
