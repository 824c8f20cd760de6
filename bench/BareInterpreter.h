/*
 * Runs a program in place on a BareMachine: the caller fills memory and registers, calls runBare
 * and reads the outcome from the same object. Each round fetches an opcode with the two bytes
 * after it and switches on the opcode. Arithmetic and logic go through setResult, which replaces
 * the flags and the target register together; moves, jumps and stack operations bypass it. IP
 * shares one array with the other registers, so each case that continues must store the next
 * address itself.
 */
#pragma once
// A bare interpreter of the machine code, as plain as such a thing is written: a switch
// over a 256-byte memory, seven registers, no records, no devices, no front end, no
// checks beyond keeping indexes in range. It is the yardstick the engine is measured
// against, not a second implementation: ports do nothing and errors simply stop it.
#include <array>
#include <cstdint>

namespace bytebench::bench {

// Everything starts at zero, SP included, so unless the caller sets SP the first push lands in
// cell 0 and the next in cell 255. The unnamed eighth slot of reg keeps an index masked with 7
// inside the array.
struct BareMachine {
    std::array<std::uint8_t, 256> mem{};
    std::array<std::int16_t, 8> reg{}; // AL BL CL DL IP SP SR, signed bytes
    std::uint64_t steps = 0;
};

namespace bare {

enum : int { kAL, kBL, kCL, kDL, kIP, kSP, kSR };
enum : int { kI = 0x10, kS = 0x08, kO = 0x04, kZ = 0x02 };

inline std::int16_t byteOf(int raw)
{
    // Wraps to eight bits, then reads bit 7 as the sign: 200 becomes -56. Addresses are stored
    // this way too and need a cast back to unsigned before they index mem.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(raw));
}

inline void setResult(BareMachine& m, int r, int raw)
{
    int sr = m.reg[kSR] & kI;
    // The flags judge the unwrapped value. 127 + 1 is 128, so O and S are set and -128 is stored;
    // 16 * 16 is 256, which stores 0 with O set and Z clear.
    if (raw == 0)
        sr |= kZ;
    else if (raw > 127 || raw < -128)
        sr |= kO | ((raw & 0x80) ? kS : 0);
    else if (raw < 0)
        sr |= kS;
    m.reg[kSR] = static_cast<std::int16_t>(sr);
    m.reg[r & 7] = byteOf(raw);
}

} // namespace bare

// Runs until HALT, an undefined opcode, a division by zero or maxSteps steps.
inline void runBare(BareMachine& m, std::uint64_t maxSteps)
{
    using namespace bare;
    auto& mem = m.mem;
    auto& reg = m.reg;
    for (std::uint64_t n = 0; n < maxSteps; ++n) {
        // The operand fetches below wrap past cell 255 to cell 0, and both bytes are read even for
        // shorter instructions.
        const std::uint8_t ip = static_cast<std::uint8_t>(reg[kIP]);
        const std::uint8_t op = mem[ip];
        const std::uint8_t a = mem[static_cast<std::uint8_t>(ip + 1)];
        const std::uint8_t b = mem[static_cast<std::uint8_t>(ip + 2)];
        const int x = reg[a & 7];
        // Counted before the switch, so the step that stops the run is included. That step leaves
        // IP in place, so a further call meets the same instruction, and steps adds up across
        // calls.
        ++m.steps;
        switch (op) {
        case 0x00: return;
        case 0xA0:
            setResult(m, a, x + reg[b & 7]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xA1:
            setResult(m, a, x - reg[b & 7]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xA2:
            setResult(m, a, x * reg[b & 7]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xA3:
            // Has to precede the division, which is undefined for zero. The operands are ints, so
            // -128 / -1 yields 128 and setResult turns that into O, S and -128.
            if (!reg[b & 7])
                return;
            setResult(m, a, x / reg[b & 7]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xA6:
            if (!reg[b & 7])
                return;
            setResult(m, a, x % reg[b & 7]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xAA:
            setResult(m, a, x & reg[b & 7]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xAB:
            setResult(m, a, x | reg[b & 7]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xAC:
            setResult(m, a, x ^ reg[b & 7]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xB0:
            setResult(m, a, x + static_cast<std::int8_t>(b));
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xB1:
            setResult(m, a, x - static_cast<std::int8_t>(b));
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xB2:
            setResult(m, a, x * static_cast<std::int8_t>(b));
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xB3:
            if (!b)
                return;
            setResult(m, a, x / static_cast<std::int8_t>(b));
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xB6:
            if (!b)
                return;
            setResult(m, a, x % static_cast<std::int8_t>(b));
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xBA:
            setResult(m, a, x & static_cast<std::int8_t>(b));
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xBB:
            setResult(m, a, x | static_cast<std::int8_t>(b));
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xBC:
            setResult(m, a, x ^ static_cast<std::int8_t>(b));
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0x9A:
            // The mask makes bit 7 come down as a single 1: 0x81 gives 0x103, kept as 3. Wrapping
            // before setResult keeps the value in range, so O stays clear.
            setResult(m, a, byteOf(((x & 0xFF) << 1) | ((x & 0xFF) >> 7)));
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0x9B:
            setResult(m, a, byteOf(((x & 0xFF) >> 1) | (x << 7)));
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0x9C:
            setResult(m, a, byteOf(x << 1));
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0x9D:
            // Masking first shifts in a zero instead of the sign: -2 is 0xFE and becomes 127.
            setResult(m, a, (x & 0xFF) >> 1);
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0xA4:
            setResult(m, a, x + 1);
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0xA5:
            setResult(m, a, x - 1);
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0xAD:
            setResult(m, a, byteOf(~x));
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0xC0:
        case 0xC1:
        case 0xC2:
        case 0xC3:
        case 0xC4:
        case 0xC5:
        case 0xC6: {
            const int sr = reg[kSR];
            // C0 matches no condition below and keeps this value, which makes it the unconditional
            // jump.
            bool taken = true;
            switch (op) {
            case 0xC1: taken = sr & kZ; break;
            case 0xC2: taken = !(sr & kZ); break;
            case 0xC3: taken = sr & kS; break;
            case 0xC4: taken = !(sr & kS); break;
            case 0xC5: taken = sr & kO; break;
            case 0xC6: taken = !(sr & kO); break;
            default: break;
            }
            // The displacement counts from the jump's own address: at 10, a byte of FE leads to 8.
            reg[kIP] = byteOf(taken ? ip + static_cast<std::int8_t>(a) : ip + 2);
            break;
        }
        case 0xCA:
            // SP names the next free cell, so a push writes and then steps down, and a pop steps
            // up and then reads. All the stack cases must keep that order to match each other.
            mem[static_cast<std::uint8_t>(reg[kSP])] = static_cast<std::uint8_t>(ip + 2);
            --reg[kSP];
            reg[kIP] = byteOf(a);
            break;
        case 0xCC:
            mem[static_cast<std::uint8_t>(reg[kSP])] = static_cast<std::uint8_t>(ip + 2);
            --reg[kSP];
            reg[kIP] = byteOf(mem[a]);
            break;
        case 0xCB:
        case 0xCD:
            ++reg[kSP];
            reg[kIP] = byteOf(mem[static_cast<std::uint8_t>(reg[kSP])]);
            break;
        case 0xD0:
            // Moves mask register codes with 3, which confines them to the four general registers,
            // and leave the flags alone.
            reg[a & 3] = byteOf(b);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xD1:
            reg[a & 3] = byteOf(mem[b]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xD2:
            mem[a] = static_cast<std::uint8_t>(reg[b & 3]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xD3:
            reg[a & 3] = byteOf(mem[static_cast<std::uint8_t>(reg[b & 3])]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xD4:
            mem[static_cast<std::uint8_t>(reg[a & 3])] = static_cast<std::uint8_t>(reg[b & 3]);
            reg[kIP] = byteOf(ip + 3);
            break;
        case 0xDA:
        case 0xDB:
        case 0xDC: {
            const int y = op == 0xDA ? reg[b & 3] : op == 0xDB ? static_cast<std::int8_t>(b) : byteOf(mem[b]);
            // Compares directly instead of subtracting, so O ends up clear and S means signed
            // less-than, even for -128 against 127.
            reg[kSR] = static_cast<std::int16_t>((reg[kSR] & kI) | (x == y ? kZ : x < y ? kS : 0));
            reg[kIP] = byteOf(ip + 3);
            break;
        }
        case 0xE0:
            mem[static_cast<std::uint8_t>(reg[kSP])] = static_cast<std::uint8_t>(reg[a & 3]);
            --reg[kSP];
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0xE1:
            ++reg[kSP];
            reg[a & 3] = byteOf(mem[static_cast<std::uint8_t>(reg[kSP])]);
            reg[kIP] = byteOf(ip + 2);
            break;
        case 0xEA:
            mem[static_cast<std::uint8_t>(reg[kSP])] = static_cast<std::uint8_t>(reg[kSR]);
            --reg[kSP];
            reg[kIP] = byteOf(ip + 1);
            break;
        case 0xEB:
            ++reg[kSP];
            reg[kSR] = byteOf(mem[static_cast<std::uint8_t>(reg[kSP])]);
            reg[kIP] = byteOf(ip + 1);
            break;
        case 0xF0:
        case 0xF1: reg[kIP] = byteOf(ip + 2); break; // no devices
        case 0xFC:
            // No case tests I; it is merely carried along by setResult and the compares, and saved
            // and restored with the other flags.
            reg[kSR] |= kI;
            reg[kIP] = byteOf(ip + 1);
            break;
        case 0xFD:
            reg[kSR] &= ~kI;
            reg[kIP] = byteOf(ip + 1);
            break;
        case 0xFE:
        case 0xFF: reg[kIP] = byteOf(ip + 1); break;
        default: return; // undefined opcode
        }
    }
}

} // namespace bytebench::bench
