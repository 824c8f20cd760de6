// The main window's clocks: the CPU clock that steps a run, the hardware timer, the
// heater's and the status line's one-second ticks, all on one timeline so that ticks
// that fell due together are taken in their order.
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
    timerHW_ = new QTimer(this);
    connect(timerHW_, &QTimer::timeout, this, &MainWindow::timerHWTimer);
    timerStatusClear_ = new QTimer(this);
    connect(timerStatusClear_, &QTimer::timeout, this, [this] {
        if (timerStatusClear_->interval() != kStatusPeriodMs)
            timerStatusClear_->setInterval(kStatusPeriodMs); // back in its rhythm after a re-phase
        // A machine wound back shows a moment of the past: its status line waits too.
        if (!woundBack())
            machine_->statusTimerTick();
    });
    heaterTimer_ = new QTimer(this);
    connect(heaterTimer_, &QTimer::timeout, this, &MainWindow::heaterTimerTimer);

    // All of them tick from now to the end; their handlers decide whether to act.
    timeline_.start();
    clockIntervalChanged();
    hardwareTimerIntervalChanged();
    timerStatusClear_->start(kStatusPeriodMs);
    heaterTimer_->start(static_cast<int>(kHeaterPeriodNs / 1000000));
    heaterDueNs_ = kHeaterPeriodNs;
}

void MainWindow::timerCPUTimer()
{
    // One step per clock tick, in order. A busy system delivers some ticks late and Qt
    // then drops them. The clock counts its ticks from the start of the run and makes up
    // the missed ones, each a tick of its own at its own moment, with the hardware-timer
    // and heater ticks that fell due between them taken in their places (the order of
    // the headless runner's virtual time). At most kMaxCatchUp ticks run at once, so a
    // machine that stalled does not race afterwards.
    if (!machine_->running()) {
        clockTicks_ = -1;
        return;
    }
    const qint64 now = timeline_.nsecsElapsed();
    const qint64 period = qint64{qMax(1, machine_->clockInterval())} * 1000000;
    qint64 last = 0; // the newest tick whose moment has come
    if (clockTicks_ < 0) {
        clockStartNs_ = now;
        clockTicks_ = -1;
        if (resumePhase_) {
            applyTimerPhase(*resumePhase_, now);
            resumePhase_.reset();
        }
    } else {
        last = qMax(clockTicks_ + 1, (now - clockStartNs_) / period);
    }
    const qint64 first = qMax(clockTicks_ + 1, last - kMaxCatchUp + 1);
    inClockTick_ = true;
    for (qint64 tick = first; tick <= last && machine_->running(); ++tick) {
        if (tick > first || last > first)
            runTimersDueBy(clockStartNs_ + tick * period);
        if (!machine_->running())
            break;
        clockTicks_ = tick;
        machine_->clockTick();
        // The keyboard wait runs the event loop inside the step; a clock that restarted
        // its count meanwhile goes on from there.
        if (clockTicks_ != tick)
            break;
    }
    inClockTick_ = false;
}

qint64 MainWindow::hardwareTimerPeriodNs() const
{
    return qint64{qMax(1, machine_->hardwareTimerInterval())} * 1000000;
}

void MainWindow::runTimersDueBy(qint64 momentNs)
{
    // A timer that fell more than one period behind makes up one tick only, as Qt's
    // own timers do.
    const auto catchUp = [momentNs](qint64& due, qint64 period) {
        if (due + period <= momentNs)
            due = momentNs - (momentNs - due) % period;
    };
    catchUp(hwDueNs_, hardwareTimerPeriodNs());
    catchUp(heaterDueNs_, kHeaterPeriodNs);
    while (hwDueNs_ <= momentNs || heaterDueNs_ <= momentNs) {
        if (hwDueNs_ <= heaterDueNs_) {
            hwDueNs_ += hardwareTimerPeriodNs();
            machine_->hardwareTimerTick();
        } else {
            heaterDueNs_ += kHeaterPeriodNs;
            machine_->heaterTick();
        }
    }
}

void MainWindow::timerHWTimer()
{
    // A tick the clock already took in its place is not taken twice. The timer's own
    // rhythm is the reference for the next one.
    const qint64 now = timeline_.nsecsElapsed();
    const qint64 period = hardwareTimerPeriodNs();
    const int intervalMs = qMax(1, machine_->hardwareTimerInterval());
    if (timerHW_->interval() != intervalMs)
        timerHW_->setInterval(intervalMs); // back in its rhythm after a re-phase
    if (hwDueNs_ > now + period / 2)
        return;
    hwDueNs_ = now + period;
    machine_->hardwareTimerTick();
}

void MainWindow::heaterTimerTimer()
{
    const qint64 now = timeline_.nsecsElapsed();
    if (heaterTimer_->interval() != kHeaterPeriodNs / 1000000)
        heaterTimer_->setInterval(static_cast<int>(kHeaterPeriodNs / 1000000));
    // The room of a machine wound back waits for the run to go on.
    if (heaterDueNs_ > now + kHeaterPeriodNs / 2 || woundBack())
        return;
    heaterDueNs_ = now + kHeaterPeriodNs;
    machine_->heaterTick();
}

bool MainWindow::woundBack() const
{
    return debug_ && debug_->rewind().woundBack();
}

// The recorded phase is in steps: each took a clock period, and the tick before them came
// some time in the period before the first; half a period stands for that time, which
// also keeps a tick off the very moment of a step.
void MainWindow::applyTimerPhase(const TimerPhase& phase, qint64 nowNs)
{
    const qint64 clockMs = qMax(1, machine_->clockInterval());
    const auto due = [&](std::uint64_t steps, qint64 periodMs) {
        const auto period = static_cast<std::uint64_t>(periodMs);
        const std::uint64_t elapsedMs = (steps % period) * static_cast<std::uint64_t>(clockMs) % period;
        const qint64 elapsedNs = (static_cast<qint64>(elapsedMs) * 1000000 + clockMs * 500000) % (periodMs * 1000000);
        return nowNs + periodMs * 1000000 - elapsedNs;
    };
    hwDueNs_ = due(phase.stepsSinceTimer, qMax(1, machine_->hardwareTimerInterval()));
    heaterDueNs_ = due(phase.stepsSinceHeater, kHeaterPeriodNs / 1000000);
    restartTimerAt(timerHW_, hwDueNs_, nowNs);
    restartTimerAt(heaterTimer_, heaterDueNs_, nowNs);
    restartTimerAt(timerStatusClear_, due(phase.stepsSinceStatusTick, kStatusPeriodMs), nowNs);
}

// The timer's next timeout at the due moment (or just after); its handler puts the
// period back.
void MainWindow::restartTimerAt(QTimer* timer, qint64 dueNs, qint64 nowNs)
{
    timer->start(static_cast<int>(std::max<qint64>(0, (dueNs - nowNs + 999999) / 1000000)));
}

} // namespace bytebench
