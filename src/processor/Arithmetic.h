/*
 * Each executor tests for the end of memory, fetches, checks the register codes, calculates in
 * plain int and only then writes the result and IP. A failed check returns before either write.
 * Sums and products reach writeRegister uncut, because the flags are judged on the raw value: 100
 * + 100 gives 200, so O and S are set and -56 is stored.
 */
#pragma once
// Two-operand arithmetic and logic, and the one-operand group, which hands CALL, INT,
// PUSH and POP on to the stack code after the shared end-of-memory test.
#include "processor/ExecutorSupport.h"

namespace bytebench {

void Processor::executeArithmetic(int opcode)
{
    if (endOfMemory(3))
        return;
    const int d = fetchOperand1() & 0xFF;
    const int operand = fetchOperand2();
    const bool registerForm = opcode < 0xB0;
    // Wider than isValidRegister: IP, SP and SR pass here too.
    if (!namesRegister(d) || (registerForm && !namesRegister(operand & 0xFF))) {
        reportError(kInvalidRegister);
        return;
    }
    const int x = engine_.registers[d];
    const int y = registerForm ? engine_.registers[operand & 0xFF] : operand;
    int raw = 0;
    switch (opcode & 0x0F) {
    case 0x0: raw = x + y; break;
    case 0x1: raw = x - y; break;
    case 0x2: raw = x * y; break;
    case 0x3:
    case 0x6:
        // Tested before the division, so the destination and IP keep their values.
        if (y == 0) {
            enterEditMode();
            lastStop_ = StopReason::DivideByZero;
            machine_.frontend().divideByZero();
            return;
        }
        raw = (opcode & 0x0F) == 0x3 ? x / y : x % y; // both truncate towards zero
        break;
    case 0xA: raw = x & y; break;
    case 0xB: raw = x | y; break;
    case 0xC: raw = x ^ y; break;
    default: break;
    }
    writeRegister(d, raw, true);
    writeRegister(IP, ipAddress() + 3, false);
}

void Processor::executeSingleOperand(int opcode)
{
    if (endOfMemory(2))
        return;
    const int operand = fetchOperand1() & 0xFF;
    // Taken out before the register check, since the operand of CALL and INT is no register code.
    if (opcode == 0xCA || opcode == 0xCC || opcode == 0xE0 || opcode == 0xE1) {
        executeStackOperand(opcode, operand);
        return;
    }
    if (!namesRegister(operand)) {
        reportError(kInvalidRegister);
        return;
    }
    // Masked to 0..255 so that right shifts bring in zeros: 81 hex becomes 40 under SHR and C0
    // under ROR.
    const int b = engine_.registers[operand] & 0xFF;
    int result = 0;
    switch (opcode) {
    case 0x9A: result = static_cast<std::int8_t>(((b << 1) | (b >> 7)) & 0xFF); break; // ROL
    case 0x9B: result = static_cast<std::int8_t>(((b >> 1) | (b << 7)) & 0xFF); break; // ROR
    case 0x9C: result = static_cast<std::int8_t>((b << 1) & 0xFF); break;              // SHL
    case 0x9D: result = static_cast<std::int8_t>(b >> 1); break;                       // SHR
    case 0xAD: result = static_cast<std::int8_t>(~b & 0xFF); break;                    // NOT
    // Works on the signed register, not on b, so 127 + 1 reaches the flags as 128 and sets O.
    case 0xA4: result = engine_.registers[operand] + 1; break;                         // INC
    case 0xA5: result = engine_.registers[operand] - 1; break;                         // DEC
    default: break;
    }
    writeRegister(operand, result, true);
    writeRegister(IP, ipAddress() + 2, false);
}

} // namespace bytebench
