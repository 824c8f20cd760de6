// Exercise files: TOML read by toml++, then checked key by key so that a teacher's slip
// (a misspelt key, a port 16, a missing message) is reported at its place in the file.
// The bounds of Exercise.h are checked at their places too, the nesting before toml++
// sees the text.
#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "exercise/Exercise.h"
#include "machine/BoundedFile.h"
#include "machine/Engine.h"
#include "machine/SourceText.h"

namespace bytebench::exercise {

std::string LoadError::text() const
{
    if (line > 0)
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + message;
    return file + ": error: " + message;
}

std::string pointsText(std::int64_t hundredths)
{
    std::string text = std::to_string(hundredths / 100);
    if (const std::int64_t cents = hundredths % 100) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10)
            text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

namespace {

constexpr std::int64_t kSteps = static_cast<std::int64_t>(kMaxExerciseSteps);
constexpr std::int64_t kMs = static_cast<std::int64_t>(kMaxExerciseTimeMs);

// Thrown inside the loader only; parseExercise turns it into a LoadError.
struct Invalid {
    // Held by value, because the parsed tree is destroyed while the exception unwinds, before
    // parseExercise's handler reads the position.
    toml::source_position where;
    std::string message;
};

// Being noreturn lets number, choice and registerCode end in a call to it without a return value
// after it. The first mistake found ends the whole load.
[[noreturn]] void fail(const toml::node& at, std::string message)
{
    throw Invalid{at.source().begin, std::move(message)};
}

// A message quotes at most this much of the file's text: it must fit on a line of the
// terminal and in the panel's one label, whatever the file holds.
std::string cutShort(std::string_view text, std::size_t most)
{
    if (text.size() <= most)
        return std::string(text);
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return std::string(text.substr(0, cut)) + "...";
}

std::string quotedText(std::string_view text)
{
    return "'" + cutShort(text, 40) + "'";
}

// The nesting of a TOML text as written, scanned before toml++ parses it. toml++ builds
// a table for each part of a dotted key or a [table.name], and when it has parsed the
// text it walks the tree recursively, about 275 bytes of stack a level (freeing it
// recurses too): a file of `x.a.a.a...` 40 000 levels deep overflowed the stack. The
// scan knows TOML's comments, basic and literal strings on one line or many, quoted and
// dotted keys, table headers, arrays and inline tables, and counts a level for each
// part of a key or header and each [ or {. An array of tables adds a level to the header
// parts that name one, so the tree is never deeper than twice the count. Text toml++
// refuses is scanned as well as it goes: toml++ builds nothing past its first error.
class NestingScan {
public:
    NestingScan(std::string_view text, int limit) : text_(text), limit_(limit) {}

    // Where the nesting first goes past the limit, or nullopt.
    std::optional<toml::source_position> tooDeep()
    {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            i_ = 3; // a byte-order mark, which toml++ skips without counting a column
        try {
            document();
        } catch (const TooDeep& e) {
            return e.at;
        }
        return std::nullopt;
    }
    int deepest() const { return deepest_; }

private:
    struct TooDeep {
        toml::source_position at;
    };
    std::string_view text_;
    int limit_;
    int deepest_ = 0;
    std::size_t i_ = 0;
    toml::source_position at_{1, 1};

    bool atEnd() const { return i_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return i_ + ahead < text_.size() ? text_[i_ + ahead] : '\0'; }
    void advance()
    {
        if (atEnd())
            return;
        // Lines and columns as toml++ counts them: a column is a character, not a byte.
        if (text_[i_] == '\n') {
            ++at_.line;
            at_.column = 1;
        } else if ((static_cast<unsigned char>(text_[i_]) & 0xC0) != 0x80) {
            ++at_.column;
        }
        ++i_;
    }
    void level(int depth, toml::source_position at)
    {
        deepest_ = std::max(deepest_, depth);
        if (depth > limit_)
            throw TooDeep{at};
    }
    static bool isBare(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    }
    void blanks()
    {
        while (peek() == ' ' || peek() == '\t')
            advance();
    }
    // Blanks, line breaks and comments, as arrays allow between their values.
    void space()
    {
        for (;;) {
            if (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')
                advance();
            else if (peek() == '#')
                comment();
            else
                return;
        }
    }
    void comment()
    {
        while (!atEnd() && peek() != '\n')
            advance();
    }
    // A string of either kind, on one line or many; ends wherever toml++ ends it.
    void string()
    {
        const char quote = peek();
        const bool escapes = quote == '"';
        if (peek(1) == quote && peek(2) == quote) {
            advance(), advance(), advance();
            while (!atEnd()) {
                if (escapes && peek() == '\\') {
                    advance(), advance();
                } else if (peek() == quote) {
                    // Up to two quotes may stand before the closing three: a run of three
                    // or more closes the string.
                    int run = 0;
                    while (peek() == quote)
                        advance(), ++run;
                    if (run >= 3)
                        return;
                } else {
                    advance();
                }
            }
            return;
        }
        advance();
        while (!atEnd() && peek() != '\n') {
            if (escapes && peek() == '\\' && peek(1) != '\n') {
                advance(), advance();
            } else if (peek() == quote) {
                advance();
                return;
            } else {
                advance();
            }
        }
    }
    // The parts of a key (a.b."c.d"): each a level below `depth`. Returns the depth of
    // the last part.
    int key(int depth)
    {
        for (;;) {
            blanks();
            const toml::source_position part = at_;
            if (peek() == '"' || peek() == '\'')
                string();
            else if (isBare(peek()))
                while (isBare(peek()))
                    advance();
            else
                return depth; // toml++ stops here
            level(++depth, part);
            blanks();
            if (peek() != '.')
                return depth;
            advance();
        }
    }
    void keyValue(int depth)
    {
        depth = key(depth);
        blanks();
        if (peek() != '=')
            return;
        advance();
        blanks();
        value(depth);
    }
    void value(int depth)
    {
        if (peek() == '"' || peek() == '\'') {
            string();
        } else if (peek() == '[') {
            array(depth + 1);
        } else if (peek() == '{') {
            inlineTable(depth + 1);
        } else {
            // A number, a date, true, false, inf, nan: up to what ends a value.
            while (!atEnd() && std::string_view(" \t\r\n,]}#[{\"'").find(peek()) == std::string_view::npos)
                advance();
        }
    }
    // An array or an inline table: its elements up to the closing bracket.
    template <typename Element> void bracketed(int depth, char close, Element element)
    {
        level(depth, at_);
        advance();
        for (;;) {
            space();
            if (atEnd())
                return;
            if (peek() == close) {
                advance();
                return;
            }
            const std::size_t before = i_;
            if (peek() == ',')
                advance();
            else
                element();
            if (i_ == before)
                advance(); // not TOML: toml++ stops here
        }
    }
    void array(int depth)
    {
        bracketed(depth, ']', [&] { value(depth); });
    }
    void inlineTable(int depth)
    {
        bracketed(depth, '}', [&] { keyValue(depth); });
    }
    // [a.b] or [[a.b]]: the depth of the table the key-value pairs below go into.
    int header()
    {
        const toml::source_position start = at_;
        advance();
        int depth = 0;
        if (peek() == '[') {
            advance();
            level(++depth, start); // the array of tables
        }
        return key(depth);
    }
    void document()
    {
        int table = 0;
        while (!atEnd()) {
            space();
            if (atEnd())
                return;
            const std::size_t before = i_;
            if (peek() == '[') {
                table = header();
                blanks();
                while (peek() == ']')
                    advance();
            } else {
                keyValue(table);
            }
            if (i_ == before)
                advance();
        }
    }
};

// Reads one table, remembering which keys were used, so that the rest can be refused.
class Table {
public:
    // Keeps a reference to the TOML table, so a Table must not outlive the tree that parseExercise
    // holds.
    Table(const toml::table& table, std::string what) : table_(table), what_(std::move(what)) {}

    const toml::node* find(std::string_view key)
    {
        used_.emplace_back(key);
        return table_.get(key);
    }
    const toml::node& required(std::string_view key)
    {
        const toml::node* node = find(key);
        if (!node)
            fail(table_, what_ + " needs the key '" + std::string(key) + "'");
        return *node;
    }
    std::string string(std::string_view key, std::size_t most)
    {
        const toml::node* node = find(key);
        return node ? stringOf(*node, key, most) : std::string();
    }
    std::int64_t integer(std::string_view key, std::int64_t fallback, std::int64_t least, std::int64_t most)
    {
        const toml::node* node = find(key);
        return node ? integerOf(*node, key, least, most) : fallback;
    }
    bool boolean(std::string_view key, bool fallback)
    {
        const toml::node* node = find(key);
        if (!node)
            return fallback;
        if (!node->is_boolean())
            fail(*node, "'" + std::string(key) + "' must be true or false");
        return *node->value<bool>();
    }
    // NaN, the infinities and what lies beyond the range are refused alike.
    double number(std::string_view key, double fallback, double least, double most)
    {
        const toml::node* node = find(key);
        if (!node)
            return fallback;
        const std::optional<double> v = node->value<double>();
        if (!v)
            fail(*node, "'" + std::string(key) + "' must be a number");
        if (!(*v >= least && *v <= most)) {
            char text[160];
            std::snprintf(text, sizeof text, "'%.*s' must be from %g to %g; got %g", static_cast<int>(key.size()),
                          key.data(), least, most, *v);
            fail(*node, text);
        }
        return *v;
    }
    std::string choice(std::string_view key, std::string fallback, std::initializer_list<std::string_view> allowed)
    {
        const toml::node* node = find(key);
        if (!node)
            return fallback;
        std::string value = stringOf(*node, key);
        std::string list;
        for (std::string_view a : allowed) {
            if (value == a)
                return value;
            list += (list.empty() ? "" : ", ") + std::string(a);
        }
        fail(*node, "'" + std::string(key) + "' must be one of " + list + "; got " + quotedText(value));
    }
    // Every key that no reader asked for is a mistake.
    void refuseOthers() const
    {
        for (const auto& [key, node] : table_) {
            bool known = false;
            for (const std::string& u : used_)
                known = known || u == key.str();
            if (!known)
                fail(node, "unknown key " + quotedText(key.str()) + " in " + what_);
        }
    }
    const toml::table& raw() const { return table_; }

    // The machine's text is single-byte: TOML's UTF-8 is taken down to Latin-1, so that
    // "\u00E9" in a screen text is the byte E9 the program writes.
    // At most `most` characters (one byte each, as the machine has them).
    static std::string stringOf(const toml::node& node, std::string_view key, std::size_t most = std::string::npos)
    {
        if (!node.is_string())
            fail(node, "'" + std::string(key) + "' must be a string");
        std::optional<std::string> bytes = latin1FromUtf8(node.as_string()->get());
        if (!bytes)
            fail(node, "'" + std::string(key) + "' holds a character beyond U+00FF, which the machine cannot show");
        if (bytes->size() > most)
            fail(node, "'" + std::string(key) + "' must be at most " + std::to_string(most) + " characters; it has " +
                           std::to_string(bytes->size()));
        return std::move(*bytes);
    }
    static std::int64_t integerOf(const toml::node& node, std::string_view key, std::int64_t least, std::int64_t most)
    {
        if (!node.is_integer())
            fail(node, "'" + std::string(key) + "' must be a whole number");
        const std::int64_t v = *node.value<std::int64_t>();
        if (v < least || v > most)
            fail(node, "'" + std::string(key) + "' must be from " + std::to_string(least) + " to " +
                           std::to_string(most) + "; got " + std::to_string(v));
        return v;
    }

private:
    const toml::table& table_;
    // How messages name the table, as in "check 2 needs the key 'message'".
    std::string what_;
    std::vector<std::string> used_;
};

const toml::array& arrayOf(const toml::node& node, std::string_view key, std::size_t most)
{
    if (!node.is_array())
        fail(node, "'" + std::string(key) + "' must be an array");
    const toml::array& array = *node.as_array();
    if (array.size() > most)
        fail(*array.get(most), "'" + std::string(key) + "' must have at most " + std::to_string(most) +
                                   " entries; this is entry " + std::to_string(most + 1));
    return array;
}

std::vector<std::uint8_t> byteList(const toml::node& node, std::string_view key, std::size_t most)
{
    std::vector<std::uint8_t> bytes;
    for (const toml::node& item : arrayOf(node, key, most))
        bytes.push_back(static_cast<std::uint8_t>(Table::integerOf(item, key, -128, 255)));
    if (bytes.empty())
        fail(node, "'" + std::string(key) + "' must not be empty");
    return bytes;
}

int registerCode(const toml::node& node)
{
    const std::string name = Table::stringOf(node, "register");
    for (int i = 0; i < kRegisterCount; ++i)
        if (name == kRegisterNames[i])
            return i;
    fail(node, "'register' must be one of AL, BL, CL, DL, IP, SP, SR; got " + quotedText(name));
}

void readStops(Table& t, CheckRule& c)
{
    static constexpr std::string_view kReasons[] = {"halt",       "error",          "divide-by-zero", "escape",
                                                    "snake-edge", "keys-exhausted", "step-limit",     "time-limit"};
    const toml::node& is = t.required("is");
    auto add = [&c](const toml::node& n) {
        const std::string reason = Table::stringOf(n, "is");
        for (std::string_view r : kReasons)
            if (reason == r) {
                c.stops.push_back(reason);
                return;
            }
        fail(n, "unknown stop reason " + quotedText(reason) +
                    " (halt, error, divide-by-zero, escape, snake-edge, keys-exhausted, step-limit, time-limit)");
    };
    if (is.is_array()) {
        // Each reason once at most, so never more of them than there are.
        for (const toml::node& n : arrayOf(is, "is", std::size(kReasons)))
            add(n);
        if (c.stops.empty())
            fail(is, "'is' must not be empty");
    } else {
        add(is);
    }
}

void readSequence(Table& t, CheckRule& c)
{
    c.digit = t.choice("digit", "both", {"left", "right", "both"});
    const std::size_t width = c.digit == "both" ? 2 : 1;
    const toml::node& seq = t.required("sequence");
    for (const toml::node& n : arrayOf(seq, "sequence", kMaxListLength)) {
        std::string shown = Table::stringOf(n, "sequence");
        if (shown.size() != width || shown.find_first_not_of("0123456789 ") != std::string::npos)
            fail(n, "each entry of 'sequence' must be " + std::to_string(width) + (width == 1 ? " digit" : " digits") +
                        " (0-9, or a blank for a dark digit)");
        c.sequence.push_back(std::move(shown));
    }
    if (c.sequence.empty())
        fail(seq, "'sequence' must not be empty");
}

void readKindKeys(Table& t, CheckRule& c)
{
    switch (c.kind) {
    case CheckKind::Stop: readStops(t, c); break;
    case CheckKind::Register:
        c.reg = registerCode(t.required("register"));
        c.expected = static_cast<int>(Table::integerOf(t.required("equals"), "equals", -128, 255)) & 0xFF;
        break;
    case CheckKind::Flag: {
        const std::string flag = t.choice("flag", "", {"I", "S", "O", "Z"});
        if (flag.empty())
            t.required("flag");
        c.reg = flag == "I" ? 0x10 : flag == "S" ? 0x08 : flag == "O" ? 0x04 : 0x02;
        c.flagSet = t.boolean("set", true);
        break;
    }
    case CheckKind::Ram: {
        c.address = static_cast<int>(Table::integerOf(t.required("address"), "address", 0, 255));
        const toml::node* bytes = t.find("bytes");
        const toml::node* text = t.find("text");
        if (!bytes == !text)
            fail(t.raw(), "a ram check needs exactly one of 'bytes' and 'text'");
        if (bytes)
            c.bytes = byteList(*bytes, "bytes", std::string::npos); // the end of memory bounds it below
        else
            for (char ch : Table::stringOf(*text, "text"))
                c.bytes.push_back(static_cast<std::uint8_t>(ch));
        if (c.address + c.bytes.size() > 256)
            fail(bytes ? *bytes : *text, "the expected bytes run past the end of memory");
        break;
    }
    case CheckKind::Port:
        c.port = static_cast<int>(Table::integerOf(t.required("port"), "port", 0, 15));
        c.bytes = byteList(t.required("writes"), "writes", kMaxListLength);
        {
            const std::string m = t.choice("match", "exact", {"exact", "start", "contains", "cycle"});
            c.match = m == "exact"      ? PortMatch::Exact
                      : m == "start"    ? PortMatch::Start
                      : m == "contains" ? PortMatch::Contains
                                        : PortMatch::Cycle;
        }
        c.cycles = static_cast<int>(t.integer("cycles", 1, 1, 1000000));
        c.minGapSteps = static_cast<std::uint64_t>(t.integer("min_gap_steps", 0, 0, kSteps));
        c.maxGapSteps = static_cast<std::uint64_t>(t.integer("max_gap_steps", 0, 0, kSteps));
        c.minGapMs = static_cast<std::uint64_t>(t.integer("min_gap_ms", 0, 0, kMs));
        c.maxGapMs = static_cast<std::uint64_t>(t.integer("max_gap_ms", 0, 0, kMs));
        break;
    case CheckKind::Vdu:
        c.row = static_cast<int>(t.integer("row", 0, 0, 3));
        c.column = static_cast<int>(t.integer("column", 0, 0, 15));
        c.text = Table::stringOf(t.required("text"), "text");
        if (c.text.empty() || c.row * 16 + c.column + c.text.size() > 64)
            fail(*t.find("text"), "'text' must be 1 to " + std::to_string(64 - c.row * 16 - c.column) +
                                      " characters from that row and column");
        c.when = t.choice("when", "end", {"end", "ever"}) == "end" ? When::End : When::Ever;
        break;
    case CheckKind::Heater:
        c.minTemperature = t.number("min", 0.0, -kMaxTemperature, kMaxTemperature);
        c.maxTemperature = t.number("max", 40.0, -kMaxTemperature, kMaxTemperature);
        if (c.minTemperature > c.maxTemperature)
            fail(t.raw(), "'min' is above 'max'");
        c.afterMs = static_cast<std::uint64_t>(t.integer("after_ms", 0, 0, kMs));
        break;
    case CheckKind::Snake: {
        const toml::node& square = t.required("square");
        const toml::array& xy = arrayOf(square, "square", std::string::npos);
        if (xy.size() != 2)
            fail(square, "'square' must be [column, row]");
        c.squareX = static_cast<int>(Table::integerOf(*xy.get(0), "square", 0, 4));
        c.squareY = static_cast<int>(Table::integerOf(*xy.get(1), "square", 0, 4));
        c.avoidWalls = t.boolean("avoid_walls", false);
        break;
    }
    case CheckKind::Stepper:
        c.angle = static_cast<int>(Table::integerOf(t.required("angle"), "angle", -1000000, 1000000));
        c.when = t.choice("when", "ever", {"end", "ever"}) == "end" ? When::End : When::Ever;
        break;
    case CheckKind::SevenSegment: readSequence(t, c); break;
    case CheckKind::Interrupts:
        c.source = t.choice("source", "any", {"timer", "software", "any"});
        c.minCount = static_cast<int>(t.integer("min", 1, 0, 1000000000));
        break;
    }
}

// The starter opens in the editor as a file would: within the editor's limits, as Open
// applies them to a file's bytes.
std::string starterOf(const toml::node& node)
{
    std::string text = Table::stringOf(node, "starter", kMaxSourceFileBytes);
    if (const std::size_t line = firstLineLongerThan(text, kMaxSourceLineLength))
        fail(node, "line " + std::to_string(line) + " of 'starter' is longer than " +
                       std::to_string(kMaxSourceLineLength) + " characters, the longest line the editor takes");
    return text;
}

CheckRule readCheck(const toml::table& table, int index)
{
    Table t(table, "check " + std::to_string(index));
    CheckRule c;
    c.line = static_cast<int>(table.source().begin.line);
    static constexpr std::pair<std::string_view, CheckKind> kKinds[] = {{"stop", CheckKind::Stop},
                                                                        {"register", CheckKind::Register},
                                                                        {"flag", CheckKind::Flag},
                                                                        {"ram", CheckKind::Ram},
                                                                        {"port", CheckKind::Port},
                                                                        {"vdu", CheckKind::Vdu},
                                                                        {"heater", CheckKind::Heater},
                                                                        {"snake", CheckKind::Snake},
                                                                        {"stepper", CheckKind::Stepper},
                                                                        {"seven_segment", CheckKind::SevenSegment},
                                                                        {"interrupts", CheckKind::Interrupts}};
    const toml::node& kindNode = t.required("kind");
    const std::string kind = Table::stringOf(kindNode, "kind");
    bool found = false;
    for (const auto& [name, value] : kKinds)
        if (kind == name) {
            c.kind = value;
            found = true;
        }
    if (!found)
        fail(kindNode, "unknown check kind " + quotedText(kind) +
                           " (stop, register, flag, ram, port, vdu, heater, snake, stepper, seven_segment, "
                           "interrupts)");
    c.message = Table::stringOf(t.required("message"), "message", kMaxCheckMessageLength);
    c.name = t.string("name", kMaxTitleLength);
    c.withinSteps = static_cast<std::uint64_t>(t.integer("within_steps", 0, 1, kSteps));
    c.beforeMs = static_cast<std::uint64_t>(t.integer("before_ms", 0, 1, kMs));
    if (const toml::node* points = t.find("points")) {
        const double v = t.number("points", 1.0, 0.0, static_cast<double>(kMaxCheckPoints));
        const double hundredths = std::round(v * 100.0);
        if (std::fabs(hundredths - v * 100.0) > 1e-6)
            fail(*points, "'points' must be in steps of 0.01");
        c.points = static_cast<std::int64_t>(hundredths);
    }
    c.visibility = t.choice("visibility", "", {"visible", "hidden", "after_due_date", "after_published"});
    readKindKeys(t, c);
    t.refuseOthers();
    return c;
}

Exercise readExercise(const toml::table& root, const std::string& file)
{
    Exercise ex;
    ex.file = file;
    Table top(root, "the exercise");
    ex.title = Table::stringOf(top.required("title"), "title", kMaxTitleLength);
    ex.description = top.string("description", kMaxDescriptionLength);
    if (const toml::node* starter = top.find("starter"))
        ex.starter = toCrLf(starterOf(*starter));
    if (const toml::node* m = top.find("machine")) {
        if (!m->is_table())
            fail(*m, "'machine' must be a table");
        Table t(*m->as_table(), "[machine]");
        ex.clockMs = static_cast<int>(t.integer("clock_ms", ex.clockMs, 1, INT32_MAX));
        ex.hwTimerMs = static_cast<int>(t.integer("hw_timer_ms", ex.hwTimerMs, 1, INT32_MAX));
        ex.keys = t.string("keys", kMaxKeys);
        t.refuseOthers();
    }
    if (const toml::node* l = top.find("limits")) {
        if (!l->is_table())
            fail(*l, "'limits' must be a table");
        Table t(*l->as_table(), "[limits]");
        ex.maxSteps = static_cast<std::uint64_t>(t.integer("steps", static_cast<std::int64_t>(ex.maxSteps), 1, kSteps));
        ex.maxTimeMs = static_cast<std::uint64_t>(t.integer("time_ms", 0, 1, kMs));
        t.refuseOthers();
    }
    const toml::node* checks = top.find("check");
    if (!checks || !checks->is_array_of_tables() || checks->as_array()->empty())
        fail(checks ? *checks : static_cast<const toml::node&>(root), "the exercise needs at least one [[check]]");
    const toml::array& list = *checks->as_array();
    if (list.size() > kMaxExerciseChecks)
        fail(*list.get(kMaxExerciseChecks), "check " + std::to_string(kMaxExerciseChecks + 1) +
                                                " is one too many: an exercise has at most " +
                                                std::to_string(kMaxExerciseChecks) + " checks");
    int index = 0;
    for (const toml::node& c : list) {
        ex.checks.push_back(readCheck(*c.as_table(), ++index));
        ex.givesPoints = ex.givesPoints || c.as_table()->contains("points");
    }
    top.refuseOthers();
    return ex;
}

} // namespace

int tomlNesting(std::string_view toml, int limit)
{
    NestingScan scan(toml, limit);
    scan.tooDeep();
    return scan.deepest();
}

std::optional<Exercise> parseExercise(std::string_view toml, const std::string& file, LoadError& error)
{
    error = LoadError{file, 0, 0, {}};
    if (toml.size() > kMaxExerciseFileBytes) {
        error.message = "the exercise is larger than " + std::to_string(kMaxExerciseFileBytes) + " bytes";
        return std::nullopt;
    }
    if (const std::optional<toml::source_position> at = NestingScan(toml, kMaxExerciseNesting).tooDeep()) {
        error.line = static_cast<int>(at->line);
        error.column = static_cast<int>(at->column);
        error.message = "nested more than " + std::to_string(kMaxExerciseNesting) +
                        " levels deep (each part of a dotted key or a table name, and each [ or {, is a level)";
        return std::nullopt;
    }
    try {
        const toml::table root = toml::parse(toml, file);
        return readExercise(root, file);
    } catch (const toml::parse_error& e) {
        error.line = static_cast<int>(e.source().begin.line);
        error.column = static_cast<int>(e.source().begin.column);
        error.message = cutShort(e.description(), 240); // it quotes keys and table names whole
    } catch (const Invalid& e) {
        error.line = static_cast<int>(e.where.line);
        error.column = static_cast<int>(e.where.column);
        error.message = e.message;
    }
    return std::nullopt;
}

std::optional<Exercise> loadExercise(const std::string& path, LoadError& error)
{
    // Only a regular file, never waiting on a pipe, and nothing past the bound is read.
    std::string text;
    const FileReadProblem problem = readBoundedFile(path, kMaxExerciseFileBytes, text);
    if (problem != FileReadProblem::None) {
        std::string message = "cannot read the file";
        if (problem != FileReadProblem::CannotOpen)
            message += ": " + fileReadReason(problem, kMaxExerciseFileBytes);
        error = LoadError{path, 0, 0, std::move(message)};
        return std::nullopt;
    }
    // An empty file is read like any other: it lacks what every exercise needs.
    return parseExercise(text, path, error);
}

} // namespace bytebench::exercise
