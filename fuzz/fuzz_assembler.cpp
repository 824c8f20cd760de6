// Any bytes as a source file: read as the workbench reads a file, tokenized, assembled,
// the list file written. Nothing may crash, hang or read outside the machine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/Machine.h"
#include "machine/SourceText.h"

namespace {
struct SourceFrontend : bytebench::Frontend {
    std::string text;
    std::string sourceText() override { return text; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SourceFrontend frontend;
    frontend.text = bytebench::toCrLf(std::string_view(reinterpret_cast<const char*>(data), size));
    bytebench::Machine machine(&frontend);
    machine.assemble();
    std::size_t total = 0;
    for (std::string_view line : machine.listFile().lines())
        total += line.size();
    for (int a = 0; a < 256; ++a)
        if (const bytebench::TokNode* cell = machine.cell(a))
            total += cell->hexText().size() + cell->cellText().size();
    // A successful assembly may run: a few steps exercise the code it produced.
    for (int i = 0; i < 64 && machine.mayRun(); ++i)
        machine.step();
    return total == 0 ? 0 : 0;
}
