// The instruction groups, one instruction at a time from raw machine code.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "machine/InstructionTable.h"

using namespace bytebench;
using bytebench::test::Rig;

namespace {

const std::string kInvalidRegister = "Invalid register in machine code.";
const std::string kOverflow = "Stack overflow.";
const std::string kUnderflow = "Stack underflow.";

using Regs = std::vector<std::pair<int, int>>;

// Places the bytes at `at`, sets the registers, and executes one step.
void runOne(Rig& rig, std::initializer_list<int> bytes, const Regs& regs, int at = 0x10)
{
    // Loading also puts IP at the first byte, which is why several calls on one rig each start at
    // the same address again. Registers are set afterwards, so a case may override what loading
    // leaves.
    rig.load(bytes, at);
    for (const auto& [code, value] : regs)
        rig.set(code, value);
    rig.m.step();
}

// Bit n set: register code n is highlighted.
int highlights(const Machine& m)
{
    // All highlights end up in a single number, so comparing it also catches a register that is
    // lit although it should not be.
    int mask = 0;
    for (int code = 0; code < kRegisterCount; ++code)
        if (m.display().registerHighlighted(code))
            mask |= 1 << code;
    return mask;
}

constexpr int bit(int code)
{
    // Uses the same numbering as the mask above. Expected values are built by joining these bits.
    return 1 << code;
}

// ---- Arithmetic and logic ------------------------------------------------------------

struct ArithmeticCase {
    const char* what;
    // An initializer_list only refers to its bytes and does not own them. They live as long as the
    // table that is initialised with them, so a case must not be stored beyond its test.
    std::initializer_list<int> bytes;
    int al, bl;
    int alAfter, sr; // sr with I clear
};

TEST(Arithmetic, EdgeTableWithIClearAndSet)
{
    // O means that the signed result does not fit: 7F + 01 is 128, giving 80 with O and S (0C). S
    // follows the stored byte, but Z follows the full result: 80 + 80 is -256, stored as 00 with O
    // alone. Division truncates towards zero, so -7 / 2 gives -3 (FD) with remainder -1 (FF). 80 /
    // FF is 128 and overflows. SHL and ROL of 80 lose or move the top bit without setting O.
    const ArithmeticCase cases[] = {
        {"ADD AL,BL", {0xA0, 0x00, 0x01}, 0x7F, 0x01, 0x80, 0x0C},
        {"ADD AL,01", {0xB0, 0x00, 0x01}, 0xFF, 0x00, 0x00, 0x02},
        {"ADD AL,BL 80+80", {0xA0, 0x00, 0x01}, 0x80, 0x80, 0x00, 0x04},
        {"SUB AL,01", {0xB1, 0x00, 0x01}, 0x00, 0x00, 0xFF, 0x08},
        {"MUL AL,BL", {0xA2, 0x00, 0x01}, 0x10, 0x10, 0x00, 0x04},
        {"MUL AL,FF", {0xB2, 0x00, 0xFF}, 0x03, 0x00, 0xFD, 0x08},
        {"DIV AL,BL", {0xA3, 0x00, 0x01}, 0xF9, 0x02, 0xFD, 0x08},
        {"MOD AL,BL", {0xA6, 0x00, 0x01}, 0xF9, 0x02, 0xFF, 0x08},
        {"DIV AL,BL 80/FF", {0xA3, 0x00, 0x01}, 0x80, 0xFF, 0x80, 0x0C},
        {"AND AL,0F", {0xBA, 0x00, 0x0F}, 0xF5, 0x00, 0x05, 0x00},
        {"XOR AL,AL", {0xAC, 0x00, 0x00}, 0x5A, 0x00, 0x00, 0x02},
        {"OR AL,BL", {0xAB, 0x00, 0x01}, 0x50, 0x0A, 0x5A, 0x00},
        {"INC AL", {0xA4, 0x00}, 0x7F, 0x00, 0x80, 0x0C},
        {"DEC AL", {0xA5, 0x00}, 0x80, 0x00, 0x7F, 0x04},
        {"SHL AL", {0x9C, 0x00}, 0x80, 0x00, 0x00, 0x02},
        {"ROL AL", {0x9A, 0x00}, 0x80, 0x00, 0x01, 0x00},
        {"ROR AL", {0x9B, 0x00}, 0x01, 0x00, 0x80, 0x08},
        {"SHR AL", {0x9D, 0x00}, 0xFF, 0x00, 0x7F, 0x00},
        {"NOT AL", {0xAD, 0x00}, 0x00, 0x00, 0xFF, 0x08},
    };
    for (const int interrupts : {0x00, 0x10}) {
        for (const ArithmeticCase& c : cases) {
            Rig rig;
            // O set beforehand: every case must recompute it.
            runOne(rig, c.bytes, {{AL, c.al}, {BL, c.bl}, {SR, 0x04 | interrupts}});
            const std::string what = std::string(c.what) + (interrupts ? " I set" : " I clear");
            EXPECT_TRUE(rig.fe.errors.empty()) << what;
            EXPECT_EQ(rig.reg(AL), c.alAfter) << what;
            EXPECT_EQ(rig.reg(SR), c.sr | interrupts) << what;
            // Two or three bytes, depending on the form, so the expected IP comes from the length
            // of the case.
            EXPECT_EQ(rig.reg(IP), 0x10 + static_cast<int>(c.bytes.size())) << what;
            EXPECT_EQ(highlights(rig.m), bit(AL) | bit(SR) | bit(IP)) << what;
            // The long caption, as expected after POPF further down, has 19 characters because it
            // adds the value in hex and decimal.
            EXPECT_EQ(rig.m.display().registerCaption(SR).size(), 11U) << what; // short form
        }
    }
}

TEST(Arithmetic, DivideByZeroShowsTheDialogAndChangesNothing)
{
    struct Case {
        const char* what;
        std::initializer_list<int> bytes;
    };
    // One immediate and one register divisor. BL is not set, so the MOD case relies on a new rig
    // holding 00 there.
    const Case cases[] = {
        {"DIV AL,00", {0xB3, 0x00, 0x00}},
        {"MOD AL,BL", {0xA6, 0x00, 0x01}},
    };
    for (const auto& [what, bytes] : cases) {
        Rig rig;
        rig.load(bytes, 0x10);
        rig.set(AL, 0x25);
        rig.set(SR, 0x1A);
        // Running instead of stepping, to see that the dialog also ends a run.
        rig.m.continueRun();
        ASSERT_TRUE(rig.m.running());
        // The count is taken after the run has started, so lines written by the start itself are
        // not blamed on the division.
        const std::size_t lines = rig.m.listFile().lines().size();
        rig.m.clockTick();
        EXPECT_EQ(rig.fe.divideByZeroCalls, 1) << what;
        EXPECT_FALSE(rig.m.running()) << what;
        // Halted, but not barred from going on: the user can change the divisor and continue.
        EXPECT_TRUE(rig.m.mayRun()) << what;
        EXPECT_EQ(rig.reg(AL), 0x25) << what;
        EXPECT_EQ(rig.reg(SR), 0x1A) << what;
        // IP is left on the division, unlike with most other errors here, so the instruction is
        // tried again on the next step.
        EXPECT_EQ(rig.reg(IP), 0x10) << what;
        EXPECT_EQ(highlights(rig.m), 0) << what;
        EXPECT_EQ(rig.m.listFile().lines().size(), lines) << what;
        EXPECT_TRUE(rig.fe.errors.empty()) << what;
        rig.m.step(); // the same instruction, the same dialog
        EXPECT_EQ(rig.fe.divideByZeroCalls, 2) << what;
    }
}

TEST(Arithmetic, CodesForIpSpSrAddressTheRegisterFile)
{
    Rig rig;
    // 10 + 1 is 11. Had the flags been stored after the result, they would have overwritten it
    // with 10.
    runOne(rig, {0xA4, 0x06}, {{SR, 0x10}}); // INC SR: the written value replaces the flags
    EXPECT_TRUE(rig.fe.errors.empty());
    EXPECT_EQ(rig.reg(SR), 0x11);
    EXPECT_EQ(rig.reg(IP), 0x12);

    // SP still has its reset value BF, so BF + 02 gives C1. Arithmetic does not hold SP within the
    // stack area.
    runOne(rig, {0xB0, 0x05, 0x02}, {}); // ADD SP,02
    EXPECT_EQ(rig.reg(SP), 0xC1);
}

// ---- Moves and compare -----------------------------------------------------------------

TEST(Move, EveryFormAndNoFlags)
{
    struct Case {
        const char* what;
        std::initializer_list<int> bytes;
        Regs regs;
        int reg, value;         // register expected afterwards (-1: none)
        int address, cellValue; // cell expected afterwards (-1: none)
    };
    // Cells from C0 up start out as blanks, hence the 20 that three of the loads expect. In the
    // last case DL is both the address and the value, so 90 is written to cell 90.
    const Case cases[] = {
        {"MOV AL,15", {0xD0, 0x00, 0x15}, {}, AL, 0x15, -1, 0},
        {"MOV DL,80", {0xD0, 0x03, 0x80}, {}, DL, 0x80, -1, 0},
        {"MOV AL,[C0] blank", {0xD1, 0x00, 0xC0}, {}, AL, 0x20, -1, 0},
        {"MOV BL,[FF]", {0xD1, 0x01, 0xFF}, {}, BL, 0x20, -1, 0},
        {"MOV [80],AL", {0xD2, 0x80, 0x00}, {{AL, 0x41}}, -1, 0, 0x80, 0x41},
        {"MOV AL,[BL] BL=FF", {0xD3, 0x00, 0x01}, {{BL, 0xFF}}, AL, 0x20, -1, 0},
        {"MOV [CL],AL CL=FF", {0xD4, 0x02, 0x00}, {{CL, 0xFF}, {AL, 0x33}}, -1, 0, 0xFF, 0x33},
        {"MOV [DL],DL DL=90", {0xD4, 0x03, 0x03}, {{DL, 0x90}}, -1, 0, 0x90, 0x90},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.load(c.bytes, 0x10);
        for (const auto& [code, value] : c.regs)
            rig.set(code, value);
        // 1E sets I, S, O and Z all at once, so a move that cleared or recomputed any of them
        // would be noticed.
        rig.set(SR, 0x1E);
        rig.m.step();
        EXPECT_TRUE(rig.fe.errors.empty()) << c.what;
        EXPECT_EQ(rig.reg(IP), 0x13) << c.what;
        EXPECT_EQ(rig.reg(SR), 0x1E) << c.what;
        if (c.reg >= 0) {
            EXPECT_EQ(rig.reg(c.reg), c.value) << c.what;
            // SR is missing from the mask on purpose: a move that leaves the flags alone must not
            // light it.
            EXPECT_EQ(highlights(rig.m), bit(c.reg) | bit(IP)) << c.what;
        } else {
            EXPECT_EQ(rig.cell(c.address), c.cellValue) << c.what;
            // A cell written at run time no longer corresponds to any source text.
            EXPECT_EQ(rig.m.cell(c.address)->sourceLen, 0) << c.what;
            EXPECT_EQ(highlights(rig.m), bit(IP)) << c.what;
        }
    }
}

TEST(Move, ScreenWriteShowsTheVduButBfDoesNot)
{
    Rig rig;
    // BF is the last cell below the screen area and C0 the first one in it, so this pair pins down
    // the boundary.
    runOne(rig, {0xD2, 0xBF, 0x00}, {{AL, 0x41}});
    EXPECT_FALSE(rig.m.ports().peripheralVisible(PeripheralWindow::Vdu));
    runOne(rig, {0xD2, 0xC0, 0x00}, {{AL, 0x41}});
    EXPECT_TRUE(rig.m.ports().peripheralVisible(PeripheralWindow::Vdu));
    EXPECT_EQ(rig.cell(0xC0), 0x41);
}

TEST(Move, WriteIntoCodeDropsItsSourceReference)
{
    Rig rig;
    // The program starts at 00 and overwrites its own opcode there. The instruction has been
    // fetched by then, so it still completes.
    ASSERT_TRUE(rig.assemble("MOV [00],AL\r\nEND"));
    rig.set(AL, 0x5A);
    rig.m.step();
    EXPECT_EQ(rig.m.cell(0x00)->sourceLen, 0);
    // The cell now shows its plain value instead of text from the source.
    EXPECT_EQ(rig.m.cell(0x00)->cellText(), "5A");
    EXPECT_GT(rig.m.cell(0x01)->sourceLen, 0); // the operands keep theirs
}

struct CompareCase {
    const char* what;
    std::initializer_list<int> bytes;
    int al, bl;
    int sr; // I clear
};

TEST(Compare, SignedComparisonSetsZOrSAndClearsO)
{
    // The operands are compared as signed numbers, not by the sign of the byte difference: 127 -
    // (-128) is 255, whose low byte FF looks negative, yet S must stay clear. Likewise 90 is -112
    // and therefore less than 20, which is 32.
    const CompareCase cases[] = {
        {"CMP AL,BL -1 < 1", {0xDA, 0x00, 0x01}, 0xFF, 0x01, 0x08},
        {"CMP AL,BL 127 > -128", {0xDA, 0x00, 0x01}, 0x7F, 0x80, 0x00},
        {"CMP AL,BL equal", {0xDA, 0x00, 0x01}, 0x42, 0x42, 0x02},
        {"CMP AL,05 less", {0xDB, 0x00, 0x05}, 0x04, 0x00, 0x08},
        {"CMP AL,80 greater", {0xDB, 0x00, 0x80}, 0x00, 0x00, 0x00},
        {"CMP AL,[C0] equal", {0xDC, 0x00, 0xC0}, 0x20, 0x00, 0x02},
        {"CMP AL,[C0] less", {0xDC, 0x00, 0xC0}, 0x90, 0x00, 0x08},
    };
    for (const int interrupts : {0x00, 0x10}) {
        for (const CompareCase& c : cases) {
            Rig rig;
            // Z, O and S are all set beforehand, so each case also shows that the flags which do
            // not apply are cleared.
            runOne(rig, c.bytes, {{AL, c.al}, {BL, c.bl}, {SR, 0x0E | interrupts}});
            EXPECT_EQ(rig.reg(SR), c.sr | interrupts) << c.what << interrupts;
            EXPECT_EQ(rig.reg(AL), c.al & 0xFF) << c.what;
            EXPECT_EQ(rig.reg(IP), 0x13) << c.what;
            // A compare selects the long caption for SR, where arithmetic selects the short one.
            EXPECT_TRUE(rig.m.display().srLongForm()) << c.what;
            // Neither operand is lit, because a compare writes no register except the flags.
            EXPECT_EQ(highlights(rig.m), bit(SR) | bit(IP)) << c.what;
        }
    }
}

// ---- Bad register codes ------------------------------------------------------------------

// Positions of the register-code bytes of an instruction form (1 or 2 after the opcode).
std::vector<int> registerPositions(const Instruction& ins)
{
    // There is no default, so a compiler can warn when a new form is added and not sorted in here.
    // For AddrReg the address comes first, which puts the register code at 2.
    switch (ins.form) {
    case Form::Reg:
    case Form::RegNum:
    case Form::RegAddr: return {1};
    case Form::AddrReg: return {2};
    case Form::RegReg:
    case Form::RegIndReg:
    case Form::IndRegReg: return {1, 2};
    case Form::None:
    case Form::Offset:
    case Form::Address:
    case Form::Vector:
    case Form::Port: return {};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

TEST(BadRegisterCodes, EveryGroupReportsAndNeverReadsOutsideTheMachine)
{
    // Going through the whole opcode table means that a new instruction is covered as soon as it
    // has an entry with a register form.
    for (int op = 0; op < 256; ++op) {
        const Instruction& ins = instructionAt(static_cast<std::uint8_t>(op));
        for (const int position : registerPositions(ins)) {
            // 04 is the first code behind the general registers, 06 the last one that arithmetic
            // accepts and 07 the first that nothing accepts. 80 and FF would turn negative, and
            // slip past an upper limit, if the byte were read as signed.
            for (const int code : {0x04, 0x05, 0x06, 0x07, 0x08, 0x10, 0x7F, 0x80, 0xFF}) {
                // The byte not under test keeps a valid code, 00 or 01, so an error can come only
                // from the replaced one. In two-byte instructions the third byte is simply not
                // used.
                int bytes[3] = {op, 0x00, 0x01};
                bytes[position] = code;
                Rig rig;
                rig.load({bytes[0], bytes[1], bytes[2]}, 0x10);
                rig.set(SP, 0x80); // room for POP
                rig.set(BL, 0x01); // no divide by zero through a valid second register
                const int sp = rig.reg(SP);
                rig.m.step();
                // Arithmetic and logic also reach IP, SP and SR through codes 04..06.
                const bool arithmetic =
                    ins.group == Group::Arithmetic || (ins.group == Group::SingleOperand && op != 0xE0 && op != 0xE1);
                // PUSH and POP (E0 and E1) belong to the same group as INC or NOT but accept only
                // the general registers, so they are left out of the arithmetic rule.
                const bool invalid = arithmetic ? code > 0x06 : true;
                const std::string what = std::string(ins.mnemonic) + " op " + std::to_string(op) + " code " +
                                         std::to_string(code) + " at " + std::to_string(position);
                if (!invalid) {
                    EXPECT_TRUE(rig.fe.errors.empty()) << what;
                    // Here it is enough that no error appears. The instruction may well have
                    // changed IP, SP or SR, so the checks below would not fit.
                    continue;
                }
                ASSERT_EQ(rig.fe.errors, std::vector<std::string>{kInvalidRegister}) << what;
                int ipAfter = 0x10; // moves, arithmetic
                if (ins.group == Group::Compare)
                    ipAfter = 0x13;
                else if (op == 0xE0 || op == 0xE1)
                    ipAfter = 0x12;
                EXPECT_EQ(rig.reg(IP), ipAfter) << what;
                EXPECT_EQ(rig.reg(SP), op == 0xE1 ? sp + 1 : sp) << what; // POP has popped already
            }
        }
    }
}

// ---- Jumps ---------------------------------------------------------------------------------

TEST(Jumps, ConditionsOnEveryFlag)
{
    struct Case {
        int op;
        // A lambda without captures converts to a plain function pointer, so each opcode can carry
        // its own condition.
        bool (*taken)(int sr);
    };
    // The opcodes after C0 come in pairs, one for the flag set and one for it clear: 02 is Z, 08
    // is S and 04 is O.
    const Case cases[] = {
        {0xC0, [](int) { return true; }},
        {0xC1, [](int sr) { return (sr & 0x02) != 0; }},
        {0xC2, [](int sr) { return (sr & 0x02) == 0; }},
        {0xC3, [](int sr) { return (sr & 0x08) != 0; }},
        {0xC4, [](int sr) { return (sr & 0x08) == 0; }},
        {0xC5, [](int sr) { return (sr & 0x04) != 0; }},
        {0xC6, [](int sr) { return (sr & 0x04) == 0; }},
    };
    for (const Case& c : cases) {
        for (const int sr : {0x00, 0x02, 0x04, 0x08, 0x0E, 0x10, 0x80}) {
            Rig rig;
            runOne(rig, {c.op, 0xF6}, {{SR, sr}}); // at 10, offset -10: 06
            // A jump not taken goes on behind its two bytes at 12. The offset counts from the jump
            // itself, so the taken one ends at 10 - 0A = 06.
            EXPECT_EQ(rig.reg(IP), c.taken(sr) ? 0x06 : 0x12) << std::hex << c.op << " SR " << sr;
            EXPECT_EQ(highlights(rig.m), bit(IP));
        }
    }
}

TEST(Jumps, OffsetsAndTheEndsOfMemory)
{
    struct Case {
        const char* what;
        int op, offset, at, sr;
        int ipAfter;
        const char* error; // nullptr: none
    };
    // The offset is signed and counts from the jump's own address: 20 + 7F is 9F, and 80 with
    // offset 80 (-128) reaches 00 exactly. F0 + 20 is 110 and is refused with IP unmoved, but only
    // if the jump is taken. Not taken, the target is never checked and IP just advances, wrapping
    // from FE to 00. At FF the operand would lie outside memory, which is an error whatever the
    // condition says.
    const Case cases[] = {
        {"JMP 00 repeats itself", 0xC0, 0x00, 0x20, 0x00, 0x20, nullptr},
        {"JMP forward", 0xC0, 0x7F, 0x20, 0x00, 0x9F, nullptr},
        {"JMP to 00", 0xC0, 0x80, 0x80, 0x00, 0x00, nullptr},
        {"JMP to FF", 0xC0, 0x01, 0xFE, 0x00, 0xFF, nullptr},
        {"taken JMP past FF", 0xC0, 0x20, 0xF0, 0x00, 0xF0, "Can not jump beyond end of memory."},
        {"taken JMP below 00", 0xC0, 0xF0, 0x05, 0x00, 0x05, "Can not jump beyond end of memory."},
        {"JZ not taken past FF", 0xC1, 0x20, 0xF0, 0x00, 0xF2, nullptr},
        {"JNZ not taken at FE wraps", 0xC2, 0x20, 0xFE, 0x02, 0x00, nullptr},
        {"JMP at FF", 0xC0, 0x00, 0xFF, 0x00, 0xFF, "Can not execute code beyond the end of memory."},
        {"JZ at FF not taken", 0xC1, 0x00, 0xFF, 0x00, 0xFF, "Can not execute code beyond the end of memory."},
    };
    for (const Case& c : cases) {
        Rig rig;
        // At the last cell there is room for the opcode only, so the offset is not loaded.
        if (c.at == 0xFF)
            runOne(rig, {c.op}, {{SR, c.sr}}, c.at);
        else
            runOne(rig, {c.op, c.offset}, {{SR, c.sr}}, c.at);
        EXPECT_EQ(rig.reg(IP), c.ipAfter) << c.what;
        if (c.error)
            EXPECT_EQ(rig.fe.errors, std::vector<std::string>{c.error}) << c.what;
        else
            EXPECT_TRUE(rig.fe.errors.empty()) << c.what;
    }
}

// ---- Calls, stack, interrupts --------------------------------------------------------------

TEST(Stack, CallAndRet)
{
    Rig rig;
    // CALL at 10 is two bytes long, so 12 is pushed as the return address, into BF, and SP drops
    // to BE.
    rig.load({0xCA, 0x50}, 0x10);
    rig.m.writeMemory(0x50, 0xCB); // RET
    rig.m.step();
    EXPECT_EQ(rig.cell(0xBF), 0x12);
    EXPECT_EQ(rig.reg(IP), 0x50);
    EXPECT_EQ(rig.reg(SP), 0xBE);
    EXPECT_EQ(highlights(rig.m), bit(IP) | bit(SP));
    rig.m.step();
    // RET raises SP first and then reads the cell it points at, the reverse of a push.
    EXPECT_EQ(rig.reg(SP), 0xBF);
    EXPECT_EQ(rig.reg(IP), 0x12);
    EXPECT_TRUE(rig.fe.errors.empty());
}

TEST(Stack, IntTakesTheVectorAndIretReturns)
{
    Rig rig;
    // The operand is not the target itself but the cell that holds it: INT 02 goes to the address
    // found in cell 02.
    rig.load({0xCC, 0x02}, 0x10);
    rig.m.writeMemory(0x02, 0xC8); // a handler address above 7F is still an address
    rig.m.writeMemory(0xC8, 0xCD); // IRET
    rig.m.step();
    EXPECT_EQ(rig.cell(0xBF), 0x12);
    EXPECT_EQ(rig.reg(IP), 0xC8);
    EXPECT_EQ(rig.reg(SP), 0xBE);
    rig.m.step();
    EXPECT_EQ(rig.reg(IP), 0x12);
    EXPECT_EQ(rig.reg(SP), 0xBF);
}

TEST(Stack, PushPopAndFlags)
{
    Rig rig;
    rig.load({0xE0, 0x00, 0xE1, 0x03, 0xEA, 0xEB}, 0x10); // PUSH AL  POP DL  PUSHF  POPF
    // 9C has its top bit set, so the byte must pass through the stack without being altered as a
    // signed value.
    rig.set(AL, 0x9C);
    rig.m.step();
    EXPECT_EQ(rig.cell(0xBF), 0x9C);
    EXPECT_EQ(rig.reg(SP), 0xBE);
    rig.m.step();
    EXPECT_EQ(rig.reg(DL), 0x9C);
    EXPECT_EQ(rig.reg(SP), 0xBF);
    EXPECT_EQ(highlights(rig.m), bit(DL) | bit(SP) | bit(IP));
    rig.m.processor().writeRegister(SR, 0x80, false);
    rig.m.step(); // PUSHF
    // Clears SR between the two instructions, so that the 80 found afterwards can have come only
    // from the stack.
    rig.set(SR, 0x00);
    rig.m.step(); // POPF of 80: no flag letter
    EXPECT_EQ(rig.reg(SR), 0x80);
    // Bit 7 is no flag, but POPF restores the byte as it was pushed. The caption gives it in
    // binary, hex and signed decimal, with no letter added.
    EXPECT_EQ(rig.m.display().registerCaption(SR), "SR 10000000 80 -128");
    EXPECT_EQ(rig.reg(IP), 0x16);
    EXPECT_TRUE(rig.fe.errors.empty());
}

TEST(Stack, OverflowOnThe192ndPush)
{
    Rig rig;
    rig.load({0xE0, 0x00}, 0xC0); // PUSH AL, away from the cells the stack fills
    rig.set(AL, 0x55);
    // The stack runs from BF down to 00, which is 192 cells. After 191 pushes BF to 01 are full
    // and SP is 00, still without an error.
    for (int i = 1; i <= 191; ++i) {
        // The same PUSH is executed again each time, so IP has to be put back.
        rig.set(IP, 0xC0);
        rig.m.step();
    }
    EXPECT_EQ(rig.reg(SP), 0x00);
    EXPECT_TRUE(rig.fe.errors.empty());
    rig.set(IP, 0xC0);
    rig.m.step();
    EXPECT_EQ(rig.fe.errors, std::vector<std::string>{kOverflow});
    EXPECT_EQ(rig.reg(SP), 0x00);
    // An overflow does not hold the instruction back: IP moves on behind it as usual.
    EXPECT_EQ(rig.reg(IP), 0xC2);
    // Cell 00 is included, so the push that reported the overflow must have stored its byte too.
    for (int a = 0x00; a <= 0xBF; ++a)
        ASSERT_EQ(rig.cell(a), 0x55) << a;
}

TEST(Stack, OverflowOfCallIntAndPushf)
{
    struct Case {
        const char* what;
        std::initializer_list<int> bytes;
        int ipAfter;
    };
    const Case cases[] = {
        {"CALL 50", {0xCA, 0x50}, 0x50},
        {"INT 02", {0xCC, 0x02}, 0x00}, // cell 02 holds 00
        {"PUSHF", {0xEA}, 0x11},
    };
    for (const Case& c : cases) {
        Rig rig;
        // SP starts at the lowest cell, so the first push overflows. SR is 0A to give PUSHF
        // something other than 00 to store.
        runOne(rig, c.bytes, {{SP, 0x00}, {SR, 0x0A}});
        EXPECT_EQ(rig.fe.errors, std::vector<std::string>{kOverflow}) << c.what;
        EXPECT_EQ(rig.reg(SP), 0x00) << c.what;
        // CALL and INT still jump after the overflow, and PUSHF still advances by its one byte.
        EXPECT_EQ(rig.reg(IP), c.ipAfter) << c.what;
        // 12 is the return address of CALL and INT, 0A the flags of PUSHF.
        EXPECT_NE(rig.cell(0x00), 0x00) << c.what; // the value went into cell 00
    }
}

TEST(Stack, UnderflowRightAfterReset)
{
    struct Case {
        const char* what;
        std::initializer_list<int> bytes;
        int ipAfter;
    };
    const Case cases[] = {
        {"POP AL", {0xE1, 0x00}, 0x12},
        {"RET", {0xCB}, 0x11},
        {"IRET", {0xCD}, 0x11},
        {"POPF", {0xEB}, 0x11},
    };
    for (const Case& c : cases) {
        Rig rig;
        // Right after a reset SP is at BF, the position of an empty stack, so there is nothing to
        // take. AL and SR get recognisable values to show that nothing was loaded into them.
        runOne(rig, c.bytes, {{AL, 0x66}, {SR, 0x0A}});
        EXPECT_EQ(rig.fe.errors, std::vector<std::string>{kUnderflow}) << c.what;
        EXPECT_EQ(rig.reg(SP), 0xBF) << c.what;
        // RET and IRET do not jump when they find no address. Like the others, they just step past
        // themselves.
        EXPECT_EQ(rig.reg(IP), c.ipAfter) << c.what;
        EXPECT_EQ(rig.reg(AL), 0x66) << c.what;
        EXPECT_EQ(rig.reg(SR), 0x0A) << c.what;
    }
}

TEST(OneByte, StiCliNopAndHalt)
{
    Rig rig;
    runOne(rig, {0xFC}, {{SR, 0x00}});
    EXPECT_EQ(rig.reg(SR), 0x10);
    EXPECT_TRUE(rig.m.display().srLongForm());
    runOne(rig, {0xFD}, {{SR, 0x1E}});
    EXPECT_EQ(rig.reg(SR), 0x0E);
    runOne(rig, {0xFF}, {});
    EXPECT_EQ(rig.reg(IP), 0x11);
    EXPECT_EQ(highlights(rig.m), bit(IP)); // NOP: only IP
    // HALT is the byte 00, so running into empty memory stops there as well.
    runOne(rig, {0x00}, {});
    EXPECT_EQ(rig.reg(IP), 0x10); // HALT stays on itself
    // Since HALT does not move IP, there is no changed register to light.
    EXPECT_EQ(highlights(rig.m), 0);
    EXPECT_TRUE(rig.m.mayRun());
}

} // namespace
