// The main window's clock: wall time turned into the moments of the four timers' ticks.
// The ticks live on one Timeline (machine/Timeline.h), in ns since the window was made;
// a QTimer per timer only wakes the window at the moment of its tick (precise timers, so
// none wakes it early). Every wake-up takes the ticks that have come due, in the
// timeline's order, so ticks that fell due together are taken as in the headless
// runner's virtual time: heater, status clear, hardware timer, CPU clock. A tick taken
// from another timer's wake-up is not taken again at its own.
#include <QTimer>
#include <algorithm>

#include "machine/Machine.h"
#include "workbench/MainWindow.h"
#include "workbench/debug/DebugController.h"
#include "workbench/debug/RewindController.h"

namespace bytebench {

void MainWindow::createTimers()
{
    timerCPU_ = new QTimer(this);
    timerCPU_->setTimerType(Qt::PreciseTimer);
    connect(timerCPU_, &QTimer::timeout, this, &MainWindow::timerCPUTimer);
    frameTimer_ = new QTimer(this);
    frameTimer_->setSingleShot(true);
    frameTimer_->setInterval(kFrameMs);
    connect(frameTimer_, &QTimer::timeout, this, &MainWindow::showDeferred);
    for (const Timer t : {Timer::Heater, Timer::StatusClear, Timer::HardwareTimer}) {
        auto* timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, t] { timerWoke(t); });
        (t == Timer::Heater ? heaterTimer_ : t == Timer::StatusClear ? timerStatusClear_ : timerHW_) = timer;
    }

    // All of them tick from now to the end; what a tick does depends on the machine. Each
    // QTimer starts after its first moment is set, so that it never wakes before it.
    wallClock_.start();
    for (const Timer t : {Timer::Heater, Timer::StatusClear}) {
        timers_.setDue(t, clockNow() + timers_.period(t));
        wakeUpTimer(t)->start(periodMs(t));
    }
    clockIntervalChanged();
    hardwareTimerIntervalChanged();
}

Timeline::Moment MainWindow::clockNow() const
{
    return static_cast<Timeline::Moment>(std::max<qint64>(0, clock_ ? clock_() : wallClock_.nsecsElapsed()));
}

QTimer* MainWindow::wakeUpTimer(Timer timer) const
{
    switch (timer) {
    case Timer::Heater: return heaterTimer_;
    case Timer::StatusClear: return timerStatusClear_;
    case Timer::HardwareTimer: return timerHW_;
    case Timer::Clock: break;
    }
    return timerCPU_;
}

int MainWindow::periodMs(Timer timer) const
{
    switch (timer) {
    case Timer::Heater: return static_cast<int>(kHeaterPeriodMs);
    case Timer::StatusClear: return static_cast<int>(kStatusPeriodMs);
    case Timer::HardwareTimer: return qMax(1, machine_->ports().hardwareTimerInterval());
    case Timer::Clock: break;
    }
    // The settings never give 0 or less; should anything else, the timer still waits 1 ms.
    return qMax(1, machine_->ports().clockInterval());
}

void MainWindow::timerCPUTimer()
{
    // One step per clock tick, in order. A busy system delivers some ticks late and Qt
    // then drops them. The clock counts its ticks from the start of the run and makes up
    // the missed ones, each a tick of its own at its own moment, with the other timers'
    // ticks that fell due between them taken in their places. At most kMaxCatchUp ticks
    // run at once, so a machine that stalled does not race afterwards.
    if (!machine_->running()) {
        clockTicks_ = -1;
        return;
    }
    const Timeline::Moment now = clockNow();
    const auto period = static_cast<Timeline::Moment>(periodMs(Timer::Clock)) * kNsPerMs;
    std::uint64_t ticks = 1; // this wake-up is a tick, even one a little before its moment
    if (clockTicks_ < 0) {
        // The run's first tick, now: its clock counts from here.
        timers_.setPeriod(Timer::Clock, period);
        timers_.setDue(Timer::Clock, now);
        clockTicks_ = 0;
        if (resumePhase_) {
            applyTimerPhase(*resumePhase_, now);
            resumePhase_.reset();
        }
    } else if (const Timeline::Moment due = timers_.due(Timer::Clock); due <= now) {
        ticks = (now - due) / period + 1;
        if (ticks > kMaxCatchUp) {
            timers_.setDue(Timer::Clock, due + (ticks - kMaxCatchUp) * period); // the older ones are lost
            ticks = kMaxCatchUp;
        }
    }
    inClockTick_ = true;
    for (; ticks > 0 && machine_->running(); --ticks) {
        runTimersDueBy(std::min(timers_.due(Timer::Clock), now));
        if (!machine_->running())
            break;
        timers_.take(Timer::Clock);
        const qint64 tick = ++clockTicks_;
        machine_->clockTick();
        // The keyboard wait runs the event loop inside the step; a clock that restarted
        // its count meanwhile goes on from there.
        if (clockTicks_ != tick)
            break;
    }
    inClockTick_ = false;
    runTimersDueBy(now);
}

void MainWindow::timerWoke(Timer timer)
{
    if (wakeUpTimer(timer)->interval() != periodMs(timer))
        wakeUpTimer(timer)->setInterval(periodMs(timer)); // back in its rhythm after a re-phase
    runTimersDueBy(clockNow());
}

void MainWindow::runTimersDueBy(Timeline::Moment moment)
{
    // While the clock runs, ticks after its next one wait for it: its own wake-up takes
    // them after that tick. A timer that fell more than one period behind makes up one
    // tick only, as Qt's own timers do.
    const bool clockRuns = clockTicks_ >= 0 && machine_->running();
    constexpr unsigned kOthers =
        Timeline::bit(Timer::Heater) | Timeline::bit(Timer::StatusClear) | Timeline::bit(Timer::HardwareTimer);
    for (const Timer t : {Timer::Heater, Timer::StatusClear, Timer::HardwareTimer})
        timers_.dropMissed(t, moment);
    for (;;) {
        const Timer t = timers_.next(kOthers);
        if (!timers_.dueBy(t, moment) || (clockRuns && !timers_.dueBefore(t, timers_.due(Timer::Clock), Timer::Clock)))
            return;
        timers_.take(t);
        switch (t) {
        case Timer::Heater:
            // A machine wound back shows a moment of the past: its room and its status
            // line wait for the run to go on.
            if (!woundBack())
                machine_->heaterTick();
            break;
        case Timer::StatusClear:
            if (!woundBack())
                machine_->statusTimerTick();
            break;
        case Timer::HardwareTimer: machine_->hardwareTimerTick(); break;
        case Timer::Clock: return;
        }
    }
}

bool MainWindow::woundBack() const
{
    return debug_ && debug_->rewind().woundBack();
}

// The recorded phase is in steps: each took a clock period, and the tick before them came
// some time in the period before the first; half a period stands for that time, which
// also keeps a tick off the very moment of a step. Each timer's QTimer is restarted to
// wake at its tick; its handler puts the period back.
void MainWindow::applyTimerPhase(const TimerPhase& phase, Timeline::Moment now)
{
    const auto clockMs = static_cast<std::uint64_t>(periodMs(Timer::Clock));
    for (const Timer t : {Timer::HardwareTimer, Timer::Heater, Timer::StatusClear}) {
        const auto period = static_cast<std::uint64_t>(periodMs(t));
        const std::uint64_t steps = phase.stepsSince(t);
        const std::uint64_t elapsedMs = (steps % period) * clockMs % period;
        const Timeline::Moment elapsed = (elapsedMs * kNsPerMs + clockMs * kNsPerMs / 2) % (period * kNsPerMs);
        const Timeline::Moment due = now + period * kNsPerMs - elapsed;
        timers_.setDue(t, due);
        wakeUpTimer(t)->start(static_cast<int>((due - now + kNsPerMs - 1) / kNsPerMs));
    }
}

} // namespace bytebench
