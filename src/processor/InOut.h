#pragma once
// IN and OUT: the port bus (peripherals/PortBus.h) as the program sees it.
#include "processor/ExecutorSupport.h"

namespace bytebench {

void Processor::executeInOut(int opcode)
{
    if (ipAddress() > 0xFD) {
        reportError("Can not execute code beyond the end of memory.");
        return;
    }
    const int port = fetchOperand1() & 0xFF;
    const auto al = static_cast<std::uint8_t>(engine_.registers[AL]);
    if (port >= 0x10) {
        reportError("I/O Ports 0..F are available.");
    } else if (opcode == 0xF0) {
        if (port == 0x00) {
            if (!keyboardWait())
                return; // no key can come: the IN is left unexecuted
        } else if (port == 0x03) {
            writeRegister(AL, machine_.ports().thermostatOn() ? 1 : 0, false);
        }
        if (port != 0x00) // the keyboard wait tells of IN 00's read, when a key came
            machine_.observers().portRead(machine_, port, static_cast<std::uint8_t>(engine_.registers[AL]));
    } else {
        machine_.ports().output(port, al);
    }
    if (machine_.debugHooks() && port < 0x10)
        machine_.debugHooks()->portUsed(port, opcode == 0xF1);
    writeRegister(IP, ipAddress() + 2, false);
}

} // namespace bytebench
