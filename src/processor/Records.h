#pragma once
// Decoding the silent run's records (Processor::Record): which instructions the fast path
// may take at an address, with the executors' checks made once, here. An instruction
// gets a record of its own only where every check its executor makes passes and its
// effect is on the general registers and SR alone. Any other instruction that a silent
// run goes on through is a Dispatch record (dispatch() runs it, exactly as a single step
// would); one before which the run must look closer (no source, a debugger's stop, a HALT,
// the keyboard or the heater) is Slow and ends the run of records.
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

// IN 00 waits for a key and IN or OUT on port 03 meets the heater, whose ticks the
// driver may owe: a silent run leaves both to a step() of the driver's.
constexpr bool needsDriver(int opcode, int port)
{
    return port == 0x03 || (opcode == 0xF0 && port == 0x00);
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
    const int opcode = engine_.cell(address) & 0xFF;
    const int first = engine_.cell(address + 1) & 0xFF;
    const int second = engine_.cell(address + 2) & 0xFF;
    if (lookCloser_[static_cast<std::size_t>(address)]) {
        // No source, a debugger's stop, a HALT: Slow. IN and OUT are steps like any other
        // where the driver has no part in them.
        if ((opcode & 0xFE) == 0xF0 && engine_.sourced[static_cast<std::size_t>(address)] &&
            !stopFlags_[static_cast<std::size_t>(address)] && !records::needsDriver(opcode, first))
            rec.kind = RecordKind::Dispatch;
        return rec;
    }
    rec.kind = RecordKind::Dispatch;
    const Instruction& ins = instructionAt(static_cast<std::uint8_t>(opcode));
    if (ins.length == 0 || address + ins.length > 0xFF + (ins.group == Group::Jump ? 1 : 0))
        return rec; // undefined, or the end-of-memory error (a jump's offset may be the last cell)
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
            RecordKind::Add,      RecordKind::Sub,      RecordKind::Mul,      RecordKind::Div,
            RecordKind::Dispatch, RecordKind::Dispatch, RecordKind::Mod,      RecordKind::Dispatch,
            RecordKind::Dispatch, RecordKind::Dispatch, RecordKind::And,      RecordKind::Or,
            RecordKind::Xor,      RecordKind::Dispatch, RecordKind::Dispatch, RecordKind::Dispatch};
        static constexpr RecordKind kNumberKinds[16] = {
            RecordKind::AddN,     RecordKind::SubN,     RecordKind::MulN,     RecordKind::DivN,
            RecordKind::Dispatch, RecordKind::Dispatch, RecordKind::ModN,     RecordKind::Dispatch,
            RecordKind::Dispatch, RecordKind::Dispatch, RecordKind::AndN,     RecordKind::OrN,
            RecordKind::XorN,     RecordKind::Dispatch, RecordKind::Dispatch, RecordKind::Dispatch};
        const RecordKind kind = (registerForm ? kRegisterKinds : kNumberKinds)[opcode & 0x0F];
        if (kind == RecordKind::Dispatch)
            return rec;
        rec.y = static_cast<std::uint8_t>(second);
        return fast(kind, first, bit(first) | bit(SR));
    }
    case Group::SingleOperand: {
        if (!general(first))
            return rec; // CALL, INT, PUSH and POP too
        RecordKind kind = RecordKind::Dispatch;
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
// Out of line: it runs once per address and change, and the run of records stays small.
[[gnu::noinline]] inline void Processor::decodeRecord(int address)
{
    Record rec = decodeInstruction(address);
    if (rec.kind == RecordKind::Inc || rec.kind == RecordKind::Dec) {
        const bool inc = rec.kind == RecordKind::Inc;
        const Record second = decodeInstruction(rec.next);
        Record jump = second;
        RecordKind fused = RecordKind::Dispatch; // none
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
        if (fused != RecordKind::Dispatch) {
            rec.kind = fused;
            rec.written = static_cast<std::uint8_t>(rec.written | second.written);
            rec.jumpMask = jump.jumpMask;
            rec.jumpWant = jump.jumpWant;
            rec.next = jump.next;
            rec.target = jump.target;
            rec.lit = jump.lit;
            rec.lastAt = jump.lastAt;
            const bool compares = rec.steps == 3;
            const bool registerForm =
                fused == RecordKind::IncCmpRegisterJump || fused == RecordKind::DecCmpRegisterJump;
            if (rec.target == address && (!compares || (rec.s == rec.r && !(registerForm && rec.y == rec.r))))
                rec.kind = static_cast<RecordKind>(static_cast<int>(fused) - static_cast<int>(RecordKind::IncJump) +
                                                   static_cast<int>(RecordKind::IncJumpLoop));
        }
    }
    records_[static_cast<std::size_t>(address)] = rec;
}

} // namespace bytebench
