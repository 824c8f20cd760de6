// Operand recognisers: each tests the current token, gives its record the byte it
// stands for and steps over it, or answers no and leaves everything as it was.
#include "assembler/Operands.h"
#include "assembler/Assembler.h"
#include "machine/Engine.h"

namespace bytebench {

// Classifies token text as a hex number, a register or a label name. The two free functions look
// only at characters, while the accept methods work on the current token, write its value into the
// record and advance the cursor.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isValidLabelName(std::string_view text, bool endsWithColon)
{
    // Leaves the trailing colon of a definition out of the check: for "LOOP:" n is 4.
    const std::size_t n = endsWithColon && !text.empty() ? text.size() - 1 : text.size();
    if (n == 0)
        return true;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(text[0]))
        return false;
    for (std::size_t i = 1; i < n; ++i)
        if (!letter(text[i]) && !(text[i] >= '0' && text[i] <= '9'))
            return false;
    return true;
}

bool Assembler::acceptRegister()
{
    const std::string_view text = currentTokenText();
    // The position in the name table is the register's code and becomes the operand byte.
    for (int code = 0; code < kGeneralRegisterCount; ++code) {
        if (text == kRegisterNames[code]) {
            currentToken()->setTokenValues(code);
            advanceToken();
            return true;
        }
    }
    return false;
}

bool Assembler::acceptHexNumber()
{
    const std::string_view text = currentTokenText();
    // Lower case need not be handled, since the tokenizer has already raised words to upper case.
    auto upperHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    int value = 0;
    // One or two digits are accepted, so the value stays within 0..255: "F" gives 15 and "1F"
    // gives 16 * 1 + 15 = 31, while "100" is refused.
    if (text.size() == 1 && upperHex(text[0]))
        value = hexDigitValue(text[0]);
    else if (text.size() == 2 && upperHex(text[0]) && upperHex(text[1]))
        value = 16 * hexDigitValue(text[0]) + hexDigitValue(text[1]);
    else
        return false;
    currentToken()->setTokenValues(value);
    advanceToken();
    return true;
}

} // namespace bytebench
