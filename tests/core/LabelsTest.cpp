// Label definitions and relative jumps: offsets, the -128..127 range at both ends,
// names, duplicates, and what an unresolved jump leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.h"

using namespace bytebench;
using bytebench::test::crlf;
using bytebench::test::Rig;

namespace {

// Expected both for a malformed label definition and for a jump operand that can not be a label
// name, such as 05 or L:.
constexpr const char* kBadLabel = "Labels should begin with a character and contain A..Z, a..z, 0..9 or _.";

std::string hex2(int v)
{
    // Two digits and the terminating NUL. The mask keeps the value within 00..FF, so the text
    // always fits.
    char text[3];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

// Cuts the selected text out of the source, taking the display's start and length as offsets into
// it. A start beyond the end of the source would make substr throw.
std::string selected(const Rig& r)
{
    return r.fe.source.substr(static_cast<std::size_t>(r.m.display().selectionStart()),
                              static_cast<std::size_t>(r.m.display().selectionLength()));
}

TEST(JumpResolution, EveryMnemonicToItself)
{
    const std::pair<const char*, int> cases[] = {{"JMP", 0xC0}, {"JZ", 0xC1}, {"JNZ", 0xC2}, {"JS", 0xC3},
                                                 {"JNS", 0xC4}, {"JO", 0xC5}, {"JNO", 0xC6}};
    for (const auto& [mnemonic, opcode] : cases) {
        Rig r;
        // Label and jump share address 00, so the offset is 0. Counting from the next instruction
        // would give FE instead.
        ASSERT_TRUE(r.assemble(std::string("L: ") + mnemonic + " L\r\nEND")) << mnemonic;
        EXPECT_EQ(r.cell(0), opcode) << mnemonic;
        EXPECT_EQ(r.cell(1), 0x00) << mnemonic; // measured from the jump's own address
    }
}

TEST(JumpResolution, BackwardForwardAndNext)
{
    Rig r;
    // MOV takes cells 00 to 02 and INC 03 and 04, so the jump sits at 05. START is at 00, and 0 -
    // 5 = -5 is stored as FB.
    ASSERT_TRUE(r.assemble(crlf({"START:", "MOV AL,1", "INC AL", "JMP START", "END"})));
    EXPECT_EQ(r.cell(5), 0xC0);
    EXPECT_EQ(r.cell(6), 0xFB);
    EXPECT_EQ(r.m.cell(6)->address, -5); // the operand record holds the offset

    // JZ takes 10 and 11, INC 12 and 13, so NEXT is 14 and the offset 14 - 10 = 4.
    ASSERT_TRUE(r.assemble(crlf({"ORG 10", "JZ NEXT", "INC AL", "NEXT:", "END"})));
    EXPECT_EQ(r.cell(0x10), 0xC1);
    EXPECT_EQ(r.cell(0x11), 0x04);
    const TokNode* jz = r.m.cell(0x10);
    EXPECT_EQ(r.fe.source.substr(static_cast<std::size_t>(jz->sourcePos), static_cast<std::size_t>(jz->sourceLen)),
              "JZ NEXT");

    // A jump to the statement right after it has offset 2, its own length.
    ASSERT_TRUE(r.assemble("JMP N\r\nN: END"));
    EXPECT_EQ(r.cell(1), 0x02);
}

TEST(JumpResolution, RangeLimitsAtBothEnds)
{
    struct Case {
        int jumpAt, labelAt;
        bool accepted;
    };
    const Case cases[] = {
        {0x00, 0x7F, true},  // 127 ahead
        {0x00, 0x80, false}, // 128 ahead
        {0x80, 0x00, true},  // 128 back
        {0x81, 0x00, false}, // 129 back
        {0x80, 0xFF, true},  // 127 ahead, up to the last cell
        {0xFD, 0x00, false}, // 253 back
    };
    for (const Case& c : cases) {
        // The label comes first and takes no cell, so it can stand at FF. END's byte follows the
        // jump: with the jump at FD it lands on FF, the last cell.
        const std::string source = crlf({"ORG " + hex2(c.labelAt), "L:", "ORG " + hex2(c.jumpAt), "JMP L", "END"});
        Rig r;
        EXPECT_EQ(r.assemble(source), c.accepted) << source;
        if (c.accepted) {
            // The mask gives the two's complement byte: 00 - 80 is -128, stored as 80.
            EXPECT_EQ(r.cell(c.jumpAt + 1), (c.labelAt - c.jumpAt) & 0xFF) << source;
            continue;
        }
        EXPECT_EQ(r.fe.errors, std::vector<std::string>{"Jump can not exceed -128..127  L"}) << source;
        // The selection covers the label operand only; 4 skips "JMP ".
        EXPECT_EQ(r.m.display().selectionStart(), static_cast<int>(source.find("JMP L")) + 4) << source;
        EXPECT_EQ(r.cell(c.jumpAt + 1), 0x00) << source;
    }
}

TEST(Labels, Names)
{
    struct Case {
        std::string source;
        std::vector<std::string> errors;
        const char* selected;
    };
    // After success the selected text is the statement whose code is at address 00. After a
    // failure it is the text of the last error reported, as the final case with two errors shows.
    const Case cases[] = {
        {"_START:\r\nLOOP_2:\r\n:\r\nEND", {}, "END"}, // a lone colon is an empty name
        {"loop: JMP LOOP\r\nEND", {}, "JMP LOOP"},     // names are case-blind
        {"AL: JMP AL\r\nEND", {}, "JMP AL"},           // AL: is a label, JMP AL names it
        {"1ST:\r\nEND", {kBadLabel}, "1ST:"},
        {"A-B:\r\nEND", {kBadLabel}, "A-B:"},
        {"JMP 05\r\nEND", {kBadLabel}, "05"}, // a number is not a name
        {"JMP L:\r\nEND", {kBadLabel}, "L:"},
        {"JMP AL\r\nEND", {"Jump without a destination.  AL"}, "AL"},
        {"JMP X\r\nEND\r\nX:", {"Jump without a destination.  X"}, "X"}, // never parsed
        // Label errors are reported even after another error.
        {"MOV AL,BL\r\n1X:\r\nEND",
         {"Command not available.  Use PUSH BL POP AL instead of MOV AL,BL", kBadLabel},
         "1X:"},
    };
    for (const Case& c : cases) {
        Rig r;
        EXPECT_EQ(r.assemble(c.source), c.errors.empty()) << c.source;
        EXPECT_EQ(r.fe.errors, c.errors) << c.source;
        EXPECT_EQ(selected(r), c.selected) << c.source;
    }
}

TEST(Labels, SeveralNamesOneAddressAndLabelBeforeEnd)
{
    Rig r;
    // HALT is token 0 and fills cell 00. Labels take no cell, so A and B both get address 1, where
    // END's byte goes as well.
    ASSERT_TRUE(r.assemble(crlf({"HALT", "A:", "B:", "END"})));
    EXPECT_EQ(r.m.assembler().tokenAt(1)->address, 1);
    EXPECT_EQ(r.m.assembler().tokenAt(2)->address, 1);
    EXPECT_TRUE(r.m.assembler().tokenAt(2)->isLabel);
}

TEST(Labels, DuplicateStopsParsingBeforeAnyJumpIsResolved)
{
    Rig r;
    EXPECT_FALSE(r.assemble(crlf({"LOOP:", "JMP LOOP", "Loop:", "INC AL", "END"})));
    EXPECT_EQ(r.fe.errors, std::vector<std::string>{"Duplicate destination labels are not allowed."});
    EXPECT_EQ(selected(r), "Loop:");
    EXPECT_EQ(r.m.assembler().tokenAt(0)->address, 0); // the first definition stands
    EXPECT_EQ(r.cell(1), 0x00);
    EXPECT_EQ(r.m.cell(1)->hexText(), "??");
    EXPECT_EQ(r.m.cell(2), nullptr); // no END: nothing filled
}

TEST(Labels, FirstJumpErrorStopsResolution)
{
    // The jumps are at 00, 02 and 04 and Y at 06, so the first offset is 6. In the second case X
    // is at 90, and 90 - 02 = 8E, or 142, is over 127.
    const std::pair<std::string, const char*> cases[] = {
        {crlf({"JMP Y", "JMP X", "JMP Y", "Y:", "END"}), "Jump without a destination.  X"},
        {crlf({"JMP Y", "JMP X", "JMP Y", "Y:", "ORG 90", "X:", "END"}), "Jump can not exceed -128..127  X"},
    };
    for (const auto& [source, message] : cases) {
        Rig r;
        EXPECT_FALSE(r.assemble(source));
        EXPECT_EQ(r.fe.errors, std::vector<std::string>{message});
        EXPECT_EQ(r.cell(1), 0x06);              // resolved before the error
        EXPECT_EQ(r.m.cell(5)->hexText(), "??"); // after it: placeholder kept
        const auto& list = r.m.listFile().lines();
        EXPECT_EQ(list[5], "\tJMP\tY\t; [00]  C0 06\t");
        EXPECT_EQ(list[7], "\tJMP\tY\t; [04]  C0 ??\t");
    }
}

} // namespace
