// Decimal texts of doubles: fixed decimals and the shortest text that reads back, the same
// on every platform and in every locale.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "machine/NumberText.h"

namespace bytebench {
namespace {

double fromBits(std::uint64_t bits)
{
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(NumberText, FixedDecimals)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (const Case& c : {
             Case{21.75, 2, "21.75"},
             Case{0.0, 2, "0.00"},
             Case{-0.0, 2, "-0.00"},
             Case{-0.001, 2, "-0.00"},
             Case{3.0, 0, "3"},
             Case{2.5, 0, "2"},
             Case{3.5, 0, "4"},
             Case{0.125, 2, "0.12"},
             Case{0.375, 2, "0.38"},
             Case{1.005, 2, "1.00"},
             Case{1.015, 2, "1.01"},
             Case{0.5, 0, "0"},
             Case{99.995, 2, "100.00"},
             Case{1e21, 1, "1000000000000000000000.0"},
             Case{tiny, 2, "0.00"},
             Case{0.1, 20, "0.10000000000000000555"},
             Case{std::nan(""), 2, "nan"},
             Case{-INFINITY, 2, "-inf"},
             Case{INFINITY, 0, "inf"},
         })
        EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(NumberText, ShortestReadsBack)
{
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {
             Case{0.0, "0"}, Case{-0.0, "-0"}, Case{0.5, "0.5"}, Case{1.0, "1"}, Case{2.0 / 3.0, "0.6666666666666666"},
             Case{0.1, "0.1"}, Case{0.3, "0.3"}, Case{0.1 + 0.2, "0.30000000000000004"}, Case{120.0, "120"},
             Case{1e-4, "1e-04"}, Case{0.001, "0.001"}, Case{1e-7, "1e-07"}, Case{1e22, "1e+22"},
             Case{123456.0, "123456"}, Case{5e-324, "5e-324"},
             Case{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
             Case{std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
             Case{fromBits(0x4340000000000000), "9007199254740992"}, // 2^53, a lower gap half the upper
         })
        EXPECT_EQ(shortestText(c.value), c.text) << c.text;
}

TEST(NumberText, TheDecimalPointIgnoresTheLocale)
{
    // A comma locale, where the machine has one: printf would write "21,75" there.
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
        if ((found = std::setlocale(LC_NUMERIC, name)) != nullptr)
            break;
    EXPECT_EQ(fixedText(21.75, 2), "21.75");
    EXPECT_EQ(shortestText(0.25), "0.25");
    std::setlocale(LC_NUMERIC, "C");
    if (found == nullptr)
        GTEST_SKIP() << "no other locale here";
}

#if defined(__cpp_lib_to_chars)
// Where the standard library formats doubles itself, the two must agree on every value:
// random bit patterns (every magnitude) and the values the programs print (0 to 100 with
// a few decimals, ratios of small whole numbers).
TEST(NumberText, AgreesWithTheStandardLibrary)
{
    std::mt19937_64 random(24);
    auto expectSame = [](double v) {
        char digits[512];
        auto r = std::to_chars(digits, digits + sizeof digits, v);
        ASSERT_EQ(shortestText(v), std::string(digits, r.ptr)) << std::hexfloat << v;
        for (int decimals : {0, 1, 2, 6}) {
            if (std::fabs(v) > 1e30)
                continue;
            r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
            ASSERT_EQ(fixedText(v, decimals), std::string(digits, r.ptr)) << std::hexfloat << v << " " << decimals;
        }
    };
    for (int i = 0; i < 20000; ++i) {
        const double v = fromBits(random());
        if (std::isfinite(v) && (std::fabs(v) < 1e17 || std::fabs(v) >= 1e30 || i % 2 == 0))
            expectSame(v);
    }
    std::uniform_real_distribution<double> temperature(-5.0, 105.0);
    for (int i = 0; i < 20000; ++i)
        expectSame(temperature(random));
    for (int a = 0; a <= 300; ++a)
        for (int b = 1; b <= 300; b += 7)
            expectSame(static_cast<double>(a) / static_cast<double>(b));
}
#endif

} // namespace
} // namespace bytebench
