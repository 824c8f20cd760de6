/*
 * Converts source text between encodings and line-break forms, and translates positions between
 * those forms. Each function is a single pass that looks one byte ahead to tell a CR LF pair from
 * a lone CR. Only LineLocator keeps state between calls; the rest depend on their arguments alone.
 */
#include "machine/SourceText.h"

#include <algorithm>

namespace bytebench {

std::optional<std::string> latin1FromUtf8(std::string_view utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80)
            bytes += static_cast<char>(c);
        else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size())
            bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        else
            return std::nullopt;
    }
    return bytes;
}

std::size_t firstLineLongerThan(std::string_view bytes, std::size_t limit)
{
    std::size_t line = 1;
    std::size_t start = 0;
    const std::size_t size = bytes.size();
    // Runs one past the last byte so that a final line without a break is measured too.
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        if (i - start > limit)
            return line;
        // Skipped only after the length check, so neither byte of the break counts towards a line.
        if (i < size && bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            ++i;
        ++line;
        start = i + 1;
    }
    return 0;
}

std::string toCrLf(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            text += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

// Expects text without CR LF: an existing pair would become CR CR LF.
std::string lfToCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string crLfToLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the CR is dropped; the next turn copies the LF. A lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

// In "a\r\nb", offset 3 (the b) gives 2, and offsets 1 and 2 both give 1, the break.
int crLfToEditorOffset(std::string_view crLfText, int crLfOffset)
{
    if (crLfOffset <= 0)
        return 0;
    const auto end =
        static_cast<std::size_t>(crLfOffset) < crLfText.size() ? static_cast<std::size_t>(crLfOffset) : crLfText.size();
    int editor = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (crLfText[i] == '\r' && i + 1 < crLfText.size() && crLfText[i + 1] == '\n')
            continue; // the CR and the LF of a break are one editor character
        ++editor;
    }
    // Offsets past the end count one for one: 5 in that four-byte text gives 4.
    return editor + static_cast<int>(static_cast<std::size_t>(crLfOffset) - end);
}

int editorToCrLfOffset(std::string_view crLfText, int editorOffset)
{
    if (editorOffset <= 0)
        return 0;
    int editor = 0;
    std::size_t i = 0;
    while (i < crLfText.size() && editor < editorOffset) {
        if (crLfText[i] == '\r' && i + 1 < crLfText.size() && crLfText[i + 1] == '\n')
            ++i;
        ++i;
        ++editor;
    }
    // Whatever the text could not cover is added unchanged, mirroring crLfToEditorOffset().
    return static_cast<int>(i) + (editorOffset - editor);
}

// Successive calls must pass the same text, since the count resumes where the last one stopped.
LineLocator::Place LineLocator::locate(std::string_view text, int offset)
{
    const auto start = static_cast<std::size_t>(std::max(offset, 0));
    // Must precede the store to last_, which this reset clears.
    if (start < last_)
        *this = LineLocator{};
    last_ = start;
    while (next_ + 2 <= start && next_ + 1 < text.size()) {
        if (text[next_] == '\r' && text[next_ + 1] == '\n') {
            ++line_;
            lineStart_ = next_ + 2;
            next_ += 2;
        } else {
            ++next_;
        }
    }
    return Place{line_, offset - static_cast<int>(lineStart_) + 1};
}

} // namespace bytebench
