// Edit and run modes, the commands that start and stop running, the CPU clock and
// the current-instruction display.
#include "machine/Machine.h"

namespace bytebench {

void Machine::enterEditMode()
{
    setEditorReadOnly(false);
    running_ = false;
    savedRunning_ = false; // a pending keyboard wait must not restart the run
}

void Machine::enterRunMode()
{
    if (nodes_.empty() || !mayRun_)
        return;
    setEditorReadOnly(true);
    running_ = true;
}

void Machine::run()
{
    lastStop_ = StopReason::None;
    resetCPU();
    setEditorReadOnly(true);
    if (needsAssembly_)
        assemble();
    enterRunMode();
    flushChanges();
}

void Machine::continueRun()
{
    lastStop_ = StopReason::None;
    setEditorReadOnly(true);
    if (needsAssembly_)
        assemble();
    enterRunMode();
    flushChanges();
}

void Machine::stop()
{
    enterEditMode();
    flushChanges();
}

void Machine::cpuReset()
{
    enterEditMode();
    resetCPU();
    showCurrentInstruction();
    refreshViews();
    flushChanges();
}

void Machine::setClockInterval(int ms)
{
    clockInterval_ = ms;
    frontend_->clockIntervalChanged();
}

void Machine::slow()
{
    setClockInterval(clockInterval_ * 2 > 4096 ? 4096 : clockInterval_ * 2);
}

void Machine::fast()
{
    setClockInterval(clockInterval_ / 2 < 2 ? 2 : clockInterval_ / 2);
}

void Machine::clockTick()
{
    if (running_)
        step();
}

void Machine::showCurrentInstruction()
{
    const int ip = ipAddress();
    const TokNode* node = ram_[ip];
    if (!node || node->sourceLen == 0)
        return;
    selectSource(node->sourcePos, node->sourceLen);
    if (node->value == 0 && ip == lastShownIP_) {
        if (mayRun_)
            showStatus("END  Program has halted.", StatusStyle::Halted);
    } else if (mayRun_) {
        // The status repeats the selected source text; the caption is cut from the
        // source when someone reads it, so a step formats nothing.
        statusCountdown_ = 10;
        statusStyle_ = StatusStyle::Idle;
        statusSourcePos_ = node->sourcePos;
        statusSourceLen_ = node->sourceLen;
        pending_.status = true;
    }
    lastShownIP_ = ip;
}

void Machine::newSource()
{
    enterEditMode();
    freeAllNodes();
    refreshViews();
    flushChanges();
}

void Machine::edit()
{
    hidePeripheral(PeripheralWindow::RamView);
    enterEditMode();
    closeAllDevices();
    selectSource(selStart_, 0);
    flushChanges();
}

} // namespace bytebench
