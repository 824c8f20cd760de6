/*
 * Tells from a line's text alone whether it holds an instruction: the comment is cut off, one
 * label is skipped, and the next word is compared in upper case with the instruction table's
 * mnemonics.
 */
#include "debugger/SourceLines.h"

#include <cctype>
#include <string>

#include "machine/InstructionTable.h"

namespace bytebench {

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

bool isInstructionLine(std::string_view line)
{
    // Without a semicolon find() gives npos, and substr() keeps the whole line.
    line = line.substr(0, line.find(';'));
    std::size_t i = 0;
    const auto word = [&] {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]) && line[i] != ':')
            ++i;
        return line.substr(start, i - start);
    };
    std::string_view first = word();
    // The colon must directly follow the word to make it a label.
    if (i < line.size() && line[i] == ':') { // a label comes first
        ++i;
        first = word();
    }
    if (first.empty())
        return false;
    std::string upper(first);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& row : detail::kRows)
        if (row.ins.mnemonic == upper)
            return true;
    return false;
}

} // namespace bytebench
