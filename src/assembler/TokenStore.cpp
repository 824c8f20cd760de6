// The token store and its one forward-moving cursor. Past the end, the last token
// stands in for every missing one, so a statement cut short reports against it.
#include "assembler/Assembler.h"
#include "machine/Machine.h"

namespace bytebench {

// Gives the parser its view of the tokens: look at the current one, test it against a word and
// step forward on a match. The store holds plain pointers to the machine's records, and a null
// token comes back only when the store is empty or an index is out of range.
TokNode* Assembler::tokenAt(int index) const
{
    if (index < 0 || index >= tokenCount())
        return nullptr;
    return tokens_[static_cast<std::size_t>(index)];
}

TokNode* Assembler::currentToken() const
{
    if (tokens_.empty())
        return nullptr;
    // After "MOV AL" at the end of the source the cursor is 2 of 2, so the check for a comma sees
    // "AL" again and reports it.
    return tokenCursor_ < tokenCount() ? tokens_[static_cast<std::size_t>(tokenCursor_)] : tokens_.back();
}

TokNode* Assembler::previousToken() const
{
    if (tokens_.empty())
        return nullptr;
    const int index = tokenCursor_ - 1;
    return index >= 0 && index < tokenCount() ? tokens_[static_cast<std::size_t>(index)] : tokens_.back();
}

// The view points into the record's text, so it must not be used after that text is changed or the
// record is freed.
std::string_view Assembler::currentTokenText() const
{
    const TokNode* node = currentToken();
    return node ? std::string_view(node->text) : std::string_view();
}

bool Assembler::skipComment()
{
    const std::string_view text = currentTokenText();
    if (text.empty() || (text[0] != '#' && text[0] != ';'))
        return false;
    advanceToken();
    return true;
}

bool Assembler::acceptToken(std::string_view word)
{
    // An empty store reads as empty text, which would match an empty word without the first test.
    if (tokens_.empty() || currentTokenText() != word)
        return false;
    advanceToken();
    return true;
}

bool Assembler::expectToken(std::string_view word)
{
    if (acceptToken(word))
        return true;
    reportError("Expected " + std::string(word) + "  Got " + std::string(currentTokenText()), currentToken());
    return false;
}

// Drops the pointers but neither frees the records nor moves the cursor; currentToken() gives null
// afterwards.
void Assembler::forgetRecords()
{
    tokens_.clear();
    labels_.clear();
}

void Assembler::reportError(std::string_view message, const TokNode* token)
{
    machine_.reportError(message, token);
}

} // namespace bytebench
