/*
 * Puts the present state of one peripheral window into a line of words. The port devices are
 * handed to their own summary functions, while the VDU's line is read out of the machine's memory
 * cells and the RAM view's is made of the chosen tab and two addresses.
 */
#include "web/DeviceState.h"

#include "machine/ByteText.h"
#include "peripherals/DeviceText.h"
#include "web/Workbench.h"

namespace bytebench::web {

namespace {

// The VDU's non-blank rows, trimmed, joined by " / "; "Screen blank" when none shows.
std::string vduSummary(const Machine& machine)
{
    std::string lines;
    for (int row = 0; row < 4; ++row) {
        VduRow codes;
        for (int c = 0; c < 16; ++c) {
            // Four rows of 16 cells cover 0xC0 to 0xFF: row 1, column 2 is 0xC0 + 16 + 2 = 0xD2.
            const TokNode* cell = machine.cell(0xC0 + 16 * row + c);
            codes[static_cast<std::size_t>(c)] = cell ? cell->byte() : -1;
        }
        std::string line = vduLineText(codes);
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        // The row has a non-blank by now, so the second search can't fail: for "  HI  " first is
        // 2, the last is 3 and the length 2.
        line = line.substr(first, line.find_last_not_of(' ') - first + 1);
        if (!lines.empty())
            lines += " / ";
        lines += line;
    }
    return lines.empty() ? "Screen blank" : lines;
}

} // namespace

std::string deviceState(const Workbench& wb, PeripheralWindow w)
{
    const Machine& m = wb.machine();
    switch (w) {
    case PeripheralWindow::TrafficLights: return trafficLightsSummary(m.ports().trafficLights());
    case PeripheralWindow::SevenSegment: return sevenSegmentSummary(m.ports().sevenSegment());
    case PeripheralWindow::Stepper: return stepperSummary(m.ports().stepper());
    case PeripheralWindow::Maze: return snakeSummary(m.ports().snake());
    case PeripheralWindow::Heater: return heaterSummary(m.ports().heater());
    case PeripheralWindow::Vdu: return vduSummary(m);
    case PeripheralWindow::RamView: {
        static const char* const kTabs[] = {"Hexadecimal", "ASCII", "Source"};
        return std::string(kTabs[wb.ramViewTab()]) + ", IP at " + hexText(m.ipAddress()) + ", SP at " +
               hexText(m.processor().spAddress());
    }
    }
    return {};
}

} // namespace bytebench::web
