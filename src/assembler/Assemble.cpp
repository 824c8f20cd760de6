// The Assemble command and the statement loop.
#include "machine/InstructionTable.h"
#include "machine/Machine.h"

namespace bytebench {

namespace {
using Encoder = void (Machine::*)();

struct Dispatch {
    std::string_view mnemonic;
    Encoder encoder;
};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}
} // namespace

void Machine::appendStatusPhase(std::string_view phase)
{
    const std::string caption = statusCaption();
    showStatus(std::string(trimmed(caption)) + std::string(phase), StatusStyle::Progress);
}

void Machine::assemble()
{
    {
        // However many errors the source holds, the front end shows the status line,
        // the selection and the editor's state once, as the command leaves them.
        ChangeScope scope(changeDepth_);
        listAssembledLines_ = kAllListLines; // every line now is the assembly's
        hidePeripheral(PeripheralWindow::RamView);
        enterEditMode();
        frontend_->saveSource(); // the assembly goes on whether or not this saved
        freeAllNodes();
        resetCPU();
        frontend_->showSourcePage();
        setEditorReadOnly(true);
        sourceText_ = frontend_->sourceText();
        if (sourceText_.empty()) {
            showStatus("Nothing to assemble.", StatusStyle::Error);
        } else {
            showStatus("Make tokens.", StatusStyle::Progress);
            tokenizeSource(sourceText_);
            appendStatusPhase("  Parse tokens.");
            parseTokens();
            if (mayRun_) {
                appendStatusPhase("  Calculate jumps.");
                resolveJumps();
            }
            if (mayRun_) {
                appendStatusPhase("  Success.");
                if (const TokNode* node = ram_[ipAddress()])
                    selectSource(node->sourcePos, node->sourceLen);
                needsAssembly_ = false;
            }
        }
        syncCells();
        setEditorReadOnly(false);
        frontend_->assemblyFinished();
        refreshViews();
    }
    flushChanges();
    listAssembledLines_ = listHandedOver_ + listLines_.size();
    if (recorder_)
        recorder_->cleared();
    if (debugger_)
        debugger_->assembled();
    observers_.cpuReset(*this);
}

void Machine::parseTokens()
{
    static constexpr Dispatch kMnemonics[] = {
        {"MOV", &Machine::encodeMov},
        {"ADD", &Machine::encodeArithmetic},
        {"SUB", &Machine::encodeArithmetic},
        {"MUL", &Machine::encodeArithmetic},
        {"DIV", &Machine::encodeArithmetic},
        {"MOD", &Machine::encodeArithmetic},
        {"AND", &Machine::encodeArithmetic},
        {"OR", &Machine::encodeArithmetic},
        {"XOR", &Machine::encodeArithmetic},
        {"ROL", &Machine::encodeSingleRegister},
        {"ROR", &Machine::encodeSingleRegister},
        {"SHL", &Machine::encodeSingleRegister},
        {"SHR", &Machine::encodeSingleRegister},
        {"INC", &Machine::encodeSingleRegister},
        {"DEC", &Machine::encodeSingleRegister},
        {"NOT", &Machine::encodeSingleRegister},
        {"PUSH", &Machine::encodeSingleRegister},
        {"POP", &Machine::encodeSingleRegister},
        {"CALL", &Machine::encodeAddressOperand},
        {"INT", &Machine::encodeAddressOperand},
        {"ORG", &Machine::encodeAddressOperand},
        {"DB", &Machine::encodeDefineBytes},
        {"JMP", &Machine::encodeJump},
        {"JZ", &Machine::encodeJump},
        {"JNZ", &Machine::encodeJump},
        {"JO", &Machine::encodeJump},
        {"JNO", &Machine::encodeJump},
        {"JS", &Machine::encodeJump},
        {"JNS", &Machine::encodeJump},
        {"CMP", &Machine::encodeCompare},
        {"RET", &Machine::encodeNoOperand},
        {"IRET", &Machine::encodeNoOperand},
        {"PUSHF", &Machine::encodeNoOperand},
        {"POPF", &Machine::encodeNoOperand},
        {"HALT", &Machine::encodeNoOperand},
        {"NOP", &Machine::encodeNoOperand},
        {"CLI", &Machine::encodeNoOperand},
        {"STI", &Machine::encodeNoOperand},
        {"CLO", &Machine::encodeNoOperand},
        {"IN", &Machine::encodePort},
        {"OUT", &Machine::encodePort},
    };

    ram_.fill(nullptr);
    for (auto& word : pending_.cells)
        word = ~std::uint64_t{0};
    labels_.clear();
    listLines_.clear();
    listHandedOver_ = 0;
    frontend_->listCleared();
    addListLine("; LIST FILE");
    addListLine(";");
    addListLine("; This shows the machine code that was generated and");
    addListLine("; the addresses at which the codes were stored.");
    addListLine(";");
    codeAddress_ = 0;
    mayRun_ = true;
    tokenCursor_ = 0;
    endFound_ = false;

    while (tokenCursor_ < tokenCount() && !endFound_) {
        TokNode* token = currentToken();
        if (skipComment()) {
            writeCommentLine(token);
            continue;
        }
        Encoder encoder = nullptr;
        for (const Dispatch& entry : kMnemonics) {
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
            addListLine("\tEND\t\t; [" + listAddressText(codeAddress_ - 1) + "]  00\t");
            break;
        }
        if (defineLabel()) {
            addListLine(token->text + "\t\t\t;\t\t");
            continue;
        }
        if (mayRun_)
            reportError("Expected a comment, label or machine instruction.  Got " + token->text + ".", currentToken());
        return;
    }

    if (!endFound_) {
        reportError("Expected  END  at the end of the source code.", currentToken());
        return;
    }
    if (mayRun_) {
        addListLine(";");
        addListLine("; SUCCESS : No errors found.");
        listLines_.replace(0, std::string(listLines_.front()) + " : SUCCESS : No errors found.");
        frontend_->listLineChanged(0);
    }
    fillEmptyCells();
}

void Machine::fillEmptyCells()
{
    for (int address = 0; address < 256; ++address) {
        if (ram_[address])
            continue;
        TokNode* node = newNode();
        if (address >= 0xC0) { // the screen starts blank
            node->setTokenValues(0x20);
            node->text = " ";
        }
        ram_[address] = node;
        markCell(address);
    }
}

void Machine::writeCommentLine(const TokNode* token)
{
    const std::string& text = token->text;
    if (text == "#") {
        addListLine("\t\t\t;\t\t");
    } else if (text[0] == '#') {
        addListLine(";" + text.substr(1));
    } else {
        if (listLineCommented_)
            addListLine("\t\t\t;\t\t\t" + text);
        else
            listAppendToLast("\t" + text);
        listLineCommented_ = true;
    }
}

} // namespace bytebench
