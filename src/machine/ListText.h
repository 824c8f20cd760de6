#pragma once
// The list file's lines, held compactly: all their bytes in one buffer and where each
// line starts. A list line costs its bytes and four more, where a string of its own cost
// 32 bytes and an allocation: an assembly reporting an error for each of a million DB
// bytes writes three million lines. Lines are read as views into the buffer; a view
// lasts until the list next changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace bytebench {

class ListText {
public:
    ListText() = default;
    ListText(const ListText& other);
    ListText& operator=(const ListText& other);
    ListText(ListText&& other) noexcept;
    ListText& operator=(ListText&& other) noexcept;
    ~ListText();

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::string_view operator[](std::size_t i) const
    {
        const std::uint32_t start = starts_[i];
        const std::size_t end = i + 1 < count_ ? starts_[i + 1] : bytes_;
        return {text_ + start, end - start};
    }
    std::string_view at(std::size_t i) const; // throws std::out_of_range past the end
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[count_ - 1]; }
    // All the lines' bytes, without line breaks.
    std::size_t textBytes() const { return bytes_; }

    // A new last line of the pieces given, one after the other.
    void push_back(std::string_view line) { append(line, {}, {}); }
    void append(std::string_view a, std::string_view b, std::string_view c = {});
    // Text added to the end of the last line (there must be one).
    void extendLast(std::string_view text);
    // Line i's text becomes `text`; the lines after it move when the length changes.
    void replace(std::size_t i, std::string_view text);
    void clear();
    // The first n lines go; the others count from 0.
    void eraseFront(std::size_t n);
    // Keeps the first n lines.
    void truncate(std::size_t n);

    std::vector<std::string> toVector() const;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;
        const_iterator() = default;
        const_iterator(const ListText* list, std::size_t i) : list_(list), i_(i) {}
        std::string_view operator*() const { return (*list_)[i_]; }
        std::string_view operator[](difference_type n) const { return (*list_)[i_ + static_cast<std::size_t>(n)]; }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { return {list_, i_++}; }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator--(int) { return {list_, i_--}; }
        const_iterator& operator+=(difference_type n) { return i_ += static_cast<std::size_t>(n), *this; }
        const_iterator& operator-=(difference_type n) { return i_ -= static_cast<std::size_t>(n), *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b)
        {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.i_ == b.i_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.i_ <=> b.i_; }

    private:
        const ListText* list_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

    friend bool operator==(const ListText& a, const ListText& b);
    friend bool operator==(const ListText& a, const std::vector<std::string>& b);

private:
    void reserveText(std::size_t bytes);
    void reserveLines(std::size_t lines);

    // malloc'd, grown with realloc: a large buffer then moves its pages rather than
    // being copied, so growing never holds the list twice.
    char* text_ = nullptr;
    std::size_t bytes_ = 0, textCapacity_ = 0;
    std::uint32_t* starts_ = nullptr;
    std::size_t count_ = 0, lineCapacity_ = 0;
};

// For test failure messages: the lines, one a line.
std::ostream& operator<<(std::ostream& out, const ListText& list);

} // namespace bytebench
