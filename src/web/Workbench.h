#pragma once
// The browser's workbench: one machine with its debugger, its rewind recorder, the live
// checks of an exercise and the window's clock, driven by a page through the JavaScript
// API (web/Bindings.cpp, docs/web-api.md). It is the page's front end: what the core
// reports is kept as events, handed to the page's listener in order once the command that
// made them has returned (so a listener may read anything back, or issue a command).
//
// Texts are the core's single bytes; positions are offsets in the CR LF text.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debugger/Debugger.h"
#include "debugger/Rewind.h"
#include "machine/Machine.h"
#include "machine/SourceText.h"
#include "processor/VirtualRun.h"
#include "web/WebEvent.h"
#include "web/WindowPictures.h"

namespace bytebench::exercise {
struct Exercise;
class LiveChecks;
} // namespace bytebench::exercise

namespace bytebench::web {

// One watch as the page lists it: the text it was made from and the debugger's watch.
struct Watch {
    std::string text;
    bool cell = true;
    CellWatch cells;
    PortWatch port;
};

class Workbench final : public Frontend {
public:
    Workbench();
    ~Workbench() override;
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    Machine& machine() { return machine_; }
    const Machine& machine() const { return machine_; }
    Debugger& debugger() { return debugger_; }
    Rewind& rewind() { return rewind_; }
    WindowPictures& pictures() { return pictures_; }

    // ---- Source document -------------------------------------------------------------
    void setSource(std::string text);
    const std::string& source() const { return text_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    // New (after the page's own question): every record freed, an empty untitled text.
    void newSource();
    // The Edit button: back to edit mode, the device windows closed.
    void edit();
    const std::string& fileName() const { return fileName_; }

    // ---- Commands --------------------------------------------------------------------
    bool assemble(); // true: the assembly succeeded
    void step();
    void run();
    void continueRun();
    void stop();
    void cpuReset();
    // The debugger's step commands, carried on with Step or Continue as they answer.
    void stepOver();
    void stepOut();
    void runToLine(int line);
    // Wall time passed since the last call, in ms: the timers' ticks that came due meanwhile.
    void advance(double ms);

    // ---- Clock -----------------------------------------------------------------------
    void setClockInterval(int ms);
    void slower();
    void faster();
    // "Clock 2 ms", while the program runs with the steps it made per second of wall
    // time over the last few seconds: "Clock 2 ms, 498 steps/s".
    std::string clockText() const;
    void setHardwareTimerInterval(int ms);

    // ---- Windows ---------------------------------------------------------------------
    void showWindow(PeripheralWindow w);
    void hideWindow(PeripheralWindow w);
    void setRamViewTab(int tab); // 0 hexadecimal, 1 ASCII, 2 source
    int ramViewTab() const { return ramViewTab_; }
    std::string caption(PeripheralWindow w) const;

    // ---- Breakpoints and watches -----------------------------------------------------
    bool toggleBreakpoint(int line);
    // "C0", "C0-CF" (cells written), "port 3", "port 3 in", "port 3 out" (ports used).
    // Empty when added; else why not.
    std::string addWatch(const std::string& text);
    void removeWatch(std::size_t index);
    const std::vector<Watch>& watches() const { return watches_; }
    // The cells' bytes in hex ("3F", "00 01 02"); a port watch has none.
    std::string watchValue(const Watch& w) const;

    // ---- Rewind ----------------------------------------------------------------------
    bool stepBack();
    bool stepForward();
    bool backToPreviousStop();

    // ---- Keyboard wait ---------------------------------------------------------------
    bool keyWaiting() const { return machine_.keyWaiting(); }
    // The key for the waiting IN 00, a character code 00..FF (Esc 1B); false, and nothing
    // done, when no wait is open or the code is none.
    bool answerKey(int code);

    // ---- Exercises -------------------------------------------------------------------
    // Empty when loaded; else the loader's FILE:LINE:COL: error: MESSAGE.
    std::string loadExercise(const std::string& toml, const std::string& file);
    const exercise::Exercise* exercise() const { return exercise_.get(); }
    const exercise::LiveChecks* liveChecks() const { return live_.get(); }
    // The exercise file as loaded, for Check.
    const std::string& exerciseToml() const { return exerciseToml_; }
    // The exercise closed: its checks stop, the intervals in force before it come back.
    void closeExercise();

    // ---- Events ----------------------------------------------------------------------
    // Called with each event once the outermost command has returned.
    std::function<void(const WebEvent&)> listener;
    // Every command enters through a Scope: the events it made go out when the
    // outermost one closes.
    class Scope {
    public:
        explicit Scope(Workbench& wb) : wb_(wb)
        {
            if (wb_.depth_++ == 0)
                wb_.locator_ = LineLocator(); // a command's reports come in source order
        }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Workbench& wb_;
    };

    // ---- Frontend --------------------------------------------------------------------
    std::string sourceText() override { return text_; }
    void setEditorReadOnly(bool readOnly) override;
    void listCleared() override;
    void listLineAppended(int index) override;
    void listLineChanged(int index) override;
    void machineChanged(const Changes& changes) override;
    void peripheralVisibilityChanged(PeripheralWindow w, bool visible) override;
    void deviceChanged(Device d) override;
    void clockIntervalChanged() override;
    void hardwareTimerIntervalChanged() override;
    void errorReported(const std::string& message, const TokNode* token) override;
    void keyWaitStarted(KeyWait& wait) override;
    void keyWaitEnded() override;
    void divideByZero() override;
    void beep() override;

private:
    void post(WebEvent event);
    void dispatch();
    // A rewind command: its reports are held back, and the whole state is told after.
    bool restore(Rewind::Command command);
    void tellWholeState();
    void applyWatches();
    void resume(Resume how);
    // After a command: a run that has ended is told with its reason.
    void noteRunState();
    Scheduler::Moment periodNs(int ms) const;
    // The clock's rate: a sample of the step count at most once a second while running.
    void sampleClock();

    std::string text_;
    std::string fileName_ = "untitled.asm";

    Machine machine_{this};
    Debugger debugger_{machine_};
    Rewind rewind_{machine_};
    WindowPictures pictures_{machine_, rewind_};
    Scheduler scheduler_{machine_, kNsPerMs};
    static constexpr Scheduler::Moment kNsPerMs = 1'000'000;
    static constexpr std::uint64_t kMaxCatchUp = 8;
    Scheduler::Moment now_ = 0;       // ns since the workbench was made
    Scheduler::Moment clockWake_ = 0; // the CPU clock's next wake-up
    bool wasRunning_ = false;
    bool stopCommanded_ = false;

    struct Sample {
        Scheduler::Moment at;
        std::uint64_t steps;
    };
    std::deque<Sample> samples_; // the last few seconds' samples; empty while stopped

    std::vector<Watch> watches_;
    int ramViewTab_ = 0;

    std::unique_ptr<exercise::Exercise> exercise_;
    std::unique_ptr<exercise::LiveChecks> live_;
    std::string exerciseToml_;
    struct Intervals {
        int clockMs, hwTimerMs;
    };
    std::optional<Intervals> usersIntervals_; // before the exercise's were put in force
    bool checksPosted_ = false;               // one "checks" event waits: the page reads them all anyway

    // The line and column of each error report: counted on from the last one, as an
    // assembly reports its errors in source order.
    LineLocator locator_;
    std::deque<WebEvent> events_;
    int depth_ = 0;
    bool dispatching_ = false;
    bool holdReports_ = false; // a rewind command is putting the machine back
};

} // namespace bytebench::web
