/*
 * Builds the binary and hexadecimal texts by masking and shifting bits, and the decimal one from
 * the value cut to 16 bits.
 */
#include "machine/ByteText.h"

#include <cstdint>
#include <cstdlib>

namespace bytebench {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

std::string binaryText(int v)
{
    std::string text(8, '0');
    for (int bit = 0; bit < 8; ++bit)
        if (v & (1 << bit))
            text[7 - bit] = '1';
    return text;
}

std::string hexText(int v)
{
    return {kHexDigits[(v >> 4) & 0xF], kHexDigits[v & 0xF]};
}

std::string signedDecimalText(int v)
{
    const int value = static_cast<std::int16_t>(v);
    // The sign is taken off first so that the zeros land behind it: -5 becomes 5, then 005, then
    // -005.
    std::string digits = std::to_string(std::abs(value));
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return (value < 0 ? "-" : "+") + digits;
}

std::string registerText(int v)
{
    return binaryText(v) + " " + hexText(v) + " " + signedDecimalText(v);
}

std::string listAddressText(int address)
{
    // Unsigned, so the shift brings in zeros and the loop also ends for negative addresses; -1
    // gives FFFFFFFF.
    auto bits = static_cast<std::uint32_t>(address);
    std::string text;
    do {
        text.insert(text.begin(), kHexDigits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (text.size() < 2)
        text.insert(0, 1, '0');
    return text;
}

} // namespace bytebench
