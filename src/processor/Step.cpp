#include "machine/InstructionTable.h"
#include "machine/Machine.h"

namespace bytebench {

void Machine::showCurrentInstruction()
{
    displayCurrentInstruction();
}

// Inline so that the step, which ends with it every time, pays no call for it.
inline void Machine::displayCurrentInstruction()
{
    const int ip = ipAddress();
    const TokNode* node = ram_[ip];
    if (!node || node->sourceLen == 0)
        return;
    selectSource(node->sourcePos, node->sourceLen);
    if (node->value == 0 && ip == lastShownIP_) {
        if (mayRun_)
            showHalted();
    } else if (mayRun_) {
        // The status repeats the selected source text; the caption is cut from the
        // source when someone reads it, so a step formats nothing.
        statusCountdown_ = 10;
        statusStyle_ = StatusStyle::Idle;
        statusSourcePos_ = node->sourcePos;
        statusSourceLen_ = node->sourceLen;
        pending_.status = true;
    }
    lastShownIP_ = ip;
}

void Machine::step()
{
    if (needsAssembly_)
        assemble();
    if (nodes_.empty())
        return;
    {
        ChangeScope scope(changeDepth_);
        setEditorReadOnly(true);
        // resetRegisterHighlights: the labels lit by the last step go back to the face colour.
        pending_.registers |= highlighted_;
        highlighted_ = 0;
        if (!peripheralVisible(PeripheralWindow::RamView))
            showPeripheral(PeripheralWindow::RamView);
        if (mayRun_) {
            ++stepCount_;
            const auto opcode = static_cast<std::uint8_t>(fetchOpcode());
            switch (kGroups[opcode]) {
            case Group::Arithmetic: executeArithmetic(opcode); break;
            case Group::SingleOperand: executeSingleOperand(opcode); break;
            case Group::Jump: executeJump(opcode); break;
            case Group::NoOperand: executeNoOperand(opcode); break;
            case Group::Move: executeMove(opcode); break;
            case Group::Compare: executeCompare(opcode); break;
            case Group::InOut: executeInOut(opcode); break;
            case Group::Illegal: reportError("Illegal op code not recognised by CPU.", currentToken()); break;
            }
            displayCurrentInstruction();
            refreshViews();
        }
    }
    flushChanges();
}

bool Machine::reportEndOfMemory()
{
    reportError("Can not execute code beyond the end of memory.", currentToken());
    return true;
}

void Machine::push(int value)
{
    writeMemory(spAddress(), value);
    if (spAddress() != 0)
        writeRegister(SP, registers_[SP] - 1, false);
    else
        reportError("Stack overflow.", currentToken());
}

bool Machine::popCheck()
{
    if (spAddress() < 0xBF)
        return true;
    reportError("Stack underflow.", currentToken());
    return false;
}

int Machine::pop()
{
    writeRegister(SP, registers_[SP] + 1, false);
    return cellValue(spAddress());
}

} // namespace bytebench
