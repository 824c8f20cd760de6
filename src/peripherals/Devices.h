#pragma once
// Device models on ports 01..05. Each keeps its own state and rules; the pictures are
// the front end's business, drawn from what these models expose.
#include <cstdint>
#include <string>

namespace bytebench {

// Port 01: bits 7..2 drive the six lamps, bits 1 and 0 only the label.
struct TrafficLights {
    std::uint8_t lastByte = 0;
    void output(std::uint8_t al) { lastByte = al; }
    bool lampOn(int bit) const { return (lastByte >> bit) & 1U; }
    friend bool operator==(const TrafficLights&, const TrafficLights&) = default;
};

// Port 02: bit 0 selects the digit (1 right, 0 left); the digit keeps the whole byte.
struct SevenSegment {
    std::uint8_t lastByte = 0;
    std::uint8_t leftDigitPattern = 0;
    std::uint8_t rightDigitPattern = 0;
    void output(std::uint8_t al)
    {
        lastByte = al;
        if (al & 1U)
            rightDigitPattern = al;
        else
            leftDigitPattern = al;
    }
    friend bool operator==(const SevenSegment&, const SevenSegment&) = default;
};

// Port 03: bit 7 of OUT switches the heater; IN reads the thermostat (22 degrees or more).
// The model ticks once a second (kHeaterPeriodMs, machine/Timeline.h).
struct Heater {
    double temperature = 0.0;
    bool heaterOn = false;
    bool everSwitched = false;  // the ON/OFF label stays blank until the first OUT 03
    bool everTicked = false;    // the thermometer is drawn from the first tick on
    std::uint8_t labelByte = 0; // what the port label shows in binary

    bool thermostatOn() const { return temperature >= 22.0; }
    void output(std::uint8_t al);
    void tick();
    // Column height in pixels: 3 per degree, rounded half to even.
    int columnHeight() const;
    // "   21.75 C   ": the text drawn at (100, 175), independent of the locale.
    std::string temperatureText() const;
    friend bool operator==(const Heater&, const Heater&) = default;
};

// Port 04: a head moving 0..15 pixels per output inside x 7..193, y 7..194.
struct Snake {
    static constexpr int kStart = 20;
    static constexpr int kMin = 7, kMaxX = 193, kMaxY = 194;

    int x = kStart, y = kStart;
    std::uint8_t lastByte = 0;
    bool everOutput = false;
    // The last move, for the picture: a reset first if asked, then `circles` head
    // circles drawn along one axis from `from` in steps of `stepSign`.
    bool lastWasReset = false;
    bool moveAlongX = false;
    int from = 0, stepSign = 0, circles = 0;

    // Returns true when the head was stopped at the edge (the run must stop).
    bool output(std::uint8_t al);
    void reset() { x = y = kStart; }
    // The live bit line of the legend: " 0    0    0    0   0 0 0 0".
    static std::string bitsText(std::uint8_t al);
    friend bool operator==(const Snake&, const Snake&) = default;
};

// Port 05: four coils; the rotor follows legal successors of the last accepted pattern.
struct Stepper {
    int oldPattern = 1;    // last accepted pattern
    int erasedPattern = 1; // the pattern the rotor stood at before the last output
    std::uint8_t lastByte = 0;
    bool everOutput = false;

    // Returns true when the pattern is never legal (the caller beeps).
    bool output(std::uint8_t al);
    static bool accepts(int newPattern, int previousPattern);
    // Rotor angle of a pattern in degrees: 0, -5, ... -35 along the half-step cycle.
    static int rotorDegrees(int pattern);
    friend bool operator==(const Stepper&, const Stepper&) = default;
};

} // namespace bytebench
