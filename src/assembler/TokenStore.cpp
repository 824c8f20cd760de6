// The token store and its one forward-moving cursor. Past the end, the last token
// stands in for every missing one, so a statement cut short reports against it.
#include "machine/Machine.h"

namespace bytebench {

TokNode* Machine::tokenAt(int index) const
{
    if (index < 0 || index >= tokenCount())
        return nullptr;
    return tokens_[static_cast<std::size_t>(index)];
}

TokNode* Machine::currentToken() const
{
    if (tokens_.empty())
        return nullptr;
    return tokenCursor_ < tokenCount() ? tokens_[static_cast<std::size_t>(tokenCursor_)] : tokens_.back();
}

TokNode* Machine::previousToken() const
{
    if (tokens_.empty())
        return nullptr;
    const int index = tokenCursor_ - 1;
    return index >= 0 && index < tokenCount() ? tokens_[static_cast<std::size_t>(index)] : tokens_.back();
}

std::string_view Machine::currentTokenText() const
{
    const TokNode* node = currentToken();
    return node ? std::string_view(node->text) : std::string_view();
}

bool Machine::skipComment()
{
    const std::string_view text = currentTokenText();
    if (text.empty() || (text[0] != '#' && text[0] != ';'))
        return false;
    advanceToken();
    return true;
}

bool Machine::acceptToken(std::string_view word)
{
    if (tokens_.empty() || currentTokenText() != word)
        return false;
    advanceToken();
    return true;
}

bool Machine::expectToken(std::string_view word)
{
    if (acceptToken(word))
        return true;
    reportError("Expected " + std::string(word) + "  Got " + std::string(currentTokenText()), currentToken());
    return false;
}

} // namespace bytebench
