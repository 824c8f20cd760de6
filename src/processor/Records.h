#pragma once
// Decoding the silent run's records (Processor::Record): which instructions the fast path
// may take at an address, with the executors' checks made once, here. An instruction
// gets a record of its own only where every check its executor makes passes and its
// effect is on the registers alone; anything else (an error, a stop, a memory write, a
// device, IP, SP or SR as an operand) is Slow and runs through dispatch(), exactly.
#include "machine/InstructionTable.h"
#include "processor/ExecutorSupport.h"

namespace bytebench {

namespace records {

constexpr std::uint8_t bit(int code)
{
    return static_cast<std::uint8_t>(1U << code);
}

constexpr bool general(int code)
{
    return code >= 0 && code < kGeneralRegisterCount;
}

} // namespace records

inline Processor::Record Processor::decodeInstruction(int address) const
{
    using records::bit;
    using records::general;
    Record rec;
    rec.kind = RecordKind::Slow;
    rec.steps = 1;
    rec.lastAt = static_cast<std::uint8_t>(address);
    if (lookCloser_[static_cast<std::size_t>(address)])
        return rec; // no source, a debugger's stop, HALT, IN or OUT
    const int opcode = engine_.cell(address) & 0xFF;
    const Instruction& ins = instructionAt(static_cast<std::uint8_t>(opcode));
    if (ins.length == 0 || address + ins.length > 0xFF + (ins.group == Group::Jump ? 1 : 0))
        return rec; // undefined, or the end-of-memory error (a jump's offset may be the last cell)
    const int first = engine_.cell(address + 1) & 0xFF;
    const int second = engine_.cell(address + 2) & 0xFF;
    const auto fast = [&](RecordKind kind, int reg, std::uint8_t written) {
        rec.kind = kind;
        rec.r = static_cast<std::uint8_t>(reg);
        rec.next = static_cast<std::uint8_t>(address + ins.length);
        rec.written = rec.lit = static_cast<std::uint8_t>(written | bit(IP));
        return rec;
    };
    switch (ins.group) {
    case Group::Arithmetic: {
        const bool registerForm = opcode < 0xB0;
        if (!general(first) || (registerForm && !general(second)))
            return rec; // an error, or IP, SP or SR as an operand
        static constexpr RecordKind kRegisterKinds[16] = {
            RecordKind::Add, RecordKind::Sub,  RecordKind::Mul,  RecordKind::Div,  RecordKind::Slow, RecordKind::Slow,
            RecordKind::Mod, RecordKind::Slow, RecordKind::Slow, RecordKind::Slow, RecordKind::And,  RecordKind::Or,
            RecordKind::Xor, RecordKind::Slow, RecordKind::Slow, RecordKind::Slow};
        static constexpr RecordKind kNumberKinds[16] = {
            RecordKind::AddN, RecordKind::SubN, RecordKind::MulN, RecordKind::DivN, RecordKind::Slow, RecordKind::Slow,
            RecordKind::ModN, RecordKind::Slow, RecordKind::Slow, RecordKind::Slow, RecordKind::AndN, RecordKind::OrN,
            RecordKind::XorN, RecordKind::Slow, RecordKind::Slow, RecordKind::Slow};
        const RecordKind kind = (registerForm ? kRegisterKinds : kNumberKinds)[opcode & 0x0F];
        if (kind == RecordKind::Slow)
            return rec;
        rec.y = static_cast<std::uint8_t>(second);
        return fast(kind, first, bit(first) | bit(SR));
    }
    case Group::SingleOperand: {
        if (!general(first))
            return rec; // CALL, INT, PUSH and POP are Slow too
        RecordKind kind = RecordKind::Slow;
        switch (opcode) {
        case 0x9A: kind = RecordKind::Rol; break;
        case 0x9B: kind = RecordKind::Ror; break;
        case 0x9C: kind = RecordKind::Shl; break;
        case 0x9D: kind = RecordKind::Shr; break;
        case 0xAD: kind = RecordKind::Not; break;
        case 0xA4: kind = RecordKind::Inc; break;
        case 0xA5: kind = RecordKind::Dec; break;
        default: return rec;
        }
        return fast(kind, first, bit(first) | bit(SR));
    }
    case Group::Jump: {
        const int target = address + engine_.cell(address + 1);
        if (target < 0 || target > 0xFF)
            return rec; // the error when taken
        static constexpr std::uint8_t kMasks[7] = {0, FlagZ, FlagZ, FlagS, FlagS, FlagO, FlagO};
        static constexpr std::uint8_t kWants[7] = {0, FlagZ, 0, FlagS, 0, FlagO, 0};
        rec.jumpMask = kMasks[opcode - 0xC0];
        rec.jumpWant = kWants[opcode - 0xC0];
        rec.target = static_cast<std::uint8_t>(target);
        return fast(RecordKind::Jump, 0, 0); // not taken at FE: on at 00
    }
    case Group::NoOperand:
        if (opcode != 0xFF)
            return rec;
        return fast(RecordKind::Nop, 0, 0);
    case Group::Move:
        if (!general(first))
            return rec;
        rec.y = static_cast<std::uint8_t>(second);
        switch (opcode) {
        case 0xD0: return fast(RecordKind::MovNumber, first, bit(first));
        case 0xD1: return fast(RecordKind::MovAddress, first, bit(first));
        case 0xD3:
            if (!general(second))
                return rec;
            return fast(RecordKind::MovIndirect, first, bit(first));
        default: return rec; // the two that write memory
        }
    case Group::Compare:
        if (!general(first))
            return rec;
        rec.y = static_cast<std::uint8_t>(second);
        switch (opcode) {
        case 0xDA:
            if (!general(second))
                return rec;
            return fast(RecordKind::CmpRegister, first, bit(SR));
        case 0xDB: return fast(RecordKind::CmpNumber, first, bit(SR));
        default: return fast(RecordKind::CmpAddress, first, bit(SR));
        }
    case Group::InOut:
    case Group::Illegal: break;
    }
    return rec;
}

// The record at the address: its instruction's, or a fused one where an INC or DEC of a
// general register is followed by a jump, or by a CMP and a jump, each of them a record
// of its own kind at an address a silent run takes without looking closer.
inline void Processor::decodeRecord(int address)
{
    Record rec = decodeInstruction(address);
    if (rec.kind == RecordKind::Inc || rec.kind == RecordKind::Dec) {
        const bool inc = rec.kind == RecordKind::Inc;
        const Record second = decodeInstruction(rec.next);
        Record jump = second;
        RecordKind fused = RecordKind::Slow;
        if (second.kind == RecordKind::Jump) {
            fused = inc ? RecordKind::IncJump : RecordKind::DecJump;
            rec.steps = 2;
        } else if (second.kind == RecordKind::CmpRegister || second.kind == RecordKind::CmpNumber ||
                   second.kind == RecordKind::CmpAddress) {
            jump = decodeInstruction(second.next);
            if (jump.kind == RecordKind::Jump) {
                const int form = static_cast<int>(second.kind) - static_cast<int>(RecordKind::CmpRegister);
                fused = static_cast<RecordKind>(
                    static_cast<int>(inc ? RecordKind::IncCmpRegisterJump : RecordKind::DecCmpRegisterJump) + form);
                rec.s = second.r;
                rec.y = second.y;
                rec.steps = 3;
            }
        }
        if (fused != RecordKind::Slow) {
            rec.kind = fused;
            rec.written = static_cast<std::uint8_t>(rec.written | second.written);
            rec.jumpMask = jump.jumpMask;
            rec.jumpWant = jump.jumpWant;
            rec.next = jump.next;
            rec.target = jump.target;
            rec.lit = jump.lit;
            rec.lastAt = jump.lastAt;
        }
    }
    records_[static_cast<std::size_t>(address)] = rec;
}

} // namespace bytebench
