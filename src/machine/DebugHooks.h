#pragma once
// What a debugger attached to a Machine hears of. With none attached the machine runs
// exactly as without this header; with one attached, the machine asks it before a clock
// tick steps at an address whose stop flag is set (Processor::setStopFlag) and tells it
// after every step, cell write and port access.
namespace bytebench {

class DebugHooks {
public:
    virtual ~DebugHooks() = default;
    // A clock tick is about to execute the instruction at address, which carries a stop
    // flag. True: the debugger stopped the run there, and the instruction is not executed.
    virtual bool stopBefore(int address) = 0;
    // After every executed step; opcode is the instruction's opcode as fetched.
    virtual void stepped(int opcode) = 0;
    // Whether stepped() must see every step (silent runs then leave all steps to ticks).
    virtual bool needsEveryStep() const = 0;
    virtual void cellWritten(int address) = 0;
    virtual void portUsed(int port, bool out) = 0;
    // After every Assemble, successful or not.
    virtual void assembled() = 0;
    // The machine went back to edit mode: a stop of any kind.
    virtual void runEnded() = 0;
};

} // namespace bytebench
