#include "pictures/DevicePictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "machine/ByteText.h"
#include "pictures/BakedPictures.h"

namespace bytebench::pictures {

namespace {

constexpr Colour kBlack = rgb(0, 0, 0), kWhite = rgb(255, 255, 255), kYellow = rgb(255, 255, 0);
constexpr Colour kOlive = rgb(128, 128, 0), kGreen = rgb(0, 128, 0), kTeal = rgb(0, 128, 128);

// "MSB" left of a strip of terminals centred at height y, "LSB" right of it.
void terminalStripText(Picture& picture, int labelLeft, int y)
{
    const TextFont font = captionFont(10);
    const int top = y + textAscent(font) / 2 - 1 - textAscent(font);
    const int first = bitCentreX(labelLeft, 0), last = bitCentreX(labelLeft, 7);
    writeText(picture, font, first - 10 - textWidth(font, "MSB"), top, "MSB", kYellow);
    writeText(picture, font, last + 11, top, "LSB", kYellow);
}

} // namespace

void DevicePictureBase::portLabel(int left, int top, std::uint8_t byte, Colour background)
{
    if (labels_ == PortLabels::Drawn)
        writeText(picture_, kPortLabelFont, left, top, binaryText(byte), kYellow, background);
}

// --- Traffic lights -------------------------------------------------------------------

namespace {

struct Lamp {
    int bit;
    Colour colour;
    int left, top, right, bottom;
};
const Lamp kLamps[] = {
    {7, rgb(255, 0, 0), 41, 24, 61, 44},     {6, rgb(255, 255, 0), 41, 45, 61, 65},
    {5, rgb(0, 255, 0), 41, 66, 61, 86},     {4, rgb(255, 0, 0), 132, 24, 152, 44},
    {3, rgb(255, 255, 0), 132, 45, 152, 65}, {2, rgb(0, 255, 0), 132, 66, 152, 86},
};
constexpr int kLightsLabelLeft = 52, kLightsLabelTop = 173, kLightsTerminalY = 158;

} // namespace

TrafficLightsPicture::TrafficLightsPicture(const TrafficLights& device, PortLabels labels) : DevicePictureBase(labels)
{
    picture_ = unbake(baked::kTrafficLightsBackground);
    terminalStripText(picture_, kLightsLabelLeft, kLightsTerminalY);
    // The lamps' glass covers the edge of the neighbouring openings' rims: drawn from
    // the start, the picture of dark lamps is the same before and after an OUT 00.
    deviceChanged(device);
}

void TrafficLightsPicture::deviceChanged(const TrafficLights& device)
{
    portLabel(kLightsLabelLeft, kLightsLabelTop, device.lastByte, kOlive);
    for (const Lamp& lamp : kLamps)
        boxEllipse(picture_, lamp.left, lamp.top, lamp.right, lamp.bottom, kBlack,
                   device.lampOn(lamp.bit) ? lamp.colour : kBlack);
}

// --- Seven-segment displays -----------------------------------------------------------

namespace {

constexpr int kDigitsLabelLeft = 50, kDigitsLabelTop = 172, kDigitsTerminalY = 156;
// Drawing order of the segments, by the bit that lights each.
constexpr int kSegmentOrder[] = {7, 6, 5, 4, 3, 2, 1};

} // namespace

std::vector<SevenSegmentPicture::Line> SevenSegmentPicture::segmentLines(int bit)
{
    if (bit == 2) // the middle bar has four lines only
        return {{41, 79, 71, 79}, {40, 80, 72, 80}, {40, 82, 72, 82}, {41, 83, 71, 83}};
    std::vector<Line> lines;
    for (int k = 0; k <= 4; ++k) {
        switch (bit) {
        case 7: lines.push_back({40 + k, 47 + k, 72 - k, 47 + k}); break;   // top
        case 4: lines.push_back({40 + k, 114 - k, 72 - k, 114 - k}); break; // bottom
        case 6: lines.push_back({38 + k, 49 + k, 38 + k, 79 - k}); break;   // upper left
        case 5: lines.push_back({38 + k, 84 + k, 38 + k, 113 - k}); break;  // lower left
        case 1: lines.push_back({73 - k, 49 + k, 73 - k, 79 - k}); break;   // upper right
        case 3: lines.push_back({73 - k, 84 + k, 73 - k, 113 - k}); break;  // lower right
        default: break;
        }
    }
    return lines;
}

SevenSegmentPicture::SevenSegmentPicture(const SevenSegment& device, PortLabels labels) : DevicePictureBase(labels)
{
    picture_ = unbake(baked::kSevenSegmentBackground);
    const TextFont font = captionFont(13);
    writeText(picture_, font, (196 - textWidth(font, "PORT 2")) / 2, 2, "PORT 2", kWhite);
    terminalStripText(picture_, kDigitsLabelLeft, kDigitsTerminalY);
    // The digit blocks are black where the segments lie: dark digits need no drawing.
    deviceChanged(device);
}

void SevenSegmentPicture::deviceChanged(const SevenSegment& device)
{
    portLabel(kDigitsLabelLeft, kDigitsLabelTop, device.lastByte, kGreen);
    const std::pair<int, int> digits[] = {{kRightShift, device.rightDigitPattern}, {0, device.leftDigitPattern}};
    for (const auto& [dx, pattern] : digits)
        for (int bit : kSegmentOrder) {
            const Colour colour = (pattern >> bit) & 1 ? kYellow : kBlack;
            for (const Line& l : segmentLines(bit)) {
                const int ex = l.x2 == l.x1 ? 0 : (l.x2 > l.x1 ? -1 : 1);
                const int ey = l.y2 == l.y1 ? 0 : (l.y2 > l.y1 ? -1 : 1);
                line(picture_, {l.x1 + dx, l.y1}, {l.x2 + ex + dx, l.y2 + ey}, colour);
            }
        }
}

// --- Heater ---------------------------------------------------------------------------

namespace {

constexpr int kHeaterLabelLeft = 36, kHeaterLabelTop = 132, kHeaterTerminalY = 118;
constexpr TextFont kReadingFont{TextFont::Sans, 11};
// The ON label's colours, and the OFF label's: black on a light grey.
constexpr Colour kSwitchOnInk = kYellow, kSwitchOnPaper = rgb(255, 0, 0);
constexpr Colour kSwitchOffInk = kBlack, kSwitchOffPaper = rgb(239, 239, 239);

} // namespace

HeaterPicture::HeaterPicture(const Heater& device, PortLabels labels) : DevicePictureBase(labels)
{
    drawBackground();
    deviceChanged(device);
}

void HeaterPicture::drawBackground()
{
    unbakeInto(picture_, baked::kHeaterBackground);
    const TextFont title = captionFont(13);
    writeText(picture_, title, 8, 16 - textAscent(title), "Port 03", kWhite);
    const TextFont marks = captionFont(9);
    const char* const texts[] = {"0C", "20C", "40C"};
    for (int i = 0; i < 3; ++i)
        writeText(picture_, marks, kColumnX + 12, kColumnBase - 60 * i + 4 - textAscent(marks), texts[i], kWhite);
    terminalStripText(picture_, kHeaterLabelLeft, kHeaterTerminalY);
}

bool HeaterPicture::deviceChanged(const Heater& device)
{
    bool changed = labels_ == PortLabels::Drawn;
    portLabel(kHeaterLabelLeft, kHeaterLabelTop, device.labelByte, kTeal);
    if (labels_ == PortLabels::Drawn && device.everSwitched) {
        const Colour paper = device.heaterOn ? kSwitchOnPaper : kSwitchOffPaper;
        fillRect(picture_, kSwitchLabelX, kSwitchLabelY, kSwitchLabelWidth, kSwitchLabelHeight, paper);
        const TextFont font = captionFont(13);
        const int top = kSwitchLabelY + (kSwitchLabelHeight - textHeight(font)) / 2; // centred, as a label's text
        writeText(picture_, font, kSwitchLabelX, top, device.heaterOn ? "  ON" : "  OFF",
                  device.heaterOn ? kSwitchOnInk : kSwitchOffInk);
    }
    // The picture changes only with the temperature, which only a model tick moves (an
    // OUT 03 comes far more often at a fast clock).
    if (device.everTicked && device.temperature != drawnTemperature_) {
        drawThermometer(device);
        drawnTemperature_ = device.temperature;
        changed = true;
    }
    return changed;
}

void HeaterPicture::redraw(const Heater& device)
{
    // An earlier state may be one from before the first switch or the first tick: the
    // label blank, the tube empty and the reading's window white.
    drawBackground();
    drawnTemperature_ = -1.0;
    deviceChanged(device);
}

void HeaterPicture::drawThermometer(const Heater& device)
{
    // Two pixels wide on x 169..170: first the empty tube, then h rows of red above
    // the zero mark.
    fillRect(picture_, kColumnX - 1, kColumnTop + 1, 2, kColumnBase - kColumnTop, kWhite);
    const int h = device.columnHeight();
    fillRect(picture_, kColumnX - 1, kColumnBase - h + 1, 2, h, rgb(255, 0, 0));
    writeText(picture_, kReadingFont, kTextX, kTextY, device.temperatureText(), kBlack, kWhite);
}

// --- Stepper --------------------------------------------------------------------------

namespace {

constexpr Colour kSilver = rgb(192, 192, 192);
constexpr Colour kCoilOff = rgb(0, 255, 0), kCoilOn = rgb(255, 0, 0);
constexpr int kBitLineY = StepperPicture::centreY + 22;
constexpr TextFont kBitFont{TextFont::Sans, 11};

// Dot k of the ring belongs to this coil bit.
int coilBitOfDot(int k)
{
    static constexpr int kBits[] = {0, 3, 2, 1};
    return kBits[k % 4];
}

// The rotor's teeth at each of its eight positions, white on black.
const BakedPicture& rotorTeeth(int degrees)
{
    static const BakedPicture* const kTeeth[] = {&baked::kRotor0,  &baked::kRotor5,  &baked::kRotor10,
                                                 &baked::kRotor15, &baked::kRotor20, &baked::kRotor25,
                                                 &baked::kRotor30, &baked::kRotor35};
    return *kTeeth[std::clamp(-degrees / 5, 0, 7)];
}

} // namespace

Point StepperPicture::pointAt(double degrees, double radius)
{
    const double a = degrees * std::numbers::pi / 180.0;
    // nearbyint rounds halves to even, as the drawing rules want.
    return {centreX + static_cast<int>(std::nearbyint(radius * std::cos(a))),
            centreY + static_cast<int>(std::nearbyint(radius * std::sin(a)))};
}

int StepperPicture::bitX(int k)
{
    // Bit 0 stands at the foot of its lead; the others follow at a 10-pixel pitch so
    // that no digit covers its neighbour.
    return pointAt(0, dialRadius + 6).x - 4 - 10 * k;
}

StepperPicture::StepperPicture(const Stepper& device) : DevicePictureBase(PortLabels::Omitted)
{
    redraw(device);
}

// The dial, the coils and the rotor at rest, then, once the motor has been driven, the
// last output; a step draws only what changes.
void StepperPicture::redraw(const Stepper& device)
{
    if (picture_.width() != kWidth || picture_.height() != kHeight)
        picture_ = Picture(kWidth, kHeight);
    picture_.fill(kBlack);
    boxEllipse(picture_, centreX - dialRadius, centreY - dialRadius, centreX + dialRadius, centreY + dialRadius, kTeal,
               kTeal);
    drawCoils(0);
    drawRotor(1, kSilver);
    for (int k = 0; k < 4; ++k) {
        const Point top = pointAt(-10.0 * k, dialRadius + 6);
        line(picture_, top, {top.x, centreX + 20 - 1}, kWhite);
    }
    if (device.everOutput) {
        drawRotor(1, kTeal);
        stepMotor(device);
    }
}

void StepperPicture::deviceChanged(const Stepper& device)
{
    drawRotor(device.erasedPattern, kTeal);
    stepMotor(device);
}

void StepperPicture::stepMotor(const Stepper& device)
{
    drawCoils(device.lastByte);
    drawRotor(device.oldPattern, kSilver);
    drawBitLine(device.lastByte);
}

void StepperPicture::drawCoils(int bits)
{
    for (int k = 0; k < 36; ++k) {
        const Colour colour = (bits >> coilBitOfDot(k)) & 1 ? kCoilOn : kCoilOff;
        const Point c = pointAt(10.0 * k, dialRadius);
        boxEllipse(picture_, c.x - 6, c.y - 6, c.x + 6, c.y + 6, colour, colour);
    }
}

void StepperPicture::drawRotor(int pattern, Colour colour)
{
    paintBaked(picture_, rotorTeeth(Stepper::rotorDegrees(pattern)), colour);
}

void StepperPicture::drawBitLine(int bits)
{
    writeText(picture_, kBitFont, bitX(0) + 10, kBitLineY, "LSB", kBlack, kCoilOff);
    for (int k = 0; k < 8; ++k) {
        const bool on = (bits >> k) & 1;
        writeText(picture_, kBitFont, bitX(k), kBitLineY, on ? "1" : "0", on ? kYellow : kBlack,
                  on ? kCoilOn : kCoilOff);
    }
}

} // namespace bytebench::pictures
