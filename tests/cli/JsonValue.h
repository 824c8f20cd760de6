#pragma once
// The CLI tests' view of a JSON document, read by nlohmann-json's strict parser (a reader
// independent of our writer): a test that parses the CLI's output also proves the
// output is valid JSON.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bytebench::test {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;               // a string's bytes (\u00XX decoded to one byte), a number as written
    std::vector<JsonValue> items;   // an array's items; an object's member values
    std::vector<std::string> names; // an object's member names, in the order written

    bool isNull() const { return kind == Kind::Null; }
    // The member of that name; throws when there is none.
    const JsonValue& operator[](std::string_view name) const;
    const JsonValue& operator[](std::size_t index) const { return items.at(index); }
    std::vector<std::string> keys() const;
};

// nullopt when text is not exactly one JSON value (blanks around it allowed).
std::optional<JsonValue> parseJson(std::string_view text);

} // namespace bytebench::test
