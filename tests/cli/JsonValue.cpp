/*
 * Turns JSON text into a JsonValue tree and looks members up in it. parseJson feeds the text to
 * nlohmann's SAX parser, which calls Builder once per event; each value goes through place, which
 * appends it to the innermost open container or makes it the root. An event that returns false
 * ends the parse, and parseJson then returns nullopt.
 */
#include "JsonValue.h"

#include <nlohmann/json.hpp>

#include "machine/SourceText.h"
#include <stdexcept>

namespace bytebench::test {

const JsonValue& JsonValue::operator[](std::string_view name) const
{
    // names[i] belongs to items[i]. With a duplicate name the first one wins, and a value that is
    // no object falls through to the throw.
    if (kind == Kind::Object)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return items[i];
    throw std::out_of_range("no member " + std::string(name));
}

std::vector<std::string> JsonValue::keys() const
{
    return names;
}

namespace {

// Builds a JsonValue from nlohmann's SAX events: an independent, strict parser checks
// what our writer wrote, and numbers keep the text they were written with.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonValue root;
    bool tooWide = false; // a character above U+00FF: our writer never writes one

    bool null() override { return add(JsonValue{}); }
    bool boolean(bool b) override
    {
        JsonValue v;
        v.kind = JsonValue::Kind::Bool;
        v.boolean = b;
        return add(std::move(v));
    }
    bool number_integer(number_integer_t n) override { return number(static_cast<double>(n), std::to_string(n)); }
    bool number_unsigned(number_unsigned_t n) override { return number(static_cast<double>(n), std::to_string(n)); }
    bool number_float(number_float_t n, const string_t& written) override { return number(n, written); }
    bool string(string_t& s) override
    {
        JsonValue v;
        v.kind = JsonValue::Kind::String;
        if (!toBytes(s, v.text))
            return false;
        return add(std::move(v));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(JsonValue::Kind::Object); }
    bool key(string_t& k) override
    {
        std::string name;
        if (!toBytes(k, name))
            return false;
        // Only the name is stored here; the value event that follows appends the matching item,
        // which keeps names and items in step.
        open_.back()->names.push_back(std::move(name));
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonValue::Kind::Array); }
    bool end_array() override { return close(); }
    // Returning false makes sax_parse report failure instead of throwing.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // The pointers stay valid although items may reallocate: a parent gets no new item while its
    // child is open, and the child's pointer is popped before the next sibling arrives.
    std::vector<JsonValue*> open_; // the containers being filled, innermost last
    bool started_ = false;

    // written keeps what the double can lose: 21.750 and 21.75 are equal as numbers but differ in
    // text.
    bool number(double n, std::string written)
    {
        JsonValue v;
        v.kind = JsonValue::Kind::Number;
        v.number = n;
        v.text = std::move(written);
        return add(std::move(v));
    }
    // The UTF-8 nlohmann decodes \u00XX to, back to the one byte it stands for.
    bool toBytes(const std::string& utf8, std::string& bytes)
    {
        std::optional<std::string> latin1 = latin1FromUtf8(utf8);
        tooWide = tooWide || !latin1;
        if (latin1)
            bytes = std::move(*latin1);
        return latin1.has_value();
    }
    // Puts v where the document stands: the root, or the innermost open container.
    JsonValue* place(JsonValue v)
    {
        if (open_.empty()) {
            // An empty stack after the first value means the root is complete, so a second
            // top-level value is refused.
            if (started_)
                return nullptr;
            started_ = true;
            root = std::move(v);
            return &root;
        }
        JsonValue& parent = *open_.back();
        parent.items.push_back(std::move(v));
        return &parent.items.back();
    }
    bool add(JsonValue v) { return place(std::move(v)) != nullptr; }
    bool open(JsonValue::Kind kind)
    {
        JsonValue v;
        v.kind = kind;
        // The container is placed while still empty and filled through the pointer, so nested
        // values land directly in the tree.
        JsonValue* placed = place(std::move(v));
        if (!placed)
            return false;
        open_.push_back(placed);
        return true;
    }
    bool close()
    {
        open_.pop_back();
        return true;
    }
};

} // namespace

std::optional<JsonValue> parseJson(std::string_view text)
{
    Builder builder;
    // The final true is strict mode: anything but blanks after the value fails the parse.
    if (!nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true) || builder.tooWide)
        return std::nullopt;
    return std::move(builder.root);
}

} // namespace bytebench::test
