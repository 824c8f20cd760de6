/*
 * Copies the machine into locals, runs the fetch and switch loop on them, and writes everything
 * back once the loop ends, so m stays unchanged during a run. Registers are kept as ints in
 * -128..127, because each write to them passes through result or sbyte. The address variables are
 * kept in 0..255: sp is masked at each change, ip once at the bottom of the loop. Those ranges are
 * what let the cases index mem without further checks.
 */
#include "PlainInterpreter.h"

#include <cstring>

namespace bytebench::bench {

namespace {

// The flags of a raw result, then the result as a signed byte.
inline int result(int raw, int& sr)
{
    // Drops the old flags except 0x10. The rest follow the unwrapped value, with the sign flag
    // taken from bit 7 when it is out of range: -100 - 100 is -200, which sets 0x04 alone and
    // returns 56.
    sr &= 0x10;
    if (raw == 0)
        sr |= 0x02;
    else if (raw > 127 || raw < -128)
        sr |= 0x04 | ((raw & 0x80) ? 0x08 : 0);
    else if (raw < 0)
        sr |= 0x08;
    return static_cast<std::int8_t>(raw & 0xFF);
}

inline int sbyte(int v)
{
    return static_cast<std::int8_t>(v & 0xFF);
}

} // namespace

void runPlain(PlainMachine& m, std::uint64_t maxSteps)
{
    std::uint8_t mem[256];
    std::memcpy(mem, m.mem, sizeof mem);
    int r[4] = {m.reg[0], m.reg[1], m.reg[2], m.reg[3]};
    int ip = m.ip, sp = m.sp, sr = m.sr;
    std::uint64_t n = 0;
    // A break inside the switch leaves just the switch, so stopping needs this flag. Leaving
    // through the loop condition also ensures that the write-back below runs.
    bool on = true;
    while (on && n < maxSteps) {
        const int op = mem[ip];
        const int a = mem[(ip + 1) & 0xFF];
        const int b = mem[(ip + 2) & 0xFF];
        ++n;
        switch (op) {
        case 0x00: on = false; break;
        case 0xA0:
            r[a & 3] = result(r[a & 3] + r[b & 3], sr);
            ip += 3;
            break;
        case 0xA1:
            r[a & 3] = result(r[a & 3] - r[b & 3], sr);
            ip += 3;
            break;
        case 0xA2:
            r[a & 3] = result(r[a & 3] * r[b & 3], sr);
            ip += 3;
            break;
        case 0xA3:
            // The break skips the division and the advance of ip, so a stopped run still points at
            // the dividing instruction.
            if (r[b & 3] == 0) {
                on = false;
                break;
            }
            r[a & 3] = result(r[a & 3] / r[b & 3], sr);
            ip += 3;
            break;
        case 0xA6:
            if (r[b & 3] == 0) {
                on = false;
                break;
            }
            r[a & 3] = result(r[a & 3] % r[b & 3], sr);
            ip += 3;
            break;
        case 0xAA:
            // Bitwise operations on two values in -128..127 stay in that range, so the overflow
            // flag comes out clear.
            r[a & 3] = result(r[a & 3] & r[b & 3], sr);
            ip += 3;
            break;
        case 0xAB:
            r[a & 3] = result(r[a & 3] | r[b & 3], sr);
            ip += 3;
            break;
        case 0xAC:
            r[a & 3] = result(r[a & 3] ^ r[b & 3], sr);
            ip += 3;
            break;
        case 0xB0:
            // The immediate byte is signed: FF adds -1.
            r[a & 3] = result(r[a & 3] + sbyte(b), sr);
            ip += 3;
            break;
        case 0xB1:
            r[a & 3] = result(r[a & 3] - sbyte(b), sr);
            ip += 3;
            break;
        case 0xB2:
            r[a & 3] = result(r[a & 3] * sbyte(b), sr);
            ip += 3;
            break;
        case 0xB3:
            if (b == 0) {
                on = false;
                break;
            }
            r[a & 3] = result(r[a & 3] / sbyte(b), sr);
            ip += 3;
            break;
        case 0xB6:
            if (b == 0) {
                on = false;
                break;
            }
            r[a & 3] = result(r[a & 3] % sbyte(b), sr);
            ip += 3;
            break;
        case 0xBA:
            r[a & 3] = result(r[a & 3] & sbyte(b), sr);
            ip += 3;
            break;
        case 0xBB:
            r[a & 3] = result(r[a & 3] | sbyte(b), sr);
            ip += 3;
            break;
        case 0xBC:
            r[a & 3] = result(r[a & 3] ^ sbyte(b), sr);
            ip += 3;
            break;
        case 0x9A: {
            // Without the mask a negative register would shift its sign down: -128 >> 7 is -1 and
            // would set all the bits. Masked, 0x80 becomes 0x101 and is kept as 1.
            const int x = r[a & 3] & 0xFF;
            r[a & 3] = result(sbyte((x << 1) | (x >> 7)), sr);
            ip += 2;
            break;
        }
        case 0x9B: {
            const int x = r[a & 3] & 0xFF;
            r[a & 3] = result(sbyte((x >> 1) | (x << 7)), sr);
            ip += 2;
            break;
        }
        case 0x9C:
            // Wrapped before result sees it, so a bit shifted out does not count as overflow: 96
            // becomes 192, then -64, with 0x08 set and 0x04 clear.
            r[a & 3] = result(sbyte(r[a & 3] << 1), sr);
            ip += 2;
            break;
        case 0x9D:
            r[a & 3] = result((r[a & 3] & 0xFF) >> 1, sr);
            ip += 2;
            break;
        case 0xA4:
            r[a & 3] = result(r[a & 3] + 1, sr);
            ip += 2;
            break;
        case 0xA5:
            r[a & 3] = result(r[a & 3] - 1, sr);
            ip += 2;
            break;
        case 0xAD:
            r[a & 3] = result(sbyte(~r[a & 3]), sr);
            ip += 2;
            break;
        // Jumps are relative to their own address and may leave 0..255 for a moment: from 2, a
        // byte of F0 gives -14, which the mask after the switch turns into 242.
        case 0xC0: ip += sbyte(a); break;
        case 0xC1: ip += (sr & 0x02) ? sbyte(a) : 2; break;
        case 0xC2: ip += (sr & 0x02) ? 2 : sbyte(a); break;
        case 0xC3: ip += (sr & 0x08) ? sbyte(a) : 2; break;
        case 0xC4: ip += (sr & 0x08) ? 2 : sbyte(a); break;
        case 0xC5: ip += (sr & 0x04) ? sbyte(a) : 2; break;
        case 0xC6: ip += (sr & 0x04) ? 2 : sbyte(a); break;
        case 0xCA:
            mem[sp] = static_cast<std::uint8_t>(ip + 2);
            sp = (sp - 1) & 0xFF;
            ip = a;
            break;
        case 0xCC:
            mem[sp] = static_cast<std::uint8_t>(ip + 2);
            sp = (sp - 1) & 0xFF;
            // Read after the return address is stored, so if the push hit cell a, the jump goes to
            // that address.
            ip = mem[a];
            break;
        case 0xCB:
        case 0xCD:
            sp = (sp + 1) & 0xFF;
            ip = mem[sp];
            break;
        case 0xD0:
            r[a & 3] = sbyte(b);
            ip += 3;
            break;
        case 0xD1:
            r[a & 3] = sbyte(mem[b]);
            ip += 3;
            break;
        case 0xD2:
            // Instructions are fetched from this same array, so a program that stores into its own
            // code runs the changed bytes.
            mem[a] = static_cast<std::uint8_t>(r[b & 3]);
            ip += 3;
            break;
        case 0xD3:
            // The mask turns a signed register into an address: -1 reads cell 255.
            r[a & 3] = sbyte(mem[r[b & 3] & 0xFF]);
            ip += 3;
            break;
        case 0xD4:
            mem[r[a & 3] & 0xFF] = static_cast<std::uint8_t>(r[b & 3]);
            ip += 3;
            break;
        case 0xDA:
        case 0xDB:
        case 0xDC: {
            const int x = r[a & 3];
            const int y = op == 0xDA ? r[b & 3] : op == 0xDB ? sbyte(b) : sbyte(mem[b]);
            // Keeps 0x10 and clears 0x04, as no difference is formed that could overflow.
            sr = (sr & 0x10) | (x == y ? 0x02 : x < y ? 0x08 : 0);
            ip += 3;
            break;
        }
        case 0xE0:
            mem[sp] = static_cast<std::uint8_t>(r[a & 3]);
            sp = (sp - 1) & 0xFF;
            ip += 2;
            break;
        case 0xE1:
            sp = (sp + 1) & 0xFF;
            r[a & 3] = sbyte(mem[sp]);
            ip += 2;
            break;
        case 0xEA:
            mem[sp] = static_cast<std::uint8_t>(sr);
            sp = (sp - 1) & 0xFF;
            ip += 1;
            break;
        case 0xEB:
            sp = (sp + 1) & 0xFF;
            // Takes the whole byte from the stack, 0x10 included, so the value need not come from
            // a matching EA.
            sr = mem[sp];
            ip += 1;
            break;
        case 0xF0:
        case 0xF1: ip += 2; break; // no devices
        case 0xFC:
            sr |= 0x10;
            ip += 1;
            break;
        case 0xFD:
            sr &= ~0x10;
            ip += 1;
            break;
        case 0xFE:
        case 0xFF: ip += 1; break;
        default: on = false; break; // undefined opcode
        }
        // Every case relies on this to bring ip back into range before the next fetch: 254 + 3 is
        // 257 and continues at 1.
        ip &= 0xFF;
    }
    std::memcpy(m.mem, mem, sizeof mem);
    for (int i = 0; i < 4; ++i)
        m.reg[i] = static_cast<std::int8_t>(r[i]);
    m.ip = static_cast<std::uint8_t>(ip);
    m.sp = static_cast<std::uint8_t>(sp);
    m.sr = static_cast<std::uint8_t>(sr);
    // Added rather than assigned, so a run split over several calls keeps one total, while
    // maxSteps limits each call separately.
    m.steps += n;
}

} // namespace bytebench::bench
