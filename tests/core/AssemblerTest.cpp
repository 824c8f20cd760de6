// The Assemble command and the encoders: every instruction form with its bytes in RAM
// order and its source span, every operand message word for word, and the command's
// status phases and end states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

using namespace bytebench;
using bytebench::test::crlf;
using bytebench::test::Rig;

namespace {

std::string selected(const Rig& r)
{
    return r.fe.source.substr(static_cast<std::size_t>(r.m.display().selectionStart()),
                              static_cast<std::size_t>(r.m.display().selectionLength()));
}

std::string spanText(const Rig& r, const TokNode* node)
{
    return r.fe.source.substr(static_cast<std::size_t>(node->sourcePos), static_cast<std::size_t>(node->sourceLen));
}

struct FormCase {
    const char* statement;
    std::vector<int> bytes; // from address 00, in RAM order
    const char* span;       // the opcode cell's source span
};

TEST(Encoders, EveryFormEmitsItsBytesInOrder)
{
    const FormCase cases[] = {
        {"MOV AL,15", {0xD0, 0x00, 0x15}, "MOV AL,15"},
        {"mov dl,ff", {0xD0, 0x03, 0xFF}, "mov dl,ff"},
        {"MOV AL,[C0]", {0xD1, 0x00, 0xC0}, "MOV AL,[C0]"},
        {"MOV [C0],AL", {0xD2, 0xC0, 0x00}, "MOV [C0],AL"},
        {"MOV AL,[BL]", {0xD3, 0x00, 0x01}, "MOV AL,[BL]"},
        {"MOV [BL],AL", {0xD4, 0x01, 0x00}, "MOV [BL],AL"},
        // The span reaches one character past a bracketed source, wherever the bracket is.
        {"MOV AL,[ C0 ]", {0xD1, 0x00, 0xC0}, "MOV AL,[ C0 "},
        {"ADD AL,BL", {0xA0, 0x00, 0x01}, "ADD AL,BL"},
        {"ADD AL,1", {0xB0, 0x00, 0x01}, "ADD AL,1"},
        {"SUB BL,CL", {0xA1, 0x01, 0x02}, "SUB BL,CL"},
        {"SUB BL,F", {0xB1, 0x01, 0x0F}, "SUB BL,F"},
        {"MUL CL,DL", {0xA2, 0x02, 0x03}, "MUL CL,DL"},
        {"MUL CL,0F", {0xB2, 0x02, 0x0F}, "MUL CL,0F"},
        {"DIV DL,AL", {0xA3, 0x03, 0x00}, "DIV DL,AL"},
        {"DIV DL,2", {0xB3, 0x03, 0x02}, "DIV DL,2"},
        {"MOD AL,BL", {0xA6, 0x00, 0x01}, "MOD AL,BL"},
        {"MOD AL,3", {0xB6, 0x00, 0x03}, "MOD AL,3"},
        {"AND AL,BL", {0xAA, 0x00, 0x01}, "AND AL,BL"},
        {"AND AL,AD", {0xBA, 0x00, 0xAD}, "AND AL,AD"}, // AD is a number, never a register
        {"OR AL,BL", {0xAB, 0x00, 0x01}, "OR AL,BL"},
        {"OR AL,80", {0xBB, 0x00, 0x80}, "OR AL,80"},
        {"XOR AL,BL", {0xAC, 0x00, 0x01}, "XOR AL,BL"},
        {"XOR AL,FF", {0xBC, 0x00, 0xFF}, "XOR AL,FF"},
        {"ROL CL", {0x9A, 0x02}, "ROL CL"},
        {"ROR CL", {0x9B, 0x02}, "ROR CL"},
        {"SHL CL", {0x9C, 0x02}, "SHL CL"},
        {"SHR CL", {0x9D, 0x02}, "SHR CL"},
        {"INC CL", {0xA4, 0x02}, "INC CL"},
        {"DEC CL", {0xA5, 0x02}, "DEC CL"},
        {"NOT CL", {0xAD, 0x02}, "NOT CL"},
        {"PUSH DL", {0xE0, 0x03}, "PUSH DL"},
        {"POP DL", {0xE1, 0x03}, "POP DL"},
        {"CMP AL,BL", {0xDA, 0x00, 0x01}, "CMP AL,BL"},
        {"CMP AL,5", {0xDB, 0x00, 0x05}, "CMP AL,5"},
        {"CMP AL,[20]", {0xDC, 0x00, 0x20}, "CMP AL,[20]"},
        {"IN 7", {0xF0, 0x07}, "IN 7"},
        {"OUT 01", {0xF1, 0x01}, "OUT 01"},
        {"OUT FF", {0xF1, 0xFF}, "OUT FF"}, // any port is accepted here
        {"CALL 30", {0xCA, 0x30}, "CALL 30"},
        {"INT 2", {0xCC, 0x02}, "INT 2"},
        {"RET", {0xCB}, "RET"},
        {"IRET", {0xCD}, "IRET"},
        {"PUSHF", {0xEA}, "PUSHF"},
        {"POPF", {0xEB}, "POPF"},
        {"HALT", {0x00}, "HALT"},
        {"NOP", {0xFF}, "NOP"},
        {"CLI", {0xFD}, "CLI"},
        {"STI", {0xFC}, "STI"},
        {"CLO", {0xFE}, "CLO"},
    };
    for (const FormCase& c : cases) {
        Rig r;
        ASSERT_TRUE(r.assemble(std::string(c.statement) + "\r\nEND")) << c.statement;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(r.cell(static_cast<int>(i)), c.bytes[i]) << c.statement << " byte " << i;
        EXPECT_EQ(r.m.cell(static_cast<int>(c.bytes.size()))->text, "END") << c.statement;
        EXPECT_EQ(spanText(r, r.m.cell(0)), c.span) << c.statement;
    }
}

TEST(Encoders, DataBytesAndOrg)
{
    Rig r;
    ASSERT_TRUE(r.assemble(crlf({"ORG 10", "DB 41", "DB \"Hello\"", "DB \"\"", "HALT", "END"})));
    const int expected[] = {0x41, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(r.cell(0x10 + i), expected[i]) << i;
    EXPECT_EQ(r.m.cell(0x10 + 7)->sourceLen, 3); // END follows HALT: the empty string emitted nothing
    // Every byte of the text selects the whole quoted text, both quotes included.
    for (int a = 0x11; a <= 0x15; ++a)
        EXPECT_EQ(spanText(r, r.m.cell(a)), "\"Hello\"");
    EXPECT_EQ(r.m.cell(0)->text, "END"); // below the ORG: a filled cell, no code
}

struct MessageCase {
    std::string source;
    std::vector<std::string> errors; // every report, in order
    const char* selected;            // the source text selected by the last one
};

TEST(Encoders, MessagesWordForWord)
{
    const std::string kEnd = "Expected  END  at the end of the source code.";
    const MessageCase cases[] = {
        {"INC 5\r\nEND", {"Expected AL, BL, CL or DL.  Got 5"}, "5"},
        {"ADD 5,AL\r\nEND", {"Expected AL, BL, CL or DL.  Got 5"}, "5"},
        {"ADD AL,[5]\r\nEND", {"Expected a hexadecimal number, AL, BL, CL or DL.  Got ["}, "["},
        {"ADD AL 5\r\nEND", {"Expected ,  Got 5"}, "5"},
        {"MOV AL,BL\r\nEND", {"Command not available.  Use PUSH BL POP AL instead of MOV AL,BL"}, "BL"},
        {"MOV AL,X\r\nEND", {"Expected a hexadecimal number or '['  Got X"}, "X"},
        {"MOV AL,[X]\r\nEND", {"Expected a hexadecimal number, AL, BL, CL or DL.  Got X"}, "X"},
        {"MOV AL,[5 END", {"Expected ]  Got END"}, "END"},
        {"MOV [5],X\r\nEND", {"Expected AL, BL, CL or DL.  Got X"}, "X"},
        {"MOV [5]AL\r\nEND", {"Expected ,  Got AL"}, "AL"},
        {"MOV [BL],5\r\nEND", {"Expected AL, BL, CL or DL  Got 5"}, "5"},
        {"MOV [X],AL\r\nEND", {"Expected a hexadecimal number, AL, BL, CL or DL  Got X"}, "X"},
        {"MOV 5,AL\r\nEND", {"Expected AL, BL, CL, DL or '['  Got 5"}, "5"},
        {"CMP AL,[BL]\r\nEND", {"Expected a hexadecimal number.  Got BL"}, "BL"},
        {"CMP AL,X\r\nEND", {"Expected AL, BL, CL or DL.  Got X"}, "X"},
        {"CMP X,1\r\nEND", {"Expected AL, BL, CL or DL.  Got X"}, "X"},
        {"IN X\r\nEND", {"Expected a hexadecimal number.  Got X"}, "X"},
        {"OUT 100\r\nEND", {"Expected a hexadecimal number.  Got 100"}, "100"},
        {"ORG 00A\r\nEND", {"Expected a hexadecimal number.  Got 00A"}, "00A"},
        {"CALL START\r\nEND", {"Expected a hexadecimal number.  Got START"}, "START"},
        {"INT AL\r\nEND", {"Expected a hexadecimal number.  Got AL"}, "AL"},
        {"DB \"abc\r\nEND", {"Missing closing quote.  \"ABC"}, "\"abc"},
        {"DB \"\r\nEND", {"Missing closing quote.  \""}, "\""},
        {"DB X\r\nEND", {"Expected a hexadecimal number or \"text string\".  Got X"}, "X"},
        {"FOO\r\nBAR\r\nEND", {"Expected a comment, label or machine instruction.  Got FOO."}, "FOO"},
        // A statement cut by the end of the source compares against the last token.
        {"MOV AL,", {"Expected a hexadecimal number or '['  Got ,", kEnd}, ","},
        {"; a\r\n; b", {kEnd}, "; b"},
        // Parsing goes on at a token that starts a statement; each error adds its report.
        {"INC\r\nDEC X", {"Expected AL, BL, CL or DL.  Got DEC", "Expected AL, BL, CL or DL.  Got X"}, "X"},
    };
    for (const MessageCase& c : cases) {
        Rig r;
        EXPECT_FALSE(r.assemble(c.source)) << c.source;
        EXPECT_EQ(r.fe.errors, c.errors) << c.source;
        EXPECT_EQ(selected(r), c.selected) << c.source;
        EXPECT_EQ(r.m.display().statusCaption(), " " + c.errors.back()) << c.source;
        EXPECT_EQ(r.m.display().statusStyle(), StatusStyle::Error) << c.source;
    }
}

TEST(Encoders, FailingStatementEmitsNothingAndEndStillAssembles)
{
    Rig r;
    EXPECT_FALSE(r.assemble("MOV AL,BL\r\nEND"));
    EXPECT_EQ(r.m.cell(0)->text, "END"); // END took address 00
    EXPECT_EQ(r.m.cell(0)->sourceLen, 3);
    EXPECT_NE(r.m.cell(1), nullptr); // END reached: the rest was filled
    EXPECT_EQ(r.m.listFile().lines().front(), "; LIST FILE");
    EXPECT_TRUE(r.m.needsAssembly());
}

TEST(Encoders, StrayWordStopsParsingAndLeavesCellsEmpty)
{
    Rig r;
    EXPECT_FALSE(r.assemble("HALT\r\nHLT\r\nNOP\r\nEND"));
    EXPECT_EQ(r.fe.errors.size(), 1u);
    EXPECT_EQ(r.cell(0), 0x00);
    EXPECT_EQ(r.m.cell(1), nullptr);
    EXPECT_EQ(r.m.cell(0xC0), nullptr);
}

TEST(Encoders, BeyondTheEndOfRam)
{
    Rig r;
    EXPECT_FALSE(r.assemble("ORG FF\r\nMOV AL,1\r\nEND"));
    EXPECT_EQ(r.cell(0xFF), 0xD0);
    // Register and number fail, then END: each failing emission reports.
    EXPECT_EQ(r.fe.errors, std::vector<std::string>(3, "Can not generate code beyond the end of RAM."));
    EXPECT_EQ(selected(r), "END");
    EXPECT_TRUE(r.m.assembler().endFound());
}

TEST(Encoders, OverwriteNeverMovesTheCodeAddress)
{
    Rig r;
    EXPECT_FALSE(r.assemble("INC AL\r\nORG 00\r\nMOV BL,7\r\nEND"));
    // Three bytes of MOV and the END byte all meet cell 00.
    EXPECT_EQ(r.fe.errors, std::vector<std::string>(4, "Can not overwrite code already generated."));
    EXPECT_EQ(r.cell(0), 0xA4);
    EXPECT_EQ(r.cell(1), 0x00);
    EXPECT_EQ(r.m.cell(1)->text, "AL");
    EXPECT_EQ(r.m.cell(2)->text, "END"); // nothing of the second code was stored
    EXPECT_EQ(r.m.cell(2)->sourceLen, 0);
}

// ---- The Assemble command -------------------------------------------------------------

// Records the status caption each time the core reports a status change.
class StatusRecorder : public test::RecordingFrontend {
public:
    std::vector<std::string> captions;
    std::vector<bool> readOnly; // the editor's state when each caption was shown
    void machineChanged(const Changes& c) override
    {
        RecordingFrontend::machineChanged(c);
        if (c.status && machine) {
            captions.push_back(machine->display().statusCaption());
            readOnly.push_back(machine->display().editorReadOnly());
        }
    }
};

TEST(Assemble, StatusPhasesShownOnceAtTheEnd)
{
    StatusRecorder fe;
    Machine m(&fe);
    fe.machine = &m;
    fe.source = "END";
    m.assemble();
    // The phases add up on the status line; the front end hears of the line once,
    // with the editor already editable again.
    EXPECT_EQ(fe.captions, (std::vector<std::string>{" Make tokens.  Parse tokens.  Calculate jumps.  Success."}));
    EXPECT_EQ(fe.readOnly, std::vector<bool>{false});
    EXPECT_EQ(fe.machineChangedCalls, 1);
    EXPECT_EQ(m.display().statusStyle(), StatusStyle::Progress);
    EXPECT_EQ(fe.saves, 1);

    fe.captions.clear();
    fe.source = "JMP NOWHERE\r\nEND"; // parsing succeeds, the jump phase fails
    m.assemble();
    EXPECT_EQ(fe.captions, std::vector<std::string>{" Jump without a destination.  NOWHERE"});
    EXPECT_EQ(m.display().statusStyle(), StatusStyle::Error);
}

TEST(Assemble, ManyErrorsReportedOnceAtTheEnd)
{
    // 300 NOPs: the last 44 cannot be placed, each an error with its list lines and its
    // selection. The front end hears of the status and the selection once, of the last.
    StatusRecorder fe;
    Machine m(&fe);
    fe.machine = &m;
    for (int i = 0; i < 300; ++i)
        fe.source += "NOP\r\n";
    fe.source += "END";
    m.assemble();
    EXPECT_GT(fe.errors.size(), 40U);
    EXPECT_EQ(fe.machineChangedCalls, 1);
    EXPECT_TRUE(fe.changes.selection);
    EXPECT_EQ(fe.captions, std::vector<std::string>{" " + fe.errors.back()});
    EXPECT_EQ(m.display().selectionStart(), 300 * 5); // END, which has no cell left either
}

TEST(Assemble, EndOnly)
{
    Rig r;
    r.m.ports().showPeripheral(PeripheralWindow::RamView);
    ASSERT_TRUE(r.assemble("END"));
    EXPECT_FALSE(r.m.ports().peripheralVisible(PeripheralWindow::RamView)); // closed first
    EXPECT_EQ(r.fe.refreshes, 1);
    EXPECT_EQ(r.m.cell(0)->text, "END");
    EXPECT_EQ(r.m.cell(0)->sourceLen, 3);
    for (int a = 1; a < 256; ++a) {
        const TokNode* node = r.m.cell(a);
        ASSERT_NE(node, nullptr) << a;
        EXPECT_EQ(node->sourceLen, 0) << a;
        EXPECT_EQ(node->hexText(), a >= 0xC0 ? "20" : "00") << a;
        EXPECT_EQ(node->text, a >= 0xC0 ? " " : "END") << a;
    }
    EXPECT_EQ(selected(r), "END");
    EXPECT_FALSE(r.m.needsAssembly());
    EXPECT_FALSE(r.m.display().editorReadOnly());
}

TEST(Assemble, SuccessSelectsTheInstructionAtIp)
{
    Rig r;
    ASSERT_TRUE(r.assemble("; start\r\n  MOV AL,[C0] ; x\r\nEND"));
    EXPECT_EQ(selected(r), "MOV AL,[C0]");
}

TEST(Assemble, NothingToAssemble)
{
    Rig r;
    ASSERT_TRUE(r.assemble("HALT\r\nEND"));
    const auto list = r.m.listFile().lines();
    r.assemble(""); // mayRun is left as it was; with no records nothing can step
    EXPECT_EQ(r.m.nodeCount(), 0u);
    EXPECT_EQ(r.m.display().statusCaption(), " Nothing to assemble.");
    EXPECT_EQ(r.m.display().statusStyle(), StatusStyle::Error);
    EXPECT_EQ(r.m.listFile().lines(), list); // the previous list stays
    EXPECT_TRUE(r.fe.errors.empty());        // status only, no report
    EXPECT_EQ(r.fe.refreshes, 2);            // the views are refreshed however the command ends
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(r.m.cell(a), nullptr) << a;
    EXPECT_TRUE(r.m.needsAssembly());
}

TEST(Assemble, TokensAfterEndAreIgnored)
{
    Rig r;
    EXPECT_TRUE(r.assemble("HALT\r\nEND\r\nFOO BAR\r\nMOV AL,BL"));
    EXPECT_TRUE(r.fe.errors.empty());
}

TEST(Assemble, TwiceGivesTheSameResult)
{
    const std::string source = crlf({"Start: MOV AL,15 ; load", "  DB \"Hi\"", "  JNZ Start", "  ORG C4", "  DB 41",
                                     "  MOV [BL],AL", "  CALL 50", "END"});
    Rig r;
    ASSERT_TRUE(r.assemble(source));
    const auto list = r.m.listFile().lines();
    const auto status = r.m.display().statusCaption();
    const auto selStart = r.m.display().selectionStart();
    const auto selLen = r.m.display().selectionLength();
    const auto nodes = r.m.nodeCount();
    std::vector<std::pair<std::string, int>> ram;
    for (int a = 0; a < 256; ++a)
        ram.emplace_back(r.m.cell(a)->text, r.m.cellValue(a));

    ASSERT_TRUE(r.assemble(source));
    EXPECT_EQ(r.m.listFile().lines(), list);
    EXPECT_EQ(r.m.display().statusCaption(), status);
    EXPECT_EQ(r.m.display().selectionStart(), selStart);
    EXPECT_EQ(r.m.display().selectionLength(), selLen);
    EXPECT_EQ(r.m.nodeCount(), nodes); // nothing of the first run survives
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(std::make_pair(r.m.cell(a)->text, r.m.cellValue(a)), ram[static_cast<std::size_t>(a)]) << a;
}

} // namespace
