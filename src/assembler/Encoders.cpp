// One encoder per group of mnemonics. The mnemonic's record becomes the opcode cell
// and each operand's record its operand cell; nothing is emitted until every operand
// has been recognised.
#include "assembler/Assembler.h"
#include "machine/InstructionTable.h"
#include "machine/Machine.h"

namespace bytebench {

namespace {
// Turns the operands of one statement into consecutive cells and a matching list line. An encoder
// is entered with the cursor just past its mnemonic and keeps a pointer to each operand before
// accepting it, since accepting sets the record's byte and moves the cursor. The mnemonic's text
// and the operand form together select the opcode. emitCodeByte() then places the records and
// advances codeAddress_, from which the list address is counted back. A bad operand is reported
// and ends the encoder with the cursor still on the offending token.
constexpr std::string_view kExpectRegister = "Expected AL, BL, CL or DL.  Got ";
constexpr std::string_view kExpectNumberOrRegister = "Expected a hexadecimal number, AL, BL, CL or DL.  Got ";
constexpr std::string_view kExpectNumber = "Expected a hexadecimal number.  Got ";

// Joins through a std::string because two string views can not be added with "+".
std::string concat(std::string_view a, std::string_view b)
{
    std::string text(a);
    text += b;
    return text;
}

// The same mnemonic has a different opcode for each operand form, so the form must be settled
// before this is called.
int opcode(const TokNode* mnemonic, Form form)
{
    return opcodeFor(mnemonic->text, form);
}
} // namespace

// Puts the record itself into the cell, not a copy of its byte. On failure the address does not
// move and the caller is not told; encodeDefineBytes() compares addresses to find out.
void Assembler::emitCodeByte(TokNode* record)
{
    // A byte at FF is still accepted and leaves the address at 100 hex; the error comes only if
    // another byte follows.
    if (codeAddress_ > 0xFF) {
        reportError("Can not generate code beyond the end of RAM.", currentToken());
        return;
    }
    // A cell with a record already holds code, as when an ORG moves back over earlier
    // instructions.
    if (machine_.cell(codeAddress_)) {
        reportError("Can not overwrite code already generated.", currentToken());
        return;
    }
    machine_.setCellRecord(codeAddress_, record);
    ++codeAddress_;
}

// Stretches the mnemonic's span to the end of its last operand. In "MOV AL,15" at position 0 the
// number starts at 7 and is 2 long, so the length is 7 + 2 - 0 = 9. A closing bracket is not part
// of the operand's record and is added through extra.
void Assembler::setSpan(TokNode* mnemonic, const TokNode* last, int extra)
{
    mnemonic->sourceLen = last->sourcePos + last->sourceLen - mnemonic->sourcePos + extra;
}

// The length counts bytes and decides which operands are read: op1 may be null for one byte, op2
// for one or two. The records must already have their values, because the hex column is taken from
// them.
void Assembler::listInstruction(const TokNode* mnemonic, int length, const TokNode* op1, const TokNode* op2,
                                int address)
{
    // "\tMOV\tAL,15\t; [00]  D0 00 15": three-byte lines end without a TAB.
    std::string line = "\t" + mnemonic->text + "\t";
    if (length == 2)
        line += op1->text;
    else if (length == 3)
        line += op1->text + "," + op2->text;
    line += "\t; [" + listAddressText(address) + "]  " + mnemonic->hexText();
    if (length >= 2)
        line += " " + op1->hexText();
    if (length == 3)
        line += " " + op2->hexText();
    else
        line += "\t";
    list().addListLine(std::move(line));
}

// On failure the cursor stays on the rejected token, so the message and the marked record agree.
bool Assembler::acceptRegisterOrReport()
{
    if (acceptRegister())
        return true;
    reportError(concat(kExpectRegister, currentTokenText()), currentToken());
    return false;
}

// The operands arrive with their bytes already set by the accept calls; only the opcode is set
// here. After three bytes from 00 the address is 03, and 03 - 3 gives the [00] of the list line.
void Assembler::emitThreeBytes(TokNode* mnemonic, int code, TokNode* first, TokNode* second, int spanExtra)
{
    mnemonic->setTokenValues(code);
    emitCodeByte(mnemonic);
    emitCodeByte(first);
    emitCodeByte(second);
    setSpan(mnemonic, second, spanExtra);
    listInstruction(mnemonic, 3, first, second, codeAddress_ - 3);
}

void Assembler::encodeSingleRegister()
{
    TokNode* mnemonic = previousToken();
    // Saved before the accept call, after which currentToken() is already the token behind the
    // operand.
    TokNode* operand = currentToken();
    if (!acceptRegisterOrReport())
        return;
    mnemonic->setTokenValues(opcode(mnemonic, Form::Reg));
    emitCodeByte(mnemonic);
    emitCodeByte(operand);
    setSpan(mnemonic, operand);
    listInstruction(mnemonic, 2, operand, nullptr, codeAddress_ - 2);
}

void Assembler::encodeArithmetic()
{
    TokNode* mnemonic = previousToken();
    TokNode* destination = currentToken();
    if (!acceptRegisterOrReport())
        return;
    if (!expectToken(","))
        return;
    // Read after the comma has been accepted; before that the cursor would still be on the comma.
    TokNode* source = currentToken();
    int code = -1;
    // The kind of source selects the opcode: "ADD AL,15" takes RegNum and "ADD AL,BL" takes
    // RegReg. The register names contain an L, which is no hex digit, so the order of the two
    // tests does not matter.
    if (acceptHexNumber()) {
        code = opcode(mnemonic, Form::RegNum);
    } else if (acceptRegister()) {
        code = opcode(mnemonic, Form::RegReg);
    } else {
        reportError(concat(kExpectNumberOrRegister, currentTokenText()), currentToken());
        return;
    }
    emitThreeBytes(mnemonic, code, destination, source, 0);
}

// Five forms are encoded: a register from a number, [number] or [register], and [number] or
// [register] from a register. Each branch settles form, first and second, and the shared tail
// emits them.
void Assembler::encodeMov()
{
    TokNode* mnemonic = previousToken();
    TokNode* first = currentToken();
    TokNode* second = nullptr;
    TokNode* bracketed = nullptr;
    Form form = Form::None;
    if (acceptRegister()) {
        if (!expectToken(","))
            return;
        TokNode* source = currentToken();
        // Register to register has no opcode here. For "MOV AL,BL" the message proposes PUSH BL
        // POP AL, which has the same effect.
        if (acceptRegister()) {
            const TokNode* sourceRegister = previousToken();
            reportError("Command not available.  Use PUSH " + source->text + " POP " + first->text +
                            " instead of MOV " + first->text + "," + source->text,
                        sourceRegister);
            return;
        }
        if (acceptHexNumber()) {
            form = Form::RegNum;
            second = source;
        } else if (acceptToken("[")) {
            TokNode* inner = currentToken();
            if (acceptHexNumber()) {
                form = Form::RegAddr;
            } else if (acceptRegister()) {
                form = Form::RegIndReg;
            } else {
                reportError(concat(kExpectNumberOrRegister, currentTokenText()), currentToken());
                return;
            }
            if (!expectToken("]"))
                return;
            second = bracketed = inner;
        } else {
            reportError(concat("Expected a hexadecimal number or '['  Got ", currentTokenText()), currentToken());
            return;
        }
    } else if (acceptToken("[")) {
        TokNode* inner = currentToken();
        if (acceptHexNumber()) {
            // The second check runs only if the first succeeds, so a missing "]" does not also
            // bring a complaint about the comma.
            if (!expectToken("]") || !expectToken(","))
                return;
            second = currentToken();
            if (!acceptRegisterOrReport())
                return;
            form = Form::AddrReg;
        } else if (acceptRegister()) {
            if (!expectToken("]") || !expectToken(","))
                return;
            second = currentToken();
            if (!acceptRegister()) {
                reportError(concat("Expected AL, BL, CL or DL  Got ", currentTokenText()), currentToken());
                return;
            }
            form = Form::IndRegReg;
        } else {
            reportError(concat("Expected a hexadecimal number, AL, BL, CL or DL  Got ", currentTokenText()),
                        currentToken());
            return;
        }
        // Until now first pointed at the "[" token, which must not become the operand cell; the
        // record inside the brackets takes its place.
        first = bracketed = inner;
    } else {
        reportError(concat("Expected AL, BL, CL, DL or '['  Got ", currentTokenText()), currentToken());
        return;
    }
    // The byte was set when the operand was accepted, so the brackets change only the text shown.
    // They must be added before emitThreeBytes() writes the list line.
    if (bracketed) // MOV r,n has no bracketed operand
        bracketed->text = "[" + bracketed->text + "]";
    // In "MOV AL,[15]" the bracket follows the last operand, so the span needs one more character:
    // 8 + 2 + 1 = 11. In "MOV [15],AL" the register comes last and nothing is added.
    const bool closesWithBracket = form == Form::RegAddr || form == Form::RegIndReg;
    emitThreeBytes(mnemonic, opcode(mnemonic, form), first, second, closesWithBracket ? 1 : 0);
}

// The second operand may be a register, a number or a number in brackets. A register in brackets,
// as in "CMP AL,[BL]", is reported as an error.
void Assembler::encodeCompare()
{
    TokNode* mnemonic = previousToken();
    TokNode* first = currentToken();
    if (!acceptRegisterOrReport())
        return;
    if (!expectToken(","))
        return;
    TokNode* source = currentToken();
    Form form = Form::None;
    if (acceptRegister()) {
        form = Form::RegReg;
    } else if (acceptHexNumber()) {
        form = Form::RegNum;
    } else if (acceptToken("[")) {
        // Moves from the "[" to the number inside, which is the record that goes into the cell.
        source = currentToken();
        if (!acceptHexNumber()) {
            reportError(concat(kExpectNumber, currentTokenText()), currentToken());
            return;
        }
        if (!expectToken("]"))
            return;
        source->text = "[" + source->text + "]";
        form = Form::RegAddr;
    } else {
        reportError(concat(kExpectRegister, currentTokenText()), currentToken());
        return;
    }
    emitThreeBytes(mnemonic, opcode(mnemonic, form), first, source, form == Form::RegAddr ? 1 : 0);
}

void Assembler::encodePort()
{
    TokNode* mnemonic = previousToken();
    // Only the record's value is set at this point; no cell is touched until the port number has
    // been accepted.
    mnemonic->setTokenValues(opcode(mnemonic, Form::Port));
    TokNode* port = currentToken();
    if (!acceptHexNumber()) {
        reportError(concat(kExpectNumber, currentTokenText()), currentToken());
        return;
    }
    emitCodeByte(mnemonic);
    emitCodeByte(port);
    setSpan(mnemonic, port);
    // The address is the port byte's, one more than the instruction's.
    listInstruction(mnemonic, 2, port, nullptr, codeAddress_ - 1);
}

void Assembler::encodeAddressOperand()
{
    TokNode* mnemonic = previousToken();
    TokNode* operand = currentToken();
    if (!acceptHexNumber()) {
        reportError(concat(kExpectNumber, currentTokenText()), currentToken());
        return;
    }
    // ORG emits nothing and only moves the address: after "ORG 40" the next byte goes to 40. Two
    // hex digits at most keep the target within 00..FF, and the cells jumped over stay empty until
    // fillEmptyCells().
    if (mnemonic->text == "ORG") {
        codeAddress_ = operand->byte();
        list().addListLine("\tORG\t" + operand->text + "\t;\t\t");
        return;
    }
    // ORG has returned by now, so of the mnemonics sent here by the table only CALL and INT are
    // left.
    mnemonic->setTokenValues(opcode(mnemonic, mnemonic->text == "CALL" ? Form::Address : Form::Vector));
    emitCodeByte(mnemonic);
    emitCodeByte(operand);
    setSpan(mnemonic, operand);
    listInstruction(mnemonic, 2, operand, nullptr, codeAddress_ - 2);
}

// A number gives one byte and a string gives one byte per character, with no length or terminator
// added. An empty string "" gives none.
void Assembler::encodeDefineBytes()
{
    TokNode* operand = currentToken();
    if (acceptHexNumber()) {
        emitCodeByte(operand); // the DB record itself never goes to RAM
        list().addListLine("\tDB\t" + operand->text + "\t; [" + listAddressText(codeAddress_ - 1) + "]  " +
                           operand->hexText() + "\t");
        return;
    }
    const std::string_view text = currentTokenText();
    if (!text.empty() && text.front() == '"') {
        // The size test catches a lone quote, which would otherwise count as its own closing
        // quote. A string cut off by a line break ends up here too.
        if (text.size() < 2 || text.back() != '"') {
            reportError(concat("Missing closing quote.  ", text), currentToken());
            return;
        }
        operand->sourceLen += 1; // now covers the closing quote
        const std::string characters(text.substr(1, text.size() - 2));
        bool firstCharacter = true;
        for (char ch : characters) {
            // Each character needs a record of its own because a cell holds a record. All of them
            // take the span of the whole string.
            TokNode* record = machine_.newNode();
            record->text = std::string(1, ch);
            record->sourcePos = operand->sourcePos;
            record->sourceLen = operand->sourceLen;
            // The cast keeps characters above 7F in 128..255 where char is signed.
            record->setTokenValues(static_cast<std::uint8_t>(ch));
            const int address = codeAddress_;
            emitCodeByte(record);
            list().addListLine((firstCharacter ? "\tDB\t" : "\t\t") + record->text + "\t; [" +
                               listAddressText(codeAddress_ - 1) + "]  " + record->hexText() + "\t");
            // An unchanged address means emitCodeByte() refused the record. It is discarded only
            // now because the list line above still reads it, and before the next newNode() makes
            // another record the newest.
            if (codeAddress_ == address)
                machine_.discardNewestNode(); // not placed: a string past the end of RAM costs no memory
            firstCharacter = false;
        }
        // No accept call has stepped over the string, so the cursor is moved here; otherwise the
        // statement loop would take the string for a new statement.
        advanceToken();
        return;
    }
    reportError(concat("Expected a hexadecimal number or \"text string\".  Got ", text), currentToken());
}

// There is no operand to test, and the mnemonic's own span already covers the instruction, so
// setSpan() is not needed.
void Assembler::encodeNoOperand()
{
    TokNode* mnemonic = previousToken();
    mnemonic->setTokenValues(opcode(mnemonic, Form::None));
    emitCodeByte(mnemonic);
    listInstruction(mnemonic, 1, nullptr, nullptr, codeAddress_ - 1);
}

} // namespace bytebench
