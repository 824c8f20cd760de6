// Edit and run modes, the commands that start and stop running, the CPU clock and
// the current-instruction display.
#include "machine/Machine.h"

namespace bytebench {

void Machine::enterEditMode()
{
    display_.setEditorReadOnly(false);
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
    display_.setEditorReadOnly(true);
    running_ = true;
}

void Machine::run()
{
    if (recorder_)
        recorder_->edited();
    lastStop_ = StopReason::None;
    resetCPU();
    display_.setEditorReadOnly(true);
    if (needsAssembly_)
        assemble();
    enterRunMode();
    display_.flushChanges();
}

void Machine::continueRun()
{
    if (recorder_)
        recorder_->edited();
    lastStop_ = StopReason::None;
    display_.setEditorReadOnly(true);
    if (needsAssembly_)
        assemble();
    enterRunMode();
    display_.flushChanges();
}

void Machine::stop()
{
    enterEditMode();
    display_.flushChanges();
}

void Machine::cpuReset()
{
    if (recorder_)
        recorder_->cpuReset();
    enterEditMode();
    resetCPU();
    display_.showCurrentInstruction();
    refreshViews();
    display_.flushChanges();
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
        MachineDisplay::ChangeScope scope(display_);
        enterEditMode();
        lastStop_ = reason;
        display_.showCurrentInstruction();
        if (!message.empty())
            display_.showStatus(message, StatusStyle::Idle);
        refreshViews();
    }
    display_.flushChanges();
}

void Machine::newSource()
{
    enterEditMode();
    freeAllNodes();
    refreshViews();
    display_.flushChanges();
    if (recorder_)
        recorder_->cleared();
}

void Machine::edit()
{
    if (recorder_)
        recorder_->edited(); // the selection collapses
    ports_.hidePeripheral(PeripheralWindow::RamView);
    enterEditMode();
    ports_.closeAllDevices();
    display_.selectSource(display_.selectionStart(), 0);
    display_.flushChanges();
}

bool Machine::keyboardWait()
{
    savedRunning_ = running_;
    running_ = false; // neither the clock nor the timer acts during the wait
    display_.flushChanges();
    const int key = ports_.readKey();
    if (key == kNoKey) {
        savedRunning_ = false;
        lastStop_ = StopReason::KeysExhausted;
        return false;
    } else if ((key & 0xFF) == kEscKey) {
        running_ = false;
        lastStop_ = StopReason::Escape;
    } else {
        writeRegister(AL, key & 0xFF, false);
        running_ = savedRunning_;
    }
    return true;
}

} // namespace bytebench
