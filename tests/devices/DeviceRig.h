#pragma once
// A machine with a small front end for the window tests: it answers the source text
// and forwards every device change to the window that paints that device.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "machine/Frontend.h"
#include "machine/Machine.h"

namespace bytebench::test {

class DeviceFrontend : public Frontend {
public:
    std::string source;
    std::function<void(Device)> onDevice;

    std::string sourceText() override { return source; }
    void deviceChanged(Device d) override
    {
        if (onDevice)
            onDevice(d);
    }
};

struct DeviceRig {
    DeviceFrontend fe;
    Machine m{&fe};

    // Assembles the lines (joined with CR LF) and leaves IP at 00.
    bool assemble(std::initializer_list<std::string> lines)
    {
        fe.source.clear();
        for (const std::string& line : lines)
            fe.source += (fe.source.empty() ? "" : "\r\n") + line;
        m.sourceEdited();
        m.assemble();
        return m.mayRun();
    }
    // A program that sends each value to the port in turn ("MOV AL,v", "OUT port").
    bool assembleOutputs(int port, std::initializer_list<int> values)
    {
        char line[16];
        fe.source.clear();
        for (int v : values) {
            std::snprintf(line, sizeof line, "MOV AL,%02X\r\n", v);
            fe.source += line;
            std::snprintf(line, sizeof line, "OUT %02X\r\n", port);
            fe.source += line;
        }
        fe.source += "END";
        m.sourceEdited();
        m.assemble();
        return m.mayRun();
    }
    // Runs the next n outputs of an assembleOutputs program.
    void outputs(int n = 1) { steps(2 * n); }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            m.step();
    }
};

} // namespace bytebench::test
