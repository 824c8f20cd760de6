#pragma once
// Colours for assembly text: the source editor and the list file. The words are
// told apart with the machine's own instruction table, so a mnemonic is coloured
// exactly when the assembler knows it. The views put the formats on the layouts of the
// lines they show; the text, its undo history and its modified state are never touched.
#include <QList>
#include <QPalette>
#include <QStringView>
#include <QTextCharFormat>

namespace bytebench {

enum class AsmToken { Mnemonic, Register, Number, Label, Comment, Text };
inline constexpr int kAsmTokenCount = static_cast<int>(AsmToken::Text) + 1;

struct AsmSpan {
    int start = 0;
    int length = 0;
    AsmToken token = AsmToken::Label;
    friend bool operator==(const AsmSpan&, const AsmSpan&) = default;
};

// The coloured pieces of one line, left to right. A line is complete in itself: a
// quote or comment never runs on into the next line, as in the assembler.
QList<AsmSpan> asmSpans(QStringView line);

// The format of a token on a background: its colour for a light or a dark base, made
// readable on that background (Contrast.h), comments in italics.
QTextCharFormat asmTokenFormat(AsmToken token, const QColor& background);
// Whether a palette's base reads as dark.
bool isDarkBase(const QPalette& palette);

} // namespace bytebench
