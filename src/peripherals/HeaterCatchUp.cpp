/*
 * Works out the heater state after many ticks, reusing temperature sequences computed before. A
 * short stretch is ticked directly. A longer one finds or starts the sequence for its temperature
 * and heater state, extends it as far as needed, and lets the model do the last tick itself.
 */
#include "peripherals/HeaterCatchUp.h"

#include "machine/NumberText.h"

namespace bytebench {

namespace {

double tickedOnce(double temperature, bool heaterOn)
{
    Heater model;
    model.heaterOn = heaterOn;
    model.temperature = temperature;
    model.tick();
    return model.temperature;
}

} // namespace

Heater HeaterCatchUp::advance(const Heater& state, std::uint64_t ticks)
{
    Heater model = state;
    if (ticks <= kDirectTicks) {
        for (std::uint64_t i = 0; i < ticks; ++i)
            model.tick();
        return model;
    }
    // All but the last tick from the table; the last one by the model itself, which
    // also sets what follows from the temperature (the port label, the ticked mark).
    Run& run = runFrom(model.temperature, model.heaterOn);
    // For 100 ticks this fills values[0] to values[99], and the tick below is the hundredth. A
    // settled run may be shorter, and its last value then stands for all later ones.
    extend(run, ticks - 1);
    const std::size_t last = run.values.size() - 1;
    model.temperature = run.values[ticks - 1 < last ? static_cast<std::size_t>(ticks - 1) : last];
    model.tick();
    return model;
}

HeaterCatchUp::Run& HeaterCatchUp::runFrom(double start, bool heaterOn)
{
    // Comparing bits rather than values keeps 0.0 and -0.0 apart.
    const std::uint64_t bits = doubleBits(start);
    for (Run& run : runs_)
        if (run.startBits == bits && run.heaterOn == heaterOn)
            return run;
    Run fresh;
    fresh.startBits = bits;
    fresh.heaterOn = heaterOn;
    fresh.values.push_back(start);
    if (runs_.size() < kRuns) {
        runs_.push_back(std::move(fresh));
        return runs_.back();
    }
    // Slots are replaced in turn. The returned reference holds only until the next call, which may
    // move or overwrite runs.
    Run& victim = runs_[nextVictim_];
    nextVictim_ = (nextVictim_ + 1) % kRuns;
    victim = std::move(fresh);
    return victim;
}

void HeaterCatchUp::extend(Run& run, std::uint64_t ticks)
{
    while (!run.settled && run.values.size() <= ticks) {
        const double next = tickedOnce(run.values.back(), run.heaterOn);
        if (doubleBits(next) == doubleBits(run.values.back()))
            run.settled = true;
        else
            run.values.push_back(next);
    }
}

} // namespace bytebench
