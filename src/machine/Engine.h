#pragma once
// The execution state of the processor: the registers, the byte in every memory cell and
// the count of executed instructions. Nothing here knows about screens, sources or
// devices; the `Processor` owns one engine and runs the instructions on it.
//
// The memory cells themselves are records that also carry their source text (see
// TokNode). The engine keeps a plain copy of each cell's byte beside them, so that a
// fetch is one array read: whoever changes a cell's value updates the copy too
// (Machine::writeMemory while running, Machine::syncCells after an assembly).
#include <array>
#include <cstdint>
#include <string_view>

namespace bytebench {

enum Register : int { AL = 0, BL = 1, CL = 2, DL = 3, IP = 4, SP = 5, SR = 6 };
inline constexpr int kRegisterCount = 7;
// The registers' names in the order of their codes (the first four are the general ones).
inline constexpr std::string_view kRegisterNames[kRegisterCount] = {"AL", "BL", "CL", "DL", "IP", "SP", "SR"};
inline constexpr int kGeneralRegisterCount = 4;

enum Flag : int { FlagI = 0x10, FlagS = 0x08, FlagO = 0x04, FlagZ = 0x02 };

struct Engine {
    // AL..SR as signed bytes -128..127; slot 7 is never named by an instruction.
    std::array<std::int16_t, 8> registers{};
    // Each cell's byte as a signed number, 0 for an empty cell.
    std::array<std::int8_t, 256> values{};
    // Whether the cell's record points at source text (a current-instruction display).
    std::array<bool, 256> sourced{};
    // Instructions dispatched since the machine was made (errors included).
    std::uint64_t steps = 0;

    int ip() const { return registers[IP] & 0xFF; }
    int sp() const { return registers[SP] & 0xFF; }
    int cell(int address) const { return values[address & 0xFF]; }
};

} // namespace bytebench
