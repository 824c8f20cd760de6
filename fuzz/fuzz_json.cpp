// The CLI's JSON writer: any strings and any nesting give text that parses, whose
// strings come back byte for byte, with every byte outside printable ASCII written as
// \u00XX; written through a sink in chunks it is the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "JsonValue.h"
#include "cli/Json.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// One script byte per action; strings take their length from the next byte.
struct Script {
    std::string_view data;
    std::size_t at = 0;
    bool done() const { return at >= data.size(); }
    std::uint8_t next() { return done() ? 0 : static_cast<std::uint8_t>(data[at++]); }
    std::string_view take()
    {
        const std::size_t length = std::min<std::size_t>(next(), data.size() - std::min(at, data.size()));
        const std::string_view text = data.substr(at, length);
        at += length;
        return text;
    }
};

// Writes a value and records the strings written, in order.
void writeValue(bytebench::cli::JsonWriter& json, Script& script, std::vector<std::string>& strings, int depth)
{
    const std::uint8_t op = script.next();
    switch (depth > 24 ? op % 5 : op % 7) {
    case 0:
        strings.emplace_back(script.take());
        json.string(strings.back());
        break;
    case 1: json.number(static_cast<std::int64_t>(static_cast<std::int8_t>(script.next())) * 1000003); break;
    case 2: json.fixed(static_cast<double>(script.next()) / 7.0 - 10.0, script.next() % 4); break;
    case 3: json.boolean(op & 8U); break;
    case 4: json.null(); break;
    case 5: {
        json.beginArray();
        for (int n = script.next() % 6; n > 0 && !script.done(); --n)
            writeValue(json, script, strings, depth + 1);
        json.endArray();
        break;
    }
    default: {
        json.beginObject();
        for (int n = script.next() % 6; n > 0 && !script.done(); --n) {
            strings.emplace_back(script.take());
            json.key(strings.back());
            writeValue(json, script, strings, depth + 1);
        }
        json.endObject();
        break;
    }
    }
}

void collect(const bytebench::test::JsonValue& value, std::vector<std::string>& strings)
{
    using Kind = bytebench::test::JsonValue::Kind;
    if (value.kind == Kind::String)
        strings.push_back(value.text);
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (value.kind == Kind::Object)
            strings.push_back(value.names[i]);
        collect(value.items[i], strings);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Script script{bytes};
    std::vector<std::string> written;
    bytebench::cli::JsonWriter json;
    writeValue(json, script, written, 0);

    std::string chunked;
    Script again{bytes};
    std::vector<std::string> ignored;
    bytebench::cli::JsonWriter sunk([&chunked](std::string_view chunk) { chunked += chunk; });
    writeValue(sunk, again, ignored, 0);
    sunk.flush();
    check(chunked == json.text());

    const std::string& text = json.text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        check(byte >= 0x20 && byte < 0x7F);
    }
    const auto parsed = bytebench::test::parseJson(text);
    check(parsed.has_value());
    std::vector<std::string> read;
    collect(*parsed, read);
    check(read == written);
    // Every string byte outside printable ASCII comes out as \u00XX, never raw.
    for (const std::string& s : written) {
        const std::string quoted = bytebench::cli::jsonQuoted(s);
        for (const char c : s) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7F) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15], 0};
                check(quoted.find(escape) != std::string::npos);
            }
        }
    }
    return 0;
}
