/*
 * Routes bytes written to ports to the device models and tells the front end and the observers
 * about the result. It also decides which device windows are visible, passes on heater ticks,
 * keeps the clock intervals and carries out the timer interrupt. An output shows the window first,
 * then changes the model, then reports it, so listeners read the new state. Heater ticks and timer
 * interrupts go to the run recorder, if there is one, before they take effect.
 */
#include "peripherals/PortBus.h"

#include "machine/Machine.h"

namespace bytebench {

void PortBus::output(int port, std::uint8_t al)
{
    Frontend& frontend = machine_.frontend();
    ObserverList& observers = machine_.observers();
    // Observers hear of the write before any model has taken the byte, and also for ports that
    // drive no device.
    observers.portWritten(machine_, port, al);
    switch (port) {
    case 0x01:
        showPeripheral(PeripheralWindow::TrafficLights);
        trafficLights_.output(al);
        frontend.deviceChanged(Device::TrafficLights);
        observers.deviceChanged(machine_, Device::TrafficLights);
        break;
    case 0x02:
        showPeripheral(PeripheralWindow::SevenSegment);
        sevenSegment_.output(al);
        frontend.deviceChanged(Device::SevenSegment);
        observers.deviceChanged(machine_, Device::SevenSegment);
        break;
    case 0x03:
        showPeripheral(PeripheralWindow::Heater);
        heater_.output(al);
        frontend.deviceChanged(Device::Heater);
        observers.deviceChanged(machine_, Device::Heater);
        break;
    case 0x04:
        showPeripheral(PeripheralWindow::Maze);
        // The stop is requested before the change is reported, but the report still follows, so
        // the last move gets drawn.
        if (snake_.output(al))
            machine_.processor().stopAtSnakeEdge(); // stopped at the edge, without a message
        frontend.deviceChanged(Device::Snake);
        observers.deviceChanged(machine_, Device::Snake);
        break;
    case 0x05:
        showPeripheral(PeripheralWindow::Stepper);
        // The beep is for patterns that are never legal; one that merely comes in the wrong order
        // stays silent.
        if (stepper_.output(al))
            frontend.beep();
        frontend.deviceChanged(Device::Stepper);
        observers.deviceChanged(machine_, Device::Stepper);
        break;
    default: break;
    }
}

void PortBus::heaterTick()
{
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->heaterTick();
    heater_.tick();
    machine_.frontend().deviceChanged(Device::Heater);
    machine_.observers().deviceChanged(machine_, Device::Heater);
}

void PortBus::setHeaterTicked(const Heater& state)
{
    if (RunRecorder* recorder = machine_.runRecorder())
        recorder->heaterSet(state);
    heater_ = state;
    machine_.frontend().deviceChanged(Device::Heater);
    machine_.observers().deviceChanged(machine_, Device::Heater);
}

void PortBus::setClockInterval(int ms)
{
    clockInterval_ = ms;
    machine_.frontend().clockIntervalChanged();
}

void PortBus::slowClock()
{
    // Compared before doubling: a stored interval may be near the top of the int range.
    setClockInterval(clockInterval_ > 2048 ? 4096 : clockInterval_ * 2);
}

void PortBus::fastClock()
{
    // The lower bound keeps repeated halving from reaching 0: 5 gives 2, and 3 would give 1 but
    // stays at 2.
    setClockInterval(clockInterval_ / 2 < 2 ? 2 : clockInterval_ / 2);
}

void PortBus::setHardwareTimerInterval(int ms)
{
    hwTimerInterval_ = ms;
    machine_.frontend().hardwareTimerIntervalChanged();
}

void PortBus::hardwareTimerTick()
{
    Machine& m = machine_;
    if (!m.running() || !(m.reg(SR) & FlagI))
        return;
    if (RunRecorder* recorder = m.runRecorder())
        recorder->timerInterrupt();
    m.observers().interrupt(m, InterruptSource::Timer, 0x02);
    // IP must be stored before the next line overwrites it, as it is the return address. The stack
    // grows downwards: the cell at SP is written first, then SP moves down by one.
    m.writeMemory(m.processor().spAddress(), m.reg(IP));
    // The mask turns a cell held as a signed number into an address 0..255: -16 becomes 240.
    m.processor().writeRegister(IP, m.cellValue(0x02) & 0xFF, false);
    // At stack address 0 there is no cell further down, so SP stays and the error is reported
    // instead.
    if (m.processor().spAddress() != 0)
        m.processor().writeRegister(SP, m.reg(SP) - 1, false);
    else
        m.reportError("Stack overflow.", m.currentToken());
    m.display().showCurrentInstruction();
    m.display().flushChanges();
    if (!m.running()) // the push overflowed the stack
        m.observers().stopped(m, m.lastStop());
}

void PortBus::showPeripheral(PeripheralWindow w)
{
    // Every OUT to a device comes here: the common case, the device's window shown already
    // (and alone among the devices, where one is shown at a time), changes nothing.
    const int shown = static_cast<int>(w);
    if (shown < kPeripheralWindowCount && visible_.test(static_cast<std::size_t>(shown))) {
        // Keeps only the bits of the device windows, which come first in the enumeration. With
        // windows 0 and 2 visible and 2 asked for, bit 0 remains after the mask below, so the work
        // goes on and closes window 0.
        const unsigned long devices = visible_.to_ulong() & ((1UL << kDeviceGroupCount) - 1);
        if (!onePeripheralAtATime_ || (devices & ~(1UL << shown)) == 0)
            return;
    }
    Frontend& frontend = machine_.frontend();
    // The others are closed and reported before the new window is shown. The rule is applied here
    // and not when the option is switched on, so windows already open stay until the next call.
    if (onePeripheralAtATime_) {
        for (int i = 0; i < kDeviceGroupCount; ++i) {
            if (i != static_cast<int>(w) && visible_.test(i)) {
                visible_.reset(i);
                frontend.peripheralVisibilityChanged(static_cast<PeripheralWindow>(i), false);
            }
        }
    }
    const int index = static_cast<int>(w);
    // The index is checked first because test() throws when it is out of range. A window that was
    // already visible gets no second report.
    if (index >= kPeripheralWindowCount || visible_.test(index))
        return;
    visible_.set(index);
    frontend.peripheralVisibilityChanged(w, true);
}

void PortBus::closeAllDevices()
{
    // With several windows allowed at a time this does nothing. Windows beyond the device group
    // are left alone in either case.
    if (!onePeripheralAtATime_)
        return;
    for (int i = 0; i < kDeviceGroupCount; ++i) {
        if (visible_.test(i)) {
            visible_.reset(i);
            machine_.frontend().peripheralVisibilityChanged(static_cast<PeripheralWindow>(i), false);
        }
    }
}

void PortBus::hidePeripheral(PeripheralWindow w)
{
    const int index = static_cast<int>(w);
    if (!visible_.test(index))
        return;
    // The bit is cleared before the call, so a front end that asks back already sees the window as
    // hidden.
    visible_.reset(index);
    machine_.frontend().peripheralVisibilityChanged(w, false);
}

void PortBus::capture(RunState& out) const
{
    // Only the five models are copied; window visibility and the clock intervals are not part of
    // what is stored here.
    out.trafficLights = trafficLights_;
    out.sevenSegment = sevenSegment_;
    out.heater = heater_;
    out.snake = snake_;
    out.stepper = stepper_;
}

void PortBus::restore(const RunState& in)
{
    // Assigns the models without touching windows or intervals; reportAllDevices is what makes the
    // front end redraw them.
    trafficLights_ = in.trafficLights;
    sevenSegment_ = in.sevenSegment;
    heater_ = in.heater;
    snake_ = in.snake;
    stepper_ = in.stepper;
}

void PortBus::reportAllDevices()
{
    // Goes to the front end alone; the observers are not told, since no device was written to.
    for (Device d : {Device::TrafficLights, Device::SevenSegment, Device::Heater, Device::Snake, Device::Stepper})
        machine_.frontend().deviceChanged(d);
}

} // namespace bytebench
