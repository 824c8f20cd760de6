#pragma once
// The one interface through which the core talks to whatever shows it: the Qt
// workbench, the headless CLI, or a test. Every operation has a do-nothing default,
// so a front end overrides only what it shows. The core never reads a clock and never
// blocks: the keyboard wait of IN 00 is a state of the machine that the front end
// answers, now or later (keyWaitStarted).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bytebench {

struct TokNode;
class ListText;

// Windows whose visibility the core decides (the one-peripheral-at-a-time rule).
// The first six form the device group, in the order the rule closes them.
enum class PeripheralWindow : std::uint8_t {
    TrafficLights,
    SevenSegment,
    Stepper,
    Maze,
    Heater,
    Vdu,
    RamView,
};
inline constexpr int kPeripheralWindowCount = 7;
inline constexpr int kDeviceGroupCount = 6;

// Window captions, the texts a user and the headless report see. The RAM view's
// caption follows its tab; it starts on the first.
inline constexpr std::string_view kRamViewCaptions[3] = {"RAM Hexadecimal View", "RAM ASCII View",
                                                         "RAM SourceCode View"};
constexpr std::string_view peripheralCaption(PeripheralWindow w)
{
    constexpr std::string_view kCaptions[kPeripheralWindowCount] = {
        "Traffic Lights on Port One", "Seven Segment Displays",
        "Stepper Motor - Port 5",     "Snake and Maze",
        "Heater and Thermostat",      "VDU C0..FF",
        kRamViewCaptions[0],
    };
    return kCaptions[static_cast<int>(w)];
}

// Device models that report a change of state for their pictures.
enum class Device : std::uint8_t { TrafficLights, SevenSegment, Heater, Snake, Stepper };

// Colour pairs of the status line.
enum class StatusStyle : std::uint8_t {
    Idle,     // black on the button face: the current instruction, the cleared line
    Error,    // yellow on red
    Halted,   // red on yellow
    Progress, // yellow on dark green (0, 128, 0): assembly phases, "Saved "
};

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kDarkGreen{0, 128, 0};
inline constexpr Rgb kBlack{0, 0, 0};

// What one command or step wrote, reported once at its end.
struct Changes {
    std::uint8_t registers = 0;           // bit n: register code n was written
    std::array<std::uint64_t, 4> cells{}; // bit a: memory cell a was written
    bool status = false;                  // the status line changed
    bool selection = false;               // the editor selection moved

    bool any() const { return registers || status || selection || (cells[0] | cells[1] | cells[2] | cells[3]); }
    bool cellWritten(int a) const { return (cells[a >> 6] >> (a & 63)) & 1U; }
};

// A key answer to the keyboard wait: a character code 00..FF, or kNoKey when no key can
// come (the headless runner has run out of keys). Esc is the character 1B.
inline constexpr int kNoKey = -1;
inline constexpr int kEscKey = 0x1B;

// The keyboard wait as its front end is handed it when the wait begins.
class KeyWait {
public:
    // The key for the IN: a character code 00..FF or kNoKey (Machine::answerKey).
    virtual void answer(int code) = 0;

protected:
    ~KeyWait() = default;
};

class Frontend {
public:
    virtual ~Frontend() = default;

    // Source document. Positions are character offsets in the text with CR LF breaks.
    virtual std::string sourceText() { return {}; }
    virtual bool saveSource() { return false; }
    virtual void setEditorReadOnly(bool /*readOnly*/) {}
    virtual void showSourcePage() {}
    // End of Assemble: focus the editor, make it editable, clear its modified mark.
    virtual void assemblyFinished() {}

    // List file: the core holds the lines; these say which ones changed.
    virtual void listCleared() {}
    virtual void listLineAppended(int /*index*/) {}
    virtual void listLineChanged(int /*index*/) {}
    // A streamed list file (ListFile::setStreamed): the first count lines of
    // `lines`, which nothing can change any more, in order. The machine forgets them
    // when this returns.
    virtual void listLinesFinal(const ListText& /*lines*/, std::size_t /*count*/) {}

    // Status line, registers, cells and the selection, once per command or step.
    // Read captions and texts back from the machine while handling it. The record is
    // the machine's own, cleared when this returns: copy what must outlive the call.
    virtual void machineChanged(const Changes& /*changes*/) {}

    virtual void peripheralVisibilityChanged(PeripheralWindow /*w*/, bool /*visible*/) {}
    virtual void deviceChanged(Device /*d*/) {}
    virtual void refreshViews() {}
    virtual void clockIntervalChanged() {}
    virtual void hardwareTimerIntervalChanged() {}

    // Every error report, as it happens (the status line and list file show it too).
    // token is null when the report concerns no token.
    virtual void errorReported(const std::string& /*message*/, const TokNode* /*token*/) {}

    // IN 00 found no key: the machine waits (Machine::keyWaiting()), not running, and
    // nothing executes until the answer. A front end with a key at hand answers through
    // `wait` before it returns, and the step goes on at once (the headless runner's keys,
    // a replayed journal, an exercise's keys). One that asks its user returns at once
    // and answers later with Machine::answerKey; the step that met the IN ends there and
    // the answer finishes it. By default no key can come.
    virtual void keyWaitStarted(KeyWait& wait) { wait.answer(kNoKey); }
    // The wait is over: answered, or given up by a command that leaves the IN undone
    // (Run, CPU Reset, Assemble, New, a rewind). Comes before the IN's own reports.
    virtual void keyWaitEnded() {}
    // Modal "Divide by zero error." with an OK button.
    virtual void divideByZero() {}
    virtual void beep() {}
};

} // namespace bytebench
