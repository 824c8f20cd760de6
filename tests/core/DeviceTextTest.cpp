// The device states said in words, from the models' values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peripherals/DeviceText.h"

using namespace bytebench;

namespace {

TEST(DeviceText, TrafficLightsNameEachLitLamp)
{
    struct Case {
        std::uint8_t out;
        const char* said;
    };
    // Bits 7, 6 and 5 are the left red, yellow and green, and bits 4, 3 and 2 the right ones. 0x50
    // sets bits 6 and 4, so left yellow and right red.
    const Case cases[] = {
        {0x84, "Left red, right green"},
        {0x00, "Left off, right off"},
        {0x03, "Left off, right off"}, // bits 1 and 0 drive no lamp
        {0xFC, "Left red, yellow and green, right red, yellow and green"},
        {0x50, "Left yellow, right red"},
        {0x30, "Left green, right red"},
        {0xC8, "Left red and yellow, right yellow"},
    };
    for (const Case& c : cases) {
        TrafficLights lights;
        lights.output(c.out);
        // The cast makes a failure print a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(trafficLightsSummary(lights), c.said) << int(c.out);
    }
}

TEST(DeviceText, SevenSegmentReadsDigitsAndOtherwiseSegments)
{
    // The patterns of examples/seven_segment_counter.asm, 0 to 9.
    const std::uint8_t digits[] = {0xFA, 0x0A, 0xB6, 0x9E, 0x4E, 0xDC, 0xFC, 0x8A, 0xFE, 0xDE};
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(sevenSegmentGlyph(digits[d]), '0' + d);
        // Bit 0 only chooses which digit an output goes to, so the glyph must not depend on it.
        EXPECT_EQ(sevenSegmentGlyph(static_cast<std::uint8_t>(digits[d] | 1)), '0' + d); // the select bit
    }
    // The result is the number 0 for no match, not the character '0'.
    EXPECT_EQ(sevenSegmentGlyph(0x84), 0); // top and middle: no digit

    SevenSegment device;
    EXPECT_EQ(sevenSegmentSummary(device), "Left digit blank, right digit blank");
    // An even value goes to the left digit and an odd one to the right; the digit not selected
    // keeps its pattern.
    device.output(0x9E); // left 3
    device.output(0x8B); // right 7
    EXPECT_EQ(sevenSegmentSummary(device), "Left digit 3, right digit 7");
    device.output(0x84);
    // Selects the right digit with no segment bits set, which blanks the 7 shown before.
    device.output(0x01);
    EXPECT_EQ(sevenSegmentSummary(device), "Left digit segments top and middle, right digit blank");
}

TEST(DeviceText, HeaterSaysSwitchReadingAndThermostat)
{
    Heater heater;
    EXPECT_EQ(heaterSummary(heater), "Heater off, 0.00 \u00B0C, thermostat open");
    heater.output(0x80);
    for (int tick = 0; tick < 31; ++tick)
        heater.tick();
    EXPECT_EQ(heaterSummary(heater), "Heater on, 21.75 \u00B0C, thermostat open");
    heater.tick(); // 22.21: IN 03 reads 1 from here on
    EXPECT_EQ(heaterSummary(heater), "Heater on, 22.21 \u00B0C, thermostat closed");
    // Every bit but bit 7 is set, so only bit 7 switches the heater. No tick follows, so the
    // reading and the thermostat stay as they were.
    heater.output(0x7F);
    EXPECT_EQ(heaterSummary(heater), "Heater off, 22.21 \u00B0C, thermostat closed");
}

TEST(DeviceText, SnakeSaysWhereAndWhichWay)
{
    struct Case {
        std::vector<std::uint8_t> outs;
        const char* said;
    };
    // The high nibble gives the direction (8 north, 4 south, 2 west, 1 east) and the low nibble
    // the distance: 0x85 goes from row 20 to 20 - 5 = 15. Two 0x8F ask for 30 rows but stop at row
    // 7. 0xFF puts the snake back at its start, with no heading.
    const Case cases[] = {
        {{}, "Snake at column 20, row 20"},
        {{0x85}, "Snake at column 20, row 15, heading north"},
        {{0x43}, "Snake at column 20, row 23, heading south"},
        {{0x13}, "Snake at column 23, row 20, heading east"},
        {{0x24}, "Snake at column 16, row 20, heading west"},
        {{0x13, 0x0F}, "Snake at column 23, row 20"},               // the last output named no direction
        {{0x8F, 0x8F}, "Snake at column 20, row 7, heading north"}, // held at the edge
        {{0x13, 0xFF}, "Snake at column 20, row 20"},
    };
    for (const Case& c : cases) {
        // Moves add up over outputs, so each case needs a snake at its starting place.
        Snake snake;
        for (std::uint8_t out : c.outs)
            snake.output(out);
        EXPECT_EQ(snakeSummary(snake), c.said) << c.said;
    }
}

TEST(DeviceText, StepperSaysAngleAndCoils)
{
    struct Case {
        std::vector<std::uint8_t> outs;
        const char* said;
    };
    // Each accepted half step here turns the rotor by -5 degrees, so 3, 2, 6 ends at -15. The
    // coils follow the low nibble of the last output even when the rotor refuses the move.
    const Case cases[] = {
        {{}, "Rotor at 0 degrees, coils off"},
        {{3, 2, 6}, "Rotor at -15 degrees, coils 1 and 2 on"},
        {{4}, "Rotor at 0 degrees, coil 2 on"}, // refused: the rotor stays
        {{0}, "Rotor at 0 degrees, coils off"}, // never legal
        {{0x3F}, "Rotor at 0 degrees, coils 0, 1, 2 and 3 on"},
    };
    for (const Case& c : cases) {
        Stepper stepper;
        for (std::uint8_t out : c.outs)
            stepper.output(out);
        EXPECT_EQ(stepperSummary(stepper), c.said) << c.said;
    }
}

TEST(DeviceText, VduLineKeepsColumnsAndBlanksTheUnreadable)
{
    VduRow row;
    // -1 lies outside the byte range and marks a cell with no character; it still takes up a
    // column as a space.
    row.fill(-1);
    EXPECT_EQ(vduLineText(row), std::string(16, ' '));
    row[0] = 'H';
    row[1] = 'i';
    row[2] = 0x00;
    row[3] = 0x0A;
    row[4] = 0x7F;
    row[5] = 0xE9; // Latin-1 e acute, in UTF-8
    row[15] = '!';
    // Sixteen columns but 17 bytes, because the accented letter takes two in UTF-8. The three
    // control codes become spaces, so the later columns keep their places.
    EXPECT_EQ(vduLineText(row), "Hi   \xC3\xA9         !");
}

} // namespace
