// Labels and relative jumps. The token records are the symbol table; a map from name
// to the defining record makes the lookups linear in the size of the source.
#include "assembler/Assembler.h"
#include "assembler/Operands.h"
#include "machine/InstructionTable.h"
#include "machine/Machine.h"

namespace bytebench {

namespace {
constexpr const char* kBadLabel = "Labels should begin with a character and contain A..Z, a..z, 0..9 or _.";
}

bool Assembler::defineLabel()
{
    const std::string_view text = currentTokenText();
    if (text.empty() || text.back() != ':')
        return false;
    if (!isValidLabelName(text, true)) {
        reportError(kBadLabel, currentToken());
        return false;
    }
    const std::string name(text.substr(0, text.size() - 1));
    if (labels_.count(name)) { // the first definition stands
        reportError("Duplicate destination labels are not allowed.", currentToken());
        return false;
    }
    TokNode* label = currentToken();
    label->address = codeAddress_;
    label->isLabel = true;
    labels_.emplace(name, label);
    advanceToken();
    return true;
}

void Assembler::encodeJump()
{
    if (!isValidLabelName(currentTokenText(), false)) {
        reportError(kBadLabel, currentToken());
        return;
    }
    TokNode* operand = currentToken();
    operand->isJumpRef = true;
    operand->address = codeAddress_;
    operand->value = 0;
    operand->unresolved = true;
    TokNode* mnemonic = previousToken();
    mnemonic->setTokenValues(opcodeFor(mnemonic->text, Form::Offset));
    emitCodeByte(mnemonic);
    emitCodeByte(operand);
    mnemonic->sourceLen = operand->sourcePos + operand->sourceLen - mnemonic->sourcePos;
    operand->listPos = static_cast<int>(list().lines().size());
    // The offset shows "??" until the jump is resolved, written as such rather than as
    // the operand's hex text: a JMP that is the source's last token is its own operand,
    // whose value the opcode has just replaced.
    list().addListLine("\t" + mnemonic->text + "\t" + operand->text + "\t; [" + listAddressText(codeAddress_ - 2) +
                       "]  " + mnemonic->hexText() + " ??\t");
    advanceToken();
}

void Assembler::resolveJumps()
{
    for (TokNode* jump : tokens_) {
        if (!jump->isJumpRef)
            continue;
        const auto label = labels_.find(jump->text);
        if (label == labels_.end()) {
            reportError("Jump without a destination.  " + jump->text, jump);
            return;
        }
        const int distance = label->second->address - jump->address;
        if (distance > 127 || distance < -128) {
            reportError("Jump can not exceed -128..127  " + jump->text, jump);
            return;
        }
        jump->address = distance;
        jump->setTokenValues(distance);
        const auto line = static_cast<std::size_t>(jump->listPos);
        if (line < list().lines().size()) {
            std::string text(list().lines()[line]);
            const auto at = text.find("??");
            if (at != std::string::npos) {
                text.replace(at, 2, jump->hexText());
                list().replaceLine(line, text);
            }
        }
    }
}

} // namespace bytebench
