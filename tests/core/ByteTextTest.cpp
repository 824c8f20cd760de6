/*
 * Pins the fixed-width text forms of a register value: a sign with three decimal digits, eight
 * binary digits, two hex digits, and the register text that joins all three with single spaces.
 */
#include <gtest/gtest.h>

#include "machine/ByteText.h"

using namespace bytebench;

TEST(ByteText, SignedDecimal)
{
    const std::pair<int, const char*> cases[] = {
        {0, "+000"},   {-1, "-001"},  {9, "+009"},   {10, "+010"},   {99, "+099"},
        {100, "+100"}, {127, "+127"}, {-10, "-010"}, {-100, "-100"}, {-128, "-128"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(signedDecimalText(value), text) << value;
}

TEST(ByteText, BinaryHexAndRegisterText)
{
    struct Case {
        int value;
        const char* binary;
        const char* hex;
        const char* reg;
    };
    const Case cases[] = {
        {0, "00000000", "00", "00000000 00 +000"},
        {-1, "11111111", "FF", "11111111 FF -001"},
        {-128, "10000000", "80", "10000000 80 -128"},
        {127, "01111111", "7F", "01111111 7F +127"},
        {-65, "10111111", "BF", "10111111 BF -065"}, // SP after reset
        {0x12, "00010010", "12", "00010010 12 +018"},
        {0x1A5, "10100101", "A5", "10100101 A5 +421"}, // only the low eight bits are digits
    };
    for (const Case& c : cases) {
        // For 0x1A5, which is 421, binary and hex drop bit 8 and show A5, while the decimal part
        // keeps the whole value, +421.
        EXPECT_EQ(binaryText(c.value), c.binary) << c.value;
        EXPECT_EQ(hexText(c.value), c.hex) << c.value;
        EXPECT_EQ(registerText(c.value), c.reg) << c.value;
    }
    // 8 binary + 1 space + 2 hex + 1 space + 4 decimal = 16.
    EXPECT_EQ(registerText(-100).size(), 16U); // "AL " + this: 19
}
