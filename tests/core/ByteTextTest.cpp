#include <gtest/gtest.h>

#include "machine/ByteText.h"

using namespace bytebench;

TEST(ByteText, SignedDecimal)
{
    const std::pair<int, const char*> cases[] = {
        {0, "+000"}, {-1, "-001"}, {9, "+009"}, {10, "+010"}, {99, "+099"}, {100, "+100"},
        {127, "+127"}, {-10, "-010"}, {-100, "-100"}, {-128, "-128"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(signedDecimalText(value), text) << value;
}
