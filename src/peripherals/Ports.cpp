// The port bus: the keyboard wait of IN 00, the hardware-timer interrupt and the
// one-peripheral-at-a-time rule. IN and OUT themselves are in PortIo.h.
#include "machine/Machine.h"

namespace bytebench {

// Returns whether the IN is complete. An ordinary key fills AL and restores the running state;
// Escape also returns true, so IP moves past the IN, but AL keeps its value and the machine stops.
bool Machine::keyboardWait()
{
    savedRunning_ = running_;
    running_ = false; // neither the clock nor the timer acts during the wait
    flushChanges();
    const int key = frontend_->readKey();
    if (recorder_)
        recorder_->keyRead(key);
    observers_.keyRead(*this, key);
    if (key == kNoKey) {
        // running_ is already false here; clearing the saved copy as well leaves no running state
        // to restore.
        savedRunning_ = false;
        lastStop_ = StopReason::KeysExhausted;
        return false;
    } else if ((key & 0xFF) == kEscKey) {
        running_ = false;
        lastStop_ = StopReason::Escape;
    } else {
        // Only the low byte reaches AL: a key value of 0x141 would store 0x41.
        writeRegister(AL, key & 0xFF, false);
        running_ = savedRunning_;
        observers_.portRead(*this, 0x00, static_cast<std::uint8_t>(key));
    }
    return true;
}

// Enters the timer's handler as a call would: the current IP is pushed and the address held in
// cell 0x02 becomes the new IP. Nothing happens while the machine is stopped, which includes a
// keyboard wait, or while FlagI is clear.
void Machine::hardwareTimerTick()
{
    if (!running_ || !(engine_.registers[SR] & FlagI))
        return;
    if (recorder_)
        recorder_->timerInterrupt();
    observers_.interrupt(*this, InterruptSource::Timer, 0x02);
    // The old IP must be saved before the next line overwrites it. The push stores first and
    // decrements SP afterwards, so at SP 0 the byte still lands in cell 0 before the overflow is
    // reported.
    writeMemory(spAddress(), engine_.registers[IP]);
    writeRegister(IP, cellValue(0x02) & 0xFF, false);
    if (spAddress() != 0)
        writeRegister(SP, engine_.registers[SP] - 1, false);
    else
        reportError("Stack overflow.", currentToken());
    showCurrentInstruction();
    flushChanges();
    if (!running_) // the push overflowed the stack
        observers_.stopped(*this, lastStop_);
}

void Machine::setHardwareTimerInterval(int ms)
{
    hwTimerInterval_ = ms;
    frontend_->hardwareTimerIntervalChanged();
}

void Machine::heaterTick()
{
    if (recorder_)
        recorder_->heaterTick();
    heater_.tick();
    frontend_->deviceChanged(Device::Heater);
    observers_.deviceChanged(*this, Device::Heater);
}

// Takes over a complete heater state instead of advancing the present one, as heaterTick() does;
// the recorder and the observers are told either way.
void Machine::setHeaterTicked(const Heater& state)
{
    if (recorder_)
        recorder_->heaterSet(state);
    heater_ = state;
    frontend_->deviceChanged(Device::Heater);
    observers_.deviceChanged(*this, Device::Heater);
}

void Machine::showPeripheral(PeripheralWindow w)
{
    if (onePeripheralAtATime_) {
        for (int i = 0; i < kDeviceGroupCount; ++i) {
            // Windows numbered from kDeviceGroupCount up are outside the rule and stay open.
            if (i != static_cast<int>(w) && visible_.test(i)) {
                visible_.reset(i);
                frontend_->peripheralVisibilityChanged(static_cast<PeripheralWindow>(i), false);
            }
        }
    }
    const int index = static_cast<int>(w);
    // A window already visible causes no second notice; the others have been closed by then.
    if (index >= kPeripheralWindowCount || visible_.test(index))
        return;
    visible_.set(index);
    frontend_->peripheralVisibilityChanged(w, true);
}

// Does nothing unless the one-at-a-time rule is on.
void Machine::closeAllDevices()
{
    if (!onePeripheralAtATime_)
        return;
    for (int i = 0; i < kDeviceGroupCount; ++i) {
        if (visible_.test(i)) {
            visible_.reset(i);
            frontend_->peripheralVisibilityChanged(static_cast<PeripheralWindow>(i), false);
        }
    }
}

void Machine::hidePeripheral(PeripheralWindow w)
{
    const int index = static_cast<int>(w);
    if (!visible_.test(index))
        return;
    visible_.reset(index);
    frontend_->peripheralVisibilityChanged(w, false);
}

} // namespace bytebench
