// The tokenizer's walk (texts, CR LF positions, lengths, blank-line markers) and the
// token store's cursor with its past-the-end rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

using namespace bytebench;
using bytebench::test::Rig;

namespace {

// One token as the walk leaves it. Equality compares all three fields, so a table row fails on a
// wrong position or length even when the text is right.
struct Tok {
    std::string text;
    int pos;
    int len;
    friend bool operator==(const Tok&, const Tok&) = default;
};

// Lets gtest print a mismatch in nearly the same form as the table's initialisers. It has to sit
// in the namespace of Tok, because gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    return os << "{\"" << t.text << "\", " << t.pos << ", " << t.len << "}";
}

// Runs only the walk, without assembling, and copies each node into a Tok, so the result no longer
// depends on the store.
std::vector<Tok> tokenize(Machine& m, std::string_view text)
{
    Assembler& store = m.assembler();
    store.tokenizeSource(text);
    std::vector<Tok> out;
    for (int i = 0; i < store.tokenCount(); ++i) {
        const TokNode* node = store.tokenAt(i);
        out.push_back({node->text, node->sourcePos, node->sourceLen});
    }
    return out;
}

struct WalkCase {
    const char* name;
    std::string source;
    std::vector<Tok> tokens;
};

// Positions count both characters of a CR LF. In the two-empty-lines case HALT covers 0 to 3 and
// three breaks cover 4 to 9, so END is at 10; the first break ends HALT's line and the other two
// give a marker each, placed at HALT's start, 0. A comment's semicolon becomes # only in column 0.
// A closed string counts one less than its characters: "a,; b" with its quotes is 7 long and gives
// 6.
TEST(Tokenizer, WalkTable)
{
    const WalkCase cases[] = {
        {"statement with label, brackets and comment",
         "Start: MOV AL,[C0] ; go",
         {{"START:", 0, 6},
          {"MOV", 7, 3},
          {"AL", 11, 2},
          {",", 13, 1},
          {"[", 14, 1},
          {"C0", 15, 2},
          {"]", 17, 1},
          {"; go", 19, 4}}},
        {"lower case words, mixed-case comment kept",
         "mov al,05 ; Keep It",
         {{"MOV", 0, 3}, {"AL", 4, 2}, {",", 6, 1}, {"05", 7, 2}, {"; Keep It", 10, 9}}},
        {"column-0 comment", "; Note\r\nEND", {{"# Note", 0, 6}, {"END", 8, 3}}},
        {"indented comment", " ; Note\r\nEND", {{"; Note", 1, 6}, {"END", 9, 3}}},
        {"semicolon alone in column 0", ";\r\nEND", {{"#", 0, 1}, {"END", 3, 3}}},
        {"column 0 after a lone LF", "HALT\n;x", {{"HALT", 0, 4}, {"#x", 5, 2}}},
        {"comment ends at the CR", "HALT ; hi\r\nEND", {{"HALT", 0, 4}, {"; hi", 5, 4}, {"END", 11, 3}}},
        {"closed string keeps comma, semicolon and blanks; length one short",
         "DB \"a,; b\"",
         {{"DB", 0, 2}, {"\"A,; B\"", 3, 6}}},
        {"unterminated string runs to the end of its line",
         "DB \"ab\r\nEND",
         {{"DB", 0, 2}, {"\"AB", 3, 3}, {"END", 8, 3}}},
        {"unterminated string at the end of the text", "\"ab", {{"\"AB", 0, 3}}},
        {"quote right after a word", "DB\"x\"", {{"DB", 0, 2}, {"\"X\"", 2, 2}}},
        {"quote inside a comment", "; say \"hi\"", {{"# say \"hi\"", 0, 10}}},
        {"word holds colon and plus", "A+B: X", {{"A+B:", 0, 4}, {"X", 5, 1}}},
        {"no line break after END", "END", {{"END", 0, 3}}},
        {"lone LF and lone CR both break lines", "HALT\nNOP\rEND", {{"HALT", 0, 4}, {"NOP", 5, 3}, {"END", 9, 3}}},
        {"only ASCII a..z are upper-cased", "\xe9t\xe9", {{"\xe9T\xe9", 0, 3}}},
        // A blank-line marker sits at the start of the most recently begun token.
        {"two empty lines give two markers",
         "HALT\r\n\r\n\r\nEND",
         {{"HALT", 0, 4}, {"#", 0, 0}, {"#", 0, 0}, {"END", 10, 3}}},
        {"marker after a separator line", "A,\r\n\r\nEND", {{"A", 0, 1}, {",", 1, 1}, {"#", 1, 0}, {"END", 6, 3}}},
        // A token ended by a line break leaves line-break-seen as it was: no marker here.
        {"lone CRs after a word", "HALT\r\rEND", {{"HALT", 0, 4}, {"END", 6, 3}}},
        {"empty first line gives no marker", "\r\nEND", {{"END", 2, 3}}},
        {"line of blanks gives no marker", "HALT\r\n \t\r\nEND", {{"HALT", 0, 4}, {"END", 10, 3}}},
        {"only blanks and breaks, no empty line but the first", " \t\r\n  \r\n\t", {}},
        {"each further empty line adds one marker", " \r\n\r\n\r\n", {{"#", 0, 0}, {"#", 0, 0}}},
        {"empty text", "", {}},
    };
    for (const WalkCase& c : cases) {
        // A new machine for each row keeps the rows independent; what one walk might leave for the
        // next is tested separately below.
        Machine m;
        EXPECT_EQ(tokenize(m, c.source), c.tokens) << c.name;
    }
}

TEST(Tokenizer, FreshWalkEachRunAndCaretAtStart)
{
    Machine m;
    tokenize(m, "HALT ; a\r\n\"open");
    // Nothing of the earlier walk (an open string, pending text) leaks into the next.
    EXPECT_EQ(tokenize(m, "NOP"), (std::vector<Tok>{{"NOP", 0, 3}}));
    EXPECT_EQ(m.display().selectionStart(), 0);
    EXPECT_EQ(m.display().selectionLength(), 0);
}

// ---- Token store and cursor -------------------------------------------------------

TEST(TokenStore, PastTheEndRepeatsTheLastToken)
{
    Machine m;
    Assembler& store = m.assembler();
    store.tokenizeSource("MOV AL");
    // tokenAt is strict about its index and gives null outside 0 and 1 here, unlike the cursor
    // methods, which fall back to the last token.
    EXPECT_EQ(store.tokenAt(-1), nullptr);
    EXPECT_EQ(store.tokenAt(2), nullptr);
    EXPECT_EQ(store.previousToken(), store.tokenAt(1)); // cursor at 0: the last token
    ASSERT_TRUE(store.acceptToken("MOV"));
    EXPECT_EQ(store.previousToken(), store.tokenAt(0)); // right after the first token matched
    ASSERT_TRUE(store.acceptToken("AL"));
    // Cursor now one past the end, then further: the last token stands in every time.
    for (int extra = 0; extra < 3; ++extra) {
        EXPECT_EQ(store.currentToken(), store.tokenAt(1));
        EXPECT_EQ(store.currentTokenText(), "AL");
        EXPECT_EQ(store.previousToken(), store.tokenAt(1));
        EXPECT_FALSE(store.acceptToken(","));
        // Accepting the last token succeeds again and again, so a match alone does not show that
        // any input was left.
        EXPECT_TRUE(store.acceptToken("AL"));
    }
    EXPECT_FALSE(store.skipComment());
}

// With no tokens there is no last one to stand in, so the cursor methods give null or an empty
// text.
TEST(TokenStore, EmptyStoreYieldsNothing)
{
    Machine m;
    Assembler& store = m.assembler();
    store.tokenizeSource("  \r\n");
    EXPECT_EQ(store.tokenCount(), 0);
    EXPECT_EQ(store.currentToken(), nullptr);
    EXPECT_EQ(store.previousToken(), nullptr);
    EXPECT_EQ(store.tokenAt(0), nullptr);
    EXPECT_EQ(store.currentTokenText(), "");
    // The current text equals the empty string here, yet the match fails: accepting needs a real
    // token, not just equal texts.
    EXPECT_FALSE(store.acceptToken(""));
    EXPECT_FALSE(store.skipComment());
    EXPECT_EQ(store.tokenCursor(), 0);
}

// A failed match leaves the cursor where it is, which is why MOVE is still accepted after MOV, a
// mere prefix, and the lower-case form were refused.
TEST(TokenStore, WordTestsMatchTheWholeTextWithCase)
{
    Machine m;
    Assembler& store = m.assembler();
    store.tokenizeSource("; c\r\nMOVE");
    EXPECT_FALSE(store.acceptToken(";"));
    EXPECT_TRUE(store.skipComment());
    EXPECT_FALSE(store.acceptToken("MOV"));
    EXPECT_FALSE(store.acceptToken("move"));
    EXPECT_TRUE(store.acceptToken("MOVE"));
}

TEST(TokenStore, ExpectReportsAgainstTheLastTokenWhenCutShort)
{
    Rig r;
    EXPECT_FALSE(r.assemble("MOV AL"));
    // After AL the comma is missing, and the last token stands in for it, hence "Got AL". The
    // selection then marks that same token: offset 4, length 2.
    EXPECT_EQ(r.fe.errors,
              (std::vector<std::string>{"Expected ,  Got AL", "Expected  END  at the end of the source code."}));
    EXPECT_EQ(r.m.display().selectionStart(), 4);
    EXPECT_EQ(r.m.display().selectionLength(), 2);
}

TEST(TokenStore, CursorAfterAssemblyAndRewrittenOperands)
{
    Rig r;
    const Assembler& store = r.m.assembler();
    ASSERT_TRUE(r.assemble("MOV AL,[05]\r\nEND"));
    EXPECT_EQ(store.currentToken(), store.tokenAt(store.tokenCount() - 1)); // END itself
    EXPECT_EQ(store.currentTokenText(), "END");
    // The tokens are MOV, AL, the comma, the opening bracket and then 05 at index 4, whose own
    // text now includes both brackets.
    EXPECT_EQ(store.tokenAt(4)->text, "[05]"); // the bracketed form is what later reads see

    // Here a token follows END and becomes the current one, while the NOP after it does not stop
    // the assembly from succeeding. Above, END was last and so remained current.
    ASSERT_TRUE(r.assemble("HALT\r\nEND ; after\r\nNOP"));
    EXPECT_EQ(store.currentTokenText(), "; after");
}

} // namespace
