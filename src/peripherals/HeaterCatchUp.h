#pragma once
// The heater model's ticks, many at once, for the headless runs' virtual time
// (processor/VirtualRun.cpp). The model only cools towards 0 or warms towards 40
// degrees, each tick by a fortieth of the distance, so a long stretch with a huge clock
// interval is tens of thousands of ticks. Ticking through them at every port access made
// such runs take minutes.
//
// The numbers must be those of ticking one by one, to the last bit, so nothing is
// computed in closed form: each temperature is still produced by Heater::tick itself.
// What is saved is doing it twice. A stretch of more than a few ticks is looked up in
// the runs already worked out from the same starting temperature with the heater in
// the same state, and a run is only ever extended as far as a stretch needs, and never
// past the point where a tick leaves the temperature as it is (after that every tick
// is the same nothing). Programs meet the model through port 03 at a few points that
// repeat (a thermostat loop, a switch on and off), so after the first round a catch-up
// costs a lookup whatever the intervals; in the worst case it costs the ticks to that
// settling point (under 30 000, see settleTicks in the tests), once per start.
#include <cstdint>
#include <vector>

#include "peripherals/Devices.h"

namespace bytebench {

class HeaterCatchUp {
public:
    // The model after `ticks` ticks from `state`, exactly as `ticks` calls of tick().
    Heater advance(const Heater& state, std::uint64_t ticks);

    // Stretches up to this length are ticked through directly.
    static constexpr std::uint64_t kDirectTicks = 64;
    // How many runs are kept (the oldest makes room), each at most the settling length.
    static constexpr std::size_t kRuns = 16;

private:
    struct Run {
        std::uint64_t startBits = 0;
        bool heaterOn = false;
        bool settled = false;       // values.back() is left as it is by a tick
        std::vector<double> values; // values[k]: the temperature after k ticks
    };
    Run& runFrom(double start, bool heaterOn);
    static void extend(Run& run, std::uint64_t ticks);

    std::vector<Run> runs_;
    std::size_t nextVictim_ = 0;
};

} // namespace bytebench
