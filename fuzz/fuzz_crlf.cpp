// The CR LF conversions between a file's bytes, the core's CR LF text and an editor's
// one-character line breaks: any bytes in, every offset checked both ways.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/SourceText.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool isBreakAt(std::string_view text, std::size_t i)
{
    return i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n';
}

// Offsets both ways on a text whose breaks are its CR LF pairs (lone CRs and LFs, if
// any, are ordinary characters).
void checkOffsets(std::string_view crLf)
{
    using namespace bytebench;
    const std::string editor = crLfToLf(crLf);
    const int crLfSize = static_cast<int>(crLf.size());
    const int editorSize = static_cast<int>(editor.size());
    // Every offset of short texts; a spread of them, the ends included, of long ones.
    const int stride = crLfSize <= 300 ? 1 : crLfSize / 200;
    int previous = -1;
    for (int e = 0; e <= editorSize + 2; e += (e < 4 || e + stride > editorSize) ? 1 : stride) {
        const int c = editorToCrLfOffset(crLf, e);
        check(c > previous);
        previous = c;
        check(crLfToEditorOffset(crLf, c) == e);
        if (e > editorSize)
            check(c == crLfSize + (e - editorSize));
        else
            check(c == 0 || c >= crLfSize || !isBreakAt(crLf, static_cast<std::size_t>(c - 1)));
    }
    for (int c = 0; c <= crLfSize + 2; c += (c < 4 || c + stride > crLfSize) ? 1 : stride) {
        const int e = crLfToEditorOffset(crLf, c);
        const bool insideBreak = c > 0 && c < crLfSize && isBreakAt(crLf, static_cast<std::size_t>(c - 1));
        check(editorToCrLfOffset(crLf, e) == (insideBreak ? c - 1 : c));
        if (c >= crLfSize)
            check(e == editorSize + (c - crLfSize));
    }
    check(crLfToEditorOffset(crLf, -5) == 0 && editorToCrLfOffset(crLf, -5) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bytebench;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = toCrLf(bytes);
    // Every CR is the start of a break and every LF its end.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            check(isBreakAt(text, i));
        if (text[i] == '\n')
            check(i > 0 && text[i - 1] == '\r');
    }
    check(toCrLf(text) == text);
    const std::string editor = crLfToLf(text);
    check(editor.find('\r') == std::string::npos);
    check(lfToCrLf(editor) == text);
    checkOffsets(text);
    checkOffsets(bytes);
    return 0;
}
