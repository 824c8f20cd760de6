/*
 * Builds JSON text in one buffer. Each key or value, raw items aside, first passes through
 * beforeValue(), which decides on the comma from a stack holding one flag per open container.
 * Strings and raw items hand the buffer to the sink once it is large enough, so the caller must
 * end with flush() to deliver the rest.
 */
#include "cli/Json.h"

#include "machine/NumberText.h"

namespace bytebench::cli {

void JsonWriter::flush()
{
    if (sink_ && !out_.empty()) {
        sink_(out_);
        out_.clear();
    }
}

// Adds no comma of its own, so a long text can be split at any byte. Clearing the flag gives a
// value written afterwards its comma; empty text leaves the container counted as empty.
JsonWriter& JsonWriter::rawItems(std::string_view items)
{
    if (items.empty())
        return *this;
    if (!first_.empty())
        first_.back() = false;
    out_ += items;
    spill();
    return *this;
}

void JsonWriter::beforeValue()
{
    // In {"a":1,"b":2} the key a clears the container's flag, the 1 only resets afterKey_, and the
    // key b finds the flag false and writes the comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject()
{
    beforeValue();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    first_.pop_back();
    out_ += '}';
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    beforeValue();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    first_.pop_back();
    out_ += ']';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    beforeValue();
    out_ += jsonQuoted(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text)
{
    beforeValue();
    out_ += jsonQuoted(text);
    spill();
    return *this;
}

JsonWriter& JsonWriter::number(std::int64_t value)
{
    beforeValue();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::number(std::uint64_t value)
{
    beforeValue();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::fixed(double value, int decimals)
{
    beforeValue();
    out_ += fixedText(value, decimals);
    return *this;
}

JsonWriter& JsonWriter::numberText(std::string_view digits)
{
    beforeValue();
    out_ += digits;
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value)
{
    beforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null()
{
    beforeValue();
    out_ += "null";
    return *this;
}

} // namespace bytebench::cli
