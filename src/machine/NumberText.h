#pragma once
// Decimal texts of doubles, the same on every platform and in every locale: the decimal
// point is always '.', whatever LC_NUMERIC says, and the digits are those of the exact
// binary value (no library's printf or to_chars is involved).
#include <cstdint>
#include <string>

namespace bytebench {

// The value with `decimals` digits after the point (0 to 30; none and no point for 0),
// correctly rounded from the exact value, an exact tie to even: "21.75", "-0.50", "3".
// A negative value that rounds to zero keeps its sign ("-0.00"); "nan", "inf", "-inf".
std::string fixedText(double value, int decimals);

// The shortest text that reads back as the same double (closest to the value among the
// shortest), written plainly ("0.5", "0.6666666666666666", "120"; a whole number
// with every digit of its exact value) or in scientific form
// ("1e-07", "2.5e+30"), whichever is shorter, plainly on a tie.
std::string shortestText(double value);

// The bits of a double, for comparing values exactly (-0.0 and 0.0 differ, a NaN equals
// itself).
std::uint64_t doubleBits(double value);

} // namespace bytebench
