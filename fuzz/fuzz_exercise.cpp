// The exercise loader, in two modes:
//  - any text as an exercise file (the example exercises seed it). Whatever it holds, the loader
//    answers with an exercise within every bound of Exercise.h or with one short
//    message at a place in the text; and toml++ never builds a tree deeper than the
//    nesting the loader counted allows, which is what keeps its recursion bounded.
//  - a first byte 01: the rest choose an exercise in the loader's own vocabulary, each value at,
//    just past or far from its bound (NaN and the infinities among the numbers), in
//    plain, literal and multi-line strings; the loader must take it exactly when every
//    choice was within the rules, and refuse it otherwise.
#include <toml++/toml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exercise/Exercise.h"
#include "machine/SourceText.h"

namespace {

using namespace bytebench;
using namespace bytebench::exercise;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The depth of the containers (tables and arrays) under a node, without recursing.
int treeDepth(const toml::table& root)
{
    int deepest = 0;
    std::vector<std::pair<const toml::node*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        if (const toml::table* t = node->as_table())
            for (const auto& [key, child] : *t)
                stack.emplace_back(&child, child.is_table() || child.is_array() ? depth + 1 : depth);
        else if (const toml::array* a = node->as_array())
            for (const toml::node& child : *a)
                stack.emplace_back(&child, child.is_table() || child.is_array() ? depth + 1 : depth);
    }
    return deepest;
}

void checkBounds(const Exercise& ex)
{
    check(ex.title.size() <= kMaxTitleLength);
    check(ex.description.size() <= kMaxDescriptionLength);
    check(ex.keys.size() <= kMaxKeys);
    check(crLfToLf(ex.starter).size() <= kMaxSourceFileBytes);
    check(firstLineLongerThan(ex.starter, kMaxSourceLineLength) == 0);
    check(ex.maxSteps >= 1 && ex.maxSteps <= kMaxExerciseSteps);
    check(ex.maxTimeMs <= kMaxExerciseTimeMs);
    check(!ex.checks.empty() && ex.checks.size() <= kMaxExerciseChecks);
    for (const CheckRule& c : ex.checks) {
        check(c.message.size() <= kMaxCheckMessageLength && c.name.size() <= kMaxTitleLength);
        check(c.withinSteps <= kMaxExerciseSteps && c.beforeMs <= kMaxExerciseTimeMs);
        check(c.minGapSteps <= kMaxExerciseSteps && c.maxGapSteps <= kMaxExerciseSteps);
        check(c.minGapMs <= kMaxExerciseTimeMs && c.maxGapMs <= kMaxExerciseTimeMs && c.afterMs <= kMaxExerciseTimeMs);
        check(c.bytes.size() <= 256 && c.sequence.size() <= kMaxListLength && c.stops.size() <= 8);
        check(std::isfinite(c.minTemperature) && std::isfinite(c.maxTemperature));
        check(std::fabs(c.minTemperature) <= kMaxTemperature && std::fabs(c.maxTemperature) <= kMaxTemperature);
        check(c.minTemperature <= c.maxTemperature);
    }
}

// Loads the text; returns whether it loaded. Checks what holds of every answer.
bool load(std::string_view text)
{
    LoadError error;
    const std::optional<Exercise> ex = parseExercise(text, "f.toml", error);
    if (ex) {
        checkBounds(*ex);
        return true;
    }
    // One short message, at a place in the text or at none.
    check(!error.message.empty() && error.message.size() <= 400);
    check(error.line >= 0 && (error.line == 0) == (error.column == 0));
    check(error.text().size() <= 420);
    const bool deep = error.message.rfind("nested more than", 0) == 0;
    if (text.size() <= kMaxExerciseFileBytes)
        check(deep == (tomlNesting(text, kMaxExerciseNesting) > kMaxExerciseNesting));
    return false;
}

// What toml++ builds is never deeper than twice the loader's count, and no deeper than
// the count without arrays of tables (no "[[" in the text). Counted far past the
// loader's bound, so that a count too low shows on any text toml++ takes.
void checkNesting(std::string_view text)
{
    constexpr int kFar = 400; // the tree at most 800 deep: well within the stack
    const int counted = tomlNesting(text, kFar);
    if (counted > kFar)
        return;
    try {
        const toml::table parsed = toml::parse(text);
        const int depth = treeDepth(parsed);
        check(depth <= 2 * counted);
        if (text.find("[[") == std::string_view::npos)
            check(depth <= counted);
    } catch (const toml::parse_error&) {
    }
}

// The fuzz bytes, read one choice at a time; zeros when they run out.
struct Choices {
    std::string_view data;
    std::size_t at = 0;
    std::uint8_t byte() { return at < data.size() ? static_cast<std::uint8_t>(data[at++]) : 0; }
    bool done() const { return at >= data.size(); }
    unsigned below(unsigned n) { return byte() % n; }
};

class Generator {
public:
    explicit Generator(std::string_view data) : in_{data} {}

    // Returns the text and whether every choice was within the rules.
    std::pair<std::string, bool> exercise()
    {
        text_.clear();
        valid_ = true;
        if (in_.below(8) != 0) // a file with no title now and then
            pair("title", string(length(kMaxTitleLength), true));
        else
            valid_ = false;
        if (in_.below(2))
            pair("description", string(length(kMaxDescriptionLength), false));
        if (in_.below(4) == 0)
            starter();
        if (in_.below(2)) {
            text_ += "[machine]\n";
            if (in_.below(2))
                pair("clock_ms", integer(1, INT32_MAX));
            if (in_.below(2))
                pair("keys", string(length(kMaxKeys), false));
        }
        if (in_.below(2)) {
            text_ += "[limits]\n";
            if (in_.below(2))
                pair("steps", integer(1, static_cast<std::int64_t>(kMaxExerciseSteps)));
            if (in_.below(2))
                pair("time_ms", integer(1, static_cast<std::int64_t>(kMaxExerciseTimeMs)));
        }
        std::size_t checks = in_.below(16);
        if (checks == 0)
            valid_ = false; // at least one is needed
        else if (checks >= 14)
            checks = kMaxExerciseChecks + (checks - 14); // at the bound, one past it
        if (checks > kMaxExerciseChecks)
            valid_ = false;
        for (std::size_t i = 0; i < checks; ++i) {
            if (i < 16)
                check();
            else // the rest as short as a check can be
                text_ += "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"m\"\n";
        }
        if (text_.size() > kMaxExerciseFileBytes)
            valid_ = false;
        return {text_, valid_};
    }

private:
    Choices in_;
    std::string text_;
    bool valid_ = true;

    void pair(std::string_view key, const std::string& value) { text_ += std::string(key) + " = " + value + "\n"; }
    // A length at the bound or one past it now and then (long texts are slow to make and
    // to scan), else small or none.
    std::size_t length(std::size_t most)
    {
        std::size_t n;
        switch (in_.below(16)) {
        case 0: n = most; break;
        case 1: n = most + 1; break;
        case 2: n = 0; break;
        default: n = 1 + in_.below(24); break;
        }
        if (n > most)
            valid_ = false;
        return n;
    }
    // An integer within least..most or just outside it (or of the wrong type).
    std::string integer(std::int64_t least, std::int64_t most)
    {
        std::int64_t v;
        switch (in_.below(8)) {
        case 0: v = least; break;
        case 1: v = most; break;
        case 2: v = least - 1; break;
        case 3: v = most + 1; break;
        case 4: v = INT64_MAX; break;
        case 5: valid_ = false; return "1.5";
        default: v = least + in_.byte(); break;
        }
        if (v < least || v > most)
            valid_ = false;
        return std::to_string(v);
    }
    // A number of degrees: in range, out of it, NaN or an infinity.
    std::string number(double& value)
    {
        static const char* const kTexts[] = {"20",  "24.5", "-1000", "1000.0", "1000.5",
                                             "nan", "+inf", "-inf",  "1e300",  "0"};
        static const double kValues[] = {20, 24.5, -1000, 1000, 1000.5, NAN, INFINITY, -INFINITY, 1e300, 0};
        const unsigned i = in_.below(10);
        value = kValues[i];
        if (!(std::fabs(value) <= kMaxTemperature))
            valid_ = false;
        return kTexts[i];
    }
    // `n` characters of the machine's text in one of TOML's four string forms.
    std::string string(std::size_t n, bool oneLine)
    {
        const unsigned form = in_.below(oneLine ? 2 : 4);
        std::string body;
        int quotes = 0; // raw quotes in a row: three would end a multi-line string
        for (std::size_t i = 0; i < n; ++i) {
            // A choice a character for the first few, plain letters after them.
            const unsigned pick = i < 32 ? in_.byte() % 8 : 7;
            if (form == 1 || form == 3) { // literal: no escapes
                body += pick == 0 ? "\xC3\xA9" : pick == 1 && form == 3 && i > 0 && i + 1 < n ? "\n" : "w";
                continue;
            }
            const int before = quotes;
            quotes = 0;
            switch (pick) {
            case 0: body += "\\u00E9"; break;
            case 1: body += "\\\""; break;
            case 2: body += "\\\\"; break;
            case 3: body += form == 2 && i > 0 ? "\n" : "\\n"; break;
            case 4:
                if (in_.below(16) == 0) {
                    body += "\\u20AC"; // beyond Latin-1
                    valid_ = false;
                    break;
                }
                body += "#";
                break;
            case 5:
                // Raw quotes only inside a multi-line string, never three in a row nor last.
                if (form == 2 && before < 2 && i + 1 < n) {
                    body += "\"";
                    quotes = before + 1;
                } else {
                    body += "q";
                }
                break;
            default: body += "a"; break;
            }
        }
        switch (form) {
        case 0: return "\"" + body + "\"";
        case 1: return "'" + body + "'";
        case 2: return "\"\"\"" + body + "\"\"\"";
        default: return "'''" + body + "'''";
        }
    }
    void starter()
    {
        // Short lines, or one line at the editor's bound or one past it.
        unsigned shape = in_.below(8);
        shape = shape < 3 ? shape : 0;
        std::string body = "Start:\\n\\tJMP\\tStart\\n";
        if (shape > 0) {
            body += std::string(kMaxSourceLineLength - 1 + shape, 'x') + "\\n";
            if (shape == 2)
                valid_ = false;
        }
        pair("starter", "\"" + body + "\"");
    }
    void check()
    {
        text_ += "[[check]]\n";
        static const char* const kKinds[] = {"stop",   "register", "flag",    "ram",           "port",       "vdu",
                                             "heater", "snake",    "stepper", "seven_segment", "interrupts", "lamp"};
        const unsigned kind = in_.below(12);
        pair("kind", std::string("\"") + kKinds[kind] + "\"");
        if (in_.below(16) == 0)
            valid_ = false; // no message
        else
            pair("message", string(std::max<std::size_t>(1, length(kMaxCheckMessageLength)), true));
        if (in_.below(4) == 0)
            pair("name", string(length(kMaxTitleLength), true));
        if (in_.below(4) == 0)
            pair("within_steps", integer(1, static_cast<std::int64_t>(kMaxExerciseSteps)));
        if (in_.below(4) == 0)
            pair("before_ms", integer(1, static_cast<std::int64_t>(kMaxExerciseTimeMs)));
        switch (kind) {
        case 0: {
            static const char* const kStops[] = {"\"halt\"", "\"error\"", "\"step-limit\"", "\"time-limit\""};
            const std::size_t n = in_.below(12);
            if (n == 0) {
                pair("is", kStops[in_.below(4)]);
                break;
            }
            std::string list = "[";
            for (std::size_t i = 0; i < n; ++i)
                list += std::string(i ? ", " : "") + kStops[in_.below(4)];
            pair("is", list + "]");
            if (n > 8)
                valid_ = false;
            break;
        }
        case 1:
            pair("register", "\"AL\"");
            pair("equals", integer(-128, 255));
            break;
        case 2: pair("flag", "\"Z\""); break;
        case 3:
            pair("address", integer(0, 254));
            pair("bytes", "[1, 2]");
            break; // two bytes: 254 the last
        case 4: {
            pair("port", integer(0, 15));
            const std::size_t n = std::max<std::size_t>(1, length(kMaxListLength));
            std::string list = "[";
            for (std::size_t i = 0; i < n; ++i)
                list += std::string(i ? "," : "") + std::to_string(in_.byte());
            pair("writes", list + "]");
            if (in_.below(2))
                pair("max_gap_steps", integer(0, static_cast<std::int64_t>(kMaxExerciseSteps)));
            if (in_.below(2))
                pair("min_gap_ms", integer(0, static_cast<std::int64_t>(kMaxExerciseTimeMs)));
            break;
        }
        case 5: pair("text", "\"hi\""); break;
        case 6: {
            double low = 0, high = 40;
            if (in_.below(2))
                pair("min", number(low));
            if (in_.below(2))
                pair("max", number(high));
            if (low > high)
                valid_ = false;
            if (in_.below(2))
                pair("after_ms", integer(0, static_cast<std::int64_t>(kMaxExerciseTimeMs)));
            break;
        }
        case 7: pair("square", "[1, 2]"); break;
        case 8: pair("angle", integer(-1000000, 1000000)); break;
        case 9: {
            const std::size_t n = std::max<std::size_t>(1, length(kMaxListLength));
            std::string list = "[";
            for (std::size_t i = 0; i < n; ++i)
                list += std::string(i ? "," : "") + "\"" + std::to_string(10 + in_.below(90)) + "\"";
            pair("sequence", list + "]");
            break;
        }
        case 10: pair("min", integer(0, 1000000000)); break;
        default: valid_ = false; break; // no such kind
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size == 0 || data[0] != 0x01) {
        load(bytes);
        checkNesting(bytes);
        return 0;
    }
    const auto [text, valid] = Generator(bytes.substr(1)).exercise();
    check(load(text) == valid);
    checkNesting(text);
    return 0;
}
