// What the CLI prints about a machine: the JSON report and the error lines.
#include "cli/CliFrontend.h"
#include "cli/CliRunner.h"
#include "cli/DebugOptions.h"
#include "cli/Json.h"
#include "machine/ByteText.h"
#include "machine/Machine.h"

namespace bytebench::cli {

namespace {

// Writes the "devices" object from the state the ports hold now. writeJsonReport calls it only for
// a report with a run, inside the object it has already opened.
void writeDevices(JsonWriter& json, const Machine& machine)
{
    json.key("devices").beginObject();
    json.key("trafficLights").string(hexText(machine.ports().trafficLights().lastByte));
    json.key("sevenSegment").beginObject();
    json.key("left").string(hexText(machine.ports().sevenSegment().leftDigitPattern));
    json.key("right").string(hexText(machine.ports().sevenSegment().rightDigitPattern));
    json.endObject();
    json.key("heater").beginObject();
    json.key("on").boolean(machine.ports().heater().heaterOn);
    json.key("temperature").fixed(machine.ports().heater().temperature, 2);
    json.endObject();
    json.key("snake")
        .beginObject()
        .key("x")
        .number(machine.ports().snake().x)
        .key("y")
        .number(machine.ports().snake().y)
        .endObject();
    const int pattern = machine.ports().stepper().oldPattern;
    json.key("stepper").beginObject();
    json.key("pattern").number(pattern).key("angle").number(Stepper::rotorDegrees(pattern));
    json.endObject();
    json.key("vdu").beginArray();
    for (int row = 0; row < 4; ++row) {
        std::string line;
        for (int column = 0; column < 16; ++column) {
            // The display is read straight from RAM: four rows of 16 cells from C0 to FF. Row 1,
            // column 2 is cell C0 + 16 + 2 = D2. A cell without a node becomes a space, so each
            // row keeps its 16 characters.
            const TokNode* node = machine.cell(0xC0 + 16 * row + column);
            line += node ? static_cast<char>(node->byte()) : ' ';
        }
        json.string(line);
    }
    json.endArray();
    json.key("visible").beginArray();
    // Captions come in the order of the PeripheralWindow values, and hidden windows are left out.
    for (int w = 0; w < kPeripheralWindowCount; ++w)
        if (machine.ports().peripheralVisible(static_cast<PeripheralWindow>(w)))
            json.string(std::string(peripheralCaption(static_cast<PeripheralWindow>(w))));
    json.endArray();
    json.endObject();
}

} // namespace

// Writes the whole report through the given writer, in a fixed key order. The result tells whether
// the stored error and list items could both be read back. It says nothing about the program
// itself, which is what "ok" is for.
bool writeJsonReport(JsonWriter& json, const Machine& machine, const CliFrontend& frontend, bool assembled,
                     const RunOutcome* run)
{
    json.beginObject();
    // Both conditions are needed: a program that assembled is still not ok once the front end has
    // counted an error.
    json.key("ok").boolean(assembled && frontend.errorCount() == 0);
    json.key("status").string(machine.display().statusCaption());

    json.key("errors").beginArray();
    // The front end holds these items as JSON text already, so they go in raw; passing them
    // through string() would quote them a second time.
    const bool errorsWhole = frontend.errorsJson().readBack([&json](std::string_view items) { json.rawItems(items); });
    json.endArray();

    json.key("dialogs").beginArray();
    for (const std::string& dialog : frontend.dialogs())
        json.string(dialog);
    json.endArray();

    json.key("selection").beginObject();
    json.key("start")
        .number(machine.display().selectionStart())
        .key("length")
        .number(machine.display().selectionLength());
    json.endObject();

    json.key("list").beginArray();
    const bool listWhole = frontend.listJson().readBack([&json](std::string_view items) { json.rawItems(items); });
    // The machine's own list lines follow the front end's items in the same array, here as plain
    // text that still needs quoting.
    for (std::string_view line : machine.listFile().lines())
        json.string(line);
    json.endArray();

    json.key("ram").beginArray();
    // The array has 256 entries whatever the program fills, so an index is the address. A cell
    // without a node is null, which keeps it distinct from a cell holding 00.
    for (int address = 0; address < 256; ++address) {
        if (const TokNode* node = machine.cell(address))
            json.string(hexText(node->value));
        else
            json.null();
    }
    json.endArray();

    json.key("registers").beginObject();
    for (int code = 0; code < kRegisterCount; ++code)
        json.key(kRegisterNames[code]).string(hexText(machine.reg(code)));
    json.endObject();

    // Without a run these keys are absent, not null. "rewound" and "fired" are likewise written
    // only when the outcome carries them.
    if (run) {
        json.key("stop").string(run->stop);
        json.key("steps").number(run->steps);
        json.key("timeMs").number(run->timeMs);
        if (run->rewound)
            json.key("rewound").number(*run->rewound);
        writeDevices(json, machine);
        if (run->fired)
            writeFired(json, *run->fired);
    }
    json.key("version").string(BYTEBENCH_VERSION);
    json.endObject();
    json.flush();
    return errorsWhole && listWhole;
}

std::string jsonReport(const Machine& machine, const CliFrontend& frontend, bool assembled, const RunOutcome* run)
{
    JsonWriter json;
    writeJsonReport(json, machine, frontend, assembled, run);
    return json.text();
}

} // namespace bytebench::cli
