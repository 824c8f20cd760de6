#pragma once
// What each device shows, said in words: one line per device window and the VDU's four
// lines of text. Read from the models' values, so a screen reader in the workbench, the
// headless runner or a web page hears the same state that the pictures draw. The texts
// are UTF-8.
#include <array>
#include <string>

#include "peripherals/Devices.h"

namespace bytebench {

// "Left red, right green"; a light with no lamp lit is "off".
std::string trafficLightsSummary(const TrafficLights& lights);
// "Left digit 3, right digit 7": a pattern that is no hexadecimal digit names its lit
// segments, one with none lit is "blank".
std::string sevenSegmentSummary(const SevenSegment& digits);
// The digit or letter a segment pattern shows (bit 0, the digit select, ignored), or
// 0 when the pattern shows none.
char sevenSegmentGlyph(std::uint8_t pattern);
// "Heater on, 21.75 °C, thermostat open": the thermostat is closed (IN 03 reads 1)
// from 22 degrees on; the reading has the picture's two decimals.
std::string heaterSummary(const Heater& heater);
// "Snake at column 20, row 15, heading north": the head's pixel position, and the
// direction of the last output when it named one.
std::string snakeSummary(const Snake& snake);
// "Rotor at -15 degrees, coils 1 and 2 on": the coils are the low four bits of the
// last output, numbered by bit.
std::string stepperSummary(const Stepper& stepper);

// One row of the VDU, 16 cells: a code, or -1 for a cell that holds nothing. A code
// without a visible character (00..1F, 7F..A0) and an empty cell read as a blank.
using VduRow = std::array<int, 16>;
std::string vduLineText(const VduRow& codes);

} // namespace bytebench
