// Edit and run modes, the commands that start and stop running, the CPU clock and
// the current-instruction display.
#include "machine/Machine.h"

namespace bytebench {

void Machine::enterEditMode()
{
    setEditorReadOnly(false);
    running_ = false;
    savedRunning_ = false; // a pending keyboard wait must not restart the run
    if (recorder_)
        recorder_->stopped();
    if (debugger_)
        debugger_->runEnded();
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
    if (recorder_)
        recorder_->edited();
    lastStop_ = StopReason::None;
    resetCPU();
    setEditorReadOnly(true);
    if (needsAssembly_)
        assemble();
    enterRunMode();
    flushChanges();
    observers_.cpuReset(*this);
}

void Machine::continueRun()
{
    if (recorder_)
        recorder_->edited();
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
    if (recorder_)
        recorder_->cpuReset();
    enterEditMode();
    resetCPU();
    showCurrentInstruction();
    refreshViews();
    flushChanges();
    observers_.cpuReset(*this);
}

void Machine::setClockInterval(int ms)
{
    clockInterval_ = ms;
    frontend_->clockIntervalChanged();
}

void Machine::slow()
{
    // Compared before doubling: a stored interval may be near the top of the int range.
    setClockInterval(clockInterval_ > 2048 ? 4096 : clockInterval_ * 2);
}

void Machine::fast()
{
    setClockInterval(clockInterval_ / 2 < 2 ? 2 : clockInterval_ / 2);
}

bool Machine::tickWillStep()
{
    if (!running_)
        return false;
    return !(debugger_ && stopFlags_[ipAddress()] && debugger_->stopBefore(ipAddress()));
}

void Machine::clockTick()
{
    if (tickWillStep())
        step();
}

void Machine::debugStop(StopReason reason, const std::string& message)
{
    if (recorder_)
        recorder_->edited();
    {
        ChangeScope scope(changeDepth_);
        enterEditMode();
        lastStop_ = reason;
        showCurrentInstruction();
        if (!message.empty())
            showStatus(message, StatusStyle::Idle);
        refreshViews();
    }
    flushChanges();
    if (reason != StopReason::None) // None: a Step command's end, a pause like Stop
        observers_.stopped(*this, reason);
}

// Out of line, away from the step's own display work, which formats nothing.
void Machine::showHalted()
{
    showStatus("END  Program has halted.", StatusStyle::Halted);
}

void Machine::newSource()
{
    enterEditMode();
    freeAllNodes();
    refreshViews();
    flushChanges();
    if (recorder_)
        recorder_->cleared();
}

void Machine::edit()
{
    if (recorder_)
        recorder_->edited(); // the selection collapses
    hidePeripheral(PeripheralWindow::RamView);
    enterEditMode();
    closeAllDevices();
    selectSource(selStart_, 0);
    flushChanges();
}

} // namespace bytebench
