#pragma once
// The one description of the machine code. The processor dispatches on `group`,
// the assembler looks opcodes up by mnemonic and operand form, and the tests walk
// all 256 entries. Nothing else in the code base lists opcodes.
#include <array>
#include <cstdint>
#include <string_view>

namespace bytebench {

enum class Group : std::uint8_t {
    Illegal,
    Arithmetic,    // A0..A3, A6, AA..AC, B0..B3, B6, BA..BC
    SingleOperand, // 9A..9D, A4, A5, AD, CA, CC, E0, E1
    Jump,          // C0..C6
    NoOperand,     // 00, CB, CD, EA, EB, FC..FF
    Move,          // D0..D4
    Compare,       // DA..DC
    InOut,         // F0, F1
};

// Operand layout of an instruction, in RAM order after the opcode byte.
enum class Form : std::uint8_t {
    None,      // HALT
    Reg,       // INC r
    RegReg,    // ADD r1,r2
    RegNum,    // ADD r,n
    RegAddr,   // MOV r,[a]   CMP r,[a]
    AddrReg,   // MOV [a],r
    RegIndReg, // MOV r1,[r2]
    IndRegReg, // MOV [r1],r2
    Offset,    // JMP label
    Address,   // CALL a
    Vector,    // INT v
    Port,      // IN p
};

struct Instruction {
    std::string_view mnemonic; // empty for an undefined opcode
    Form form = Form::None;
    std::uint8_t length = 0; // 0 for an undefined opcode
    Group group = Group::Illegal;
};

namespace detail {
struct Row {
    std::uint8_t opcode;
    Instruction ins;
};
inline constexpr Row kRows[] = {
    {0x00, {"HALT", Form::None, 1, Group::NoOperand}},   {0x9A, {"ROL", Form::Reg, 2, Group::SingleOperand}},
    {0x9B, {"ROR", Form::Reg, 2, Group::SingleOperand}}, {0x9C, {"SHL", Form::Reg, 2, Group::SingleOperand}},
    {0x9D, {"SHR", Form::Reg, 2, Group::SingleOperand}}, {0xA0, {"ADD", Form::RegReg, 3, Group::Arithmetic}},
    {0xA1, {"SUB", Form::RegReg, 3, Group::Arithmetic}}, {0xA2, {"MUL", Form::RegReg, 3, Group::Arithmetic}},
    {0xA3, {"DIV", Form::RegReg, 3, Group::Arithmetic}}, {0xA4, {"INC", Form::Reg, 2, Group::SingleOperand}},
    {0xA5, {"DEC", Form::Reg, 2, Group::SingleOperand}}, {0xA6, {"MOD", Form::RegReg, 3, Group::Arithmetic}},
    {0xAA, {"AND", Form::RegReg, 3, Group::Arithmetic}}, {0xAB, {"OR", Form::RegReg, 3, Group::Arithmetic}},
    {0xAC, {"XOR", Form::RegReg, 3, Group::Arithmetic}}, {0xAD, {"NOT", Form::Reg, 2, Group::SingleOperand}},
    {0xB0, {"ADD", Form::RegNum, 3, Group::Arithmetic}}, {0xB1, {"SUB", Form::RegNum, 3, Group::Arithmetic}},
    {0xB2, {"MUL", Form::RegNum, 3, Group::Arithmetic}}, {0xB3, {"DIV", Form::RegNum, 3, Group::Arithmetic}},
    {0xB6, {"MOD", Form::RegNum, 3, Group::Arithmetic}}, {0xBA, {"AND", Form::RegNum, 3, Group::Arithmetic}},
    {0xBB, {"OR", Form::RegNum, 3, Group::Arithmetic}},  {0xBC, {"XOR", Form::RegNum, 3, Group::Arithmetic}},
    {0xC0, {"JMP", Form::Offset, 2, Group::Jump}},       {0xC1, {"JZ", Form::Offset, 2, Group::Jump}},
    {0xC2, {"JNZ", Form::Offset, 2, Group::Jump}},       {0xC3, {"JS", Form::Offset, 2, Group::Jump}},
    {0xC4, {"JNS", Form::Offset, 2, Group::Jump}},       {0xC5, {"JO", Form::Offset, 2, Group::Jump}},
    {0xC6, {"JNO", Form::Offset, 2, Group::Jump}},       {0xCA, {"CALL", Form::Address, 2, Group::SingleOperand}},
    {0xCB, {"RET", Form::None, 1, Group::NoOperand}},    {0xCC, {"INT", Form::Vector, 2, Group::SingleOperand}},
    {0xCD, {"IRET", Form::None, 1, Group::NoOperand}},   {0xD0, {"MOV", Form::RegNum, 3, Group::Move}},
    {0xD1, {"MOV", Form::RegAddr, 3, Group::Move}},      {0xD2, {"MOV", Form::AddrReg, 3, Group::Move}},
    {0xD3, {"MOV", Form::RegIndReg, 3, Group::Move}},    {0xD4, {"MOV", Form::IndRegReg, 3, Group::Move}},
    {0xDA, {"CMP", Form::RegReg, 3, Group::Compare}},    {0xDB, {"CMP", Form::RegNum, 3, Group::Compare}},
    {0xDC, {"CMP", Form::RegAddr, 3, Group::Compare}},   {0xE0, {"PUSH", Form::Reg, 2, Group::SingleOperand}},
    {0xE1, {"POP", Form::Reg, 2, Group::SingleOperand}}, {0xEA, {"PUSHF", Form::None, 1, Group::NoOperand}},
    {0xEB, {"POPF", Form::None, 1, Group::NoOperand}},   {0xF0, {"IN", Form::Port, 2, Group::InOut}},
    {0xF1, {"OUT", Form::Port, 2, Group::InOut}},        {0xFC, {"STI", Form::None, 1, Group::NoOperand}},
    {0xFD, {"CLI", Form::None, 1, Group::NoOperand}},    {0xFE, {"CLO", Form::None, 1, Group::NoOperand}},
    {0xFF, {"NOP", Form::None, 1, Group::NoOperand}},
};

constexpr std::array<Instruction, 256> buildTable()
{
    std::array<Instruction, 256> table{};
    for (const Row& row : kRows)
        table[row.opcode] = row.ins;
    return table;
}
} // namespace detail

inline constexpr std::array<Instruction, 256> kInstructions = detail::buildTable();

// The group column alone, one byte per opcode, for the processor's dispatch.
inline constexpr std::array<Group, 256> kGroups = [] {
    std::array<Group, 256> groups{};
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i] = kInstructions[i].group;
    return groups;
}();

constexpr const Instruction& instructionAt(std::uint8_t opcode)
{
    return kInstructions[opcode];
}

// The opcode of a mnemonic in a given operand form, or -1 when the machine has no
// such instruction (MOV r1,r2 for instance).
constexpr int opcodeFor(std::string_view mnemonic, Form form)
{
    for (const detail::Row& row : detail::kRows)
        if (row.ins.mnemonic == mnemonic && row.ins.form == form)
            return row.opcode;
    return -1;
}

} // namespace bytebench
