#pragma once
// The source document as the core sees it: single-byte text with CR LF line breaks.
// Editors that hold one character per line break convert positions through here,
// in both directions, in this one place.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bytebench {

// The largest source file either front end opens, and only a regular file is opened:
// a directory is no document, and a pipe or a device may keep a read waiting, or
// going, for ever. A program for 256 bytes fits many times over; the limit bounds what
// the assembler keeps (about 80 bytes a token, a token per byte at worst: under 100 MB).
inline constexpr std::size_t kMaxSourceFileBytes = 1024 * 1024;

// The longest line either front end opens, in characters. The editor lays a line out
// whole, when it is shown and again on every blink of the caret: the cost grows with
// the line, a few milliseconds at this length, seconds at a megabyte.
inline constexpr std::size_t kMaxSourceLineLength = 64 * 1024;

// The number (from 1) of the first line longer than `limit` characters, or 0. A line
// ends at CR LF, a lone CR or a lone LF, as the editor breaks it.
std::size_t firstLineLongerThan(std::string_view bytes, std::size_t limit);

// UTF-8 text taken down to the machine's single bytes (U+0000..U+00FF); nullopt when it
// holds a character beyond U+00FF.
std::optional<std::string> latin1FromUtf8(std::string_view utf8);

// Bytes of a file as the editor shows them: a lone CR or a lone LF becomes CR LF,
// every other byte stays as it is.
std::string toCrLf(std::string_view bytes);

// Text with "\n" line breaks (one character each) to CR LF, and back.
std::string lfToCrLf(std::string_view text);
std::string crLfToLf(std::string_view text);

// Offset conversions between a "\n" text and its CR LF form. crLfText is the CR LF form.
// An offset that falls between the CR and the LF of a break maps to the break itself.
int crLfToEditorOffset(std::string_view crLfText, int crLfOffset);
int editorToCrLfOffset(std::string_view crLfText, int editorOffset);

// Line and column (from 1) of offsets into a CR LF text, as an error report names them:
// the line is the CR LF pairs before the offset, plus one; the column the distance from
// the start of that line, plus one. An offset on the CR of a break belongs to the line
// the break ends. Reports come in source order, one per statement at most, so the count
// goes on from the last offset instead of starting again; an offset further back starts
// from the top.
class LineLocator {
public:
    struct Place {
        int line = 1, column = 1;
    };
    Place locate(std::string_view crLfText, int offset);

private:
    std::size_t next_ = 0;      // the next offset that may start a CR LF
    std::size_t lineStart_ = 0; // where the line holding next_ starts
    int line_ = 1;
    std::size_t last_ = 0; // the offset located last
};

} // namespace bytebench
