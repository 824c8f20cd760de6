/*
 * Turns the state of the device models, and a row of character codes, into lines of text. The
 * functions only read what they are given and keep no state, so they can be called in any order.
 * The two lights and the two digits each go through a helper that words one side. Lit lamps,
 * segments and coils are collected into a list first and then joined by one shared helper.
 */
#include "peripherals/DeviceText.h"

#include <vector>

#include "machine/NumberText.h"

namespace bytebench {

namespace {

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items)
{
    // An empty list gives an empty text, so callers deal with "nothing lit" before they come here.
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += (i + 1 == items.size()) ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// Reads three neighbouring bits downwards from topBit as red, yellow and green: 7..5 for the left
// light, 4..2 for the right. Byte 84 therefore gives "Left red, right green".
std::string lampsOf(const TrafficLights& lights, int topBit)
{
    static const char* const kColours[] = {"red", "yellow", "green"};
    std::vector<std::string> lit;
    for (int k = 0; k < 3; ++k)
        if (lights.lampOn(topBit - k))
            lit.emplace_back(kColours[k]);
    return lit.empty() ? std::string("off") : listed(lit);
}

std::string digitText(std::uint8_t pattern)
{
    // Byte 01 is blank too, as bit 0 lights no segment. Returning here also ensures that the list
    // below has at least one entry.
    if ((pattern & 0xFEU) == 0)
        return "blank";
    // A glyph of 0 means no match and falls through to the segment names: 90 becomes "segments top
    // and bottom".
    if (const char glyph = sevenSegmentGlyph(pattern))
        return std::string(1, glyph);
    // Bits 7..1, in the order of the segment table.
    static const char* const kSegments[] = {"top",         "upper left", "lower left", "bottom",
                                            "lower right", "middle",     "upper right"};
    std::vector<std::string> lit;
    for (int k = 0; k < 7; ++k)
        if ((pattern >> (7 - k)) & 1U)
            lit.emplace_back(kSegments[k]);
    return "segments " + listed(lit);
}

} // namespace

std::string trafficLightsSummary(const TrafficLights& lights)
{
    return "Left " + lampsOf(lights, 7) + ", right " + lampsOf(lights, 4);
}

char sevenSegmentGlyph(std::uint8_t pattern)
{
    // Segments: 80 top, 40 upper left, 20 lower left, 10 bottom, 08 lower right,
    // 04 middle, 02 upper right.
    struct Shape {
        std::uint8_t segments;
        char glyph;
    };
    // Bit 0 is clear in every entry, so the pattern must be masked before it is compared. 7 is
    // known with and without the upper left segment, 9 with and without the bottom one.
    static constexpr Shape kShapes[] = {{0xFA, '0'}, {0x0A, '1'}, {0xB6, '2'}, {0x9E, '3'}, {0x4E, '4'}, {0xDC, '5'},
                                        {0xFC, '6'}, {0x8A, '7'}, {0xCA, '7'}, {0xFE, '8'}, {0xDE, '9'}, {0xCE, '9'},
                                        {0xEE, 'A'}, {0x7C, 'b'}, {0xF0, 'C'}, {0x3E, 'd'}, {0xF4, 'E'}, {0xE4, 'F'}};
    const auto segments = static_cast<std::uint8_t>(pattern & 0xFEU);
    for (const Shape& shape : kShapes)
        if (shape.segments == segments)
            return shape.glyph;
    return 0;
}

std::string sevenSegmentSummary(const SevenSegment& digits)
{
    return "Left digit " + digitText(digits.leftDigitPattern) + ", right digit " + digitText(digits.rightDigitPattern);
}

std::string heaterSummary(const Heater& heater)
{
    return std::string(heater.heaterOn ? "Heater on, " : "Heater off, ") + fixedText(heater.temperature, 2) +
           " \u00B0C, thermostat " + (heater.thermostatOn() ? "closed" : "open");
}

std::string snakeSummary(const Snake& snake)
{
    std::string text = "Snake at column " + std::to_string(snake.x) + ", row " + std::to_string(snake.y);
    // Without a step sign only the position is told. Rows count downwards, so a positive step
    // along y is south.
    if (snake.stepSign != 0) {
        if (snake.moveAlongX)
            text += snake.stepSign > 0 ? ", heading east" : ", heading west";
        else
            text += snake.stepSign > 0 ? ", heading south" : ", heading north";
    }
    return text;
}

std::string stepperSummary(const Stepper& stepper)
{
    // The coils come from the last byte, the angle from the last accepted pattern, so the two can
    // differ: 04 right after 01 is refused and reads "Rotor at 0 degrees, coil 2 on".
    std::vector<std::string> coils;
    for (int bit = 0; bit < 4; ++bit)
        if ((stepper.lastByte >> bit) & 1U)
            coils.push_back(std::to_string(bit));
    std::string text = "Rotor at " + std::to_string(Stepper::rotorDegrees(stepper.oldPattern)) + " degrees, ";
    if (coils.empty())
        return text + "coils off";
    return text + (coils.size() == 1 ? "coil " : "coils ") + listed(coils) + " on";
}

std::string vduLineText(const VduRow& codes)
{
    std::string line;
    for (int code : codes) {
        // This also catches -1, the empty cell. Each cell adds exactly one character, which keeps
        // the columns in place.
        if (code < 0x21 || (code >= 0x7F && code <= 0xA0)) {
            line += ' ';
        } else if (code < 0x80) {
            line += static_cast<char>(code);
        } else { // Latin-1 to UTF-8
            // Two bytes carry the upper two and lower six bits: E9 becomes C3 A9.
            line += static_cast<char>(0xC0 | (code >> 6));
            line += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return line;
}

} // namespace bytebench
