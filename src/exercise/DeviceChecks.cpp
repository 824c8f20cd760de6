// The checks on devices over time: screen, heater, snake, stepper, seven-segment digits
// and interrupts.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "exercise/Check.h"
#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "machine/Timeline.h"

namespace bytebench::exercise {

namespace {

// Decides the rules about devices from a run's events and words what was seen. deviceEvent keeps
// the state a rule depends on (screen cells, temperature, head, angle or a count) and passes or
// fails the check once an event settles it. leftOutReadings hands event() the heater readings that
// were not sent, continuing from the last stored temperature, so it has to run before the event
// that carries them is stored. finishDevice settles a check still pending, from that state or from
// the machine itself. The free functions turn bytes and head positions into the wording of the
// results.
constexpr std::array<MazeWall, 6> kWalls = {{{40, 4, 40, 159},
                                             {80, 120, 80, 196},
                                             {40, 80, 120, 80},
                                             {120, 80, 120, 160},
                                             {80, 40, 160, 40},
                                             {160, 40, 160, 196}}};
// The head is a circle of radius 5 and a wall reaches 2 pixels either side of its line:
// they touch when the head's centre comes closer than this.
constexpr int kTouchDistance = 7;

// Clamps the head's centre to each segment to get the nearest point on it, then compares squared
// distances. The clamp needs x1 <= x2 and y1 <= y2 in kWalls. A distance of exactly 7 does not
// touch: beside the wall at x = 40, a head at (34, 50) gives 36 < 49 and touches, one at (33, 50)
// gives 49 and does not.
bool touchesWall(int x, int y)
{
    for (const MazeWall& w : kWalls) {
        const int nx = x < w.x1 ? w.x1 : x > w.x2 ? w.x2 : x;
        const int ny = y < w.y1 ? w.y1 : y > w.y2 ? w.y2 : y;
        const int dx = x - nx, dy = y - ny;
        if (dx * dx + dy * dy < kTouchDistance * kTouchDistance)
            return true;
    }
    return false;
}

// Bytes outside 20 to 7E become a dot, so each cell keeps its column in the quoted row.
std::string printable(const std::uint8_t* bytes, std::size_t n)
{
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
    return text;
}

std::string position(int x, int y)
{
    return snakePlace(x, y);
}

// The lit lamps of one traffic light, from its three bits (red, yellow, green).
std::string lamps(unsigned bits)
{
    static const char* const kColour[] = {"red", "yellow", "green"};
    std::string text;
    int lit = 0;
    for (int i = 0; i < 3; ++i)
        if (bits & (4U >> i)) {
            text += (lit++ ? " and " : "") + std::string(kColour[i]);
        }
    return lit == 0 ? "dark" : lit == 3 ? "all lit" : text;
}

// An empty result tells portByteText that the port has no device.
std::string devicePart(int port, std::uint8_t value)
{
    switch (port) {
    // Bits 7 to 5 are the left light, 4 to 2 the right one, and the lowest two are ignored: 84
    // gives 4 (red) on the left and 1 (green) on the right.
    case 0x01: return "left " + lamps(value >> 5U) + ", right " + lamps(value >> 2U & 7U);
    case 0x02: {
        const char shown = digitShown(value);
        return std::string(value & 1U ? "right " : "left ") + (shown == ' '   ? "blank"
                                                               : shown == '?' ? "no digit"
                                                                              : std::string(1, shown));
    }
    case 0x03: return value & 0x80U ? "heater on" : "heater off";
    case 0x04: {
        // Tested before the nibbles are split, since FF would otherwise read as a distance of 15
        // with no valid direction.
        if (value == 0xFF)
            return "back to the start";
        const std::string distance = " " + std::to_string(value & 0x0FU);
        switch (value & 0xF0U) {
        case 0x80: return "up" + distance;
        case 0x40: return "down" + distance;
        case 0x20: return "left" + distance;
        case 0x10: return "right" + distance;
        default: return "no move";
        }
    }
    case 0x05: {
        const int p = value & 0x0F;
        // What remains is one coil alone or two neighbouring ones (1, 3, 2, 6, 4, 12, 8, 9); only
        // those patterns are passed to rotorDegrees.
        if (p == 0 || p == 5 || p == 7 || p == 10 || p == 11 || p >= 13)
            return "no step";
        return std::to_string(Stepper::rotorDegrees(p)) + " degrees";
    }
    default: return "";
    }
}

} // namespace

const std::array<MazeWall, 6>& mazeWalls()
{
    return kWalls;
}

std::string snakePlace(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") in square " + std::to_string(x / 40) + "," +
           std::to_string(y / 40);
}

std::string portByteText(int port, std::uint8_t value)
{
    const std::string part = devicePart(port, value);
    return part.empty() ? hexText(value) : part + " (" + hexText(value) + ")";
}

char digitShown(std::uint8_t pattern)
{
    // Segments: 80 top, 40 upper left, 20 lower left, 10 bottom, 08 lower right,
    // 04 middle, 02 upper right; bit 0 only selects the digit.
    switch (pattern & 0xFE) {
    case 0x00: return ' ';
    case 0xFA: return '0';
    case 0x0A: return '1';
    case 0xB6: return '2';
    case 0x9E: return '3';
    case 0x4E: return '4';
    case 0xDC: return '5';
    case 0xFC:
    case 0x7C: return '6';
    case 0x8A:
    case 0xCA: return '7';
    case 0xFE: return '8';
    case 0xDE:
    case 0xCE: return '9';
    default: return '?';
    }
}

// Expects a check that is still pending: the seven-segment case indexes the sequence with
// matched_, which is past its end once the check has passed.
void Check::deviceEvent(const Event& e)
{
    switch (rule_.kind) {
    case CheckKind::Vdu:
        if (e.kind != EventKind::Vdu)
            return;
        // The address in port has to lie in C0 to FF, which maps to the 64 cells of screen_.
        screen_[e.port - 0xC0] = e.value;
        // Compared again after each screen write, so the write that completes the text is the one
        // that decides. Row 1, column 3 starts at index 19, address D3. The text has to fit within
        // the 64 cells from there.
        if (rule_.when == When::Ever &&
            std::equal(rule_.text.begin(), rule_.text.end(), screen_.begin() + rule_.row * 16 + rule_.column,
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
            pass(&e, "shown from step " + std::to_string(e.step));
        return;
    case CheckKind::Heater:
        if (e.kind != EventKind::Device || e.device != DeviceId::Heater)
            return;
        // Stored even before the settling time, because leftOutReadings starts its model from this
        // value.
        temperature_ = e.temperature;
        // Both temperature limits are themselves allowed, and a reading at exactly after_ms
        // already counts.
        if (e.timeMs >= rule_.afterMs && (temperature_ < rule_.minTemperature || temperature_ > rule_.maxTemperature)) {
            char text[96];
            std::snprintf(text, sizeof text, "%.2f C at %llu ms, heater %s", temperature_,
                          static_cast<unsigned long long>(e.timeMs), e.a ? "on" : "off");
            fail(&e, text);
        }
        return;
    case CheckKind::Snake:
        if (e.kind == EventKind::Device && e.device == DeviceId::Snake)
            snakeMove(e);
        else if (e.kind == EventKind::Stop && e.text == "snake-edge" && rule_.avoidWalls)
            fail(&e, "the head hit the edge of the field at " + position(snakeX_, snakeY_));
        return;
    case CheckKind::Stepper:
        if (e.kind != EventKind::Device || e.device != DeviceId::Stepper)
            return;
        angle_ = e.b;
        // The angle is accumulated and compared as it is, so 360 degrees does not satisfy a rule
        // for 0.
        if (rule_.when == When::Ever && angle_ == rule_.angle)
            pass(&e, "at " + std::to_string(angle_) + " degrees from step " + std::to_string(e.step));
        return;
    case CheckKind::SevenSegment: {
        if (e.kind != EventKind::Device || e.device != DeviceId::SevenSegment)
            return;
        std::string shown;
        // With neither side singled out, both digits are joined, left first: a dark left digit
        // beside a 7 gives " 7".
        if (rule_.digit != "right")
            shown += digitShown(static_cast<std::uint8_t>(e.a));
        if (rule_.digit != "left")
            shown += digitShown(static_cast<std::uint8_t>(e.b));
        // A display that does not match is passed over without resetting matched_, so other
        // patterns may appear between the expected entries.
        if (shown == rule_.sequence[matched_] && ++matched_ == rule_.sequence.size())
            pass(&e, "all " + std::to_string(matched_) + " shown in order");
        return;
    }
    case CheckKind::Interrupts:
        // A source other than "timer" or "software" lets both kinds of interrupt count.
        if (e.kind != EventKind::Interrupt || (rule_.source == "timer" && e.a != 1) ||
            (rule_.source == "software" && e.a != 0))
            return;
        if (static_cast<int>(++matched_) >= rule_.minCount)
            pass(&e, std::to_string(matched_) + " taken");
        return;
    default: return;
    }
}

// The readings a heater event stands for besides its own (Event::skipped), one a second
// before it in its step, each one tick of the model after the one before, from the last
// reading this check saw. The check meets each of them as if it had been sent on its
// own: a heater check reads them all, through the model itself, so every temperature is
// exact; any other check can be decided by one only as the first past its deadline.
void Check::leftOutReadings(const Event& e)
{
    Event r = e;
    // The copy stands for a single reading; with the old count it would announce the left-out ones
    // again.
    r.skipped = 0;
    const std::uint64_t firstMs = e.timeMs - std::uint64_t{e.skipped} * kHeaterPeriodMs;
    if (rule_.kind != CheckKind::Heater) {
        const std::uint64_t lastMs = e.timeMs - kHeaterPeriodMs;
        // If even the latest left-out reading is within the deadline, the earlier ones are too.
        if (!pastDeadline(e.step, lastMs))
            return;
        r.timeMs = firstMs;
        // Picks the first reading strictly after the deadline. With a period of 1000 ms, a first
        // reading at 7000 and before_ms at 7500, 500 / 1000 + 1 moves it one period on, to 8000.
        if (!pastDeadline(e.step, firstMs)) // past before_ms from the one after it
            r.timeMs += ((rule_.beforeMs - firstMs) / kHeaterPeriodMs + 1) * kHeaterPeriodMs;
        event(r);
        return;
    }
    Heater model;
    model.heaterOn = e.a != 0;
    model.temperature = temperature_;
    // Stops at the reading that decides the check, so the result carries that reading's time.
    for (std::uint32_t k = 0; k < e.skipped && !decided(); ++k) {
        model.tick();
        r.timeMs = firstMs + k * kHeaterPeriodMs;
        r.temperature = model.temperature;
        event(r);
    }
}

void Check::snakeMove(const Event& e)
{
    // The jump is not walked, so no wall or square between the old place and the start is tested.
    if (e.value == 0xFF) { // a fresh maze: the head jumps back to its start
        snakeX_ = e.a;
        snakeY_ = e.b;
        return;
    }
    // One axis moves; every position on the way is drawn.
    const int dx = e.a > snakeX_ ? 1 : e.a < snakeX_ ? -1 : 0;
    const int dy = e.b > snakeY_ ? 1 : e.b < snakeY_ ? -1 : 0;
    // Tests the position before moving, so both ends of the move count. It relies on a move along
    // one axis: with unequal distances on two axes the head would step past the target and the
    // exit test would not hold.
    for (;;) {
        // The wall comes before the square, so a position that meets both fails. Going from (20,
        // 20) to (50, 20), the head fails at (34, 20), before square 1,0 begins at x = 40.
        if (rule_.avoidWalls && touchesWall(snakeX_, snakeY_)) {
            fail(&e, "the head touched a wall at " + position(snakeX_, snakeY_));
            return;
        }
        if (snakeX_ / 40 == rule_.squareX && snakeY_ / 40 == rule_.squareY) {
            pass(&e, "reached at " + position(snakeX_, snakeY_));
            return;
        }
        if (snakeX_ == e.a && snakeY_ == e.b)
            return;
        snakeX_ += dx;
        snakeY_ += dy;
    }
}

// Reached with the check still pending, so an outcome wanted at some moment of the run has not
// occurred, and those cases can only fail here.
void Check::finishDevice(const Machine& machine, const RunEnd& end)
{
    switch (rule_.kind) {
    case CheckKind::Vdu: {
        std::uint8_t row[16];
        for (int i = 0; i < 16; ++i)
            row[i] = static_cast<std::uint8_t>(machine.cellValue(0xC0 + rule_.row * 16 + i));
        const int at = 0xC0 + rule_.row * 16 + rule_.column;
        // A text wanted at any time starts as false, which also skips the comparison; one wanted
        // at the end is compared with the machine's own cells.
        bool ok = rule_.when == When::End;
        for (std::size_t i = 0; ok && i < rule_.text.size(); ++i)
            ok = static_cast<std::uint8_t>(rule_.text[i]) == (machine.cellValue(at + static_cast<int>(i)) & 0xFF);
        decide(ok, nullptr,
               (rule_.when == When::Ever ? "never shown; " : "") + std::string("row ") + std::to_string(rule_.row) +
                   " reads \"" + printable(row, 16) + "\" at the end");
        break;
    }
    case CheckKind::Heater: {
        // A run that ends before the settling time fails, whatever its temperature, as nothing was
        // judged yet.
        if (end.timeMs < rule_.afterMs) {
            fail(nullptr, "the run ended at " + std::to_string(end.timeMs) + " ms, before the settling time");
            break;
        }
        const double t = machine.ports().heater().temperature;
        char text[96];
        std::snprintf(text, sizeof text, "%.2f C at the end (%llu ms), heater %s", t,
                      static_cast<unsigned long long>(end.timeMs), machine.ports().heater().heaterOn ? "on" : "off");
        decide(t >= rule_.minTemperature && t <= rule_.maxTemperature, nullptr, text);
        break;
    }
    case CheckKind::Snake: fail(nullptr, "the head ended at " + position(snakeX_, snakeY_)); break;
    case CheckKind::Stepper:
        decide(rule_.when == When::End && angle_ == rule_.angle, nullptr,
               "the rotor ended at " + std::to_string(angle_) + " degrees");
        break;
    case CheckKind::SevenSegment:
        // While the check is pending, matched_ is below the sequence's length, so it indexes the
        // first entry not yet shown.
        fail(nullptr, "shown up to entry " + std::to_string(matched_) + " of " + std::to_string(rule_.sequence.size()) +
                          "; stuck before \"" + rule_.sequence[matched_] + "\"");
        break;
    case CheckKind::Interrupts: fail(nullptr, std::to_string(matched_) + " taken"); break;
    default: break;
    }
}

} // namespace bytebench::exercise
