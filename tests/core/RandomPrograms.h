#pragma once
// Random programs for the differential tests: statements of every group, labels and
// jumps, calls into the code, the stack and the screen, ports 00..06 and raw bytes.
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "machine/ByteText.h"
#include "machine/Frontend.h"

namespace bytebench::test {

class ProgramGenerator {
public:
    explicit ProgramGenerator(unsigned seed) : rng_(seed) {}

    std::string program() { return body("L") + "\tEND\r\n"; }

    // A program whose hardware-timer interrupts come to a handler of its own: the vector
    // at 02 points at 80, the program sets I first and runs random statements in a loop;
    // the handler runs a few random statements between PUSHF and POPF, then IRET.
    std::string interruptedProgram()
    {
        std::string text = "\tJMP\tStart\r\n\tDB\t80\r\nStart:\r\n\tSTI\r\n" + body("L");
        text += "\tORG\t80\r\n\tPUSHF\r\n";
        for (int n = pick(0, 3); n > 0; --n)
            text += "\t" + statement({}) + "\r\n";
        return text + "\tPOPF\r\n\tIRET\r\n\tEND\r\n";
    }

    // Random statements with labels named from `prefix`, and no END.
    std::string body(const std::string& prefix)
    {
        const int count = pick(12, 34);
        std::vector<std::string> labels;
        std::vector<bool> labelled(count);
        for (int i = 0; i < count; ++i) {
            labelled[i] = pick(0, 5) == 0;
            if (labelled[i])
                labels.push_back(prefix + std::to_string(labels.size()));
        }
        std::string text;
        int label = 0;
        for (int i = 0; i < count; ++i) {
            if (labelled[i])
                text += prefix + std::to_string(label++) + ":\r\n";
            text += "\t" + statement(labels) + "\r\n";
        }
        if (!labels.empty() && pick(0, 3) != 0)
            text += "\tJMP\t" + labels.front() + "\r\n";
        return text;
    }

    std::deque<int> keys()
    {
        std::deque<int> keys;
        // The length, 0 to 6, is drawn once. About one key in ten is Esc on purpose; the others
        // are any value from 0 to 255.
        for (int n = pick(0, 6); n > 0; --n)
            keys.push_back(pick(0, 9) == 0 ? kEscKey : pick(0, 255));
        return keys;
    }

    // Both ends are included, and low must not be greater than high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

private:
    // The cast keeps the bit pattern: 200 is passed on as -56, which is C8 either way.
    std::string hex(int low = 0, int high = 255) { return hexText(static_cast<std::int8_t>(pick(low, high))); }
    std::string reg() { return std::string(1, "ABCD"[pick(0, 3)]) + "L"; }
    // An address that is mostly code, sometimes the stack or the screen.
    std::string address()
    {
        // Two of the four draws fall to the default, so half the addresses are code and a quarter
        // each stack and screen. 70 to 9F is not drawn.
        switch (pick(0, 3)) {
        case 0: return hex(0xA0, 0xBF);
        case 1: return hex(0xC0, 0xFF);
        default: return hex(0x00, 0x6F);
        }
    }

    std::string statement(const std::vector<std::string>& labels)
    {
        static const char* kArithmetic[] = {"ADD", "SUB", "MUL", "DIV", "MOD", "AND", "OR", "XOR"};
        static const char* kSingle[] = {"INC", "DEC", "NOT", "ROL", "ROR", "SHL", "SHR"};
        static const char* kJumps[] = {"JMP", "JZ", "JNZ", "JS", "JNS", "JO", "JNO"};
        static const char* kBare[] = {"RET", "IRET", "PUSHF", "POPF", "STI", "CLI", "CLO", "NOP", "HALT"};
        switch (pick(0, 16)) {
        case 0: return "MOV\t" + reg() + "," + hex();
        case 1: return "MOV\t" + reg() + ",[" + address() + "]";
        case 2: return "MOV\t[" + address() + "]," + reg();
        case 3: return "MOV\t" + reg() + ",[" + reg() + "]";
        case 4: return "MOV\t[" + reg() + "]," + reg();
        case 5: return std::string(kArithmetic[pick(0, 7)]) + "\t" + reg() + "," + reg();
        case 6: return std::string(kArithmetic[pick(0, 7)]) + "\t" + reg() + "," + hex();
        case 7:
        case 8: return std::string(kSingle[pick(0, 6)]) + "\t" + reg();
        case 9: return pick(0, 1) ? "CMP\t" + reg() + "," + hex() : "CMP\t" + reg() + ",[" + address() + "]";
        case 10:
        case 11:
            if (labels.empty())
                return "NOP";
            return std::string(kJumps[pick(0, 6)]) + "\t" +
                   labels[static_cast<std::size_t>(pick(0, static_cast<int>(labels.size()) - 1))];
        case 12: return pick(0, 1) ? "PUSH\t" + reg() : "POP\t" + reg();
        case 13: return pick(0, 1) ? "CALL\t" + hex(0, 0x6F) : "INT\t" + hex(0, 7);
        case 14: return std::string(kBare[pick(0, 8)]);
        case 15: return (pick(0, 1) ? "IN\t" : "OUT\t") + hex(0, 6);
        default: return "DB\t" + hex(); // raw bytes: undefined opcodes, bad register codes
        }
    }

    std::mt19937 rng_;
};

} // namespace bytebench::test
