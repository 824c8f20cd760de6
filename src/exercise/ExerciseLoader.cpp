// Exercise files: TOML read by toml++, then checked key by key so that a teacher's slip
// (a misspelt key, a port 16, a missing message) is reported at its place in the file.
#include <toml++/toml.h>

#include <fstream>
#include <initializer_list>
#include <sstream>

#include "exercise/Exercise.h"
#include "machine/SourceText.h"

namespace bytebench::exercise {

std::string LoadError::text() const
{
    if (line > 0)
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + message;
    return file + ": error: " + message;
}

namespace {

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

// Reads one table, remembering which keys were used, so that the rest can be refused.
class Table {
public:
    // Keeps a reference to the TOML table, so a Table must not outlive the tree that parseExercise
    // holds.
    Table(const toml::table& table, std::string what) : table_(table), what_(std::move(what)) {}

    const toml::node* find(std::string_view key)
    {
        // The key is noted even when the table lacks it. What counts for refuseOthers is that a
        // reader knows the key, and noting one twice does no harm.
        used_.emplace_back(key);
        return table_.get(key);
    }
    const toml::node& required(std::string_view key)
    {
        const toml::node* node = find(key);
        // A missing key has no place of its own, so the error points at the table that should hold
        // it.
        if (!node)
            fail(table_, what_ + " needs the key '" + std::string(key) + "'");
        return *node;
    }
    std::string string(std::string_view key, std::string fallback = {})
    {
        const toml::node* node = find(key);
        return node ? stringOf(*node, key) : fallback;
    }
    // The range binds only a value that is written; the fallback is returned unchecked. Callers
    // use this to let 0 mean "not given" while refusing a written 0, as within_steps does with
    // fallback 0 and least 1.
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
        // Tested before the value is read, so that 1 or "true" is refused and the optional below
        // cannot be empty.
        if (!node->is_boolean())
            fail(*node, "'" + std::string(key) + "' must be true or false");
        return *node->value<bool>();
    }
    double number(std::string_view key, double fallback)
    {
        const toml::node* node = find(key);
        if (!node)
            return fallback;
        // A whole number is taken as well, so min = 20 reads as 20.0.
        if (auto v = node->value<double>())
            return *v;
        fail(*node, "'" + std::string(key) + "' must be a number");
    }
    // The fallback need not be among the allowed words, so a caller can pass one that no written
    // value can equal and so detect an absent key. The list for the error message grows as the
    // words are compared, and is complete only when none matched.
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
        fail(*node, "'" + std::string(key) + "' must be one of " + list + "; got '" + value + "'");
    }
    // Every key that no reader asked for is a mistake.
    void refuseOthers() const
    {
        // Must come after all the readers of this table, since a key read later would still count
        // as unknown here. The error points at the value of the first stray key met.
        for (const auto& [key, node] : table_) {
            bool known = false;
            for (const std::string& u : used_)
                known = known || u == key.str();
            if (!known)
                fail(node, "unknown key '" + std::string(key.str()) + "' in " + what_);
        }
    }
    const toml::table& raw() const { return table_; }

    // The machine's text is single-byte: TOML's UTF-8 is taken down to Latin-1, so that
    // "\u00E9" in a screen text is the byte E9 the program writes.
    static std::string stringOf(const toml::node& node, std::string_view key)
    {
        if (!node.is_string())
            fail(node, "'" + std::string(key) + "' must be a string");
        std::optional<std::string> bytes = latin1FromUtf8(node.as_string()->get());
        if (!bytes)
            fail(node, "'" + std::string(key) + "' holds a character beyond U+00FF, which the machine cannot show");
        return std::move(*bytes);
    }
    // Both bounds are allowed values. The callers' casts to narrower or unsigned types rely on
    // this check having come first.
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

const toml::array& arrayOf(const toml::node& node, std::string_view key)
{
    // The reference returned points into the parsed tree, so it lasts only as long as that tree.
    if (!node.is_array())
        fail(node, "'" + std::string(key) + "' must be an array");
    return *node.as_array();
}

std::vector<std::uint8_t> byteList(const toml::node& node, std::string_view key)
{
    std::vector<std::uint8_t> bytes;
    // Bytes may be written signed or unsigned: -1 and 255 both become 0xFF. An item out of range
    // is reported at its own place in the array, not at the array's start.
    for (const toml::node& item : arrayOf(node, key))
        bytes.push_back(static_cast<std::uint8_t>(Table::integerOf(item, key, -128, 255)));
    if (bytes.empty())
        fail(node, "'" + std::string(key) + "' must not be empty");
    return bytes;
}

int registerCode(const toml::node& node)
{
    static constexpr std::string_view kNames[] = {"AL", "BL", "CL", "DL", "IP", "SP", "SR"};
    const std::string name = Table::stringOf(node, "register");
    // The position in kNames is the code stored in the rule, from AL = 0 to SR = 6, so the order
    // of the names matters. Case counts: "al" is refused.
    for (int i = 0; i < 7; ++i)
        if (name == kNames[i])
            return i;
    fail(node, "'register' must be one of AL, BL, CL, DL, IP, SP, SR; got '" + name + "'");
}

void readStops(Table& t, CheckRule& c)
{
    static constexpr std::string_view kReasons[] = {"halt",           "error",      "divide-by-zero",
                                                    "escape",         "snake-edge", "keys-exhausted",
                                                    "step-limit",     "time-limit"};
    const toml::node& is = t.required("is");
    // Serves both spellings, is = "halt" and is = ["halt", "error"], and reports an unknown reason
    // at the string that holds it.
    auto add = [&c](const toml::node& n) {
        const std::string reason = Table::stringOf(n, "is");
        for (std::string_view r : kReasons)
            if (reason == r) {
                c.stops.push_back(reason);
                return;
            }
        fail(n, "unknown stop reason '" + reason +
                    "' (halt, error, divide-by-zero, escape, snake-edge, keys-exhausted, step-limit, time-limit)");
    };
    if (is.is_array()) {
        for (const toml::node& n : *is.as_array())
            add(n);
        // Only an array can leave the list empty; a single string is either added or refused.
        if (c.stops.empty())
            fail(is, "'is' must not be empty");
    } else {
        add(is);
    }
}

void readSequence(Table& t, CheckRule& c)
{
    c.digit = t.choice("digit", "both", {"left", "right", "both"});
    // With "both" an entry such as "07" or " 7" has two characters, otherwise it has one. A dark
    // digit must be written as a blank, so "7" is refused for "both".
    const std::size_t width = c.digit == "both" ? 2 : 1;
    const toml::node& seq = t.required("sequence");
    for (const toml::node& n : arrayOf(seq, "sequence")) {
        std::string shown = Table::stringOf(n, "sequence");
        if (shown.size() != width || shown.find_first_not_of("0123456789 ") != std::string::npos)
            fail(n, "each entry of 'sequence' must be " + std::to_string(width) +
                        (width == 1 ? " digit" : " digits") + " (0-9, or a blank for a dark digit)");
        c.sequence.push_back(std::move(shown));
    }
    if (c.sequence.empty())
        fail(seq, "'sequence' must not be empty");
}

void readKindKeys(Table& t, CheckRule& c)
{
    constexpr std::int64_t kBig = INT64_MAX;
    // Each kind asks only for its own keys. A key that belongs to another kind, such as 'port' in
    // a stop check, is therefore never noted and readCheck's refuseOthers rejects it.
    switch (c.kind) {
    case CheckKind::Stop: readStops(t, c); break;
    case CheckKind::Register:
        c.reg = registerCode(t.required("register"));
        // The mask makes the two spellings of a byte equal: -1 is stored as 255 and -128 as 128.
        c.expected = static_cast<int>(Table::integerOf(t.required("equals"), "equals", -128, 255)) & 0xFF;
        break;
    case CheckKind::Flag: {
        const std::string flag = t.choice("flag", "", {"I", "S", "O", "Z"});
        // An empty string can only be the fallback, since a written "" is not an allowed word. The
        // key is then absent, and required throws the usual message for it.
        if (flag.empty())
            t.required("flag");
        // For a flag check reg holds a bit mask of SR rather than a register code. Z needs no test
        // of its own, as choice has let only the four letters through.
        c.reg = flag == "I" ? 0x10 : flag == "S" ? 0x08 : flag == "O" ? 0x04 : 0x02;
        c.flagSet = t.boolean("set", true);
        break;
    }
    case CheckKind::Ram: {
        c.address = static_cast<int>(Table::integerOf(t.required("address"), "address", 0, 255));
        const toml::node* bytes = t.find("bytes");
        const toml::node* text = t.find("text");
        // True when both are present or both are absent. The two finds come first so that both
        // keys are noted.
        if (!bytes == !text)
            fail(t.raw(), "a ram check needs exactly one of 'bytes' and 'text'");
        if (bytes)
            c.bytes = byteList(*bytes, "bytes");
        else
            for (char ch : Table::stringOf(*text, "text"))
                c.bytes.push_back(static_cast<std::uint8_t>(ch));
        // The last byte may lie at address 255: six bytes from 250 reach 256 and pass, seven are
        // refused.
        if (c.address + c.bytes.size() > 256)
            fail(bytes ? *bytes : *text, "the expected bytes run past the end of memory");
        break;
    }
    case CheckKind::Port:
        c.port = static_cast<int>(Table::integerOf(t.required("port"), "port", 0, 15));
        c.bytes = byteList(t.required("writes"), "writes");
        {
            const std::string m = t.choice("match", "exact", {"exact", "start", "contains", "cycle"});
            // Cycle is what remains, because choice has already refused any other word.
            c.match = m == "exact" ? PortMatch::Exact : m == "start" ? PortMatch::Start
                      : m == "contains"                ? PortMatch::Contains
                                                       : PortMatch::Cycle;
        }
        c.cycles = static_cast<int>(t.integer("cycles", 1, 1, 1000000));
        c.minGapSteps = static_cast<std::uint64_t>(t.integer("min_gap_steps", 0, 0, kBig));
        c.maxGapSteps = static_cast<std::uint64_t>(t.integer("max_gap_steps", 0, 0, kBig));
        c.minGapMs = static_cast<std::uint64_t>(t.integer("min_gap_ms", 0, 0, kBig));
        c.maxGapMs = static_cast<std::uint64_t>(t.integer("max_gap_ms", 0, 0, kBig));
        break;
    case CheckKind::Vdu:
        c.row = static_cast<int>(t.integer("row", 0, 0, 3));
        c.column = static_cast<int>(t.integer("column", 0, 0, 15));
        c.text = Table::stringOf(t.required("text"), "text");
        // The screen counts as 4 rows of 16, 64 cells in all, and a text may run on into the next
        // row. From row 3, column 10 the start is cell 58, which leaves room for 6 characters.
        if (c.text.empty() || c.row * 16 + c.column + c.text.size() > 64)
            fail(*t.find("text"), "'text' must be 1 to " + std::to_string(64 - c.row * 16 - c.column) +
                                      " characters from that row and column");
        c.when = t.choice("when", "end", {"end", "ever"}) == "end" ? When::End : When::Ever;
        break;
    case CheckKind::Heater:
        c.minTemperature = t.number("min", 0.0);
        c.maxTemperature = t.number("max", 40.0);
        // Compared after the defaults are in, so min = 50 without a max fails against 40. Either
        // key may be absent, which is why the error points at the table. Equal bounds are
        // accepted.
        if (c.minTemperature > c.maxTemperature)
            fail(t.raw(), "'min' is above 'max'");
        c.afterMs = static_cast<std::uint64_t>(t.integer("after_ms", 0, 0, kBig));
        break;
    case CheckKind::Snake: {
        const toml::node& square = t.required("square");
        const toml::array& xy = arrayOf(square, "square");
        // Must precede the two reads below, which dereference what get returns, and that is null
        // past the end of the array.
        if (xy.size() != 2)
            fail(square, "'square' must be [column, row]");
        c.squareX = static_cast<int>(Table::integerOf(*xy.get(0), "square", 0, 4));
        c.squareY = static_cast<int>(Table::integerOf(*xy.get(1), "square", 0, 4));
        c.avoidWalls = t.boolean("avoid_walls", false);
        break;
    }
    case CheckKind::Stepper:
        c.angle = static_cast<int>(Table::integerOf(t.required("angle"), "angle", -1000000, 1000000));
        // Without the key a stepper check takes "ever", whereas a vdu check takes "end".
        c.when = t.choice("when", "ever", {"end", "ever"}) == "end" ? When::End : When::Ever;
        break;
    case CheckKind::SevenSegment: readSequence(t, c); break;
    case CheckKind::Interrupts:
        c.source = t.choice("source", "any", {"timer", "software", "any"});
        c.minCount = static_cast<int>(t.integer("min", 1, 0, 1000000000));
        break;
    }
}

CheckRule readCheck(const toml::table& table, int index)
{
    Table t(table, "check " + std::to_string(index));
    CheckRule c;
    // Kept so that a check can be traced to its table after the TOML tree is gone.
    c.line = static_cast<int>(table.source().begin.line);
    static constexpr std::pair<std::string_view, CheckKind> kKinds[] = {
        {"stop", CheckKind::Stop},       {"register", CheckKind::Register},
        {"flag", CheckKind::Flag},       {"ram", CheckKind::Ram},
        {"port", CheckKind::Port},       {"vdu", CheckKind::Vdu},
        {"heater", CheckKind::Heater},   {"snake", CheckKind::Snake},
        {"stepper", CheckKind::Stepper}, {"seven_segment", CheckKind::SevenSegment},
        {"interrupts", CheckKind::Interrupts}};
    // The kind is read first because it decides which other keys the table may have.
    const toml::node& kindNode = t.required("kind");
    const std::string kind = Table::stringOf(kindNode, "kind");
    bool found = false;
    for (const auto& [name, value] : kKinds)
        if (kind == name) {
            c.kind = value;
            found = true;
        }
    if (!found)
        fail(kindNode, "unknown check kind '" + kind +
                           "' (stop, register, flag, ram, port, vdu, heater, snake, stepper, seven_segment, "
                           "interrupts)");
    c.message = Table::stringOf(t.required("message"), "message");
    c.name = t.string("name");
    // 0 is the rule's "no bound" and comes only from leaving the key out; a written bound must be
    // at least 1. The same holds for before_ms.
    c.withinSteps = static_cast<std::uint64_t>(t.integer("within_steps", 0, 1, INT64_MAX));
    c.beforeMs = static_cast<std::uint64_t>(t.integer("before_ms", 0, 1, INT64_MAX));
    readKindKeys(t, c);
    // Last, once the common keys and those of the kind have been asked for.
    t.refuseOthers();
    return c;
}

Exercise readExercise(const toml::table& root, const std::string& file)
{
    Exercise ex;
    ex.file = file;
    Table top(root, "the exercise");
    ex.title = Table::stringOf(top.required("title"), "title");
    ex.description = top.string("description");
    // An absent starter stays an empty string.
    ex.starter = toCrLf(top.string("starter"));
    if (const toml::node* m = top.find("machine")) {
        if (!m->is_table())
            fail(*m, "'machine' must be a table");
        Table t(*m->as_table(), "[machine]");
        // The exercise's own defaults are passed as fallbacks, so a [machine] table that sets one
        // clock leaves the other as it was. The upper limit makes the cast to int lossless.
        ex.clockMs = static_cast<int>(t.integer("clock_ms", ex.clockMs, 1, INT32_MAX));
        ex.hwTimerMs = static_cast<int>(t.integer("hw_timer_ms", ex.hwTimerMs, 1, INT32_MAX));
        ex.keys = t.string("keys");
        t.refuseOthers();
    }
    if (const toml::node* l = top.find("limits")) {
        if (!l->is_table())
            fail(*l, "'limits' must be a table");
        Table t(*l->as_table(), "[limits]");
        ex.maxSteps = static_cast<std::uint64_t>(t.integer("steps", static_cast<std::int64_t>(ex.maxSteps), 1,
                                                           1000000000000LL));
        ex.maxTimeMs = static_cast<std::uint64_t>(t.integer("time_ms", 0, 1, INT64_MAX));
        t.refuseOthers();
    }
    const toml::node* checks = top.find("check");
    // Requiring an array of tables refuses a single [check] table and makes as_table non-null in
    // the loop below. If the key is missing altogether, the error points at the root table.
    if (!checks || !checks->is_array_of_tables() || checks->as_array()->empty())
        fail(checks ? *checks : static_cast<const toml::node&>(root), "the exercise needs at least one [[check]]");
    int index = 0;
    // Checks are numbered from 1 in file order, for messages such as "check 1".
    for (const toml::node& c : *checks->as_array())
        ex.checks.push_back(readCheck(*c.as_table(), ++index));
    // Has to follow the lookups of machine, limits and check, or those tables would be refused as
    // unknown keys.
    top.refuseOthers();
    return ex;
}

} // namespace

std::optional<Exercise> parseExercise(std::string_view toml, const std::string& file, LoadError& error)
{
    error = LoadError{file, 0, 0, {}};
    try {
        // Syntax errors arrive as toml::parse_error and mistakes in the content as Invalid. Both
        // become a LoadError here, while other exceptions pass through to the caller.
        const toml::table root = toml::parse(toml, file);
        return readExercise(root, file);
    } catch (const toml::parse_error& e) {
        error.line = static_cast<int>(e.source().begin.line);
        error.column = static_cast<int>(e.source().begin.column);
        error.message = std::string(e.description());
    } catch (const Invalid& e) {
        error.line = static_cast<int>(e.where.line);
        error.column = static_cast<int>(e.where.column);
        error.message = e.message;
    }
    return std::nullopt;
}

std::optional<Exercise> loadExercise(const std::string& path, LoadError& error)
{
    // Binary mode hands the bytes to the parser unchanged, line ends included.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        error = LoadError{path, 0, 0, "cannot read the file"};
        return std::nullopt;
    }
    return parseExercise(text.str(), path, error);
}

} // namespace bytebench::exercise
