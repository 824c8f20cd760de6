// The main window's clock: wall time turned into moments, in ns since the window was made,
// and each wake-up's moment handed to the core's scheduler (processor/VirtualRun.h), which
// takes the ticks of the four timers that have come due, in their order, makes up what a
// late wake-up missed and skips what a machine wound back must not see. A QTimer per timer
// only wakes the window at the moment of its tick (precise timers, so none wakes it early).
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
    scheduler_ = std::make_unique<Scheduler>(*machine_, kNsPerMs);
    scheduler_->start(clockNow());
    for (const Timer t : {Timer::Heater, Timer::StatusClear})
        wakeUpTimer(t)->start(periodMs(t));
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
    clockWoke(Timer::Clock);
}

void MainWindow::timerWoke(Timer timer)
{
    if (wakeUpTimer(timer)->interval() != periodMs(timer))
        wakeUpTimer(timer)->setInterval(periodMs(timer)); // back in its rhythm after a re-phase
    clockWoke(timer);
}

void MainWindow::clockWoke(Timer timer)
{
    // A busy system delivers some wake-ups late and Qt then drops them; the scheduler
    // makes up at most kMaxCatchUp clock ticks at once.
    const Timeline::Moment now = clockNow();
    const bool clock = timer == Timer::Clock;
    inClockTick_ = clock;
    scheduler_->runUntil({now, clock, kMaxCatchUp});
    inClockTick_ = false;
    // A run resumed from a step gone back to: each timer's QTimer is restarted to wake at
    // its tick; its handler puts the period back.
    if (const auto delays = scheduler_->takeRephased())
        for (const Timer t : {Timer::HardwareTimer, Timer::Heater, Timer::StatusClear})
            wakeUpTimer(t)->start(static_cast<int>(((*delays)[static_cast<std::size_t>(t)] + kNsPerMs - 1) / kNsPerMs));
}

} // namespace bytebench
