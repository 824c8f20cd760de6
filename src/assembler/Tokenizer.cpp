// Cuts the source text into tokens with their CR LF positions.
#include "assembler/Assembler.h"
#include "machine/Machine.h"

namespace bytebench {

namespace {
// Reads the text one character at a time and collects the current word, string or comment in
// pending_, with at most one of the three state flags set. A separator, closing quote or line
// break sends the collected text to emit(), which makes a record, resets the state and appends the
// record to the assembler's store. Positions are offsets into the source text.
class Walk {
public:
    explicit Walk(Machine& machine) : machine_(machine) {}

    void run(std::string_view text)
    {
        for (std::size_t p = 0; p < text.size(); ++p) {
            character(text[p], static_cast<int>(p));
            // Counted after the character is handled, so a token's start sees the column of its
            // own first character.
            ++column_; // 16-bit, as the walk's column has always been
            ++length_;
        }
        // Hands over a last token that no line break ended; with nothing pending, emit() does
        // nothing.
        emit(pending_, start_, length_);
    }

private:
    void character(char c, int p)
    {
        switch (c) {
        case '\t':
        case ' ':
            lineBreakSeen_ = false;
            if (inComment_ || inString_)
                pending_ += c;
            else if (inWord_)
                emit(pending_, start_, length_);
            break;
        case '\r':
        case '\n':
            // run() adds one straight after, which makes the next character column 0.
            column_ = -1;
            if (inString_ || inComment_ || inWord_) {
                emit(pending_, start_, length_); // line-break-seen stays as it was
            } else if (lineBreakSeen_) {
                // In "A", CR LF, CR LF the first CR ends the word, the LF sets the flag, the
                // second CR gives the marker and its LF adds nothing.
                if (c == '\r') // an empty line: one blank-line marker, at its CR
                    emit("#", start_, 0);
                lineBreakSeen_ = true;
            } else {
                lineBreakSeen_ = true;
            }
            break;
        case '"':
            lineBreakSeen_ = false;
            if (inComment_) {
                pending_ += c;
            } else if (inString_) {
                inString_ = false;
                pending_ += c;
                emit(pending_, start_, length_); // the length stops before the closing quote
            } else {
                // A word that touches the quote is a token of its own, so DB"X" splits into DB and
                // "X".
                if (inWord_)
                    emit(pending_, start_, length_);
                inString_ = true;
                pending_ = c;
                start_ = p;
                length_ = 0;
            }
            break;
        case ',':
        case '[':
        case ']':
            lineBreakSeen_ = false;
            if (inComment_ || inString_) {
                pending_ += c;
            } else {
                if (inWord_)
                    emit(pending_, start_, length_);
                // Set after the pending word has been emitted, because that word still needs its
                // own start. "AL,15" becomes three tokens.
                start_ = p;
                emit(std::string(1, c), p, 1);
            }
            break;
        case ';':
            lineBreakSeen_ = false;
            if (inComment_ || inString_) {
                pending_ += c;
            } else {
                if (inWord_)
                    emit(pending_, start_, length_);
                // The first character records where the comment stood: "#" at the start of a line,
                // ";" after anything else, even a single space. writeCommentLine() relies on this.
                pending_.assign(1, column_ == 0 ? '#' : ';');
                inComment_ = true;
                start_ = p;
                length_ = 0;
            }
            break;
        default:
            // A colon lands here as well, so a label definition keeps it as its last character.
            pending_ += c;
            if (!inString_ && !inComment_ && !inWord_) {
                inWord_ = true;
                start_ = p;
                length_ = 0;
            }
            break;
        }
    }

    // Takes the text by value because callers pass pending_, which is cleared below.
    void emit(std::string text, int start, int length)
    {
        if (text.empty())
            return;
        TokNode* node = machine_.newNode();
        node->sourcePos = start;
        node->sourceLen = length;
        // Strings are raised to upper case along with words, so DB "Hi" stores 48 49. Comments
        // keep their case.
        if (text[0] != ';' && text[0] != '#')
            for (char& ch : text)
                if (ch >= 'a' && ch <= 'z')
                    ch = static_cast<char>(ch - 'a' + 'A');
        node->text = std::move(text);
        length_ = 0;
        pending_.clear();
        inWord_ = inString_ = inComment_ = false;
        machine_.assembler().addToken(node);
    }

    Machine& machine_; // owns the records and the store
    std::string pending_;
    int start_ = 0;
    int length_ = 0;
    bool inWord_ = false, inString_ = false, inComment_ = false, lineBreakSeen_ = false;
    std::int16_t column_ = 0;
};
} // namespace

void Assembler::tokenizeSource(std::string_view text)
{
    // Only the store is emptied here; parseTokens() resets the cursor, the labels and the code
    // address.
    clearTokens();
    Walk(machine_).run(text);
}

} // namespace bytebench
