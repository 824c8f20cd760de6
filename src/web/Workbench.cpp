#include "web/Workbench.h"

#include <cmath>

#include "exercise/Exercise.h"
#include "exercise/LiveChecks.h"
#include "machine/NumberText.h"
#include "machine/SourceText.h"

namespace bytebench::web {

Workbench::Scope::~Scope()
{
    if (--wb_.depth_ == 0) {
        wb_.noteRunState();
        wb_.dispatch();
    }
}

Workbench::Workbench()
{
    scheduler_.setRewind(&rewind_);
    scheduler_.start(now_);
    scheduler_.hardwareTimerIntervalChanged(now_);
    clockWake_ = periodNs(machine_.ports().clockInterval());
}

Workbench::~Workbench()
{
    if (live_)
        live_->unwatch(machine_);
    machine_.setFrontend(nullptr);
}

// ---- Events --------------------------------------------------------------------------

void Workbench::post(WebEvent event)
{
    if (holdReports_)
        return;
    events_.push_back(std::move(event));
}

void Workbench::dispatch()
{
    // The listener (the API's queue for the page, src/web/Bindings.cpp) only keeps them:
    // the page's own listener runs after the command has returned (src/web/events.js).
    if (dispatching_)
        return;
    dispatching_ = true;
    while (!events_.empty()) {
        const WebEvent event = std::move(events_.front());
        events_.pop_front();
        if (event.type == WebEvent::Type::Checks)
            checksPosted_ = false;
        if (listener)
            listener(event);
    }
    dispatching_ = false;
}

void Workbench::noteRunState()
{
    // A run paused by a keyboard wait goes on with the answer: it has not ended, unless
    // Stop ended it meanwhile.
    if (machine_.keyWaiting() && !stopCommanded_) {
        sampleClock();
        return;
    }
    const bool running = machine_.running();
    if (wasRunning_ && !running) {
        WebEvent e{WebEvent::Type::Stopped};
        const StopReason reason = machine_.lastStop();
        // A run that ends with no reason of the machine's was stopped (a keyboard wait
        // given up by a command is one), or was a step command of the debugger's that is
        // done.
        if (reason != StopReason::None && reason != StopReason::KeysExhausted && !stopCommanded_)
            e.text = stopName(reason);
        else if (!stopCommanded_ && debugger_.lastEvent().kind == DebugEvent::Kind::StepDone)
            e.text = "step-done";
        else
            e.text = "stop";
        post(std::move(e));
    }
    if (running != wasRunning_)
        samples_.clear();
    wasRunning_ = running;
    stopCommanded_ = false;
    if (!running)
        debugger_.clearEvent(); // told: the next run's end has its own
    sampleClock();
}

// ---- Source document -----------------------------------------------------------------

void Workbench::setSource(std::string text)
{
    Scope scope(*this);
    text_ = std::move(text);
    machine_.sourceEdited();
}

void Workbench::newSource()
{
    Scope scope(*this);
    text_.clear();
    fileName_ = "untitled.asm";
    machine_.newSource();
    machine_.sourceEdited();
}

void Workbench::edit()
{
    Scope scope(*this);
    machine_.edit();
}

// ---- Commands ------------------------------------------------------------------------

bool Workbench::assemble()
{
    Scope scope(*this);
    machine_.assemble();
    return !machine_.needsAssembly();
}

void Workbench::step()
{
    Scope scope(*this);
    // A step recorded after the one gone back to is replayed, not executed anew.
    if (rewind_.stepReplays()) {
        restore(Rewind::Command::StepForward);
        return;
    }
    machine_.step();
}

void Workbench::run()
{
    Scope scope(*this);
    // From a step gone back to, the timers take up the phase recorded there.
    scheduler_.runPressed();
    machine_.run();
    wasRunning_ = true; // a run that ends in the command itself is told too
}

void Workbench::continueRun()
{
    Scope scope(*this);
    scheduler_.runPressed();
    machine_.continueRun();
    wasRunning_ = true;
}

void Workbench::stop()
{
    Scope scope(*this);
    machine_.stop();
    stopCommanded_ = true;
}

void Workbench::cpuReset()
{
    Scope scope(*this);
    machine_.cpuReset();
}

void Workbench::resume(Resume how)
{
    switch (how) {
    case Resume::Nothing: break;
    case Resume::Step: step(); break;
    case Resume::Continue: continueRun(); break;
    }
}

void Workbench::stepOver()
{
    Scope scope(*this);
    resume(debugger_.stepOver());
}

void Workbench::stepOut()
{
    Scope scope(*this);
    resume(debugger_.stepOut());
}

void Workbench::runToLine(int line)
{
    Scope scope(*this);
    resume(debugger_.runToLine(line));
}

void Workbench::advance(double ms)
{
    Scope scope(*this);
    if (!(ms > 0) || !std::isfinite(ms))
        ms = 0;
    now_ += static_cast<Scheduler::Moment>(std::llround(std::min(ms, 1e9) * static_cast<double>(kNsPerMs)));
    // The page wakes once a frame: each timer that came due since is one late wake-up,
    // and the scheduler makes up what the run missed (at most kMaxCatchUp clock ticks).
    // The CPU clock's wake-ups keep their rhythm as a periodic timer's do: the next a
    // period after the one due, or after now when that has passed too.
    const bool clock = clockWake_ <= now_;
    if (clock) {
        clockWake_ += periodNs(machine_.ports().clockInterval());
        if (clockWake_ <= now_)
            clockWake_ = now_ + periodNs(machine_.ports().clockInterval());
    }
    scheduler_.runUntil({now_, clock, kMaxCatchUp});
    scheduler_.takeRephased(); // every timer wakes with the next frame anyway
}

Scheduler::Moment Workbench::periodNs(int ms) const
{
    return static_cast<Scheduler::Moment>(ms > 0 ? ms : 1) * kNsPerMs;
}

// ---- Clock ---------------------------------------------------------------------------

void Workbench::setClockInterval(int ms)
{
    Scope scope(*this);
    if (ms >= 1)
        machine_.ports().setClockInterval(ms);
}

void Workbench::slower()
{
    Scope scope(*this);
    machine_.slow();
}

void Workbench::faster()
{
    Scope scope(*this);
    machine_.fast();
}

void Workbench::sampleClock()
{
    constexpr Scheduler::Moment kSampleNs = 1000 * kNsPerMs;
    constexpr std::size_t kSamplesKept = 5; // the rate is over the last 4 s at most
    if (!machine_.running()) {
        samples_.clear();
        return;
    }
    if (!samples_.empty() && now_ - samples_.back().at < kSampleNs)
        return;
    samples_.push_back({now_, machine_.stepCount()});
    if (samples_.size() > kSamplesKept)
        samples_.pop_front();
}

std::string Workbench::clockText() const
{
    std::string text = "Clock " + std::to_string(machine_.ports().clockInterval()) + " ms";
    if (samples_.size() >= 2) {
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        if (last.at > first.at && last.steps >= first.steps) {
            // A slow clock makes less than ten steps a second: tenths tell those apart.
            const double rate = double(last.steps - first.steps) * 1e9 / double(last.at - first.at);
            text += ", " + (rate < 10 ? fixedText(rate, 1) : std::to_string(std::llround(rate))) + " steps/s";
        }
    }
    return text;
}

void Workbench::setHardwareTimerInterval(int ms)
{
    Scope scope(*this);
    if (ms >= 1)
        machine_.ports().setHardwareTimerInterval(ms);
}

// ---- Windows -------------------------------------------------------------------------

void Workbench::showWindow(PeripheralWindow w)
{
    Scope scope(*this);
    machine_.ports().showPeripheral(w);
}

void Workbench::hideWindow(PeripheralWindow w)
{
    Scope scope(*this);
    machine_.ports().hidePeripheral(w);
}

void Workbench::setRamViewTab(int tab)
{
    if (tab >= 0 && tab < 3)
        ramViewTab_ = tab;
}

std::string Workbench::caption(PeripheralWindow w) const
{
    if (w == PeripheralWindow::RamView)
        return std::string(kRamViewCaptions[ramViewTab_]);
    return std::string(peripheralCaption(w));
}

// ---- Rewind --------------------------------------------------------------------------

bool Workbench::stepBack()
{
    Scope scope(*this);
    return restore(Rewind::Command::StepBack);
}

bool Workbench::stepForward()
{
    Scope scope(*this);
    return restore(Rewind::Command::StepForward);
}

bool Workbench::backToPreviousStop()
{
    Scope scope(*this);
    return restore(Rewind::Command::BackToPreviousStop);
}

bool Workbench::restore(Rewind::Command command)
{
    if (!rewind_.allows(command))
        return false;
    // The machine reports every part of what it puts back, and a replay after it may
    // change some again: the page hears the state it ends in, once.
    holdReports_ = true;
    const bool moved = rewind_.perform(command, &pictures_.trail());
    holdReports_ = false;
    if (moved) {
        pictures_.redraw();
        tellWholeState();
    }
    return moved;
}

void Workbench::tellWholeState()
{
    post({WebEvent::Type::ListCleared});
    const std::size_t lines = machine_.listFile().lines().size();
    for (std::size_t i = 0; i < lines; ++i) {
        WebEvent e{WebEvent::Type::ListLineAppended};
        e.index = static_cast<int>(i);
        post(e);
    }
    Changes all;
    all.registers = 0x7F;
    for (auto& word : all.cells)
        word = ~std::uint64_t{0};
    all.status = true;
    all.selection = true;
    machineChanged(all);
    for (const Device d :
         {Device::TrafficLights, Device::SevenSegment, Device::Heater, Device::Snake, Device::Stepper}) {
        WebEvent e{WebEvent::Type::DeviceChanged};
        e.device = d;
        post(e);
    }
}

// ---- Keyboard wait -------------------------------------------------------------------

bool Workbench::answerKey(int code)
{
    Scope scope(*this);
    // The page answers with a character code; no key (kNoKey) is the core's own answer.
    return code >= 0 && code <= 0xFF && machine_.answerKey(code);
}

// ---- Exercises -----------------------------------------------------------------------

std::string Workbench::loadExercise(const std::string& toml, const std::string& file)
{
    Scope scope(*this);
    exercise::LoadError error;
    std::optional<exercise::Exercise> loaded = exercise::parseExercise(toml, file, error);
    if (!loaded)
        return error.text();
    if (live_)
        live_->unwatch(machine_);
    exercise_ = std::make_unique<exercise::Exercise>(std::move(*loaded));
    exerciseToml_ = toml;
    live_ = std::make_unique<exercise::LiveChecks>(*exercise_);
    live_->watch(machine_);
    live_->changed = [this] {
        if (!checksPosted_) {
            checksPosted_ = true;
            post({WebEvent::Type::Checks});
        }
    };
    // The exercise's clocks are in force while it is open, as Check runs with them.
    if (!usersIntervals_)
        usersIntervals_ = Intervals{machine_.ports().clockInterval(), machine_.ports().hardwareTimerInterval()};
    machine_.ports().setClockInterval(exercise_->clockMs);
    machine_.ports().setHardwareTimerInterval(exercise_->hwTimerMs);
    post({WebEvent::Type::Checks});
    return {};
}

void Workbench::closeExercise()
{
    Scope scope(*this);
    if (!exercise_)
        return;
    live_->unwatch(machine_);
    live_.reset();
    exercise_.reset();
    exerciseToml_.clear();
    if (usersIntervals_) {
        machine_.ports().setClockInterval(usersIntervals_->clockMs);
        machine_.ports().setHardwareTimerInterval(usersIntervals_->hwTimerMs);
        usersIntervals_.reset();
    }
    post({WebEvent::Type::Checks});
}

} // namespace bytebench::web
