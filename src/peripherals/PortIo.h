/*
 * Executes one two-byte port instruction at IP: opcode 0xF0 reads a port into AL, and the other
 * opcode sent here writes AL to a port. A read of port 0 goes through keyboardWait(), and port 3
 * yields the thermostat as 1 or 0. A write to ports 1 to 5 shows the device's window, hands AL to
 * its model, then tells the front end and the observers. IP moves on only at the end, so an early
 * return leaves it on this instruction.
 */
#pragma once
// IN and OUT: the port bus as the program sees it.
#include "processor/ExecutorSupport.h"

namespace bytebench {

void Machine::executeInOut(int opcode)
{
    // The last start that fits is 0xFD: IP then ends at 0xFF, while 0xFE would carry it to 0x100.
    if (ipAddress() > 0xFD) {
        reportError("Can not execute code beyond the end of memory.", currentToken());
        return;
    }
    const int port = fetchOperand1() & 0xFF;
    const auto al = static_cast<std::uint8_t>(engine_.registers[AL]);
    // A bad port, say 0x10, touches no device and skips the debugger, yet IP still advances by 2.
    if (port >= 0x10) {
        reportError("I/O Ports 0..F are available.", currentToken());
    } else if (opcode == 0xF0) {
        if (port == 0x00) {
            if (!keyboardWait())
                return; // no key can come: the IN is left unexecuted
        } else if (port == 0x03) {
            writeRegister(AL, heater_.thermostatOn() ? 1 : 0, false);
        }
        if (port != 0x00) // the keyboard wait tells of IN 00's read, when a key came
            observers_.portRead(*this, port, static_cast<std::uint8_t>(engine_.registers[AL]));
    } else {
        // Observers hear of the write before the device acts on it, and also for ports without a
        // case below.
        observers_.portWritten(*this, port, al);
        switch (port) {
        case 0x01:
            showPeripheral(PeripheralWindow::TrafficLights);
            trafficLights_.output(al);
            frontend_->deviceChanged(Device::TrafficLights);
            observers_.deviceChanged(*this, Device::TrafficLights);
            break;
        case 0x02:
            showPeripheral(PeripheralWindow::SevenSegment);
            sevenSegment_.output(al);
            frontend_->deviceChanged(Device::SevenSegment);
            observers_.deviceChanged(*this, Device::SevenSegment);
            break;
        case 0x03:
            showPeripheral(PeripheralWindow::Heater);
            heater_.output(al);
            frontend_->deviceChanged(Device::Heater);
            observers_.deviceChanged(*this, Device::Heater);
            break;
        case 0x04:
            showPeripheral(PeripheralWindow::Maze);
            if (snake_.output(al)) {
                running_ = false; // stopped at the edge, without a message
                lastStop_ = StopReason::SnakeEdge;
            }
            frontend_->deviceChanged(Device::Snake);
            observers_.deviceChanged(*this, Device::Snake);
            break;
        case 0x05:
            showPeripheral(PeripheralWindow::Stepper);
            if (stepper_.output(al))
                frontend_->beep();
            frontend_->deviceChanged(Device::Stepper);
            observers_.deviceChanged(*this, Device::Stepper);
            break;
        default: break;
        }
    }
    if (debugger_ && port < 0x10)
        debugger_->portUsed(port, opcode == 0xF1);
    writeRegister(IP, ipAddress() + 2, false);
}

} // namespace bytebench
