// Reading a file into CR LF text, and the offset mapping between the core's CR LF
// positions and an editor that holds one character per line break.
#include <gtest/gtest.h>

#include <string>

#include "machine/SourceText.h"

using namespace bytebench;

TEST(SourceText, FileBytesBecomeCrLf)
{
    const std::pair<std::string, std::string> cases[] = {
        {"A\r\nB", "A\r\nB"},       // already CR LF: unchanged
        {"A\nB", "A\r\nB"},         // lone LF
        {"A\rB", "A\r\nB"},         // lone CR
        {"A\n\rB", "A\r\n\r\nB"},   // LF then CR: two breaks
        {"A\r\r\nB", "A\r\n\r\nB"}, // lone CR, then a pair
        {"\n", "\r\n"},
        {"\r", "\r\n"},
        {"A\n", "A\r\n"}, // no break is added or dropped at the end
        {"A", "A"},
        {"", ""},
        {std::string("\0\xff\x1a", 3), std::string("\0\xff\x1a", 3)}, // every other byte as it is
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(toCrLf(bytes), text) << bytes;
}

TEST(SourceText, EditorTextRoundTrips)
{
    EXPECT_EQ(lfToCrLf("A\nB\n\nC"), "A\r\nB\r\n\r\nC");
    EXPECT_EQ(crLfToLf("A\r\nB\r\n\r\nC"), "A\nB\n\nC");
    for (const char* text : {"", "\n", "A\nB", "\n\nX\n"})
        EXPECT_EQ(crLfToLf(lfToCrLf(text)), text);
}

TEST(SourceText, OffsetsBothWays)
{
    // "AB\r\n\r\nCD": editor text "AB\n\nCD".
    const std::string text = "AB\r\n\r\nCD";
    struct Case {
        int crLf;
        int editor;
    };
    // Offsets that start a character map to each other exactly.
    const Case exact[] = {{0, 0}, {1, 1}, {2, 2}, {4, 3}, {6, 4}, {7, 5}, {8, 6}};
    for (const Case& c : exact) {
        EXPECT_EQ(crLfToEditorOffset(text, c.crLf), c.editor) << c.crLf;
        EXPECT_EQ(editorToCrLfOffset(text, c.editor), c.crLf) << c.editor;
    }
    // An offset between the CR and the LF of a break is the break itself.
    EXPECT_EQ(crLfToEditorOffset(text, 3), 2);
    EXPECT_EQ(crLfToEditorOffset(text, 5), 3);
    // Beyond the end both ways count on one to one; below zero clamps to the start.
    EXPECT_EQ(crLfToEditorOffset(text, 10), 8);
    EXPECT_EQ(editorToCrLfOffset(text, 8), 10);
    EXPECT_EQ(crLfToEditorOffset(text, -1), 0);
    EXPECT_EQ(editorToCrLfOffset(text, -1), 0);
}

TEST(SourceText, SelectionOfATokenMapsToTheSameCharacters)
{
    // A token on the third line, as the tokenizer positions it.
    const std::string crLf = "MOV AL,1\r\n\r\nJMP  Start";
    const std::string editor = crLfToLf(crLf);
    const int pos = static_cast<int>(crLf.find("Start"));
    const int start = crLfToEditorOffset(crLf, pos);
    const int end = crLfToEditorOffset(crLf, pos + 5);
    EXPECT_EQ(editor.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)), "Start");
    // A selection spanning a line break keeps its two characters in CR LF terms.
    EXPECT_EQ(editorToCrLfOffset(crLf, 8), 8);
    EXPECT_EQ(editorToCrLfOffset(crLf, 9), 10);
}
