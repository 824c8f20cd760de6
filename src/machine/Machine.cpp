/*
 * Keeps the cell records in ram_ and the engine's byte copies in agreement, and passes each change
 * on to the processor and the display. A running program changes one cell at a time through
 * writeMemory, while syncCells rebuilds all 256 copies from the records.
 */
#include "machine/Machine.h"

namespace bytebench {

namespace {
// Replaces a null front end in the constructor and setFrontend, so frontend_ can be called without
// a check.
Frontend& nullFrontend()
{
    static Frontend silent; // stateless: every operation is a no-op
    return silent;
}

} // namespace

Machine::Machine(Frontend* frontend) : frontend_(frontend ? frontend : &nullFrontend())
{
    processor_.resetCPU();
}

void Machine::setFrontend(Frontend* frontend)
{
    frontend_ = frontend ? frontend : &nullFrontend();
}

// ram_ keeps these pointers, so nodes_ must not relocate its elements as it grows. They stay valid
// until freeAllNodes.
TokNode* Machine::newNode()
{
    return &nodes_.emplace_back();
}

void Machine::freeAllNodes()
{
    ram_.fill(nullptr);
    processor_.engine().values.fill(0);
    processor_.engine().sourced.fill(false);
    processor_.cellsChanged();
    assembler_.forgetRecords(); // they point into the records freed below
    nodes_.clear();
    display().markAllCells();
    if (recorder_)
        recorder_->cleared();
}

void Machine::writeMemory(int address, int raw)
{
    // Wraps to 0..255: 256 becomes 0 and -1 becomes 255.
    address &= 0xFF;
    TokNode* node = ram_[address];
    if (!node) // only reachable with hand-made state; keep the cell readable
        node = ram_[address] = newNode();
    if (display().showingPutOffAt(address))
        display().settleDisplay(); // it reads this record's source range, which the write clears
    node->setTokenValues(raw);
    node->runtimeWritten = true;
    node->sourcePos = 0;
    node->sourceLen = 0;
    // Read back from the record, not from raw, so the copy matches what setTokenValues stored; a
    // stored 200 would read as -56.
    processor_.engine().values[address] = static_cast<std::int8_t>(node->value);
    processor_.engine().sourced[address] = false;
    processor_.cellChanged(address);
    display().markCell(address);
    if (address >= 0xC0)
        ports_.showPeripheral(PeripheralWindow::Vdu);
    if (debugger_)
        debugger_->cellWritten(address);
    observers_.cellWritten(*this, address);
}

void Machine::syncCells()
{
    for (int address = 0; address < 256; ++address) {
        const TokNode* node = ram_[address];
        processor_.engine().values[address] = static_cast<std::int8_t>(node ? node->value : 0);
        processor_.engine().sourced[address] = node && node->sourceLen != 0;
    }
    processor_.cellsChanged();
}

void Machine::newSource()
{
    // The key wait and the run end before the records are freed.
    processor_.giveUpKeyWait();
    processor_.enterEditMode();
    freeAllNodes();
    refreshViews();
    display().flushChanges();
    if (recorder_)
        recorder_->cleared();
}

void Machine::edit()
{
    if (recorder_)
        recorder_->edited(); // the selection collapses
    ports_.hidePeripheral(PeripheralWindow::RamView);
    processor_.enterEditMode();
    ports_.closeAllDevices();
    // Zero length collapses the selection to its own start.
    display().selectSource(display().selectionStart(), 0);
    display().flushChanges();
}

} // namespace bytebench
