/*
 * Formats doubles as decimal text with exact integer arithmetic, so rounding is decided on the
 * true binary value. Both formatters answer nan and infinities first, then split the value into
 * mantissa and exponent and compute on Big numbers. One gives a set number of decimals; the other
 * generates the fewest digits that still read back as the same double, then picks the plain or
 * scientific form.
 */
#include "machine/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace bytebench {

namespace {

// An unsigned integer of any size, 32 bits a limb, least significant first; just the
// operations the two formatters need.
class Big {
public:
    // Zero leaves no limbs at all. The operations keep the top limb nonzero, which isZero() and
    // compare() rely on.
    explicit Big(std::uint64_t v = 0)
    {
        while (v != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(v));
            v >>= 32;
        }
    }

    bool isZero() const { return limbs_.empty(); }
    bool isOdd() const { return !limbs_.empty() && (limbs_[0] & 1U) != 0; }

    void mulSmall(std::uint32_t m)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t p = static_cast<std::uint64_t>(limb) * m + carry;
            limb = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }

    void shiftLeft(int bits)
    {
        if (isZero() || bits == 0)
            return;
        const int whole = bits / 32;
        const int part = bits % 32;
        // With part 0 the shift by 32 - part would be 32, undefined for a 32-bit limb.
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0)
                limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(whole), 0U);
    }

    // Drops the low `bits` bits and returns how they compare with half of 2^bits:
    // -1 below, 0 exactly half, 1 above.
    int shiftRightRounding(int bits)
    {
        if (bits == 0)
            return -1;
        const std::size_t whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        // The half bit is bit (bits - 1); the rest below it decide between 0 and 1.
        const int halfBit = bits - 1;
        // Compared before the limbs are erased, as it needs the bits about to go. Dropping 3 bits
        // of 12 (binary 1100): the half bit is 1 with nothing below it, so the result is 0 and 1
        // remains.
        const bool half = bitAt(halfBit);
        bool below = false;
        for (int i = 0; i < halfBit / 32 && !below; ++i)
            below = static_cast<std::size_t>(i) < limbs_.size() && limbs_[static_cast<std::size_t>(i)] != 0;
        if (!below && halfBit % 32 != 0 && static_cast<std::size_t>(halfBit / 32) < limbs_.size())
            below = (limbs_[static_cast<std::size_t>(halfBit / 32)] & ((1U << (halfBit % 32)) - 1U)) != 0;
        const int rest = !half ? -1 : below ? 1 : 0;
        if (whole >= limbs_.size()) {
            limbs_.clear();
            return rest;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
        if (part != 0) {
            for (std::size_t i = 0; i < limbs_.size(); ++i) {
                const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0U;
                limbs_[i] = (limbs_[i] >> part) | high;
            }
        }
        trim();
        return rest;
    }

    void addOne()
    {
        // A limb that wraps to 0 carries into the next; if all wrap, or there are none, a new limb
        // holding 1 is added.
        for (std::uint32_t& limb : limbs_)
            if (++limb != 0)
                return;
        limbs_.push_back(1U);
    }

    void add(const Big& other)
    {
        limbs_.resize(std::max(limbs_.size(), other.limbs_.size()), 0U);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t s =
                static_cast<std::uint64_t>(limbs_[i]) + (i < other.limbs_.size() ? other.limbs_[i] : 0U) + carry;
            limbs_[i] = static_cast<std::uint32_t>(s);
            carry = s >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    // this -= other; other must not be larger.
    void subtract(const Big& other)
    {
        // A borrow left after the top limb would be lost, hence the precondition.
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t d =
                static_cast<std::int64_t>(limbs_[i]) - (i < other.limbs_.size() ? other.limbs_[i] : 0U) - borrow;
            borrow = d < 0 ? 1 : 0;
            if (d < 0)
                d += std::int64_t{1} << 32;
            limbs_[i] = static_cast<std::uint32_t>(d);
        }
        trim();
    }

    friend int compare(const Big& a, const Big& b)
    {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

    // The decimal digits, "0" for zero.
    std::string decimal() const
    {
        if (isZero())
            return "0";
        std::vector<std::uint32_t> n = limbs_;
        std::string digits;
        while (!n.empty()) {
            std::uint64_t rem = 0;
            for (std::size_t i = n.size(); i-- > 0;) {
                const std::uint64_t cur = (rem << 32) | n[i];
                n[i] = static_cast<std::uint32_t>(cur / 1000000000U);
                rem = cur % 1000000000U;
            }
            while (!n.empty() && n.back() == 0)
                n.pop_back();
            // A pass yields nine digits, lowest first, zeros included while higher limbs remain:
            // 1000000005 gives 5 and eight zeros, then 1. The last pass stops when its remainder
            // runs out, so no leading zeros appear.
            for (int i = 0; i < 9 && (!n.empty() || rem != 0); ++i) {
                digits.push_back(static_cast<char>('0' + rem % 10));
                rem /= 10;
            }
        }
        std::reverse(digits.begin(), digits.end());
        return digits;
    }

private:
    bool bitAt(int bit) const
    {
        const std::size_t limb = static_cast<std::size_t>(bit / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (bit % 32)) & 1U) != 0;
    }
    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

struct Parts {
    std::uint64_t mantissa; // with the hidden bit of a normal number
    int exponent;           // value = mantissa * 2^exponent
    bool normal;
};

// Expects a finite value, as the all-ones exponent is not told apart. 1.0 has the biased exponent
// 1023 and gives mantissa 2^52, exponent -52.
Parts partsOf(double value)
{
    const std::uint64_t bits = doubleBits(value);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // Subnormals and zero have no hidden bit and share the exponent of the smallest normals, 1 -
    // 1075 = -1074.
    if (biased == 0)
        return {fraction, -1074, false};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075, true};
}

const char* nonFiniteText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return std::signbit(value) ? "-inf" : "inf";
    return nullptr;
}

} // namespace

std::uint64_t doubleBits(double value)
{
    static_assert(sizeof(double) == sizeof(std::uint64_t));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string fixedText(double value, int decimals)
{
    if (const char* text = nonFiniteText(value))
        return text;
    decimals = std::clamp(decimals, 0, 30);
    const Parts p = partsOf(value);
    // mantissa * 10^decimals * 2^exponent, rounded to a whole number: the digits.
    Big n(p.mantissa);
    for (int i = 0; i < decimals; ++i)
        n.mulSmall(10);
    if (p.exponent >= 0) {
        n.shiftLeft(p.exponent);
    } else {
        // Ties go to the even neighbour: with no decimals 2.5 leaves 2 and exactly half, so it
        // stays 2, while 3.5 becomes 4.
        const int rest = n.shiftRightRounding(-p.exponent);
        if (rest > 0 || (rest == 0 && n.isOdd()))
            n.addOne();
    }
    std::string digits = n.decimal();
    // Pads so that a digit stands before the point: 0.125 with two decimals is 12.5, rounds to 12,
    // becomes 012 and then 0.12.
    if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    if (decimals > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    // The sign bit decides, so negative zero and negatives that round to zero keep their minus.
    return std::signbit(value) ? "-" + digits : digits;
}

std::string shortestText(double value)
{
    if (const char* text = nonFiniteText(value))
        return text;
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0.0)
        return sign + "0";
    const Parts p = partsOf(value);
    // The value is r / s; the neighbours' midpoints lie mMinus below and mPlus above it
    // (in the same units). Digits are generated until the text falls between them.
    const bool lowerGapHalf = p.normal && p.mantissa == (std::uint64_t{1} << 52) && p.exponent > -1074;
    // At a power of two the gap below is half the gap above, so all is scaled by a further 2 to
    // keep mMinus whole: 1.0 gives r = s = 2^54, mPlus 2, mMinus 1. The smallest normal is
    // excepted, since the subnormals below it have the same spacing.
    Big r(p.mantissa);
    Big s(1);
    Big mPlus(1);
    Big mMinus(1);
    if (p.exponent >= 0) {
        r.shiftLeft(p.exponent + (lowerGapHalf ? 2 : 1));
        s = Big(lowerGapHalf ? 4 : 2);
        mPlus.shiftLeft(p.exponent + (lowerGapHalf ? 1 : 0));
        mMinus.shiftLeft(p.exponent);
    } else {
        r.shiftLeft(lowerGapHalf ? 2 : 1);
        s.shiftLeft(-p.exponent + (lowerGapHalf ? 2 : 1));
        mPlus = Big(lowerGapHalf ? 2 : 1);
    }
    // Round-to-nearest-even reading: an even mantissa also owns its midpoints.
    const bool inclusive = (p.mantissa & 1U) == 0;
    auto reachesHigh = [&](const Big& rr, const Big& mp, const Big& ss) {
        Big sum = rr;
        sum.add(mp);
        const int c = compare(sum, ss);
        return inclusive ? c >= 0 : c > 0;
    };
    int k = 0; // value = 0.d1d2... * 10^k
    // Raises k until even the upper midpoint no longer reaches 1, so that rounding up cannot spill
    // into another place. For 12.5, s grows twice and k ends at 2.
    while (reachesHigh(r, mPlus, s)) {
        s.mulSmall(10);
        ++k;
    }
    // The other way for small values, tried on copies so that the multiplication that would reach
    // 1 is not kept. 0.05 becomes 0.5 with k = -1.
    for (;;) {
        Big r10 = r;
        r10.mulSmall(10);
        Big m10 = mPlus;
        m10.mulSmall(10);
        if (reachesHigh(r10, m10, s))
            break;
        r = r10;
        mPlus = m10;
        mMinus.mulSmall(10);
        --k;
    }
    std::string digits;
    for (;;) {
        r.mulSmall(10);
        mPlus.mulSmall(10);
        mMinus.mulSmall(10);
        int digit = 0;
        // r is below s before each round's multiplication, so at most nine subtractions give the
        // digit and leave the remainder in r.
        while (compare(r, s) >= 0) {
            r.subtract(s);
            ++digit;
        }
        // lowDone means the digits cut off here already read back as the value; highDone means
        // they do with the last digit one higher.
        const int low = compare(r, mMinus);
        const bool lowDone = inclusive ? low <= 0 : low < 0;
        const bool highDone = reachesHigh(r, mPlus, s);
        if (!lowDone && !highDone) {
            digits.push_back(static_cast<char>('0' + digit));
            continue;
        }
        // Either digit would do, so the nearer is taken, a tie going to the even one. The smallest
        // subnormal, about 4.94e-324, stops at digit 4 with 0.94 left and becomes 5.
        if (lowDone && highDone) {
            Big twice = r;
            twice.shiftLeft(1);
            const int c = compare(twice, s);
            if (c > 0 || (c == 0 && digit % 2 == 1))
                ++digit;
        } else if (highDone) {
            // Cannot pass 9: earlier rounds went on only while r + mPlus did not reach s, so after
            // a 9 highDone is false.
            ++digit;
        }
        digits.push_back(static_cast<char>('0' + digit));
        break;
    }
    const int n = static_cast<int>(digits.size());
    // k places the point: digits 125 with k = 2 give 12.5, and 5 with k = -1 gives 0.05. Whole
    // numbers need their exact digits, because padding the shortest ones with zeros can show
    // another number: 2^63 would end in 6000 instead of 5808.
    std::string plain;
    if (k <= 0)
        plain = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
    else if (k < n)
        plain = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
    else // a whole number, written with all its digits as the plain form does
        plain = fixedText(std::fabs(value), 0);
    const int exponent = k - 1;
    std::string scientific = digits.substr(0, 1);
    if (n > 1)
        scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10)
        scientific += "0";
    scientific += std::to_string(magnitude);
    // The shorter form wins and a tie goes to the plain one: 10000 is as long as 1e+04 and stays,
    // but 100000 becomes 1e+05.
    return sign + (plain.size() <= scientific.size() ? plain : scientific);
}

} // namespace bytebench
