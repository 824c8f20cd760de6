#pragma once
// Colours for assembly text: the source editor and the list file. The words are
// told apart with the machine's own instruction table, so a mnemonic is coloured
// exactly when the assembler knows it. Formats go on the layout only; the text, its
// undo history and its modified state are never touched.
#include <QList>
#include <QPointer>
#include <QStringView>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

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

// The format of a token: its colour for a light or a dark base, comments in italics.
QTextCharFormat asmTokenFormat(AsmToken token, bool darkBase);
// Whether a palette's base reads as dark.
bool isDarkBase(const QPalette& palette);

class AsmHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // The colours follow the palette of view: dark text on a light base, light text
    // on a dark base. They are chosen again when the view's palette turns over.
    AsmHighlighter(QTextDocument* document, QWidget* view);

    const QTextCharFormat& format(AsmToken token) const { return formats_[static_cast<std::size_t>(token)]; }
    bool darkScheme() const { return dark_; }

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseScheme(bool rehighlightAfter);

    QPointer<QWidget> view_;
    bool dark_ = false;
    std::array<QTextCharFormat, kAsmTokenCount> formats_{};
};

} // namespace bytebench
