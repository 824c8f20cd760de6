#pragma once
// Shared fixture for the core tests: a front end that records what the core tells it,
// and a rig that assembles a source or places raw machine code into a Machine.
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "machine/Frontend.h"
#include "machine/Machine.h"

namespace bytebench::test {

// Joins lines with CR LF, the line break the core counts source offsets in.
inline std::string crlf(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

// Records every call the core makes; answers sourceText() and the keyboard wait from fields.
class RecordingFrontend : public Frontend {
public:
    std::string source;   // what sourceText() answers
    std::deque<int> keys; // the keyboard wait is answered with these in turn, then kNoKey

    int machineChangedCalls = 0;
    Changes changes; // everything reported since the last clear()
    std::vector<std::string> errors;
    std::vector<std::pair<PeripheralWindow, bool>> visibility;
    std::vector<Device> devices;
    std::vector<std::string> events; // "show N", "hide N", "device N" in call order
    int readKeyCalls = 0;
    bool runningDuringReadKey = true;
    const Machine* machine = nullptr; // set by Rig, for state seen inside callbacks
    int divideByZeroCalls = 0;
    int beeps = 0;
    int refreshes = 0;
    int saves = 0;

    void clear()
    {
        machineChangedCalls = 0;
        changes = Changes{};
        errors.clear();
        visibility.clear();
        devices.clear();
        events.clear();
        readKeyCalls = divideByZeroCalls = beeps = refreshes = saves = 0;
    }

    std::string sourceText() override { return source; }
    bool saveSource() override
    {
        ++saves;
        return true;
    }
    void machineChanged(const Changes& c) override
    {
        ++machineChangedCalls;
        changes.registers |= c.registers;
        for (int i = 0; i < 4; ++i)
            changes.cells[i] |= c.cells[i];
        changes.status = changes.status || c.status;
        changes.selection = changes.selection || c.selection;
    }
    void errorReported(const std::string& message, const TokNode*) override { errors.push_back(message); }
    void peripheralVisibilityChanged(PeripheralWindow w, bool visible) override
    {
        visibility.emplace_back(w, visible);
        events.push_back((visible ? "show " : "hide ") + std::to_string(static_cast<int>(w)));
    }
    void deviceChanged(Device d) override
    {
        devices.push_back(d);
        events.push_back("device " + std::to_string(static_cast<int>(d)));
    }
    void refreshViews() override { ++refreshes; }
    void keyWaitStarted(KeyWait& wait) override
    {
        ++readKeyCalls;
        if (machine)
            runningDuringReadKey = machine->running();
        if (keys.empty()) {
            wait.answer(kNoKey);
            return;
        }
        const int key = keys.front();
        keys.pop_front();
        wait.answer(key);
    }
    void divideByZero() override { ++divideByZeroCalls; }
    void beep() override { ++beeps; }
};

// One machine with a recording front end.
struct Rig {
    RecordingFrontend fe;
    Machine m{&fe};

    Rig() { fe.machine = &m; }

    // Runs the Assemble command on the source; true when the machine may run.
    bool assemble(std::string source)
    {
        fe.source = std::move(source);
        m.sourceEdited();
        m.assemble();
        return m.mayRun();
    }

    // Assembles an empty program, places the bytes from `at` on (raw machine code that
    // the assembler would refuse to produce), and leaves IP at `at`. The loaded cells
    // carry no source reference. Window visibility is as after the assembly.
    void load(std::initializer_list<int> bytes, int at = 0)
    {
        assemble("END");
        const bool vduVisible = m.ports().peripheralVisible(PeripheralWindow::Vdu);
        int address = at;
        for (int byte : bytes)
            m.writeMemory(address++, byte);
        if (!vduVisible)
            m.ports().hidePeripheral(PeripheralWindow::Vdu);
        m.processor().writeRegister(IP, at, false);
        fe.clear();
    }

    // Sets a register the way a test wants it before a step (no flags).
    void set(int code, int value) { m.processor().writeRegister(code, value, false); }
    int reg(int code) const { return m.reg(code) & 0xFF; } // unsigned byte
    int cell(int address) const { return m.cellValue(address) & 0xFF; }
    std::string lastListLine() const
    {
        return m.listFile().lines().empty() ? std::string() : std::string(m.listFile().lines().back());
    }
};

} // namespace bytebench::test
