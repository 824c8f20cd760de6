/*
 * Reads the debugger options of a run, hands them to a Debugger and describes the event that
 * stopped it as JSON. parseDebugOption adds each good value to the lists in DebugOptions, and
 * applyDebugOptions passes the lists on together before the run. Source lines are read as decimal,
 * cell addresses and ports as hex.
 */
#include "cli/DebugOptions.h"

#include <charconv>
#include <set>

#include "assembler/Operands.h"
#include "cli/Json.h"
#include "machine/ByteText.h"

namespace bytebench::cli {

namespace {

// One or two hex digits: 00..FF.
bool parseHexByte(std::string_view text, int& value)
{
    // Two digits at most keep the result within 255: C0 gives 12 * 16 + 0 = 192.
    if (text.empty() || text.size() > 2)
        return false;
    value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return false;
        value = value * 16 + digit;
    }
    return true;
}

} // namespace

bool parseDebugOption(std::string_view arg, std::string_view value, DebugOptions& options, bool& bad)
{
    if (arg == "--break") {
        int line = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), line);
        // The digit test refuses a minus sign, which from_chars would accept; the end pointer
        // refuses 12x.
        bad = value.empty() || value.front() < '0' || value.front() > '9' || r.ec != std::errc() ||
              r.ptr != value.data() + value.size() || line < 1;
        if (!bad)
            options.breakLines.push_back(line);
        return true;
    }
    if (arg == "--watch-port") {
        int port = 0;
        // Both F and 0F name port 15, while 10 is 16 and refused.
        bad = !parseHexByte(value, port) || port > 0x0F;
        if (!bad)
            options.portWatches.push_back(PortWatch{port, true, true});
        return true;
    }
    if (arg == "--watch-cell") {
        // Without a dash, substr takes the whole value and last equals first, so C0 watches one
        // cell; C0-CF watches 192 to 207.
        const std::size_t dash = value.find('-');
        CellWatch watch;
        bad = !parseHexByte(value.substr(0, dash), watch.first);
        watch.last = watch.first;
        // A reversed range such as CF-C0 is refused, as is C0- with nothing after the dash.
        if (!bad && dash != std::string_view::npos)
            bad = !parseHexByte(value.substr(dash + 1), watch.last) || watch.last < watch.first;
        if (!bad)
            options.cellWatches.push_back(watch);
        return true;
    }
    return false;
}

void applyDebugOptions(const DebugOptions& options, Debugger& debugger)
{
    // The set merges a line given twice.
    debugger.setBreakpoints(std::set<int>(options.breakLines.begin(), options.breakLines.end()));
    debugger.setCellWatches(options.cellWatches);
    debugger.setPortWatches(options.portWatches);
}

void writeFired(JsonWriter& json, const DebugEvent& event)
{
    json.key("fired").beginObject();
    switch (event.kind) {
    case DebugEvent::Kind::Breakpoint:
        json.key("kind").string("breakpoint");
        json.key("line").number(event.line);
        json.key("address").string(hexText(event.address));
        break;
    case DebugEvent::Kind::CellWrite:
        json.key("kind").string("watch-cell");
        json.key("address").string(hexText(event.address));
        break;
    case DebugEvent::Kind::PortIn:
    case DebugEvent::Kind::PortOut:
        json.key("kind").string("watch-port");
        json.key("port").string(hexText(event.port));
        json.key("direction").string(event.kind == DebugEvent::Kind::PortOut ? "out" : "in");
        break;
    case DebugEvent::Kind::StepDone:
    case DebugEvent::Kind::None: break;
    }
    json.endObject();
}

} // namespace bytebench::cli
