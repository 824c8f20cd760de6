// The statement loop: each statement is recognised by its first token and encoded
// straight into the cells and the list file.
#include "assembler/Assembler.h"
#include "machine/InstructionTable.h"
#include "machine/Machine.h"

namespace bytebench {

namespace {
using Encoder = void (Assembler::*)();

// Walks the token store once, taking each statement as a comment, a mnemonic, END or a label, in
// that order. This type pairs a mnemonic with its encoder; mnemonics that share an encoder are
// told apart by the text of the matched token. The cursor, the code address and the list file are
// shared with the encoders, which step over their own operands so that the next pass starts at the
// next statement. Once END is reached, the cells still without a record are filled.
struct Dispatch {
    std::string_view mnemonic;
    Encoder encoder;
};
} // namespace

// Tokens after END are not looked at. Both error exits return before fillEmptyCells(), so cells
// without code stay null on those paths.
void Assembler::parseTokens()
{
    static constexpr Dispatch kMnemonics[] = {
        {"MOV", &Assembler::encodeMov},
        {"ADD", &Assembler::encodeArithmetic},
        {"SUB", &Assembler::encodeArithmetic},
        {"MUL", &Assembler::encodeArithmetic},
        {"DIV", &Assembler::encodeArithmetic},
        {"MOD", &Assembler::encodeArithmetic},
        {"AND", &Assembler::encodeArithmetic},
        {"OR", &Assembler::encodeArithmetic},
        {"XOR", &Assembler::encodeArithmetic},
        {"ROL", &Assembler::encodeSingleRegister},
        {"ROR", &Assembler::encodeSingleRegister},
        {"SHL", &Assembler::encodeSingleRegister},
        {"SHR", &Assembler::encodeSingleRegister},
        {"INC", &Assembler::encodeSingleRegister},
        {"DEC", &Assembler::encodeSingleRegister},
        {"NOT", &Assembler::encodeSingleRegister},
        {"PUSH", &Assembler::encodeSingleRegister},
        {"POP", &Assembler::encodeSingleRegister},
        {"CALL", &Assembler::encodeAddressOperand},
        {"INT", &Assembler::encodeAddressOperand},
        {"ORG", &Assembler::encodeAddressOperand},
        {"DB", &Assembler::encodeDefineBytes},
        {"JMP", &Assembler::encodeJump},
        {"JZ", &Assembler::encodeJump},
        {"JNZ", &Assembler::encodeJump},
        {"JO", &Assembler::encodeJump},
        {"JNO", &Assembler::encodeJump},
        {"JS", &Assembler::encodeJump},
        {"JNS", &Assembler::encodeJump},
        {"CMP", &Assembler::encodeCompare},
        {"RET", &Assembler::encodeNoOperand},
        {"IRET", &Assembler::encodeNoOperand},
        {"PUSHF", &Assembler::encodeNoOperand},
        {"POPF", &Assembler::encodeNoOperand},
        {"HALT", &Assembler::encodeNoOperand},
        {"NOP", &Assembler::encodeNoOperand},
        {"CLI", &Assembler::encodeNoOperand},
        {"STI", &Assembler::encodeNoOperand},
        {"CLO", &Assembler::encodeNoOperand},
        {"IN", &Assembler::encodePort},
        {"OUT", &Assembler::encodePort},
    };

    labels_.clear();
    list().clear();
    list().addListLine("; LIST FILE");
    list().addListLine(";");
    list().addListLine("; This shows the machine code that was generated and");
    list().addListLine("; the addresses at which the codes were stored.");
    list().addListLine(";");
    // Code is placed from address 00 upwards until an ORG moves it.
    codeAddress_ = 0;
    tokenCursor_ = 0;
    endFound_ = false;

    while (tokenCursor_ < tokenCount() && !endFound_) {
        // Taken before any accept call moves the cursor; the comment, END and label branches still
        // need this record afterwards.
        TokNode* token = currentToken();
        if (skipComment()) {
            writeCommentLine(token);
            continue;
        }
        Encoder encoder = nullptr;
        for (const Dispatch& entry : kMnemonics) {
            // A match moves the cursor, so the encoder finds its mnemonic at previousToken() and
            // its first operand at currentToken(). A label keeps its colon, so "MOV:" matches no
            // entry and goes on to defineLabel().
            if (acceptToken(entry.mnemonic)) {
                encoder = entry.encoder;
                break;
            }
        }
        if (encoder) {
            (this->*encoder)();
            continue;
        }
        if (acceptToken("END")) {
            token->setTokenValues(0);
            emitCodeByte(token);
            endFound_ = true;
            // emitCodeByte() has already moved the address on: an END placed at 0A is listed as
            // [0A] while codeAddress_ is 0B.
            list().addListLine("\tEND\t\t; [" + listAddressText(codeAddress_ - 1) + "]  00\t");
            break;
        }
        if (defineLabel()) {
            list().addListLine(token->text + "\t\t\t;\t\t");
            continue;
        }
        // An encoder that fails leaves the cursor inside its statement. After "INC 15" the next
        // pass meets "15", which fits nothing; mayRun is already cleared, so the loop ends without
        // a second message.
        if (machine_.mayRun())
            reportError("Expected a comment, label or machine instruction.  Got " + token->text + ".", currentToken());
        return;
    }

    if (!endFound_) {
        reportError("Expected  END  at the end of the source code.", currentToken());
        return;
    }
    if (machine_.mayRun()) {
        list().addListLine(";");
        list().addListLine("; SUCCESS : No errors found.");
        list().replaceLine(0, std::string(list().lines().front()) + " : SUCCESS : No errors found.");
    }
    fillEmptyCells();
}

void Assembler::fillEmptyCells()
{
    for (int address = 0; address < 256; ++address) {
        // Cells that hold generated code keep their records. This has to follow encoding, because
        // emitCodeByte() refuses a cell that has a record.
        if (machine_.cell(address))
            continue;
        TokNode* node = machine_.newNode();
        if (address >= 0xC0) { // the screen starts blank
            node->setTokenValues(0x20);
            node->text = " ";
        }
        machine_.setCellRecord(address, node);
    }
}

void Assembler::writeCommentLine(const TokNode* token)
{
    const std::string& text = token->text;
    // A lone "#" is a blank-line marker or an empty comment at the start of a line.
    if (text == "#") {
        list().addListLine("\t\t\t;\t\t");
    } else if (text[0] == '#') {
        // The tokenizer put "#" in place of the semicolon of a comment that starts its line; the
        // semicolon is put back here.
        list().addListLine(";" + text.substr(1));
    } else {
        // A comment after code joins that code's list line. If the line already carries a comment,
        // this one gets a line of its own.
        if (list().lastLineCommented())
            list().addListLine("\t\t\t;\t\t\t" + text);
        else
            list().appendToLast("\t" + text);
        list().setLastLineCommented();
    }
}

} // namespace bytebench
