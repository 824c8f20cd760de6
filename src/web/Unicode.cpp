/*
 * Converts between UTF-8 and wide strings that hold one code point per element. Decoding has no
 * failure result: each pass takes either a whole checked sequence or a single byte, so it always
 * moves on. The two directions are not exact inverses for malformed input: a stray byte 0xFF is
 * decoded to U+00FF, which is encoded as C3 BF.
 */
#include "web/Unicode.h"

namespace bytebench::web {

std::wstring wideFromUtf8(std::string_view utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // 0xC0, 0xC1 and bytes from 0xF5 up could only begin overlong or out-of-range forms, so
        // they get 0 just as continuation bytes do.
        int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
        char32_t code = extra == 3 ? b & 0x07U : extra == 2 ? b & 0x0FU : b & 0x1FU;
        bool valid = extra > 0 && i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (c & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (c & 0x3FU);
        }
        // Overlong forms and code points beyond the range or among the surrogates are no
        // valid sequence either.
        valid = valid && !(extra == 2 && code < 0x800) && !(extra == 3 && (code < 0x10000 || code > 0x10FFFF)) &&
                !(code >= 0xD800 && code <= 0xDFFF);
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
        } else if (valid) {
            out += static_cast<wchar_t>(code);
            i += static_cast<std::size_t>(extra) + 1;
        } else {
            out += static_cast<wchar_t>(b);
            // Only the lead byte is used up, so the bytes after a broken sequence are looked at
            // afresh.
            ++i;
        }
    }
    return out;
}

std::string utf8FromWide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace bytebench::web
