#include "JsonValue.h"

#include <cstdlib>
#include <stdexcept>

namespace bytebench::test {

const JsonValue& JsonValue::operator[](std::string_view name) const
{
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

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool document(JsonValue& value) { return blanks() && parse(value, 0) && blanks() && pos_ == s_.size(); }

private:
    bool blanks()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
        return true;
    }
    bool literal(std::string_view word)
    {
        if (s_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }
    static int hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool string(std::string& out)
    {
        if (!literal("\""))
            return false;
        while (pos_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"')
                return true;
            if (c < 0x20 || c >= 0x80)
                return false; // the CLI escapes these; raw ones would be a fault
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size())
                return false;
            const char e = s_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (pos_ + 4 > s_.size())
                    return false;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hex(s_[pos_++]);
                    if (d < 0)
                        return false;
                    code = code * 16 + d;
                }
                if (code > 0xFF)
                    return false; // single-byte text only
                out += static_cast<char>(code);
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    bool number(JsonValue& value)
    {
        const std::size_t start = pos_;
        auto digits = [this] {
            const std::size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
                ++pos_;
            return pos_ > from;
        };
        if (pos_ < s_.size() && s_[pos_] == '-')
            ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '0')
            ++pos_;
        else if (!digits())
            return false;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digits())
                return false;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-'))
                ++pos_;
            if (!digits())
                return false;
        }
        value.kind = JsonValue::Kind::Number;
        value.text = std::string(s_.substr(start, pos_ - start));
        value.number = std::strtod(value.text.c_str(), nullptr);
        return true;
    }

    bool parse(JsonValue& value, int depth)
    {
        if (depth > 64 || pos_ >= s_.size())
            return false;
        const char c = s_[pos_];
        if (c == '{') {
            ++pos_;
            value.kind = JsonValue::Kind::Object;
            blanks();
            if (literal("}"))
                return true;
            do {
                blanks();
                std::string key;
                JsonValue member;
                if (!string(key) || !blanks() || !literal(":") || !blanks() || !parse(member, depth + 1))
                    return false;
                value.names.push_back(std::move(key));
                value.items.push_back(std::move(member));
                blanks();
            } while (literal(","));
            return literal("}");
        }
        if (c == '[') {
            ++pos_;
            value.kind = JsonValue::Kind::Array;
            blanks();
            if (literal("]"))
                return true;
            do {
                blanks();
                JsonValue item;
                if (!parse(item, depth + 1))
                    return false;
                value.items.push_back(std::move(item));
                blanks();
            } while (literal(","));
            return literal("]");
        }
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return string(value.text);
        }
        if (literal("true")) {
            value.kind = JsonValue::Kind::Bool;
            value.boolean = true;
            return true;
        }
        if (literal("false")) {
            value.kind = JsonValue::Kind::Bool;
            return true;
        }
        if (literal("null"))
            return true;
        return number(value);
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

} // namespace

std::optional<JsonValue> parseJson(std::string_view text)
{
    JsonValue value;
    Reader reader(text);
    if (!reader.document(value))
        return std::nullopt;
    return value;
}

} // namespace bytebench::test
