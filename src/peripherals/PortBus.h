#pragma once
// The port bus: the device models on ports 01..05 and their windows (the
// one-peripheral-at-a-time rule), the hardware timer and the heater's ticks, and the
// intervals of the CPU clock and the hardware timer. The machine owns one
// (Machine::ports()); IN and OUT reach it from the processor's executor. The keyboard
// wait of IN 00 holds a step open, so the processor keeps it (Machine::keyWaiting).
//
// The bus tells the machine's front end of every change and the machine's run recorder
// of every input, both read through its machine.
#include <bitset>
#include <cstdint>

#include "machine/Frontend.h"
#include "peripherals/Devices.h"

namespace bytebench {

class Machine;
struct RunState;

class PortBus {
public:
    explicit PortBus(Machine& machine) : machine_(machine) {}
    PortBus(const PortBus&) = delete;
    PortBus& operator=(const PortBus&) = delete;

    // ---- Devices --------------------------------------------------------------------------
    const TrafficLights& trafficLights() const { return trafficLights_; }
    const SevenSegment& sevenSegment() const { return sevenSegment_; }
    const Heater& heater() const { return heater_; }
    const Snake& snake() const { return snake_; }
    const Stepper& stepper() const { return stepper_; }
    // OUT to a port 01..05 (others drive nothing): the device's window is shown, its model
    // takes the byte and the front end hears of it. The snake stopped at the edge ends the
    // run.
    void output(int port, std::uint8_t al);
    // IN 03.
    bool thermostatOn() const { return heater_.thermostatOn(); }
    void heaterTick();
    // Many heater ticks at once: the state they lead to, worked out by the caller from
    // Heater::tick (the headless runner's catch-up).
    void setHeaterTicked(const Heater& state);
    // ---- Clocks ---------------------------------------------------------------------------
    int clockInterval() const { return clockInterval_; }
    void setClockInterval(int ms);
    void slowClock(); // doubled, at most 4096 ms
    void fastClock(); // halved, at least 2 ms
    int hardwareTimerInterval() const { return hwTimerInterval_; }
    void setHardwareTimerInterval(int ms);
    // One tick of the hardware timer: while running with I set, the CPU pushes IP and
    // goes on at the address in cell 02.
    void hardwareTimerTick();

    // ---- Windows ----------------------------------------------------------------------------
    void showPeripheral(PeripheralWindow w); // the one-peripheral-at-a-time rule
    void closeAllDevices();                  // ShowPeripheral with no window
    void hidePeripheral(PeripheralWindow w); // close box, or closed directly
    bool peripheralVisible(PeripheralWindow w) const { return visible_.test(static_cast<int>(w)); }
    bool onePeripheralAtATime() const { return onePeripheralAtATime_; }
    void setOnePeripheralAtATime(bool on) { onePeripheralAtATime_ = on; }
    using Visibility = std::bitset<kPeripheralWindowCount>;
    const Visibility& visibility() const { return visible_; }
    // Put back as it was, unreported (a silent replay's reattach).
    void restoreVisibility(const Visibility& visible) { visible_ = visible; }

    // ---- Run state ---------------------------------------------------------------------------
    void capture(RunState& out) const;
    // The devices put back; the front end hears of every one.
    void restore(const RunState& in);
    void reportAllDevices();

private:
    Machine& machine_;
    TrafficLights trafficLights_;
    SevenSegment sevenSegment_;
    Heater heater_;
    Snake snake_;
    Stepper stepper_;
    Visibility visible_;
    bool onePeripheralAtATime_ = true;
    int clockInterval_ = 1000;
    int hwTimerInterval_ = 5000;
};

} // namespace bytebench
