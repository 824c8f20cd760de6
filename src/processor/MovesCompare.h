/*
 * Moves copy a byte between registers, numbers and memory and leave the flags alone; a compare
 * writes nothing but SR and IP. Both accept only the four general registers, so neither can name
 * IP as its destination. They part on a bad register code: the move returns without advancing IP,
 * the compare goes on to the next instruction.
 */
#pragma once
#include "processor/ExecutorSupport.h"

namespace bytebench {

void Processor::executeMove(int opcode)
{
    if (endOfMemory(3))
        return;
    const int first = fetchOperand1();
    const int second = fetchOperand2();
    const int r1 = first & 0xFF;
    const int r2 = second & 0xFF;
    // Register operands in the order the table checks them.
    const bool valid = [&] {
        // Only the operands that are registers are checked; the other one in D0, D1 and D2 is a
        // number or an address.
        switch (opcode) {
        case 0xD0:
        case 0xD1: return isValidRegister(r1);
        case 0xD2: return isValidRegister(r2);
        default: return isValidRegister(r1) && isValidRegister(r2);
        }
    }();
    if (!valid) {
        reportError(kInvalidRegister);
        return;
    }
    switch (opcode) {
    case 0xD0: writeRegister(r1, second, false); break;
    case 0xD1: writeRegister(r1, cellValue(r2), false); break;
    case 0xD2: machine_.writeMemory(r1, engine_.registers[r2]); break;
    case 0xD3: writeRegister(r1, cellValue(engine_.registers[r2] & 0xFF), false); break;
    // The mask turns a signed register into an address: -1 means cell FF.
    case 0xD4: machine_.writeMemory(engine_.registers[r1] & 0xFF, engine_.registers[r2]); break;
    default: break;
    }
    writeRegister(IP, ipAddress() + 3, false);
}

void Processor::executeCompare(int opcode)
{
    if (endOfMemory(3))
        return;
    const int r = fetchOperand1() & 0xFF;
    const int second = fetchOperand2();
    const bool valid = isValidRegister(r) && (opcode != 0xDA || isValidRegister(second & 0xFF));
    if (!valid) {
        reportError(kInvalidRegister);
    } else {
        const int x = engine_.registers[r];
        const int y = opcode == 0xDA   ? engine_.registers[second & 0xFF]
                      : opcode == 0xDB ? second
                                       : cellValue(second & 0xFF);
        int sr = engine_.registers[SR] & FlagI;
        if (x == y)
            sr |= FlagZ;
        else if (x < y)
            sr |= FlagS;
        writeRegister(SR, sr, false);
    }
    writeRegister(IP, ipAddress() + 3, false); // also after a bad register code
}

} // namespace bytebench
