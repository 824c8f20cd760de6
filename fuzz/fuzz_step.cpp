// Any memory image and registers, stepped for a bounded number of steps with keys and
// timer ticks mixed in. Input: 256 bytes of memory, 7 register bytes, then a script of
// one byte per event (low two bits: step, hardware tick, heater tick, run/continue);
// keys for IN 00 come from the script's remaining bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/Machine.h"

namespace {
struct ScriptFrontend : bytebench::Frontend {
    const std::uint8_t* keys = nullptr;
    std::size_t keyCount = 0;
    std::string sourceText() override { return "END"; }
    void keyWaitStarted(bytebench::KeyWait& wait) override
    {
        if (keyCount == 0) {
            wait.answer(bytebench::kNoKey);
            return;
        }
        --keyCount;
        wait.answer(*keys++);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeader = 256 + 7;
    if (size < kHeader)
        return 0;
    ScriptFrontend frontend;
    bytebench::Machine machine(&frontend);
    machine.assemble(); // fills every cell, so the machine may run
    for (int a = 0; a < 256; ++a)
        machine.writeMemory(a, static_cast<std::int8_t>(data[a]));
    for (int code = 0; code < 7; ++code)
        machine.processor().writeRegister(code, static_cast<std::int8_t>(data[256 + code]), false);
    const std::uint8_t* script = data + kHeader;
    const std::size_t scriptSize = size - kHeader;
    frontend.keys = script;
    frontend.keyCount = scriptSize;
    for (std::size_t i = 0; i < scriptSize && i < 4096; ++i) {
        switch (script[i] & 3U) {
        case 0: machine.step(); break;
        case 1: machine.hardwareTimerTick(); break;
        case 2: machine.heaterTick(); break;
        default:
            if (script[i] & 4U)
                machine.continueRun();
            else
                machine.clockTick();
            break;
        }
    }
    return 0;
}
