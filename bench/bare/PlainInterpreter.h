#pragma once
// A plain interpreter of the machine code, the yardstick the engine is measured against:
// one switch in one loop, the registers in locals, no devices, no records, no checks
// beyond keeping addresses in range. Ports do nothing, register codes are taken modulo
// four, and a HALT, an undefined opcode or a division by zero simply ends the loop. It is
// built on its own at -O2 (bench/CMakeLists.txt), so the build type does not flatter it
// and nothing of the engine's is inlined into it.
#include <cstdint>

namespace bytebench::bench {

struct PlainMachine {
    std::uint8_t mem[256] = {};
    std::int8_t reg[4] = {}; // AL BL CL DL
    std::uint8_t ip = 0;
    std::uint8_t sp = 0xBF;
    std::uint8_t sr = 0; // I S O Z as 10 08 04 02
    std::uint64_t steps = 0;
};

// Runs until a HALT (counted as a step), an undefined opcode, a division by zero or
// maxSteps steps, and leaves the state in m.
void runPlain(PlainMachine& m, std::uint64_t maxSteps);

} // namespace bytebench::bench
