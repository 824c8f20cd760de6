#pragma once
// One record serves as a source token and as a memory cell: when the assembler places
// code, the token's record becomes the cell, so every code byte knows its source text.
#include <cstdint>
#include <string>

#include "machine/ByteText.h"

namespace bytebench {

struct TokNode {
    bool isJumpRef = false;      // operand of a jump, resolved after parsing
    bool isLabel = false;        // defines a label
    bool unresolved = false;     // jump operand whose offset is not known yet: hex text "??"
    bool runtimeWritten = false; // written by the program: its text is its hex digits
    int address = -1;            // label: its address; jump operand: the opcode's address, then the offset
    std::int16_t value = 0;      // the byte as a signed number -128..127
    std::string text = "END";    // token text (upper-cased unless a comment)
    int sourcePos = 0;           // CR LF offset of the token, or of the whole instruction
    int sourceLen = 0;           // 0: no source reference
    int listPos = 0;             // jump operand: index of its own list-file line

    // value := the byte as a signed number; the hex and binary texts follow it.
    void setTokenValues(int byte)
    {
        value = static_cast<std::int8_t>(static_cast<std::uint8_t>(byte));
        unresolved = false;
    }
    std::uint8_t byte() const { return static_cast<std::uint8_t>(value); }
    std::string hexText() const { return unresolved ? std::string("??") : bytebench::hexText(value); }
    std::string binText() const { return binaryText(value); }
    // What the RAM view's source tab shows.
    std::string cellText() const { return runtimeWritten ? bytebench::hexText(value) : text; }
};

} // namespace bytebench
