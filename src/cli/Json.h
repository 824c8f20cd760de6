#pragma once
// A small JSON writer for the CLI's reports. Strings are single-byte text: every byte
// outside printable ASCII is written as \u00XX, so any source byte gives valid JSON.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bytebench::cli {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next member; the value call that follows writes its value.
    JsonWriter& key(std::string_view name);

    JsonWriter& string(std::string_view text);
    JsonWriter& number(std::int64_t value);
    JsonWriter& number(std::uint64_t value);
    JsonWriter& number(int value) { return number(static_cast<std::int64_t>(value)); }
    // A number with exactly `decimals` digits after the point (locale-free).
    JsonWriter& fixed(double value, int decimals);
    JsonWriter& boolean(bool value);
    JsonWriter& null();

    const std::string& text() const { return out_; }

private:
    void beforeValue();

    std::string out_;
    std::vector<bool> first_; // per open container: no member written yet
    bool afterKey_ = false;
};

// The quoted, escaped form of a single-byte string.
std::string jsonQuoted(std::string_view text);

} // namespace bytebench::cli
