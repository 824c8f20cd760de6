#pragma once
// The run command's debugger options: --break LINE, --watch-cell ADDR[-ADDR] and
// --watch-port N, and what the report says about the one that fired.
#include <string_view>
#include <vector>

#include "debugger/Debugger.h"

namespace bytebench::cli {

class JsonWriter;

struct DebugOptions {
    std::vector<int> breakLines;
    std::vector<CellWatch> cellWatches;
    std::vector<PortWatch> portWatches;
    bool any() const { return !breakLines.empty() || !cellWatches.empty() || !portWatches.empty(); }
};

// Reads one debugger option whose name is arg and whose value is value. Answers
// false when arg is no debugger option; bad is set when its value is wrong.
bool parseDebugOption(std::string_view arg, std::string_view value, DebugOptions& options, bool& bad);

// Sets the breakpoints and watches on a debugger attached to the machine.
void applyDebugOptions(const DebugOptions& options, Debugger& debugger);

// "fired": the breakpoint or watch that stopped the run.
void writeFired(JsonWriter& json, const DebugEvent& event);

} // namespace bytebench::cli
