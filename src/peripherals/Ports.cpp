// The port bus: IN and OUT, the keyboard wait of IN 00 and the hardware-timer interrupt.
#include "machine/Machine.h"

namespace bytebench {

void Machine::executeInOut(int opcode)
{
    if (ipAddress() > 0xFD) {
        reportError("Can not execute code beyond the end of memory.", currentToken());
        return;
    }
    const int port = fetchOperand1() & 0xFF;
    const auto al = static_cast<std::uint8_t>(registers_[AL]);
    if (port >= 0x10) {
        reportError("I/O Ports 0..F are available.", currentToken());
    } else if (opcode == 0xF0) {
        if (port == 0x00) {
            if (!keyboardWait())
                return; // no key can come: the IN is left unexecuted
        } else if (port == 0x03) {
            writeRegister(AL, heater_.thermostatOn() ? 1 : 0, false);
        }
    } else {
        switch (port) {
        case 0x01:
            showPeripheral(PeripheralWindow::TrafficLights);
            trafficLights_.output(al);
            frontend_->deviceChanged(Device::TrafficLights);
            break;
        case 0x02:
            showPeripheral(PeripheralWindow::SevenSegment);
            sevenSegment_.output(al);
            frontend_->deviceChanged(Device::SevenSegment);
            break;
        case 0x03:
            showPeripheral(PeripheralWindow::Heater);
            heater_.output(al);
            frontend_->deviceChanged(Device::Heater);
            break;
        case 0x04:
            showPeripheral(PeripheralWindow::Maze);
            if (snake_.output(al)) {
                running_ = false; // stopped at the edge, without a message
                lastStop_ = StopReason::SnakeEdge;
            }
            frontend_->deviceChanged(Device::Snake);
            break;
        case 0x05:
            showPeripheral(PeripheralWindow::Stepper);
            if (stepper_.output(al))
                frontend_->beep();
            frontend_->deviceChanged(Device::Stepper);
            break;
        default: break;
        }
    }
    writeRegister(IP, ipAddress() + 2, false);
}

bool Machine::keyboardWait()
{
    savedRunning_ = running_;
    running_ = false; // neither the clock nor the timer acts during the wait
    flushChanges();
    const int key = frontend_->readKey();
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

void Machine::hardwareTimerTick()
{
    if (!running_ || !(registers_[SR] & FlagI))
        return;
    writeMemory(spAddress(), registers_[IP]);
    writeRegister(IP, cellValue(0x02) & 0xFF, false);
    if (spAddress() != 0)
        writeRegister(SP, registers_[SP] - 1, false);
    else
        reportError("Stack overflow.", currentToken());
    showCurrentInstruction();
    flushChanges();
}

void Machine::setHardwareTimerInterval(int ms)
{
    hwTimerInterval_ = ms;
    frontend_->hardwareTimerIntervalChanged();
}

void Machine::heaterTick()
{
    heater_.tick();
    frontend_->deviceChanged(Device::Heater);
}

void Machine::setHeaterTicked(const Heater& state)
{
    heater_ = state;
    frontend_->deviceChanged(Device::Heater);
}

void Machine::showPeripheral(PeripheralWindow w)
{
    if (onePeripheralAtATime_) {
        for (int i = 0; i < kDeviceGroupCount; ++i) {
            if (i != static_cast<int>(w) && visible_.test(i)) {
                visible_.reset(i);
                frontend_->peripheralVisibilityChanged(static_cast<PeripheralWindow>(i), false);
            }
        }
    }
    const int index = static_cast<int>(w);
    if (index >= kPeripheralWindowCount || visible_.test(index))
        return;
    visible_.set(index);
    frontend_->peripheralVisibilityChanged(w, true);
}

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
