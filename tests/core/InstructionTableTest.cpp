// The instruction table against the published opcode lists, byte value by byte value,
// and what executing each value does at the ends of memory.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestSupport.h"
#include "machine/InstructionTable.h"

using namespace bytebench;
using bytebench::test::Rig;

namespace {

// Opcodes listed as "A0..A3, A6, ..." with inclusive ranges.
std::set<int> opcodes(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> set;
    // Both ends are included, so a single opcode is written as a pair of equal values. The int
    // counter can pass 0xFF, which lets a range that ends there finish.
    for (const auto& [first, last] : ranges)
        for (int op = first; op <= last; ++op)
            set.insert(op);
    return set;
}

// This set and the next three split the 256 byte values between them: 9 of one byte, 20 of two, 24
// of three and 203 undefined. An opcode that changes length has to move from one set to another.
const std::set<int> kLength1 = opcodes({{0x00, 0x00}, {0xCB, 0xCB}, {0xCD, 0xCD}, {0xEA, 0xEB}, {0xFC, 0xFF}});
const std::set<int> kLength2 = opcodes(
    {{0x9A, 0x9D}, {0xA4, 0xA5}, {0xAD, 0xAD}, {0xC0, 0xC6}, {0xCA, 0xCA}, {0xCC, 0xCC}, {0xE0, 0xE1}, {0xF0, 0xF1}});
const std::set<int> kLength3 = opcodes(
    {{0xA0, 0xA3}, {0xA6, 0xA6}, {0xAA, 0xAC}, {0xB0, 0xB3}, {0xB6, 0xB6}, {0xBA, 0xBC}, {0xD0, 0xD4}, {0xDA, 0xDC}});
const std::set<int> kUndefined = opcodes({{0x01, 0x99},
                                          {0x9E, 0x9F},
                                          {0xA7, 0xA9},
                                          {0xAE, 0xAF},
                                          {0xB4, 0xB5},
                                          {0xB7, 0xB9},
                                          {0xBD, 0xBF},
                                          {0xC7, 0xC9},
                                          {0xCE, 0xCF},
                                          {0xD5, 0xD9},
                                          {0xDD, 0xDF},
                                          {0xE2, 0xE9},
                                          {0xEC, 0xEF},
                                          {0xF2, 0xFB}});

// The order of the tests matters. The jumps and F0, F1 are also in kLength2, and the moves and
// compares in kLength3, so they must be picked out before the sets decide: C0 would otherwise come
// out as SingleOperand.
Group expectedGroup(int op)
{
    if (kUndefined.count(op))
        return Group::Illegal;
    if (op >= 0xC0 && op <= 0xC6)
        return Group::Jump;
    if (op >= 0xD0 && op <= 0xD4)
        return Group::Move;
    if (op >= 0xDA && op <= 0xDC)
        return Group::Compare;
    if (op == 0xF0 || op == 0xF1)
        return Group::InOut;
    if (kLength1.count(op))
        return Group::NoOperand;
    if (kLength2.count(op))
        return Group::SingleOperand;
    // Left over are the three-byte opcodes outside D0..D4 and DA..DC, such as A0 or B6.
    return Group::Arithmetic;
}

TEST(InstructionTable, EveryByteValueHasTheListedLengthAndGroup)
{
    for (int op = 0; op < 256; ++op) {
        const Instruction& ins = instructionAt(static_cast<std::uint8_t>(op));
        // Undefined values are in none of the three length sets and so expect length 0, which the
        // table pairs with an empty mnemonic.
        const int length = kLength1.count(op) ? 1 : kLength2.count(op) ? 2 : kLength3.count(op) ? 3 : 0;
        EXPECT_EQ(ins.length, length) << std::hex << op;
        EXPECT_EQ(ins.group, expectedGroup(op)) << std::hex << op;
        EXPECT_EQ(kGroups[op], ins.group) << std::hex << op;
        EXPECT_EQ(ins.mnemonic.empty(), length == 0) << std::hex << op;
        if (length != 0) {
            // The way back from mnemonic and form must give the same byte, so no two defined
            // opcodes may share both.
            EXPECT_EQ(opcodeFor(ins.mnemonic, ins.form), op) << ins.mnemonic;
        }
    }
    EXPECT_EQ(kLength1.size() + kLength2.size() + kLength3.size() + kUndefined.size(), 256U);
}

TEST(InstructionTable, EncodingsOfTheWorkedExamples)
{
    // Literal pairs hold the names themselves in place: if ADD and SUB were swapped throughout the
    // table, the round trip in the test above would still succeed, but these lines would not.
    EXPECT_EQ(opcodeFor("MOV", Form::RegNum), 0xD0);
    EXPECT_EQ(opcodeFor("MOV", Form::AddrReg), 0xD2);
    EXPECT_EQ(opcodeFor("MOV", Form::RegIndReg), 0xD3);
    EXPECT_EQ(opcodeFor("ADD", Form::RegReg), 0xA0);
    EXPECT_EQ(opcodeFor("SUB", Form::RegNum), 0xB1);
    EXPECT_EQ(opcodeFor("CMP", Form::RegAddr), 0xDC);
    EXPECT_EQ(opcodeFor("JZ", Form::Offset), 0xC1);
    EXPECT_EQ(opcodeFor("INT", Form::Vector), 0xCC);
    EXPECT_EQ(opcodeFor("OUT", Form::Port), 0xF1);
    EXPECT_EQ(opcodeFor("MOV", Form::RegReg), -1); // no such instruction
    EXPECT_EQ(opcodeFor("CMP", Form::RegIndReg), -1);
}

// Undefined values stop the machine wherever they stand; the same byte as an operand
// is plain data.
TEST(InstructionTable, EveryUndefinedOpcodeStopsWithTheIllegalMessage)
{
    for (int op : kUndefined) {
        // A new machine for each value, because an illegal opcode leaves the old one unable to
        // run.
        Rig rig;
        rig.load({op, 0x00, 0x00}, 0x20);
        rig.m.step();
        ASSERT_EQ(rig.fe.errors, std::vector<std::string>{"Illegal op code not recognised by CPU."}) << std::hex << op;
        // IP stays on the offending byte instead of moving past it.
        EXPECT_EQ(rig.reg(IP), 0x20) << std::hex << op;
        EXPECT_FALSE(rig.m.mayRun());
        // Nothing more runs until the next assembly.
        rig.m.step();
        // Still one message: the second step neither runs nor reports anything.
        EXPECT_EQ(rig.fe.errors.size(), 1U);
    }
    Rig rig;
    rig.load({0xD0, 0x00, 0x01}); // MOV AL,01: the 01 is data
    rig.m.step();
    EXPECT_TRUE(rig.fe.errors.empty());
    EXPECT_EQ(rig.reg(AL), 0x01);
}

// Each instruction may start at a only when a + length <= FF; a jump is refused only at FF.
TEST(InstructionTable, EndOfMemoryLimitOfEveryDefinedOpcode)
{
    const std::string kEnd = "Can not execute code beyond the end of memory.";
    for (int op = 0; op < 256; ++op) {
        const Instruction& ins = instructionAt(static_cast<std::uint8_t>(op));
        // Length 0 would put the limit below at 0x100, which is no address.
        if (ins.length == 0)
            continue;
        const bool jump = ins.group == Group::Jump;
        // With three bytes, FC is the last start allowed (FC + 3 = FF) and FD the first refused.
        // Two bytes give FE and one byte FF. A jump is two bytes long but may still start at FE.
        const int firstRefused = jump ? 0xFF : 0x100 - ins.length;
        {
            Rig rig;
            // The opcode alone is enough, as the refusal is expected whatever its operands; at FF
            // there is no cell left for them anyway.
            rig.load({op}, firstRefused);
            rig.m.step();
            ASSERT_EQ(rig.fe.errors, std::vector<std::string>{kEnd}) << std::hex << op;
            EXPECT_EQ(rig.reg(IP), firstRefused) << std::hex << op;
        }
        {
            // The last address that fits: whatever else happens, not the end-of-memory report.
            Rig rig;
            rig.load({op}, firstRefused - 1);
            rig.set(SP, 0x80); // room to pop
            rig.m.step();
            // The operand bytes are not set here, so an instruction may fail for a reason of its
            // own; just this one message is ruled out.
            for (const std::string& e : rig.fe.errors)
                EXPECT_NE(e, kEnd) << std::hex << op;
        }
    }
}

} // namespace
