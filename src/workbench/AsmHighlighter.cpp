#include "workbench/AsmHighlighter.h"

#include <algorithm>
#include <string_view>

#include "machine/InstructionTable.h"
#include "workbench/Contrast.h"

namespace bytebench {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Upper-case Latin-1 letters of a word into buf; false when the word cannot be a
// mnemonic or register (too long, or a character beyond Latin-1).
bool upperAscii(QStringView word, char* buf, std::size_t size)
{
    // Equality is refused too, because the terminating zero needs a place: a buffer of 16 takes
    // words of up to 15 characters.
    if (static_cast<std::size_t>(word.size()) >= size)
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t u = word[i].unicode();
        if (u > 0x7F)
            return false;
        buf[i] = static_cast<char>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
    }
    buf[word.size()] = '\0';
    return true;
}

bool isMnemonic(std::string_view word)
{
    // The directives the assembler reads where a mnemonic stands.
    for (std::string_view directive : {"ORG", "DB", "END"})
        if (word == directive)
            return true;
    // Compares with the table's spelling as it stands, so the word must already be in upper case.
    return std::any_of(std::begin(detail::kRows), std::end(detail::kRows),
                       [word](const detail::Row& row) { return row.ins.mnemonic == word; });
}

bool isRegister(std::string_view word)
{
    return word == "AL" || word == "BL" || word == "CL" || word == "DL";
}

bool isHexNumber(std::string_view word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(),
                                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// The order of the tests matters where a word fits more than one. "db" becomes "DB", which is also
// two hex digits, but it is found as a directive first. "1F" gets as far as the number test, and
// what is left over is a label.
AsmToken classifyWord(QStringView word)
{
    char buf[16];
    if (!upperAscii(word, buf, sizeof buf))
        return AsmToken::Label;
    const std::string_view w(buf);
    if (isMnemonic(w))
        return AsmToken::Mnemonic;
    if (isRegister(w))
        return AsmToken::Register;
    if (isHexNumber(w))
        return AsmToken::Number;
    return AsmToken::Label;
}

} // namespace

QList<AsmSpan> asmSpans(QStringView line)
{
    QList<AsmSpan> spans;
    const int n = static_cast<int>(line.size());
    int i = 0;
    while (i < n) {
        const QChar c = line[i];
        if (c == u';') {
            spans.append({i, n - i, AsmToken::Comment});
            break;
        }
        if (c == u'"') {
            int end = i + 1;
            while (end < n && line[end] != u'"')
                ++end;
            end = qMin(n, end + 1); // the closing quote belongs to the text
            spans.append({i, end - i, AsmToken::Text});
            i = end;
            continue;
        }
        if (isWordChar(c)) {
            int end = i;
            while (end < n && isWordChar(line[end]))
                ++end;
            const bool labelDefinition = end < n && line[end] == u':';
            const AsmToken token = labelDefinition ? AsmToken::Label : classifyWord(line.sliced(i, end - i));
            spans.append({i, end - i + (labelDefinition ? 1 : 0), token});
            i = end + (labelDefinition ? 1 : 0);
            continue;
        }
        ++i;
    }
    return spans;
}

QTextCharFormat asmTokenFormat(AsmToken token, const QColor& background)
{
    // Light base: deep colours; dark base: the same hues, lighter. Either is made
    // lighter or darker still where the background would leave it hard to read.
    const bool darkBase = background.lightness() < 128;
    struct Pick {
        QColor light, dark;
        bool italic;
    };
    static const Pick picks[kAsmTokenCount] = {
        {QColor(0x00, 0x30, 0xA0), QColor(0x7A, 0xB0, 0xFF), false}, // mnemonic
        {QColor(0x80, 0x00, 0x80), QColor(0xE0, 0x90, 0xF0), false}, // register
        {QColor(0x9A, 0x4A, 0x00), QColor(0xF0, 0xB0, 0x60), false}, // number
        {QColor(0x00, 0x60, 0x60), QColor(0x60, 0xD8, 0xD0), false}, // label
        {QColor(0x4A, 0x6A, 0x2A), QColor(0x98, 0xC8, 0x78), true},  // comment
        {QColor(0xA0, 0x10, 0x10), QColor(0xFF, 0x90, 0x80), false}, // quoted text
    };
    const Pick& pick = picks[static_cast<int>(token)];
    QTextCharFormat f;
    f.setForeground(readableOn(darkBase ? pick.dark : pick.light, background));
    f.setFontItalic(pick.italic);
    return f;
}

bool isDarkBase(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

} // namespace bytebench
