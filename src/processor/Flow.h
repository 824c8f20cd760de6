#pragma once
// Jumps, the stack instructions with an operand, and the one-byte instructions.
#include "processor/ExecutorSupport.h"

namespace bytebench {

void Processor::executeJump(int opcode)
{
    const int a = ipAddress();
    if (a == 0xFF) { // the offset byte would lie outside memory
        reportError("Can not execute code beyond the end of memory.");
        return;
    }
    const int sr = engine_.registers[SR];
    bool taken = false;
    switch (opcode) {
    case 0xC0: taken = true; break;
    case 0xC1: taken = (sr & FlagZ) != 0; break;
    case 0xC2: taken = (sr & FlagZ) == 0; break;
    case 0xC3: taken = (sr & FlagS) != 0; break;
    case 0xC4: taken = (sr & FlagS) == 0; break;
    case 0xC5: taken = (sr & FlagO) != 0; break;
    case 0xC6: taken = (sr & FlagO) == 0; break;
    default: break;
    }
    if (!taken) {
        writeRegister(IP, a + 2, false); // a jump at FE that is not taken goes on at 00
        return;
    }
    const int target = a + fetchOperand1();
    if (target < 0 || target > 0xFF)
        reportError("Can not jump beyond end of memory.");
    else
        writeRegister(IP, target, false);
}

// CALL, INT, PUSH and POP, after the two-byte end-of-memory test of executeSingleOperand.
void Processor::executeStackOperand(int opcode, int operand)
{
    switch (opcode) {
    case 0xCA: // CALL a
    case 0xCC: // INT v
        if (opcode == 0xCC)
            machine_.observers().interrupt(machine_, InterruptSource::Software, operand);
        machine_.writeMemory(spAddress(), ipAddress() + 2);
        writeRegister(IP, opcode == 0xCA ? operand : cellValue(operand) & 0xFF, false);
        if (spAddress() != 0)
            writeRegister(SP, engine_.registers[SP] - 1, false);
        else
            reportError("Stack overflow.");
        return; // IP already holds the new address
    case 0xE0:  // PUSH r
        if (isValidRegister(operand))
            push(engine_.registers[operand]);
        else
            reportError(kInvalidRegister);
        break;
    case 0xE1: // POP r
        if (popCheck()) {
            const int value = pop();
            if (isValidRegister(operand))
                writeRegister(operand, value, false);
            else
                reportError(kInvalidRegister);
        }
        break;
    default: break;
    }
    writeRegister(IP, ipAddress() + 2, false); // also after an error
}

void Processor::executeNoOperand(int opcode)
{
    if (endOfMemory(1))
        return;
    switch (opcode) {
    case 0x00: // HALT: IP stays on it
        enterEditMode();
        lastStop_ = StopReason::Halt;
        return;
    case 0xCB: // RET
    case 0xCD: // IRET
        if (popCheck())
            writeRegister(IP, pop() & 0xFF, false);
        else
            writeRegister(IP, ipAddress() + 1, false);
        return;
    case 0xEA: push(engine_.registers[SR]); break; // PUSHF
    case 0xEB:
        if (popCheck())
            writeRegister(SR, pop(), false);
        break;                                                                  // POPF
    case 0xFC: writeRegister(SR, engine_.registers[SR] | FlagI, false); break;  // STI
    case 0xFD: writeRegister(SR, engine_.registers[SR] & ~FlagI, false); break; // CLI
    case 0xFE: machine_.ports().closeAllDevices(); break;                       // CLO
    default: break;                                                             // NOP
    }
    writeRegister(IP, ipAddress() + 1, false);
}

} // namespace bytebench
