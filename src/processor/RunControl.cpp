// Edit and run modes, the commands that start and stop running, the CPU clock, the
// keyboard wait and the run state.
//
// The keyboard wait: IN 00 clears the running flag (saved for the key) and hands the
// front end the wait. Answered at once, the IN goes on inside the step; otherwise the step
// ends there with its change scope held open, and answerKey takes the key and ends the
// step exactly as it would have ended. Stop and Edit during the wait only clear the saved
// flag, so the key leaves the program halted after the IN.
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
    if (machine_.nodeCount() == 0 || !machine_.mayRun() || keyWait_.open)
        return;
    display_.setEditorReadOnly(true);
    running_ = true;
}

void Processor::run()
{
    giveUpKeyWait();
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
    giveUpKeyWait();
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
    keyWait_ = KeyWaitState{};
    keyWait_.open = true;
    keyWait_.starting = true;
    machine_.frontend().keyWaitStarted(keyAnswer_);
    keyWait_.starting = false;
    if (!keyWait_.answered)
        return false; // open: answerKey finishes the step
    keyWait_.open = false;
    machine_.frontend().keyWaitEnded();
    return takeKey(keyWait_.answer);
}

bool Processor::takeKey(int key)
{
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->keyRead(key);
    machine_.observers().keyRead(machine_, key);
    if (key == kNoKey) {
        savedRunning_ = false;
        lastStop_ = StopReason::KeysExhausted;
        return false;
    } else if (key == kEscKey) {
        running_ = false;
        lastStop_ = StopReason::Escape;
    } else {
        writeRegister(AL, key, false);
        running_ = savedRunning_;
        machine_.observers().portRead(machine_, 0x00, static_cast<std::uint8_t>(key));
    }
    return true;
}

bool Processor::answerKey(int code)
{
    if (!keyWait_.open || keyWait_.answered || (code != kNoKey && (code < 0 || code > 0xFF)))
        return false;
    if (keyWait_.starting) { // the front end had the key at hand: the step takes it
        keyWait_.answer = code;
        keyWait_.answered = true;
        return true;
    }
    keyWait_.open = false;
    machine_.frontend().keyWaitEnded();
    finishWaitedStep(code);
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
