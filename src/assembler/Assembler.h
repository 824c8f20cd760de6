#pragma once
// The assembler: the token store and its cursor, the label table and the encoders that
// turn the source, statement by statement, into records in the machine's cells and lines
// of its list file. Machine::assemble() is the command that runs the phases in order.
//
// It works on the machine through a few of the machine's public operations only: records
// (newNode, discardNewestNode), cells (cell, setCellRecord) and the error path (reportError,
// whose first report clears mayRun), and writes the machine's list file.
//
// Defined in:
//   TokenStore.cpp  the store and the cursor; past the end, the last token stands in
//   Tokenizer.cpp   tokenizeSource
//   Assemble.cpp    the statement loop, empty cells, comment lines
//   Operands.cpp    the register and number recognisers
//   Encoders.cpp    one encoder per group of mnemonics, code bytes, instruction lines
//   Labels.cpp      labels and relative jumps
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "machine/TokNode.h"

namespace bytebench {

class ListFile;
class Machine;

class Assembler {
public:
    // `list` is the machine's list file.
    Assembler(Machine& machine, ListFile& list) : machine_(machine), list_(list) {}
    Assembler(const Assembler&) = delete;
    Assembler& operator=(const Assembler&) = delete;

    // ---- Phases, in the order the Assemble command runs them -------------------------
    // Parsing expects every cell empty and mayRun set, as the command leaves them after
    // freeing the records.
    void tokenizeSource(std::string_view text);
    void parseTokens();
    void resolveJumps();
    void fillEmptyCells();
    // The store and the labels point into the machine's records: forgotten before the
    // records are freed.
    void forgetRecords();
    bool endFound() const { return endFound_; }
    int codeAddress() const { return codeAddress_; }

    // ---- Token store and cursor ---------------------------------------------------------
    void clearTokens() { tokens_.clear(); }
    void addToken(TokNode* node) { tokens_.push_back(node); }
    int tokenCount() const { return static_cast<int>(tokens_.size()); }
    TokNode* tokenAt(int index) const;
    // The cursor keeps its place after the assembly, so this is also the token that a
    // run-time error points at.
    TokNode* currentToken() const;
    TokNode* previousToken() const;
    std::string_view currentTokenText() const;
    void advanceToken() { ++tokenCursor_; }
    bool skipComment();
    bool acceptToken(std::string_view word);
    bool expectToken(std::string_view word);
    int tokenCursor() const { return tokenCursor_; }

private:
    // The machine's.
    void reportError(std::string_view message, const TokNode* token);
    ListFile& list() { return list_; }

    // Operands.
    bool acceptRegister();
    bool acceptHexNumber();
    bool acceptRegisterOrReport(); // "Expected AL, BL, CL or DL.  Got ..." on no

    // Labels.
    bool defineLabel();

    // Encoders.
    void emitCodeByte(TokNode* record);
    void setSpan(TokNode* mnemonic, const TokNode* last, int extra = 0);
    // Opcode, two operand records, the instruction's source span and its list line.
    void emitThreeBytes(TokNode* mnemonic, int code, TokNode* first, TokNode* second, int spanExtra);
    void encodeSingleRegister();
    void encodeArithmetic();
    void encodeMov();
    void encodeCompare();
    void encodePort();
    void encodeAddressOperand();
    void encodeDefineBytes();
    void encodeNoOperand();
    void encodeJump();
    void writeCommentLine(const TokNode* token);
    void listInstruction(const TokNode* mnemonic, int length, const TokNode* op1, const TokNode* op2, int address);

    Machine& machine_;
    ListFile& list_;
    std::vector<TokNode*> tokens_;
    std::unordered_map<std::string, TokNode*> labels_; // name without colon -> definition
    int tokenCursor_ = 0;
    int codeAddress_ = 0;
    bool endFound_ = false;
};

} // namespace bytebench
