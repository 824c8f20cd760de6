/*
 * Stores lines end to end in one byte buffer, with a parallel array of 32-bit start offsets; a
 * line ends where the next one starts, or at bytes_ for the last. Edits therefore have to keep
 * both arrays in step: changing a line's length or removing lines from the front shifts the later
 * offsets by the same amount as the bytes. Capacity is reserved before anything is written, and
 * clearing or truncating keeps it for the lines that follow.
 */
#include "machine/ListText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace bytebench {

namespace {

// Line starts are 32-bit: four bytes a line. The largest list either front end can
// make (1 MiB of source) is under 100 MB.
constexpr std::size_t kMaxTextBytes = std::numeric_limits<std::uint32_t>::max();

// Grows by half, to no fewer than 64 elements, so repeated appends rarely reallocate: capacity 64
// with 65 needed becomes 96. The capacity is updated only after realloc succeeds; when it fails
// the old block is still valid and still the caller's. T must be trivially copyable, since realloc
// moves raw bytes.
template <typename T> T* grown(T* block, std::size_t& capacity, std::size_t needed)
{
    std::size_t next = std::max<std::size_t>(capacity + capacity / 2, 64);
    next = std::max(next, needed);
    void* moved = std::realloc(block, next * sizeof(T));
    if (!moved)
        throw std::bad_alloc();
    capacity = next;
    return static_cast<T*>(moved);
}

} // namespace

ListText::ListText(const ListText& other)
{
    *this = other;
}

// Assigning to itself must return early, or clear() would empty the source. Clearing first also
// means that a reservation that throws leaves a valid empty list.
ListText& ListText::operator=(const ListText& other)
{
    if (this == &other)
        return *this;
    clear();
    reserveText(other.bytes_);
    reserveLines(other.count_);
    if (other.bytes_)
        std::memcpy(text_, other.text_, other.bytes_);
    if (other.count_)
        std::memcpy(starts_, other.starts_, other.count_ * sizeof(std::uint32_t));
    bytes_ = other.bytes_;
    count_ = other.count_;
    return *this;
}

ListText::ListText(ListText&& other) noexcept
{
    *this = std::move(other);
}

// The source ends up empty with null buffers, so its destructor frees nothing that this list now
// owns.
ListText& ListText::operator=(ListText&& other) noexcept
{
    if (this == &other)
        return *this;
    std::free(text_);
    std::free(starts_);
    text_ = std::exchange(other.text_, nullptr);
    starts_ = std::exchange(other.starts_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    textCapacity_ = std::exchange(other.textCapacity_, 0);
    count_ = std::exchange(other.count_, 0);
    lineCapacity_ = std::exchange(other.lineCapacity_, 0);
    return *this;
}

ListText::~ListText()
{
    std::free(text_);
    std::free(starts_);
}

std::string_view ListText::at(std::size_t i) const
{
    if (i >= count_)
        throw std::out_of_range("list line");
    return (*this)[i];
}

// The size check keeps each start offset within 32 bits, so the narrowing casts elsewhere lose
// nothing.
void ListText::reserveText(std::size_t bytes)
{
    if (bytes > kMaxTextBytes)
        throw std::length_error("list file too large");
    if (bytes > textCapacity_)
        text_ = grown(text_, textCapacity_, bytes);
}

void ListText::reserveLines(std::size_t lines)
{
    if (lines > lineCapacity_)
        starts_ = grown(starts_, lineCapacity_, lines);
}

void ListText::append(std::string_view a, std::string_view b, std::string_view c)
{
    const std::size_t length = a.size() + b.size() + c.size();
    // Both reservations come before the first write, so a throw leaves the list's contents as they
    // were. The pieces must not view this list's own text, which may move here.
    reserveText(bytes_ + length);
    reserveLines(count_ + 1);
    starts_[count_++] = static_cast<std::uint32_t>(bytes_);
    for (std::string_view piece : {a, b, c}) {
        if (!piece.empty())
            std::memcpy(text_ + bytes_, piece.data(), piece.size());
        bytes_ += piece.size();
    }
}

void ListText::extendLast(std::string_view text)
{
    reserveText(bytes_ + text.size());
    if (!text.empty())
        std::memcpy(text_ + bytes_, text.data(), text.size());
    bytes_ += text.size();
}

void ListText::replace(std::size_t i, std::string_view text)
{
    const std::string kept(text); // the view may point into the buffer, which moves
    const std::size_t start = starts_[i];
    const std::size_t oldEnd = start + (*this)[i].size();
    const std::size_t newEnd = start + kept.size();
    reserveText(bytes_ - (oldEnd - start) + kept.size());
    // The tail moves before the new text is written, or a longer text would overwrite it; the
    // ranges can overlap, hence memmove.
    std::memmove(text_ + newEnd, text_ + oldEnd, bytes_ - oldEnd);
    std::memcpy(text_ + start, kept.data(), kept.size());
    const auto shift = static_cast<std::int64_t>(newEnd) - static_cast<std::int64_t>(oldEnd);
    if (shift != 0)
        for (std::size_t k = i + 1; k < count_; ++k)
            starts_[k] = static_cast<std::uint32_t>(static_cast<std::int64_t>(starts_[k]) + shift);
    bytes_ = static_cast<std::size_t>(static_cast<std::int64_t>(bytes_) + shift);
}

void ListText::clear()
{
    bytes_ = 0;
    count_ = 0;
}

void ListText::eraseFront(std::size_t n)
{
    n = std::min(n, count_);
    if (n == 0)
        return;
    if (n == count_) {
        clear();
        return;
    }
    // With starts 0, 2, 5 and n = 1, cut is 2 and the starts become 0, 3. Removing all lines is
    // handled above because starts_[count_] holds no offset.
    const std::uint32_t cut = starts_[n];
    std::memmove(text_, text_ + cut, bytes_ - cut);
    bytes_ -= cut;
    for (std::size_t k = n; k < count_; ++k)
        starts_[k - n] = starts_[k] - cut;
    count_ -= n;
}

void ListText::truncate(std::size_t n)
{
    if (n >= count_)
        return;
    // The start of line n is also the end of line n - 1, so no bytes need to move.
    bytes_ = starts_[n];
    count_ = n;
}

std::vector<std::string> ListText::toVector() const
{
    std::vector<std::string> lines;
    lines.reserve(count_);
    for (std::string_view line : *this)
        lines.emplace_back(line);
    return lines;
}

// The starts must match as well as the bytes: "ab", "c" and "a", "bc" fill the buffer identically.
bool operator==(const ListText& a, const ListText& b)
{
    return a.count_ == b.count_ && a.bytes_ == b.bytes_ &&
           (a.count_ == 0 || std::memcmp(a.starts_, b.starts_, a.count_ * sizeof(std::uint32_t)) == 0) &&
           (a.bytes_ == 0 || std::memcmp(a.text_, b.text_, a.bytes_) == 0);
}

bool operator==(const ListText& a, const std::vector<std::string>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](std::string_view x, const std::string& y) { return x == y; });
}

std::ostream& operator<<(std::ostream& out, const ListText& list)
{
    out << list.size() << " lines";
    for (std::string_view line : list)
        out << "\n  " << line;
    return out;
}

} // namespace bytebench
