// `assemble`: the list file, the error lines, the JSON report and hostile sources.
#include "CliProcess.h"

namespace bytebench::test {
namespace {

namespace fs = std::filesystem;

fs::path dataDir()
{
    return sourceDir() / "tests" / "cli" / "data";
}

TEST_F(CliTest, AssembleGoldenOutputs)
{
    struct Case {
        const char* name;
        int exitCode;
    };
    // listing: the list-file example line for line; errors: two errors in one assembly;
    // jump_error: the jump error after the success lines.
    for (const Case& c : {Case{"listing", 0}, Case{"errors", 1}, Case{"jump_error", 1}}) {
        const std::string file = std::string(c.name) + ".asm";
        write(file, readBytes(dataDir() / file));
        const CliResult r = cli({"assemble", file});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.out, readBytes(goldenDir() / (std::string(c.name) + ".out"))) << c.name;
        const fs::path err = goldenDir() / (std::string(c.name) + ".err");
        EXPECT_EQ(r.err, fs::exists(err) ? readBytes(err) : std::string()) << c.name;
    }
}

TEST_F(CliTest, AssembleJsonCarriesErrorsWithTheirTokenPositions)
{
    write("errors.asm", readBytes(dataDir() / "errors.asm"));
    const JsonValue json = cliJson({"assemble", "errors.asm"});
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"ok", "status", "errors", "dialogs", "selection", "list", "ram",
                                                     "registers", "version"}));
    EXPECT_FALSE(json["ok"].boolean);
    EXPECT_EQ(json["status"].text, " Expected AL, BL, CL or DL.  Got 5");
    ASSERT_EQ(json["errors"].items.size(), 2U);
    // "; two mistakes in one assembly" is 30 bytes, CR LF, "\tMOV\tAL," (8): BL at 40.
    const JsonValue& first = json["errors"][0];
    EXPECT_EQ(first.keys(), (std::vector<std::string>{"message", "line", "column", "start", "length"}));
    EXPECT_EQ(first["message"].text, "Command not available.  Use PUSH BL POP AL instead of MOV AL,BL");
    EXPECT_EQ(first["line"].number, 2);
    EXPECT_EQ(first["column"].number, 9);
    EXPECT_EQ(first["start"].number, 40);
    EXPECT_EQ(first["length"].number, 2);
    const JsonValue& second = json["errors"][1];
    EXPECT_EQ(second["line"].number, 3);
    EXPECT_EQ(second["column"].number, 7);
    EXPECT_EQ(second["start"].number, 50);
    EXPECT_EQ(json["selection"]["start"].number, 50); // the last error is the one on show
    EXPECT_EQ(json["selection"]["length"].number, 1);
    EXPECT_TRUE(json["dialogs"].items.empty());
    EXPECT_EQ(json["list"].items.back().text, "; Expected AL, BL, CL or DL.  Got 5");
    // Parsing stopped at the stray 5, before END: nothing was stored, no cell was filled.
    ASSERT_EQ(json["ram"].items.size(), 256U);
    for (const JsonValue& cell : json["ram"].items)
        EXPECT_TRUE(cell.isNull());
}

TEST_F(CliTest, AssembleJsonOfASuccess)
{
    write("listing.asm", readBytes(dataDir() / "listing.asm"));
    const JsonValue json = cliJson({"assemble", "listing.asm"});
    EXPECT_TRUE(json["ok"].boolean);
    EXPECT_EQ(json["status"].text, " Make tokens.  Parse tokens.  Calculate jumps.  Success.");
    EXPECT_TRUE(json["errors"].items.empty());
    EXPECT_EQ(json["list"][6].text, "\tMOV\tAL,15\t; [00]  D0 00 15\t; load");
    // The instruction at IP 00 is selected: "MOV\tAL,15" after "Start:\t".
    EXPECT_EQ(json["selection"]["start"].number, 7);
    EXPECT_EQ(json["selection"]["length"].number, 9);
    const std::vector<std::string> code = {"D0", "00", "15", "C0", "FD", "00"};
    for (std::size_t a = 0; a < 256; ++a)
        EXPECT_EQ(json["ram"][a].text, a < code.size() ? code[a] : a >= 0xC0 ? "20" : "00") << a;
    EXPECT_EQ(json["registers"].keys(), (std::vector<std::string>{"AL", "BL", "CL", "DL", "IP", "SP", "SR"}));
    EXPECT_EQ(json["registers"]["SP"].text, "BF");
    EXPECT_EQ(json["registers"]["IP"].text, "00");
}

TEST_F(CliTest, LoneCrOrLfEndsALineAsInTheWorkbench)
{
    // The same program with three kinds of line end gives the same report: positions
    // count every line end as CR LF.
    const std::string crlf = "; x\r\n\tMOV\tAL,1\r\n\tINC\tQL\r\n\tEND";
    std::string lf = crlf, cr = crlf;
    std::erase(lf, '\r');
    std::erase(cr, '\n');
    write("crlf.asm", crlf);
    write("lf.asm", lf);
    write("cr.asm", cr);
    const JsonValue expected = cliJson({"assemble", "crlf.asm"});
    EXPECT_EQ(expected["errors"][0]["start"].number, 21);
    EXPECT_EQ(expected["errors"][0]["line"].number, 3);
    for (const char* name : {"lf.asm", "cr.asm"}) {
        const CliResult r = cli({"assemble", name, "--json"});
        EXPECT_EQ(r.out, cli({"assemble", "crlf.asm", "--json"}).out) << name;
    }
    // Assemble saves the source in the workbench; the CLI never writes FILE.
    cli({"run", "lf.asm"});
    EXPECT_EQ(readBytes(dir_ / "lf.asm"), lf);
    EXPECT_EQ(readBytes(dir_ / "cr.asm"), cr);
}

TEST_F(CliTest, AnEmptyFileHasNothingToAssemble)
{
    write("empty.asm", "");
    const CliResult plain = cli({"assemble", "empty.asm"});
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(plain.err, "empty.asm: error: Nothing to assemble.\n");

    const JsonValue json = cliJson({"assemble", "empty.asm"});
    EXPECT_FALSE(json["ok"].boolean);
    EXPECT_EQ(json["status"].text, " Nothing to assemble.");
    EXPECT_TRUE(json["errors"].items.empty());
    EXPECT_TRUE(json["list"].items.empty());

    const JsonValue run = cliJson({"run", "empty.asm"});
    EXPECT_EQ(run["stop"].text, "error");
    EXPECT_EQ(run["steps"].number, 0);
    EXPECT_EQ(cli({"run", "empty.asm"}).exitCode, 1);
}

TEST_F(CliTest, HostileSourcesNeverCrash)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    // The longest line and the largest file either front end opens.
    std::string longLine(65536, 'A');
    std::string big = "\tMOV\tAL,1\r\n\tHALT\r\n\tEND\r\n";
    const std::string pad = "; a comment line that pads the source out to a megabyte\r\n";
    while (big.size() + pad.size() <= 1024 * 1024)
        big += pad;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"bytes.asm", everyByte + everyByte},
        {"nul.asm", std::string("\0\0\0", 3)},
        {"nul_operand.asm", std::string("\tMOV\tAL,\0\r\n\tEND", 15)},
        {"string.asm", "\tDB\t\"\x80\xFF\x01\"\r\n\tEND"},
        {"unterminated.asm", "\tDB\t\"abc\r\n\tEND"},
        {"long_line.asm", longLine},
        {"big.asm", big},
    };
    for (const auto& [name, bytes] : files) {
        write(name, bytes);
        const CliResult plain = cli({"assemble", name});
        EXPECT_TRUE(plain.exitCode == 0 || plain.exitCode == 1) << name << " " << plain.exitCode;
        const CliResult assembled = cli({"assemble", name, "--json"});
        EXPECT_TRUE(assembled.exitCode == 0 || assembled.exitCode == 1) << name;
        EXPECT_TRUE(parseJson(assembled.out).has_value()) << name;
        const CliResult run = cli({"run", name, "--json", "--max-steps", "1000"});
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 3) << name << " " << run.exitCode;
        EXPECT_TRUE(parseJson(run.out).has_value()) << name;
    }
    // Bytes above 7F come back as \u00XX and decode to the very same bytes.
    const JsonValue json = cliJson({"assemble", "string.asm"});
    EXPECT_TRUE(json["ok"].boolean);
    EXPECT_EQ(json["ram"][0].text, "80");
    EXPECT_EQ(json["ram"][1].text, "FF");
    EXPECT_EQ(json["list"][5].text, "\tDB\t\x80\t; [00]  80\t");
}

} // namespace
} // namespace bytebench::test
