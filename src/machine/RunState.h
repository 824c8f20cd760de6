#pragma once
// Everything a run changes on the machine, as one value (RunState), and the hook through
// which a recorder hears of every input that is not a plain step (RunRecorder).
//
// A run changes the registers, the cells' bytes (and with them their texts), the status
// line, the selection, the list file (error lines), the device models and the step count.
// Settings (clock and timer intervals), window visibility and the assembly itself are
// not run state: an Assemble or New starts a new history.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/Frontend.h"
#include "machine/StopReason.h"
#include "peripherals/Devices.h"

namespace bytebench {

// The fields of a memory cell's record that a run may change (TokNode). An assembly
// gives every cell a record; `present` is false only for a cell without one.
struct CellState {
    std::int32_t sourcePos = 0;
    std::int32_t sourceLen = 0;
    std::int16_t value = 0;
    bool present = false;
    bool unresolved = false;
    bool runtimeWritten = false;
    friend bool operator==(const CellState&, const CellState&) = default;
};

struct RunState {
    // Execution.
    std::array<std::int16_t, 8> registers{}; // AL..SR as the engine holds them
    std::array<CellState, 256> cells{};
    std::uint64_t steps = 0; // Machine::stepCount()
    bool mayRun = false;     // false after a run-time error until the next Assemble
    StopReason lastStop = StopReason::None;

    // Display: the status line, the register labels, the editor selection.
    std::string statusText; // shown when statusSourcePos < 0
    std::int32_t statusSourcePos = -1;
    std::int32_t statusSourceLen = 0;
    StatusStyle statusStyle = StatusStyle::Idle;
    std::int32_t statusCountdown = 0;
    std::uint8_t highlighted = 0; // bit n: register label n lit
    bool srLongForm = true;
    std::int32_t selectionStart = 0;
    std::int32_t selectionLength = 0;
    std::int32_t lastShownIP = 0; // the current-instruction display's memory (settled)

    // List file: its length and the lines added since the assembly (error reports).
    std::uint64_t listLineCount = 0;
    std::vector<std::string> runListLines;

    // Device models.
    TrafficLights trafficLights;
    SevenSegment sevenSegment;
    Heater heater;
    Snake snake;
    Stepper stepper;

    friend bool operator==(const RunState&, const RunState&) = default;
};

// What a recorder attached to a Machine (Machine::setRunRecorder) hears of. With none
// attached the machine runs exactly as without it. Steps themselves are not reported one
// by one: a recorder sees a batch begin and end and counts the steps from
// Machine::stepCount(). Everything else that changes the run state is reported before it
// acts (ticks, CPU Reset) or, where the log cannot replay it, as edited().
class RunRecorder {
public:
    virtual ~RunRecorder() = default;

    // step() or a silent batch (runSilently) is about to execute steps. The answer caps
    // a silent batch (the steps until the recorder wants the state again); step()
    // executes its one step whatever the answer. Never 0.
    virtual std::uint64_t beforeSteps() = 0;
    // After that step() or batch (also when it executed none, e.g. a keyboard wait
    // that got no key), once the debugger has seen it.
    virtual void stepsDone() = 0;

    // Inputs between steps, each reported just before it acts.
    virtual void timerInterrupt() = 0;               // the hardware timer interrupts (running, I set)
    virtual void heaterTick() = 0;                   // one heater tick
    virtual void heaterSet(const Heater& state) = 0; // many heater ticks at once: their result
    virtual void statusTick() = 0;                   // the status countdown counts down (it is > 0)
    virtual void cpuReset() = 0;                     // the CPU Reset command

    // During a step: what the keyboard wait of IN 00 got (a key, Esc, or kNoKey).
    virtual void keyRead(int key) = 0;

    // The run state changed in a way no replay of steps and ticks brings back (Run,
    // Continue, Edit, a debugger's stop, a status text set from outside, a restore). The
    // recorder takes the state as it stands before the next input.
    virtual void edited() = 0;
    // A run or a Step came to rest: the machine is not running now. A mark only; what
    // the stop changed is reported as edited() where a replay would not bring it back.
    virtual void stopped() = 0;
    // Assemble, New, or the records freed: the cells the history speaks of are gone.
    virtual void cleared() = 0;
};

} // namespace bytebench
