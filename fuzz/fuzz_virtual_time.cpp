// The run command's virtual time against the plain clock that runs every tick of every
// timer one by one: same stop, steps, time, registers, memory, status line and devices,
// the heater's temperature to the last bit. Input: two bytes each for the clock and the
// hardware-timer interval with a byte of scale each, a step limit, a key count, then a
// memory image (each byte a DB line, so that every cell has source text and steps show
// it on the status line) with the keys at its end. A second part holds the heater's
// catch-up to ticking through directly: a script of (on/off, tick count) pairs.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "TickByTick.h"
#include "cli/CliFrontend.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "machine/ByteText.h"
#include "peripherals/HeaterCatchUp.h"

namespace {

constexpr std::uint64_t kEventBudget = 400000; // timer events of the plain clock per input

std::uint64_t interval(const std::uint8_t* p)
{
    static constexpr std::uint64_t kScale[4] = {1, 7, 1000, 29999};
    const std::uint64_t value = 1 + (p[0] | (p[1] & 0x3FU) << 8);
    return value * kScale[p[1] >> 6];
}

void compareRuns(const std::uint8_t* data, std::size_t size)
{
    const std::uint64_t clockMs = interval(data);
    const std::uint64_t hwMs = interval(data + 2);
    std::uint64_t maxSteps = data[4];
    const std::size_t keyCount = data[5] % 17;
    data += 6;
    size -= 6;
    // Keep the plain clock's work bounded: it runs every heater, status and hardware tick.
    const std::uint64_t perStep = 2 * (clockMs / 1000 + 1) + clockMs / hwMs + 1;
    maxSteps = std::min(maxSteps, kEventBudget / perStep);

    const std::size_t keys = std::min(keyCount, size);
    const std::size_t cells = std::min<std::size_t>(size - keys, 255);
    std::string source;
    for (std::size_t i = 0; i < cells; ++i)
        source += "\tDB\t" + bytebench::hexText(static_cast<std::int8_t>(data[i])) + "\r\n";
    source += "\tEND\r\n";
    const std::string keyText(reinterpret_cast<const char*>(data + size - keys), keys);

    bytebench::cli::CliOptions options;
    options.command = bytebench::cli::Command::Run;
    options.clockMs = static_cast<int>(clockMs);
    options.hwTimerMs = static_cast<int>(hwMs);
    options.maxSteps = maxSteps;
    options.keys = keyText;

    bytebench::cli::CliFrontend fastFrontend(source, keyText);
    bytebench::Machine fast(&fastFrontend);
    const bytebench::cli::RunOutcome outcome = bytebench::cli::runInVirtualTime(fast, options, nullptr);

    bytebench::cli::CliFrontend plainFrontend(source, keyText);
    bytebench::Machine plain(&plainFrontend);
    const bytebench::test::TickByTickResult reference = bytebench::test::runTickByTick(plain, clockMs, hwMs, maxSteps);

    if (outcome.steps != reference.steps || outcome.timeMs != reference.timeMs)
        __builtin_trap();
    if ((outcome.stop == "step-limit") != reference.limitReached)
        __builtin_trap();
    if (std::bit_cast<std::uint64_t>(fast.ports().heater().temperature) !=
            std::bit_cast<std::uint64_t>(plain.ports().heater().temperature) ||
        fast.ports().heater().labelByte != plain.ports().heater().labelByte ||
        fast.ports().heater().everTicked != plain.ports().heater().everTicked)
        __builtin_trap();
    if (fast.display().statusCountdown() != plain.display().statusCountdown() || fast.lastStop() != plain.lastStop())
        __builtin_trap();
    bytebench::cli::RunOutcome same = outcome;
    if (bytebench::cli::jsonReport(fast, fastFrontend, outcome.assembled, &same) !=
        bytebench::cli::jsonReport(plain, plainFrontend, outcome.assembled, &same))
        __builtin_trap();
}

void compareHeater(const std::uint8_t* data, std::size_t size)
{
    bytebench::HeaterCatchUp catchUp;
    bytebench::Heater fast, plain;
    std::uint64_t budget = 4 * kEventBudget;
    for (std::size_t i = 0; i + 2 < size; i += 3) {
        const bool on = data[i] & 1U;
        std::uint64_t ticks = data[i + 1] | (data[i + 2] << 8);
        if (data[i] & 2U)
            ticks *= 4; // up to 262 140: past any settling point
        if (ticks > budget)
            break;
        budget -= ticks;
        fast.output(on ? 0x80 : 0x00);
        plain.output(on ? 0x80 : 0x00);
        fast = catchUp.advance(fast, ticks);
        for (std::uint64_t t = 0; t < ticks; ++t)
            plain.tick();
        if (std::bit_cast<std::uint64_t>(fast.temperature) != std::bit_cast<std::uint64_t>(plain.temperature) ||
            fast.labelByte != plain.labelByte || fast.everTicked != plain.everTicked || fast.heaterOn != plain.heaterOn)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 7)
        return 0;
    if (data[0] == 0xFF && data[1] == 0xFF)
        compareHeater(data + 2, size - 2);
    else
        compareRuns(data, size);
    return 0;
}
