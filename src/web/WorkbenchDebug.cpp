// The page's breakpoints and watches, kept on the workbench's debugger.
#include <cctype>

#include "assembler/Operands.h"
#include "debugger/SourceLines.h"
#include "machine/ByteText.h"
#include "web/Workbench.h"

namespace bytebench::web {

namespace {

// One or two hex digits: 00..FF.
bool hexByte(std::string_view text, int& value)
{
    // Two digits at most keep the result within FF, so no overflow check is needed. On failure the
    // value may hold a part of the number and must not be used.
    if (text.empty() || text.size() > 2)
        return false;
    value = 0;
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return false;
        // "3F" gives 3, then 3 * 16 + 15 = 63.
        value = value * 16 + digit;
    }
    return true;
}

// Splits at white space and lower-cases, so "Port 3 IN" becomes "port", "3", "in"; blank text
// gives no words.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    for (const char c : text) {
        // The cast keeps bytes above 7F from reaching isspace as negative numbers, which is
        // undefined.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty())
                out.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is emptied before the next word.
            word.clear();
        } else {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

// Line `line` (from 1) of a CR LF text, without its break; empty past the end.
std::string_view sourceLine(std::string_view text, int line)
{
    std::size_t start = 0;
    for (int n = 1; n < line; ++n) {
        const std::size_t br = text.find("\r\n", start);
        if (br == std::string_view::npos)
            return {};
        start = br + 2;
    }
    const std::size_t end = text.find("\r\n", start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

} // namespace

bool Workbench::toggleBreakpoint(int line)
{
    Scope scope(*this);
    // As in the desktop's gutter, a breakpoint is set only on a line that holds an
    // instruction (judged from the text as it is now); one set goes whatever the line holds.
    if (!debugger_.breakpoints().contains(line) && (line < 1 || !isInstructionLine(sourceLine(text_, line))))
        return false;
    return debugger_.toggleBreakpoint(line);
}

std::string Workbench::addWatch(const std::string& text)
{
    const std::vector<std::string> w = words(text);
    Watch watch;
    watch.text = text;
    if (!w.empty() && w[0] == "port") {
        watch.cell = false;
        // The size is tested before w[2] is read. Two digits pass hexByte, hence the bound: "port
        // 1F" is 31 and refused.
        const bool ok = (w.size() == 2 || (w.size() == 3 && (w[2] == "in" || w[2] == "out"))) &&
                        hexByte(w[1], watch.port.port) && watch.port.port <= 0x0F;
        if (!ok)
            return "Ports: hex numbers 0 to F.";
        watch.port.in = w.size() == 2 || w[2] == "in";
        watch.port.out = w.size() == 2 || w[2] == "out";
    } else {
        // Anything but a single word becomes an empty one, which hexByte refuses.
        const std::string word = w.size() == 1 ? w[0] : std::string();
        const std::size_t dash = word.find('-');
        // Without a dash, substr takes the whole word and the range is one cell. "C0-CF" gives 192
        // to 207; "CF-C0" and "C0-" are refused.
        bool ok = hexByte(std::string_view(word).substr(0, dash), watch.cells.first);
        watch.cells.last = watch.cells.first;
        if (ok && dash != std::string::npos)
            ok = hexByte(std::string_view(word).substr(dash + 1), watch.cells.last) &&
                 watch.cells.last >= watch.cells.first;
        if (!ok)
            return "Cells: hex addresses such as C0 or C0-CF.";
    }
    watches_.push_back(std::move(watch));
    applyWatches();
    return {};
}

void Workbench::removeWatch(std::size_t index)
{
    if (index >= watches_.size())
        return;
    // Later watches move down one place, so an index taken before this call may now name another
    // watch.
    watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(index));
    applyWatches();
}

void Workbench::applyWatches()
{
    // Both lists are rebuilt whole and passed on even when empty, so that removing the last watch
    // of a kind reaches the debugger too.
    std::vector<CellWatch> cells;
    std::vector<PortWatch> ports;
    for (const Watch& w : watches_) {
        if (w.cell)
            cells.push_back(w.cells);
        else
            ports.push_back(w.port);
    }
    debugger_.setCellWatches(std::move(cells));
    debugger_.setPortWatches(std::move(ports));
}

std::string Workbench::watchValue(const Watch& w) const
{
    if (!w.cell)
        return {};
    std::string value;
    // The last cell is included; addWatch has made sure that it is not below the first.
    for (int a = w.cells.first; a <= w.cells.last; ++a) {
        if (!value.empty())
            value += ' ';
        value += hexText(machine_.cellValue(a));
    }
    return value;
}

} // namespace bytebench::web
