/*
 * Holds the rules by which the heater, the snake and the stepper motor change state. An output
 * byte is decoded into state changes, and the heater also moves on by itself with each tick. The
 * models call nothing outside themselves: a result the caller must act on, such as the snake
 * stopped at the edge or an illegal coil pattern, comes back as a bool.
 */
#include "peripherals/Devices.h"

#include <cmath>

#include "machine/NumberText.h"

namespace bytebench {

void Heater::output(std::uint8_t al)
{
    heaterOn = (al & 0x80U) != 0;
    everSwitched = true;
    // Shows the byte as written, with bit 0 added when the thermostat is closed; the next tick
    // rebuilds the label from bits 7 and 0 alone.
    labelByte = static_cast<std::uint8_t>(thermostatOn() ? (al | 1U) : al);
}

void Heater::tick()
{
    // Each tick covers a fortieth of the remaining distance: heating from 0 gives 1.0, then 1.975;
    // cooling from 40 gives 39.
    if (heaterOn)
        temperature += (40.0 - temperature) * 0.025;
    else
        temperature -= temperature * 0.025;
    if (temperature < 0.0)
        temperature = 0.0;
    if (temperature > 40.0)
        temperature = 40.0;
    everTicked = true;
    labelByte = static_cast<std::uint8_t>((heaterOn ? 0x80U : 0U) | (thermostatOn() ? 1U : 0U));
}

int Heater::columnHeight() const
{
    // In the default rounding mode a tie goes to the even number: 21.5 degrees is 64.5 and gives
    // 64 pixels.
    return static_cast<int>(std::nearbyint(3.0 * temperature));
}

std::string Heater::temperatureText() const
{
    return "   " + fixedText(temperature, 2) + " C   ";
}

bool Snake::output(std::uint8_t al)
{
    lastByte = al;
    everOutput = true;
    // FF matches no direction below, so a reset only puts the head back at the start and draws no
    // circles.
    lastWasReset = (al == 0xFF);
    if (lastWasReset)
        reset();
    circles = 0;
    stepSign = 0;
    const int distance = al & 0x0F;
    int* coordinate = nullptr;
    int limit = 0;
    // Exactly one direction bit must be set; a mix such as C0 moves nothing.
    switch (al & 0xF0) {
    case 0x80:
        coordinate = &y;
        stepSign = -1;
        limit = kMin;
        break;
    case 0x40:
        coordinate = &y;
        stepSign = 1;
        limit = kMaxY;
        break;
    case 0x20:
        coordinate = &x;
        stepSign = -1;
        limit = kMin;
        break;
    case 0x10:
        coordinate = &x;
        stepSign = 1;
        limit = kMaxX;
        break;
    default: return false;
    }
    moveAlongX = (coordinate == &x);
    int v = *coordinate;
    from = v;
    // The starting point gets a circle too, hence <=: 43 from y 20 draws four circles and ends at
    // 23. Landing exactly on the limit is no stop, only a step past it is: 45 from y 192 draws
    // three circles, stays at 194 and returns true.
    for (int i = 0; i <= distance; ++i) {
        const bool beyond = stepSign < 0 ? v < limit : v > limit;
        if (beyond) {
            *coordinate = limit;
            return true;
        }
        *coordinate = v;
        ++circles;
        v += stepSign;
    }
    return false;
}

std::string Snake::bitsText(std::uint8_t al)
{
    auto bit = [al](int n) { return ((al >> n) & 1U) ? '1' : '0'; };
    std::string text = " ";
    text += bit(7);
    text += "    ";
    text += bit(6);
    text += "    ";
    text += bit(5);
    text += "    ";
    text += bit(4);
    text += "   ";
    text += bit(3);
    text += ' ';
    text += bit(2);
    text += ' ';
    text += bit(1);
    text += ' ';
    text += bit(0);
    return text;
}

namespace {
// Bit p set: pattern p may come before the new pattern.
std::uint16_t acceptedAfter(int newPattern)
{
    auto set = [](std::initializer_list<int> patterns) {
        std::uint16_t mask = 0;
        for (int p : patterns)
            mask = static_cast<std::uint16_t>(mask | (1U << p));
        return mask;
    };
    // Every listed pattern accepts itself, so repeating one is legal. A mask of 0 marks a pattern
    // that no sequence uses, such as 5.
    switch (newPattern) {
    case 1: return set({1, 2, 3, 8, 9});
    case 2: return set({1, 2, 3, 4, 6});
    case 3: return set({1, 2, 3, 4, 6, 8, 9});
    case 4: return set({2, 4, 6, 8, 12});
    case 6: return set({1, 2, 3, 4, 6, 8, 12});
    case 8: return set({1, 4, 8, 9, 12});
    case 9: return set({1, 2, 3, 4, 8, 9, 12});
    case 12: return set({1, 2, 4, 6, 8, 9, 12});
    default: return 0;
    }
}
} // namespace

bool Stepper::accepts(int newPattern, int previousPattern)
{
    // The range check comes first because a shift by a negative count is undefined.
    return previousPattern >= 0 && previousPattern < 16 && ((acceptedAfter(newPattern) >> previousPattern) & 1U);
}

int Stepper::rotorDegrees(int pattern)
{
    static constexpr int kCycle[] = {1, 3, 2, 6, 4, 12, 8, 9};
    // The index in the cycle is the number of 5 degree steps: pattern 6 is at index 3, so -15. A
    // pattern outside the cycle reads as 0, like pattern 1.
    for (int step = 0; step < 8; ++step)
        if (kCycle[step] == pattern)
            return -5 * step;
    return 0;
}

bool Stepper::output(std::uint8_t al)
{
    lastByte = al;
    everOutput = true;
    erasedPattern = oldPattern;
    const int p = al & 0x0F;
    if (accepts(p, oldPattern)) // never true for a pattern no sequence uses
        oldPattern = p;
    // A usable pattern in the wrong order, such as 4 after 1, leaves the rotor where it is and
    // still returns false.
    return acceptedAfter(p) == 0;
}

} // namespace bytebench
