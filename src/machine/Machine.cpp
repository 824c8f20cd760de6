#include "machine/Machine.h"

namespace bytebench {

namespace {
Frontend& nullFrontend()
{
    static Frontend silent; // stateless: every operation is a no-op
    return silent;
}

} // namespace

Machine::Machine(Frontend* frontend) : frontend_(frontend ? frontend : &nullFrontend())
{
    resetCPU();
}

void Machine::setFrontend(Frontend* frontend)
{
    frontend_ = frontend ? frontend : &nullFrontend();
}

TokNode* Machine::newNode()
{
    return &nodes_.emplace_back();
}

void Machine::freeAllNodes()
{
    ram_.fill(nullptr);
    engine_.values.fill(0);
    engine_.sourced.fill(false);
    assembler_.forgetRecords(); // they point into the records freed below
    nodes_.clear();
    for (auto& word : pending_.cells)
        word = ~std::uint64_t{0};
    if (recorder_)
        recorder_->cleared();
}

void Machine::writeMemory(int address, int raw)
{
    address &= 0xFF;
    TokNode* node = ram_[address];
    if (!node) // only reachable with hand-made state; keep the cell readable
        node = ram_[address] = newNode();
    if (shownPending_ && address == lastShownIP_)
        settleDisplay(); // it reads this record's source range, which the write clears
    node->setTokenValues(raw);
    node->runtimeWritten = true;
    node->sourcePos = 0;
    node->sourceLen = 0;
    engine_.values[address] = static_cast<std::int8_t>(node->value);
    engine_.sourced[address] = false;
    markCell(address);
    if (address >= 0xC0)
        showPeripheral(PeripheralWindow::Vdu);
    if (debugger_)
        debugger_->cellWritten(address);
    observers_.cellWritten(*this, address);
}

void Machine::syncCells()
{
    for (int address = 0; address < 256; ++address) {
        const TokNode* node = ram_[address];
        engine_.values[address] = static_cast<std::int8_t>(node ? node->value : 0);
        engine_.sourced[address] = node && node->sourceLen != 0;
    }
}

void Machine::resetCPU()
{
    for (int code : {AL, BL, CL, DL, IP})
        writeRegister(code, 0, false);
    writeRegister(SR, 0, false);
    writeRegister(SP, 0xBF, false);
}

std::string Machine::registerCaption(int code) const
{
    std::string caption(kRegisterNames[code]);
    caption += ' ';
    if (code == SR && !srLongForm_)
        caption += binaryText(engine_.registers[SR]);
    else
        caption += registerText(engine_.registers[code]);
    return caption;
}

} // namespace bytebench
