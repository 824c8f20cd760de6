#pragma once
// An exercise: what the student is told, how the machine is set up, how long a
// submission may run, and the checks that mark it. Loaded from a TOML file whose
// vocabulary docs/exercises.md describes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bytebench::exercise {

// What an exercise file may hold at most. A file is written by a teacher but may come
// from anywhere: each bound keeps one file from costing a class's marking, or the
// workbench that shows it, more than a moment. docs/exercises.md gives the reasons.
inline constexpr std::size_t kMaxExerciseFileBytes = 1024 * 1024;
// Levels of tables and arrays as written: each part of a [table.name] or a dotted key,
// and each [ or { of a value. The TOML reader recurses once a level.
inline constexpr int kMaxExerciseNesting = 32;
inline constexpr std::uint64_t kMaxExerciseSteps = 100'000'000;      // [limits] steps and every step count
inline constexpr std::uint64_t kMaxExerciseTimeMs = 100'000'000'000; // [limits] time_ms and every time
inline constexpr std::size_t kMaxExerciseChecks = 500;
inline constexpr std::size_t kMaxTitleLength = 200;        // characters, as for check names
inline constexpr std::size_t kMaxDescriptionLength = 4096; // characters
inline constexpr std::size_t kMaxCheckMessageLength = 1000;
inline constexpr std::size_t kMaxKeys = 65536;     // [machine] keys
inline constexpr std::size_t kMaxListLength = 256; // port writes, seven-segment sequences
inline constexpr double kMaxTemperature = 1000.0;  // heater min and max, either sign
// A check's points, kept in hundredths so that sums are exact: at most 1000 points, in
// steps of 0.01.
inline constexpr std::int64_t kMaxCheckPoints = 1000;
inline constexpr std::int64_t kDefaultCheckPoints = 100; // hundredths: 1 point

enum class CheckKind : std::uint8_t {
    Stop,         // how the run ended
    Register,     // a register at the end
    Flag,         // a flag of SR at the end
    Ram,          // cells at the end
    Port,         // the bytes written to a port, in order
    Vdu,          // a text on the screen
    Heater,       // the temperature in a range after settling
    Snake,        // the head reaching a square, optionally without touching a wall
    Stepper,      // the rotor reaching an angle
    SevenSegment, // the digits shown, in order
    Interrupts,   // how many interrupts were taken
};

enum class PortMatch : std::uint8_t { Exact, Start, Contains, Cycle };
enum class When : std::uint8_t { End, Ever };

struct CheckRule {
    CheckKind kind = CheckKind::Stop;
    std::string message;                       // shown when the check fails
    std::string name;                          // what it checks, in a few words (generated when absent)
    int line = 0;                              // of its [[check]] table in the exercise file
    std::int64_t points = kDefaultCheckPoints; // hundredths of a point, when it passes
    // When a grading platform shows it to the student: visible, hidden, after_due_date or
    // after_published; empty when the file does not say.
    std::string visibility;

    // Decided in time: the pass must come at or before these (0: no bound).
    std::uint64_t withinSteps = 0;
    std::uint64_t beforeMs = 0;

    // Stop: any of these reasons.
    std::vector<std::string> stops;
    // Register / Flag: code (0..6) or flag bit; expected byte or flag state.
    int reg = 0;
    int expected = 0;
    bool flagSet = true;
    // Ram: first address and the bytes expected from it.
    int address = 0;
    std::vector<std::uint8_t> bytes;
    // Port.
    int port = 0;
    PortMatch match = PortMatch::Exact;
    int cycles = 1;
    std::uint64_t minGapSteps = 0, maxGapSteps = 0, minGapMs = 0, maxGapMs = 0;
    // Vdu: row, column and text; Stepper: angle; both with when.
    int row = 0, column = 0;
    std::string text;
    When when = When::End;
    int angle = 0;
    // Heater.
    double minTemperature = 0.0, maxTemperature = 40.0;
    std::uint64_t afterMs = 0;
    // Snake: the 40-pixel square (column, row) of the field, and whether walls count.
    int squareX = 0, squareY = 0;
    bool avoidWalls = false;
    // SevenSegment: "left", "right" or "both"; each entry one shown state, in order.
    std::string digit = "both";
    std::vector<std::string> sequence;
    // Interrupts: "timer", "software" or "any", at least this many.
    std::string source = "any";
    int minCount = 1;
};

struct Exercise {
    std::string file; // where it was loaded from
    std::string title;
    std::string description;
    std::string starter; // starter source, CR LF; empty when none
    int clockMs = 1000;
    int hwTimerMs = 5000;
    std::string keys; // what IN 00 reads, one byte per key
    std::uint64_t maxSteps = 100000;
    std::uint64_t maxTimeMs = 0; // 0: no bound
    std::vector<CheckRule> checks;
    bool givesPoints = false; // some check has `points`

    // The most points a submission can score, in hundredths.
    std::int64_t maxPoints() const
    {
        std::int64_t total = 0;
        for (const CheckRule& c : checks)
            total += c.points;
        return total;
    }
};

// Hundredths of a point as the shortest decimal: 100 is "1", 150 "1.5", 5 "0.05".
std::string pointsText(std::int64_t hundredths);

// FILE:LINE:COL: error: MESSAGE, as compilers write it.
struct LoadError {
    std::string file;
    int line = 0, column = 0;
    std::string message;
    std::string text() const;
};

// nullopt with error filled when the text is not TOML or not a valid exercise. A file
// is read only when it is a regular file of at most kMaxExerciseFileBytes.
std::optional<Exercise> parseExercise(std::string_view toml, const std::string& file, LoadError& error);
std::optional<Exercise> loadExercise(const std::string& path, LoadError& error);

// The nesting of a TOML text as the loader counts it against kMaxExerciseNesting, up to
// the first level deeper than `limit`. toml++ never builds a tree more than twice as
// deep as this count.
int tomlNesting(std::string_view toml, int limit);

} // namespace bytebench::exercise
