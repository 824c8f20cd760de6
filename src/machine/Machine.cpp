#include "machine/Machine.h"

namespace bytebench {

namespace {
Frontend& nullFrontend()
{
    static Frontend silent; // stateless: every operation is a no-op
    return silent;
}

constexpr const char* kRegisterNames[kRegisterCount] = {"AL", "BL", "CL", "DL", "IP", "SP", "SR"};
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
    tokens_.clear();
    labels_.clear(); // it points into the records freed below
    nodes_.clear();
    for (auto& word : pending_.cells)
        word = ~std::uint64_t{0};
}

void Machine::writeMemory(int address, int raw)
{
    address &= 0xFF;
    TokNode* node = ram_[address];
    if (!node) // only reachable with hand-made state; keep the cell readable
        node = ram_[address] = newNode();
    node->setTokenValues(raw);
    node->runtimeWritten = true;
    node->sourcePos = 0;
    node->sourceLen = 0;
    markCell(address);
    if (address >= 0xC0)
        showPeripheral(PeripheralWindow::Vdu);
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
    std::string caption = kRegisterNames[code];
    caption += ' ';
    if (code == SR && !srLongForm_)
        caption += binaryText(registers_[SR]);
    else
        caption += registerText(registers_[code]);
    return caption;
}

} // namespace bytebench
