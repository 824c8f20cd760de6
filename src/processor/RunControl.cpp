// Edit and run modes, the commands that start and stop running, the CPU clock, the
// keyboard wait and the run state.
#include "processor/Processor.h"

#include "machine/Machine.h"

namespace bytebench {

void Processor::enterEditMode()
{
    display_.setEditorReadOnly(false);
    running_ = false;
    savedRunning_ = false; // a pending keyboard wait must not restart the run
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->stopped();
    if (DebugHooks* debugger = machine_.debugHooks())
        debugger->runEnded();
}

void Processor::enterRunMode()
{
    if (machine_.nodeCount() == 0 || !machine_.mayRun())
        return;
    display_.setEditorReadOnly(true);
    running_ = true;
}

void Processor::run()
{
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->edited();
    lastStop_ = StopReason::None;
    resetCPU();
    display_.setEditorReadOnly(true);
    if (machine_.needsAssembly())
        machine_.assemble();
    enterRunMode();
    display_.flushChanges();
    machine_.observers().cpuReset(machine_);
}

void Processor::continueRun()
{
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->edited();
    lastStop_ = StopReason::None;
    display_.setEditorReadOnly(true);
    if (machine_.needsAssembly())
        machine_.assemble();
    enterRunMode();
    display_.flushChanges();
}

void Processor::stop()
{
    enterEditMode();
    display_.flushChanges();
}

void Processor::cpuReset()
{
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->cpuReset();
    enterEditMode();
    resetCPU();
    display_.showCurrentInstruction();
    machine_.refreshViews();
    display_.flushChanges();
    machine_.observers().cpuReset(machine_);
}

bool Processor::tickWillStep()
{
    if (!running_)
        return false;
    return !(machine_.debugHooks() && stopFlags_[ipAddress()] && machine_.debugHooks()->stopBefore(ipAddress()));
}

void Processor::clockTick()
{
    if (tickWillStep())
        step();
}

void Processor::debugStop(StopReason reason, const std::string& message)
{
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->edited();
    {
        MachineDisplay::ChangeScope scope(display_);
        enterEditMode();
        lastStop_ = reason;
        display_.showCurrentInstruction();
        if (!message.empty())
            display_.showStatus(message, StatusStyle::Idle);
        machine_.refreshViews();
    }
    display_.flushChanges();
    if (reason != StopReason::None) // None: a Step command's end, a pause like Stop
        machine_.observers().stopped(machine_, reason);
}

bool Processor::keyboardWait()
{
    savedRunning_ = running_;
    running_ = false; // neither the clock nor the timer acts during the wait
    display_.flushChanges();
    const int key = machine_.ports().readKey();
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
        machine_.observers().portRead(machine_, 0x00, static_cast<std::uint8_t>(key));
    }
    return true;
}

void Processor::resetCPU()
{
    for (int code : {AL, BL, CL, DL, IP})
        writeRegister(code, 0, false);
    writeRegister(SR, 0, false);
    writeRegister(SP, 0xBF, false);
}

void Processor::capture(RunState& out) const
{
    out.registers = engine_.registers;
    out.steps = engine_.steps;
    out.lastStop = lastStop_;
}

void Processor::restore(const RunState& in)
{
    engine_.registers = in.registers;
    engine_.steps = in.steps;
    lastStop_ = in.lastStop;
    running_ = false;
    savedRunning_ = false;
}

} // namespace bytebench
