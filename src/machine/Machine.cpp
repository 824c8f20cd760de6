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
    nodes_.clear();
    for (auto& word : pending_.cells)
        word = ~std::uint64_t{0};
}

void Machine::writeRegister(int code, int raw, bool setFlags)
{
    // Low eight bits read as a signed byte.
    const auto stored = static_cast<std::int16_t>(static_cast<std::int8_t>(static_cast<std::uint8_t>(raw)));
    if (setFlags) {
        int sr = registers_[SR] & FlagI;
        if (raw == 0) {
            sr |= FlagZ;
        } else if (raw > 127 || raw < -128) {
            sr |= FlagO;
            if (raw & 0x80)
                sr |= FlagS;
        } else if (raw < 0) {
            sr |= FlagS;
        }
        registers_[SR] = static_cast<std::int16_t>(sr);
        srLongForm_ = false;
        highlighted_ |= 1U << SR;
        pending_.registers |= 1U << SR;
    }
    registers_[code] = stored;
    if (code == SR)
        srLongForm_ = true;
    highlighted_ |= 1U << code;
    pending_.registers |= 1U << code;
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
