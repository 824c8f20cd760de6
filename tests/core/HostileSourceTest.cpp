// Any byte sequence is a source: each of these either assembles or ends in the
// assembler's own messages, and leaves the machine consistent. The sizes are large
// enough that a walk of the store per label or per error would not finish in time.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "TestSupport.h"

using namespace bytebench;
using namespace std::string_literals;
using bytebench::test::Rig;

namespace {

// Every message the assembler can report begins with one of these.
constexpr std::string_view kMessagePrefixes[] = {
    "Expected AL, BL, CL or DL.  Got ",
    "Expected AL, BL, CL or DL  Got ",
    "Expected a hexadecimal number, AL, BL, CL or DL.  Got ",
    "Expected a hexadecimal number, AL, BL, CL or DL  Got ",
    "Expected a hexadecimal number or '['  Got ",
    "Expected AL, BL, CL, DL or '['  Got ",
    "Command not available.  Use PUSH ",
    "Expected a hexadecimal number.  Got ",
    "Missing closing quote.  ",
    "Expected a hexadecimal number or \"text string\".  Got ",
    "Expected ,  Got ",
    "Expected ]  Got ",
    "Can not generate code beyond the end of RAM.",
    "Can not overwrite code already generated.",
    "Expected a comment, label or machine instruction.  Got ",
    "Expected  END  at the end of the source code.",
    "Labels should begin with a character and contain A..Z, a..z, 0..9 or _.",
    "Duplicate destination labels are not allowed.",
    "Jump without a destination.  ",
    "Jump can not exceed -128..127  ",
};

bool knownMessage(std::string_view message)
{
    for (std::string_view prefix : kMessagePrefixes)
        if (message.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

// Assembles the source and checks what must hold whatever the source was.
bool assembleSanely(Rig& r, std::string source)
{
    r.fe.clear();
    const bool ok = r.assemble(std::move(source));
    EXPECT_EQ(ok, r.fe.errors.empty());
    for (const std::string& message : r.fe.errors)
        EXPECT_TRUE(knownMessage(message)) << message.substr(0, 80);
    EXPECT_LE(r.m.display().statusCaption().size(), 77u);
    EXPECT_EQ(r.m.listFile().lines().at(2), "; This shows the machine code that was generated and");
    const int length = static_cast<int>(r.fe.source.size());
    EXPECT_GE(r.m.display().selectionStart(), 0);
    EXPECT_LE(r.m.display().selectionStart() + r.m.display().selectionLength(), length);
    if (ok) {
        for (int a = 0; a < 256; ++a)
            EXPECT_NE(r.m.cell(a), nullptr) << a;
    }
    return ok;
}

std::string randomBytes(unsigned seed, std::size_t size)
{
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(byte(engine));
    return text;
}

TEST(HostileSource, RandomBinaryBytes)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        Rig r;
        EXPECT_FALSE(assembleSanely(r, randomBytes(seed, 64 * 1024))) << seed;
        // The same bytes after a valid statement, and inside quotes and comments.
        const std::string noise = randomBytes(seed + 100, 4096);
        assembleSanely(r, "MOV AL,1\r\n" + noise);
        assembleSanely(r, "DB \"" + noise);
        assembleSanely(r, "HALT ;" + noise + "\r\nEND");
    }
}

TEST(HostileSource, NulBytes)
{
    Rig r;
    EXPECT_FALSE(assembleSanely(r, "MOV AL,1\0\r\nEND"s));
    EXPECT_EQ(r.fe.errors.front(), "Expected a hexadecimal number or '['  Got 1\0"s);

    EXPECT_FALSE(assembleSanely(r, std::string(4096, '\0')));
    EXPECT_EQ(r.fe.errors.size(), 1u);

    EXPECT_TRUE(assembleSanely(r, "DB \"a\0b\" ; c\0d\r\nEND"s));
    EXPECT_EQ(r.cell(1), 0x00);
    EXPECT_EQ(r.m.listFile().lines()[6], "\t\t\0\t; [01]  00\t"s);
    EXPECT_EQ(r.m.listFile().lines()[7], "\t\tB\t; [02]  42\t\t; c\0d"s);
}

TEST(HostileSource, TenMegabytes)
{
    // A real program whose statements are spread through 10 MB of comment lines.
    const std::string comment = "; the loop counts AL up to 10 and shows it on the lights\r\n";
    const char* program[] = {"START: MOV AL,0", "LOOP: INC AL", "OUT 01", "CMP AL,10", "JNZ LOOP", "JMP START"};
    const std::size_t perStatement = 10'000'000 / std::size(program) / comment.size() + 1;
    std::string source;
    source.reserve(10'100'000);
    for (const char* line : program) {
        source += line;
        source += "\r\n";
        for (std::size_t i = 0; i < perStatement; ++i)
            source += comment;
    }
    source += "END";
    ASSERT_GE(source.size(), 10'000'000u);
    Rig r;
    EXPECT_TRUE(assembleSanely(r, source));
    EXPECT_EQ(r.cell(0), 0xD0);
}

TEST(HostileSource, LineOfAMillionCharacters)
{
    const std::string million(1'000'000, 'A');
    Rig r;
    EXPECT_FALSE(assembleSanely(r, "MOV AL," + million + "\r\nEND"));
    // The list file keeps the whole message; the status line shows 76 characters.
    EXPECT_TRUE(r.m.listFile().lines().back() == "; Expected a hexadecimal number or '['  Got " + million);
    EXPECT_EQ(r.m.display().statusCaption().size(), 77u);

    EXPECT_TRUE(assembleSanely(r, "HALT ; " + million + "\r\nEND"));
    EXPECT_TRUE(r.m.listFile().lines()[5] == "\tHALT\t\t; [00]  00\t\t; " + million);

    // A million tokens on one line: parsing stops at the first.
    EXPECT_FALSE(assembleSanely(r, std::string(1'000'000, ',')));
    EXPECT_EQ(r.fe.errors.size(), 1u);
}

TEST(HostileSource, FortyThousandLabels)
{
    std::string source;
    for (int i = 0; i < 40'000; ++i)
        source += "L" + std::to_string(i) + ":\r\n";
    source += "JMP L39999\r\nJMP L0\r\nEND";
    Rig r;
    ASSERT_TRUE(assembleSanely(r, source));
    EXPECT_EQ(r.cell(1), 0x00);
    EXPECT_EQ(r.cell(3), 0xFE);
}

TEST(HostileSource, DeeplyRepeatedOrg)
{
    std::string source;
    for (int i = 0; i < 50'000; ++i)
        source += "ORG " + std::to_string(i % 10) + "\r\n";
    Rig r;
    ASSERT_TRUE(assembleSanely(r, source + "HALT\r\nEND"));
    EXPECT_EQ(r.cell(9), 0x00);
    EXPECT_EQ(r.m.cell(9)->text, "HALT");

    // Every NOP after the first meets cell 00: one report each, and END's too.
    std::string clash;
    for (int i = 0; i < 10'000; ++i)
        clash += "ORG 00\r\nNOP\r\n";
    EXPECT_FALSE(assembleSanely(r, clash + "END"));
    EXPECT_EQ(r.fe.errors.size(), 10'000u);
}

} // namespace
