// The pictures of the traffic lights, the digits, the heater and the stepper: pixels
// probed where the drawings put them, and whole pictures compared with the golden ones
// in tests/core/pictures (binary PPM).
//
// To write the golden pictures again after a deliberate change of a drawing, run the
// core tests with BYTEBENCH_WRITE_PICTURES=1 in the environment, e.g.
//   BYTEBENCH_WRITE_PICTURES=1 build/tests/core_tests --gtest_filter='DevicePictures.*'
// and look at every changed file before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "GoldenPictures.h"
#include "pictures/DevicePictures.h"

using namespace bytebench;
using namespace bytebench::pictures;
using bytebench::test::unlikeGolden;

namespace {

constexpr Colour kRed = rgb(255, 0, 0), kYellow = rgb(255, 255, 0), kGreenLamp = rgb(0, 255, 0), kBlack = rgb(0, 0, 0),
                 kWhite = rgb(255, 255, 255), kSilver = rgb(192, 192, 192), kTeal = rgb(0, 128, 128);

// ---- Probes ----------------------------------------------------------------------------

TEST(DevicePictures, TrafficLampsFollowBitsSevenToTwo)
{
    TrafficLights device;
    TrafficLightsPicture lights(device);
    const Point centres[6] = {{51, 34}, {51, 55}, {51, 76}, {142, 34}, {142, 55}, {142, 76}}; // bits 7..2
    const Colour colours[6] = {kRed, kYellow, kGreenLamp, kRed, kYellow, kGreenLamp};
    for (const Point& c : centres)
        EXPECT_EQ(lights.picture().pixel(c.x, c.y), kBlack); // the dark openings before any output
    for (int value : {0x84, 0x00, 0x03, 0xFC}) {
        device.output(static_cast<std::uint8_t>(value));
        lights.deviceChanged(device);
        for (int i = 0; i < 6; ++i) {
            const bool on = (value >> (7 - i)) & 1;
            EXPECT_EQ(lights.picture().pixel(centres[i].x, centres[i].y), on ? colours[i] : kBlack)
                << value << " " << i;
        }
    }
    // The box 41..61 holds the circle on 41..60 with its black outline; the box's right
    // edge lies outside it.
    const Picture& p = lights.picture();
    EXPECT_EQ(p.pixel(42, 34), kRed);
    EXPECT_EQ(p.pixel(41, 34), kBlack);
    EXPECT_EQ(p.pixel(59, 34), kRed);
    EXPECT_EQ(p.pixel(60, 34), kBlack);
    EXPECT_NE(p.pixel(61, 34), kBlack);
    EXPECT_NE(p.pixel(61, 34), kRed);
    EXPECT_EQ(p.pixel(51, 43), kBlack);
}

TEST(DevicePictures, DigitSegmentsFollowTheSelectedDigit)
{
    SevenSegment device;
    SevenSegmentPicture digits(device);
    // One pixel inside each segment of the left digit, bits 7..1.
    const Point probes[7] = {{56, 49}, {40, 64}, {40, 98}, {56, 112}, {71, 98}, {56, 80}, {71, 64}};
    auto lit = [&](int dx) {
        int count = 0;
        for (const Point& p : probes)
            count += digits.picture().pixel(p.x + dx, p.y) == kYellow;
        return count;
    };
    EXPECT_EQ(lit(0) + lit(84), 0);
    const struct {
        int value, leftLit, rightLit;
    } cases[] = {{0xFF, 0, 7}, {0xFE, 7, 7}, {0x01, 7, 0}, {0x00, 0, 0}};
    for (const auto& c : cases) {
        device.output(static_cast<std::uint8_t>(c.value));
        digits.deviceChanged(device);
        EXPECT_EQ(lit(0), c.leftLit) << c.value;
        EXPECT_EQ(lit(84), c.rightLit) << c.value;
        if (c.leftLit == 7) {
            // Each line stops one short of its end point: the top bar's first row runs
            // 40..71, and the middle bar has no row 81.
            const Picture& p = digits.picture();
            EXPECT_EQ(p.pixel(40, 47), kYellow);
            EXPECT_EQ(p.pixel(71, 47), kYellow);
            EXPECT_NE(p.pixel(72, 47), kYellow);
            EXPECT_NE(p.pixel(39, 47), kYellow);
            EXPECT_EQ(p.pixel(44, 51), kYellow);
            EXPECT_NE(p.pixel(43, 51), kYellow);
            EXPECT_NE(p.pixel(56, 81), kYellow);
            EXPECT_EQ(p.pixel(38, 78), kYellow);
            EXPECT_NE(p.pixel(38, 79), kYellow);
        }
    }
}

TEST(DevicePictures, HeaterColumnRisesThreeRowsADegree)
{
    Heater device;
    HeaterPicture heater(device);
    auto columnTop = [&] { // the highest red row of the column, or 151 when empty
        int y = 151;
        while (y > 30 && heater.picture().pixel(170, y - 1) == kRed && heater.picture().pixel(169, y - 1) == kRed)
            --y;
        return y;
    };
    EXPECT_EQ(columnTop(), 151);
    device.output(0x80);
    EXPECT_FALSE(HeaterPicture(device, PortLabels::Omitted).deviceChanged(device)); // no tick yet, nothing to draw
    heater.deviceChanged(device);
    for (int i = 0; i < 31; ++i) {
        device.tick(); // 21.75 degrees: 65 rows
        heater.deviceChanged(device);
    }
    EXPECT_EQ(columnTop(), 150 - 65 + 1);
    EXPECT_EQ(heater.picture().pixel(170, 150 - 65), kWhite);
    EXPECT_EQ(heater.picture().pixel(170, 31), kWhite);
    device.tick(); // 22.21 degrees: 67 rows
    heater.deviceChanged(device);
    EXPECT_EQ(columnTop(), 150 - 67 + 1);
    // The reading is written black on white at (100, 175).
    int ink = 0;
    for (int y = 175; y < 188; ++y)
        for (int x = 100; x < 160; ++x) {
            const Colour c = heater.picture().pixel(x, y);
            ink += red(c) + green(c) + blue(c) < 300;
        }
    EXPECT_GT(ink, 20);
}

bool underBitLine(Point p)
{
    return p.y >= 121 && p.y <= 137 && p.x >= 95;
}

TEST(DevicePictures, StepperRotorFollowsAcceptedPatterns)
{
    Stepper device;
    StepperPicture motor(device);
    auto rotorAt = [&](int degrees) {
        for (int i = 0; i < 9; ++i) {
            const double a = degrees + 40.0 * i;
            const struct {
                Point at;
                Colour colour;
            } probes[] = {{StepperPicture::pointAt(a, 40), kSilver},
                          {StepperPicture::pointAt(a + 8, 50), kTeal},
                          {StepperPicture::pointAt(a - 8, 50), kTeal}};
            for (const auto& probe : probes)
                if (!underBitLine(probe.at) && motor.picture().pixel(probe.at.x, probe.at.y) != probe.colour)
                    return false;
        }
        return true;
    };
    EXPECT_TRUE(rotorAt(0));
    // Half steps round the cycle, then back by full steps, then an illegal pattern, a
    // refused jump (3 -> 12) and a high nibble that only the bit line sees.
    const int outputs[] = {3, 2, 6, 4, 0x0C, 8, 9, 1, 8, 4, 0, 3, 0x0C, 0x31};
    const int expected[] = {-5, -10, -15, -20, -25, -30, -35, 0, -30, -20, -20, -5, -5, 0};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        device.output(static_cast<std::uint8_t>(outputs[i]));
        motor.deviceChanged(device);
        EXPECT_TRUE(rotorAt(expected[i])) << "rotor not at " << expected[i] << " degrees";
    }
}

TEST(DevicePictures, StepperCoilsAndBitLine)
{
    Stepper device;
    StepperPicture motor(device);
    auto dot = [&](int k) {
        const Point p = StepperPicture::pointAt(10.0 * k, StepperPicture::dialRadius);
        return underBitLine(p) ? -1 : static_cast<int>(motor.picture().pixel(p.x, p.y));
    };
    device.output(4); // bit 2 owns the dots at 20, 60, ... degrees
    motor.deviceChanged(device);
    for (int k = 0; k < 36; ++k)
        if (dot(k) >= 0) {
            EXPECT_EQ(dot(k), static_cast<int>(k % 4 == 2 ? kRed : kGreenLamp)) << k;
        }
    device.output(0x31); // bit 0's dots, and the bit line 0011 0001
    motor.deviceChanged(device);
    for (int k = 0; k < 36; ++k)
        if (dot(k) >= 0) {
            EXPECT_EQ(dot(k), static_cast<int>(k % 4 == 0 ? kRed : kGreenLamp)) << k;
        }
    for (int k = 0; k < 8; ++k) {
        const bool one = (0x31 >> k) & 1;
        EXPECT_EQ(motor.picture().pixel(StepperPicture::bitX(k) + 1, 123), one ? kRed : kGreenLamp) << k;
    }
    EXPECT_EQ(StepperPicture::bitX(0), 168);
}

// ---- Whole pictures --------------------------------------------------------------------

// A picture after some outputs, and the same state drawn afresh by redraw() from an
// unrelated picture, as after stepping back: both must be the golden picture.
template <typename Device, typename DevicePicture>
void expectGolden(const std::string& name, const std::function<void(Device&, DevicePicture&)>& drive,
                  const std::function<DevicePicture(const Device&)>& make)
{
    Device device;
    DevicePicture stepped = make(device);
    drive(device, stepped);
    EXPECT_EQ(unlikeGolden(name, stepped.picture()), "");

    Device other;
    other.output(0xFF);
    DevicePicture rewound = make(other);
    rewound.redraw(device);
    EXPECT_EQ(unlikeGolden(name, rewound.picture()), "") << "after redraw()";
}

TEST(DevicePictures, TrafficLightsGolden)
{
    auto make = [](const TrafficLights& d) { return TrafficLightsPicture(d); };
    const struct {
        const char* name;
        std::vector<int> outputs;
    } cases[] = {{"traffic-lights-start", {}}, {"traffic-lights-84", {0x84}}, {"traffic-lights-fc", {0x30, 0xFC}}};
    for (const auto& c : cases)
        expectGolden<TrafficLights, TrafficLightsPicture>(
            c.name,
            [&](TrafficLights& d, TrafficLightsPicture& p) {
                for (int v : c.outputs) {
                    d.output(static_cast<std::uint8_t>(v));
                    p.deviceChanged(d);
                }
            },
            make);
}

TEST(DevicePictures, SevenSegmentGolden)
{
    auto make = [](const SevenSegment& d) { return SevenSegmentPicture(d); };
    const struct {
        const char* name;
        std::vector<int> outputs;
    } cases[] = {{"seven-segment-start", {}}, {"seven-segment-42", {0x4E, 0xB7}}, {"seven-segment-88", {0xFF, 0xFE}}};
    for (const auto& c : cases)
        expectGolden<SevenSegment, SevenSegmentPicture>(
            c.name,
            [&](SevenSegment& d, SevenSegmentPicture& p) {
                for (int v : c.outputs) {
                    d.output(static_cast<std::uint8_t>(v));
                    p.deviceChanged(d);
                }
            },
            make);
}

TEST(DevicePictures, HeaterGolden)
{
    auto make = [](const Heater& d) { return HeaterPicture(d); };
    // Switched on for 31 ticks (21.75 degrees), then off for 5.
    const struct {
        const char* name;
        int onTicks, offTicks;
        bool switched;
    } cases[] = {{"heater-start", 0, 0, false}, {"heater-on-31", 31, 0, true}, {"heater-off-5", 31, 5, true}};
    for (const auto& c : cases)
        expectGolden<Heater, HeaterPicture>(
            c.name,
            [&](Heater& d, HeaterPicture& p) {
                if (c.switched) {
                    d.output(0x80);
                    p.deviceChanged(d);
                }
                for (int i = 0; i < c.onTicks + c.offTicks; ++i) {
                    if (i == c.onTicks) {
                        d.output(0x00);
                        p.deviceChanged(d);
                    }
                    d.tick();
                    p.deviceChanged(d);
                }
            },
            make);
}

TEST(DevicePictures, StepperGolden)
{
    auto make = [](const Stepper& d) { return StepperPicture(d); };
    const struct {
        const char* name;
        std::vector<int> outputs;
    } cases[] = {{"stepper-start", {}}, {"stepper-3-2-6", {3, 2, 6}}, {"stepper-31", {0x31}}};
    for (const auto& c : cases) {
        Stepper device;
        StepperPicture motor = make(device);
        for (int v : c.outputs) {
            device.output(static_cast<std::uint8_t>(v));
            motor.deviceChanged(device);
        }
        EXPECT_EQ(unlikeGolden(c.name, motor.picture()), "");
    }
}

TEST(DevicePictures, FrontEndsWithTheirOwnLabelsGetPicturesWithout)
{
    // The desktop's labels are widgets: the picture under them is the background's.
    TrafficLights lights;
    lights.output(0xFF);
    const Picture with = TrafficLightsPicture(lights).picture();
    const Picture without = TrafficLightsPicture(lights, PortLabels::Omitted).picture();
    int differing = 0, outsideLabel = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++differing;
                outsideLabel += !(x >= 52 && x < 52 + 8 * 12 && y >= 173 && y < 173 + 23);
            }
    EXPECT_GT(differing, 0);
    EXPECT_EQ(outsideLabel, 0);
}

TEST(DevicePictures, PixelsStayPutAcrossRedraws)
{
    // The desktop shows a view of the pixels, not a copy: a redraw must not move them.
    Heater heater;
    HeaterPicture heaterPicture(heater);
    const Colour* heaterPixels = heaterPicture.picture().pixels().data();
    heater.output(0x80);
    heater.tick();
    heaterPicture.redraw(heater);
    EXPECT_EQ(heaterPicture.picture().pixels().data(), heaterPixels);

    Stepper stepper;
    StepperPicture stepperPicture(stepper);
    const Colour* stepperPixels = stepperPicture.picture().pixels().data();
    stepper.output(3);
    stepperPicture.redraw(stepper);
    EXPECT_EQ(stepperPicture.picture().pixels().data(), stepperPixels);
}

} // namespace
