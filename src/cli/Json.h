#pragma once
// A small JSON writer for the CLI's reports. Strings are single-byte text: every byte
// outside printable ASCII is written as \u00XX, so any source byte gives valid JSON.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/JsonText.h"

namespace bytebench::cli {

class JsonWriter {
public:
    // Without a sink the text collects in text(); with one, it is handed over in chunks
    // as it grows and by flush(), so a report of any size needs little memory.
    using Sink = std::function<void(std::string_view)>;
    explicit JsonWriter(Sink sink = {}) : sink_(std::move(sink)) {}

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
    // A number already written as JSON digits ("1.5").
    JsonWriter& numberText(std::string_view digits);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // Text written elsewhere, appended as it is: the items of the open array, separated
    // by commas (an array that has no item yet; a long text may come in several calls).
    JsonWriter& rawItems(std::string_view items);

    const std::string& text() const { return out_; }
    void flush();

private:
    void beforeValue();
    void spill()
    {
        if (sink_ && out_.size() >= kChunk)
            flush();
    }

    static constexpr std::size_t kChunk = 1 << 16;
    Sink sink_;
    std::string out_;
    std::vector<bool> first_; // per open container: no member written yet
    bool afterKey_ = false;
};

// The quoted, escaped form of a single-byte string (machine/JsonText.h).
using bytebench::jsonQuoted;

} // namespace bytebench::cli
