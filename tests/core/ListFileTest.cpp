// The list file line by line: statement layouts with their TABs, where comments land,
// the success suffix, error lines, and addresses written after failed emissions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

using namespace bytebench;
using bytebench::test::crlf;
using bytebench::test::Rig;

namespace {

using Lines = std::vector<std::string>;

const Lines kHeader = {
    "; LIST FILE",
    ";",
    "; This shows the machine code that was generated and",
    "; the addresses at which the codes were stored.",
    ";",
};
const std::string kSuffix = " : SUCCESS : No errors found.";

// The lines after the header.
Lines body(const Rig& r)
{
    const ListText& all = r.m.listFile().lines();
    return all.size() < kHeader.size() ? Lines{} : Lines(all.begin() + static_cast<long>(kHeader.size()), all.end());
}

// The lines after the header and before the END line; the assembly must have succeeded.
Lines statements(Rig& r, const std::string& source)
{
    EXPECT_TRUE(r.assemble(source + "\r\nEND")) << source;
    Lines lines = body(r);
    EXPECT_GE(lines.size(), 3u) << source;
    lines.resize(lines.size() >= 3 ? lines.size() - 3 : 0); // END line and the two success lines
    return lines;
}

TEST(ListFile, WorkedExample)
{
    Rig r;
    ASSERT_TRUE(r.assemble("Start: MOV AL,15 ; load\r\nJMP Start\r\nEND"));
    const Lines expected = {
        "; LIST FILE" + kSuffix,
        ";",
        "; This shows the machine code that was generated and",
        "; the addresses at which the codes were stored.",
        ";",
        "START:\t\t\t;\t\t",
        "\tMOV\tAL,15\t; [00]  D0 00 15\t; load",
        "\tJMP\tSTART\t; [03]  C0 FD\t",
        "\tEND\t\t; [05]  00\t",
        ";",
        "; SUCCESS : No errors found.",
    };
    EXPECT_EQ(r.m.listFile().lines(), expected);
    const int bytes[] = {0xD0, 0x00, 0x15, 0xC0, 0xFD, 0x00};
    for (int a = 0; a < 6; ++a)
        EXPECT_EQ(r.cell(a), bytes[a]) << a;
}

TEST(ListFile, StatementLayouts)
{
    const std::pair<std::string, Lines> cases[] = {
        {"HALT", {"\tHALT\t\t; [00]  00\t"}},
        {"INC AL", {"\tINC\tAL\t; [00]  A4 00\t"}},
        {"CALL 30", {"\tCALL\t30\t; [00]  CA 30\t"}},
        {"MOV AL,5", {"\tMOV\tAL,5\t; [00]  D0 00 05"}}, // number as typed, byte as two digits
        {"MOV AL,[C0]", {"\tMOV\tAL,[C0]\t; [00]  D1 00 C0"}},
        {"mov [bl],al", {"\tMOV\t[BL],AL\t; [00]  D4 01 00"}},
        {"CMP AL,[20]", {"\tCMP\tAL,[20]\t; [00]  DC 00 20"}},
        {"L:", {"L:\t\t\t;\t\t"}},
        {"DB 5", {"\tDB\t5\t; [00]  05\t"}},
        {"DB \"\"", {}},
        {"ORG 20\r\nDB \"AB\"", {"\tORG\t20\t;\t\t", "\tDB\tA\t; [20]  41\t", "\t\tB\t; [21]  42\t"}},
        // Port lines carry the address of the port byte.
        {"ORG 10\r\nIN 1", {"\tORG\t10\t;\t\t", "\tIN\t1\t; [11]  F0 01\t"}},
        {"ORG 10\r\nOUT 2", {"\tORG\t10\t;\t\t", "\tOUT\t2\t; [11]  F1 02\t"}},
    };
    for (const auto& [source, lines] : cases) {
        Rig r;
        EXPECT_EQ(statements(r, source), lines) << source;
    }
}

TEST(ListFile, WhereCommentsLand)
{
    const std::pair<std::string, Lines> cases[] = {
        {"HALT ; MiXed", {"\tHALT\t\t; [00]  00\t\t; MiXed"}},
        {"HALT\r\n ; a\r\n ; b\r\n ; c", {"\tHALT\t\t; [00]  00\t\t; a", "\t\t\t;\t\t\t; b", "\t\t\t;\t\t\t; c"}},
        {";Hello World\r\n;again", {";Hello World", ";again"}},
        {";Hello\r\n ; more", {";Hello\t; more"}},
        {";\r\nHALT", {"\t\t\t;\t\t", "\tHALT\t\t; [00]  00\t"}},
        {"HALT\r\n\r\n ; y", {"\tHALT\t\t; [00]  00\t", "\t\t\t;\t\t\t; y"}},
        {"L: ; here", {"L:\t\t\t;\t\t\t; here"}},
        {"ORG 10 ; there", {"\tORG\t10\t;\t\t\t; there"}},
    };
    for (const auto& [source, lines] : cases) {
        Rig r;
        EXPECT_EQ(statements(r, source), lines) << source;
    }
}

TEST(ListFile, FirstTokenCommentJoinsTheHeader)
{
    Rig r;
    ASSERT_TRUE(r.assemble(" ; first\r\nEND"));
    EXPECT_EQ(r.m.listFile().lines()[4], ";\t; first");
    EXPECT_EQ(body(r).front(), "\tEND\t\t; [00]  00\t");
}

TEST(ListFile, CommentAfterAnErrorJoinsTheErrorLine)
{
    Rig r;
    EXPECT_FALSE(r.assemble("MOV AL,BL ; why\r\nEND"));
    EXPECT_EQ(body(r), (Lines{";", "; Command not available.  Use PUSH BL POP AL instead of MOV AL,BL\t; why",
                              "\tEND\t\t; [00]  00\t"}));
    EXPECT_EQ(r.m.listFile().lines().front(), "; LIST FILE"); // failed: no suffix
}

TEST(ListFile, TwoErrorsInOneAssembly)
{
    Rig r;
    EXPECT_FALSE(r.assemble("MOV AL,BL\r\nINC 5\r\nEND"));
    EXPECT_EQ(body(r), (Lines{";", "; Command not available.  Use PUSH BL POP AL instead of MOV AL,BL", ";",
                              "; Expected AL, BL, CL or DL.  Got 5"}));
    EXPECT_EQ(r.m.display().statusCaption(), " Expected AL, BL, CL or DL.  Got 5");
}

TEST(ListFile, JumpErrorFollowsTheSuccessLines)
{
    Rig r;
    EXPECT_FALSE(r.assemble("JMP FAR\r\nEND"));
    EXPECT_EQ(r.m.listFile().lines().front(), "; LIST FILE" + kSuffix);
    EXPECT_EQ(body(r), (Lines{"\tJMP\tFAR\t; [00]  C0 ??\t", "\tEND\t\t; [02]  00\t", ";",
                              "; SUCCESS : No errors found.", ";", "; Jump without a destination.  FAR"}));
    EXPECT_EQ(r.m.display().statusCaption(), " Jump without a destination.  FAR");
    EXPECT_EQ(r.m.display().statusStyle(), StatusStyle::Error);
}

// A JMP with nothing after it takes itself as its label: the opcode replaces the value
// of that one record, but the list line still shows the unresolved offset.
TEST(ListFile, JumpAsTheLastTokenShowsThePlaceholder)
{
    Rig r;
    EXPECT_FALSE(r.assemble("JMP"));
    EXPECT_EQ(body(r), (Lines{"\tJMP\tJMP\t; [00]  C0 ??\t", ";", "; Expected  END  at the end of the source code."}));
}

TEST(ListFile, FailedEmissionsAndTheirAddresses)
{
    const std::string beyond = "Can not generate code beyond the end of RAM.";
    const std::string overwrite = "Can not overwrite code already generated.";
    const std::pair<std::string, Lines> cases[] = {
        {"ORG FF\r\nMOV AL,1\r\nEND",
         {"\tORG\tFF\t;\t\t", ";", "; " + beyond, ";", "; " + beyond, "\tMOV\tAL,1\t; [FD]  D0 00 01", ";",
          "; " + beyond, "\tEND\t\t; [FF]  00\t"}},
        // Every byte of the second MOV meets cell 00, so its address goes below zero.
        {"INC AL\r\nORG 00\r\nMOV BL,7\r\nEND",
         {"\tINC\tAL\t; [00]  A4 00\t", "\tORG\t00\t;\t\t", ";", "; " + overwrite, ";", "; " + overwrite, ";",
          "; " + overwrite, "\tMOV\tBL,7\t; [FFFFFFFD]  D0 01 07", ";", "; " + overwrite,
          "\tEND\t\t; [FFFFFFFF]  00\t"}},
        // DB takes one operand: the comma starts a statement of its own.
        {"DB 41,42\r\nEND",
         {"\tDB\t41\t; [00]  41\t", ";", "; Expected a comment, label or machine instruction.  Got ,."}},
    };
    for (const auto& [source, lines] : cases) {
        Rig r;
        EXPECT_FALSE(r.assemble(source)) << source;
        EXPECT_EQ(body(r), lines) << source;
    }
}

// A streamed list file hands lines over once nothing can change them; what was handed
// over and what is left make the same list file as when it is kept whole.
TEST(ListFile, StreamedLinesMakeTheSameListFile)
{
    struct Streamed : test::RecordingFrontend {
        Lines taken;
        void listLinesFinal(const ListText& lines, std::size_t count) override
        {
            taken.insert(taken.end(), lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
        }
    };
    const std::string sources[] = {
        "JMP X\r\nX: MOV AL,BL ; why\r\n; more\r\nINC 5\r\nEND",  // comments join the error lines
        "ORG FE\r\nDB \"abcdef\" ; past the end\r\nJMP Y\r\nEND", // an error per byte
        "JMP FAR\r\nEND ; after END",                             // the jump phase fails
        "Start: MOV AL,1\r\nJMP Start\r\n; fine\r\nEND",          // success: nothing final early
        "",                                                       // nothing to assemble
    };
    for (const std::string& source : sources) {
        Rig whole;
        whole.assemble(source);
        Streamed fe;
        fe.source = source;
        Machine m(&fe);
        m.listFile().setStreamed(true);
        m.sourceEdited();
        m.assemble();
        Lines joined = fe.taken;
        joined.insert(joined.end(), m.listFile().lines().begin(), m.listFile().lines().end());
        EXPECT_EQ(joined, whole.m.listFile().lines()) << source;
        EXPECT_LE(m.listFile().lines().size(), whole.m.listFile().lines().size()) << source;
    }
}

// The list file tells whichever front end the machine has when a line changes, not the
// one it was made with (a replay swaps in a silent one, the exercise panel its checks).
TEST(ListFile, LinesGoToTheFrontEndAttachedNow)
{
    struct Counting : test::RecordingFrontend {
        int appended = 0;
        void listLineAppended(int) override { ++appended; }
    };
    Counting first, second;
    first.source = second.source = "HALT\r\nEND";
    Machine m(&first);
    m.setFrontend(&second);
    m.assemble();
    EXPECT_EQ(first.appended, 0);
    EXPECT_EQ(second.appended, static_cast<int>(m.listFile().lines().size()));
    m.setFrontend(nullptr);
}

} // namespace
